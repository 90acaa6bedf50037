// Inside the network layer: each file that owns items of state.h puts them
// back as at load (reset) and tells whether they are so (is_initial), beside
// the state itself. state.cpp calls them all.
#pragma once

void net_connect_state_reset();
bool net_connect_state_is_initial();
void net_hostinfo_state_reset();
bool net_hostinfo_state_is_initial();
void net_idle_state_reset();
bool net_idle_state_is_initial();
void net_readahead_state_reset();
bool net_readahead_state_is_initial();
void net_sendbuf_state_reset();
bool net_sendbuf_state_is_initial();
void net_serv_state_reset();
bool net_serv_state_is_initial();
void net_services_state_reset();
bool net_services_state_is_initial();
void net_telnet_state_reset();
bool net_telnet_state_is_initial();
void net_timeout_state_reset();
bool net_timeout_state_is_initial();
void net_xutil_state_reset();
bool net_xutil_state_is_initial();
