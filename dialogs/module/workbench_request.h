// What the requests that send the user to the workbench share (READ,
// REREAD, the UPDATE commands, DROP): the message before the user goes to
// the workbench and the module error number of a failed request.
#pragma once

// Message 1, "Look upon your workbench !", in CATIA's message line (the
// message file may replace the text); CATIA's own error display is off
// around it.
void show_look_upon_workbench();
// The module error number of a failed request's result: 1 20760, 2 20761,
// 3 20764, 11 20765, anything else `other`.
int request_error_number(int result, int other);
