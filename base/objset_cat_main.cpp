// objset_cat FILE...: reads the object-set text files in order into one set
// and writes the set to standard output, so the merge rules (a later file
// replaces single slots) and the walk order can be seen at a glance.
//
// Standard output holds the set only. Every message -- a path that is not a
// readable file, and what the reader reports about the lines -- goes to
// standard error, once.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"

namespace {

// The reader reports some faults on standard output and the rest as Error
// messages, which show only on a log stream. While a file is read, standard
// output is this temporary file and the log stream is standard output, so
// both kinds land here in order; afterwards they go to standard error,
// ended by a line feed (one of the reader's texts has none).
struct Catcher {
  FILE *file = nullptr;

  bool open() {
    file = std::tmpfile();
    if (!file || dup2(fileno(file), STDOUT_FILENO) < 0) return false;
    sys_err_message_output_set(0);
    sys_err_logfile_set(stdout);
    return true;
  }
  void begin() {
    std::fflush(stdout);
    lseek(STDOUT_FILENO, 0, SEEK_SET);
  }
  void hand_on() {
    std::fflush(stdout);
    off_t size = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    if (size <= 0) return;
    std::string text(static_cast<size_t>(size), '\0');
    ssize_t got = pread(fileno(file), text.data(), text.size(), 0);
    if (got <= 0) return;
    text.resize(static_cast<size_t>(got));
    if (text.back() != '\n') text += '\n';
    std::fputs(text.c_str(), stderr);
  }
};

// Reads one file into the set; false after its message.
bool read_file(sys_objset *set, const char *path, Catcher &catcher) {
  struct stat st {};
  if (stat(path, &st) != 0) {
    std::fprintf(stderr, "objset_cat: cannot read %s: %s\n", path, std::strerror(errno));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "objset_cat: %s is a directory, not a file\n", path);
    return false;
  }
  catcher.begin();
  errno = 0;
  int read = sys_objset_file_read1(set, path);
  int error = errno ? errno : EIO;
  catcher.hand_on();
  if (!read) {
    std::fprintf(stderr, "objset_cat: cannot read %s as a file: %s\n", path, std::strerror(error));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: objset_cat FILE...\n");
    return 2;
  }
  // The set goes out on a copy of standard output.
  int fd = dup(STDOUT_FILENO);
  FILE *out = fd < 0 ? nullptr : fdopen(fd, "w");
  Catcher catcher;
  if (!out || !catcher.open()) {
    std::perror("objset_cat");
    return 1;
  }
  int status = 0;
  sys_objset *set = sys_objset_create();
  for (int i = 1; i < argc; ++i) {
    if (!read_file(set, argv[i], catcher)) status = 1;
  }
  if (!sys_objset_file_write1_stream(set, out)) status = 1;
  if (std::fclose(out) != 0) status = 1;
  sys_objset_rm(&set);
  return status;
}
