// Send buffers: every send of the framing streams its bytes through one,
// so a frame leaves in as few system calls as possible. The capacity only
// decides how the stream is cut into sends; the bytes on the wire are the
// same whatever it is.
//
// A flush sends until every byte is out (a short send is no error by
// itself) with the pipe signal held: should the peer be gone, the signal is
// caught by net_sigpipe_handler instead of ending the process, and the
// flush fails. A buffer that failed once sends nothing more.
#pragma once

struct net_send_buffer {
  int sock;
  int capacity;
  char *data;
  int fill;
  int failed;  // 1 after a failed flush: the stream is broken
};

// Capacities the framing uses.
constexpr int NET_SEND_FRAME_CAPACITY = 4000;  // objects and object sets
constexpr int NET_SEND_STRING_CAPACITY = 500;  // most for a string: its length + 10
constexpr int NET_FILE_PIECE = 4000;           // file pieces and raw chunks

net_send_buffer *net_send_buffer_create(int sock, int capacity);
// Copies what fits, flushing each time the buffer is full. 1, or 0 once a
// flush failed.
int net_send_buffer_append(net_send_buffer *buffer, const void *bytes, int n);
// Sends the filled part; an empty buffer succeeds at once. The fill is reset
// in any case. 1, or 0 on a send error or a pipe signal.
int net_send_buffer_flush(net_send_buffer *buffer);
// Flushes, frees the buffer and sets *buffer to null. 1 when every append
// and the flush succeeded.
int net_send_buffer_finish(net_send_buffer **buffer);
// Sends n bytes in pieces of at most 4000, each through a buffer of its own.
// 1, or 0 at the first failed piece.
int net_send_raw_chunks(int sock, const char *bytes, int n);

// Sets the broken-pipe flag.
void net_sigpipe_handler(int signal);
