// Inside the link layer: each file that owns items of state.h puts them back
// as at load (reset) and tells whether they are so (is_initial).
#pragma once

void extlink_message_state_reset();
bool extlink_message_state_is_initial();
void extlink_connect_state_reset();
bool extlink_connect_state_is_initial();
void extlink_image_state_reset();
bool extlink_image_state_is_initial();
