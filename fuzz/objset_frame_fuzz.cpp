// Fuzz target for the receivers of the binary framing: the reply of the
// workbench (code and text, then an object set) arrives from a peer we do
// not control. No byte sequence may crash, overrun, leak or hang; the bytes
// come through a socket pair whose far end is closed after them.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "net/frame.h"
#include "net/objframe.h"
#include "net/readahead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 60000) return 0;  // stays within one socket buffer
  sys_err_logfile_set(nullptr);
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 0;
  if (size && write(sv[1], data, size) != static_cast<ssize_t>(size)) {
    close(sv[0]);
    close(sv[1]);
    return 0;
  }
  close(sv[1]);
  int code = 0;
  char *text = nullptr;
  if (net_preceive_code_string(sv[0], 0, &code, &text) == 1) {
    sys_objset *set = nullptr;
    if (net_preceive_objset(sv[0], 0, &set) == 1) sys_objset_rm(&set);
  }
  net_receive_buffer_drop(sv[0]);
  close(sv[0]);
  return 0;
}
