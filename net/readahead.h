// Reading from a connection through a per-connection read-ahead buffer, so
// that a frame costs a few system calls instead of one per tag and length.
//
// Each read takes whatever the socket holds (up to the buffer's size) and
// never waits for more than the bytes asked for, so a closed or silent peer
// gives the results that reading byte by byte would. Bytes read ahead stay
// with the connection for its next receive; clnt_server_disconnect drops
// them. Should a descriptor be closed another way and its number come back
// for a new socket, the old bytes are noticed (the socket's identity is
// kept with them) and dropped.
//
// A read fails on an error, on the peer's close, and once the current timed
// section's alarm went off (timeout.h). Results are 1 or 0.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most one read takes: a large frame arrives in a few reads, each
// taking the socket's lock once.
inline constexpr size_t NET_READ_AHEAD_SIZE = 256 * 1024;

// The next n bytes into dst.
int net_receive_bytes(int sock, void *dst, int n);
// One byte.
int net_receive_tag(int sock, unsigned char *byte);
// The two length bytes of a counted string.
int net_receive_length(int sock, unsigned char two[2]);
// n bytes as a fresh temporary string, terminated; n = 0 gives "". At most
// 65535 (the most two length bytes can say): a larger n fails after
// "net_receive_block can not receive blocksize of %d\n" on standard error.
int net_receive_block(int sock, int n, char **text);

// A counted string (two length bytes, then the text) into out, replacing
// its content. For the framing's own receivers, which copy the text anyway:
// it spares a temporary string per slot name and value. 1 or 0.
int net_receive_counted_to(int sock, std::string &out);
// The next two counted strings (a slot's name and value) when both are
// wholly read ahead already: views into the buffer, valid up to the next
// receive on sock. 0, with nothing taken, when they are not; the caller then
// receives them one by one.
int net_receive_counted_pair_view(int sock, std::string_view *first, std::string_view *second);
// The bytes read ahead for sock and not yet taken (empty when none), for a
// receiver that parses whole items in place; valid up to the next receive
// on sock. net_receive_skip then takes the first n of them (n no more than
// the view held).
std::string_view net_receive_ahead(int sock);
void net_receive_skip(int sock, size_t n);

// Checks that bytes held for sock were read from this very socket; drops
// them otherwise. Each receive operation calls it first.
void net_receive_check(int sock);
// Forgets the bytes held for sock and frees its buffer.
void net_receive_buffer_drop(int sock);
// Number of bytes held for sock, read from the socket but not yet taken.
int net_receive_buffered(int sock);
