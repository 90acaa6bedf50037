// What the fuzz targets that take a reply as object-set text share.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/objset.h"
#include "base/objset_file.h"

namespace fuzz_input {

// The input read as an object-set text file (through a memory file, so the
// reader's own file path is what runs); an empty set when it cannot be.
inline sys_objset *read_set(const uint8_t *data, size_t size) {
  sys_objset *set = sys_objset_create();
  int fd = memfd_create("reply", 0);
  if (fd < 0) return set;
  if (!size || write(fd, data, size) == static_cast<ssize_t>(size))
    sys_objset_file_read1(set, ("/proc/self/fd/" + std::to_string(fd)).c_str());
  close(fd);
  return set;
}

}  // namespace fuzz_input
