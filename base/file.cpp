/*
 * Wraps POSIX file-system calls for callers that expect 1 for success and 0 for failure; a few
 * calls return a value instead. The stat-based queries, the access check and the copy accept a
 * path wrapped in double quotes and strip the quotes through unquoted. Remove, unlink, rename,
 * chmod and mkdir pass the path as given. The copy reads the source in 64 KiB blocks and writes
 * each block in full through write_all, and Fd closes the descriptors on every early return.
 */
#include "base/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/strutil.h"
#include "base/tmpstr.h"

namespace {

// The path without enclosing double quotes: a leading quote goes, and with
// it a closing one.
std::string unquoted(std::string_view path) {
  // Example: a b wrapped in double quotes gives a b. A text with only a closing quote is returned
  // unchanged, because only a leading quote starts the stripping.
  if (!path.empty() && path.front() == '"') {
    path.remove_prefix(1);
    if (!path.empty() && path.back() == '"') path.remove_suffix(1);
  }
  return std::string(path);
}

bool empty(const char *text) {
  return text == nullptr || *text == '\0';
}

bool stat_quoted(const char *path, struct stat *st) {
  if (empty(path)) return false;
  return stat(unquoted(path).c_str(), st) == 0;
}

// Closes a descriptor when the scope ends.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

bool write_all(int fd, const char *data, size_t size) {
  while (size > 0) {
    // write may store fewer bytes than asked. The loop moves past what was written and retries a
    // call that was interrupted.
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int sys_file_exists(const char *path) {
  struct stat st {};
  // A zero inode number also counts as not existing.
  return stat_quoted(path, &st) && st.st_ino != 0 ? 1 : 0;
}

unsigned long sys_file_inode(const char *path) {
  struct stat st {};
  return stat_quoted(path, &st) ? static_cast<unsigned long>(st.st_ino) : 0;
}

int sys_file_type(const char *path) {
  if (empty(path)) return 0;
  struct stat st {};
  // lstat reports a symbolic link itself rather than its target. Devices and other kinds give -1,
  // as does a failed lstat; an empty path gives 0.
  if (lstat(unquoted(path).c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return 0;
  if (S_ISREG(st.st_mode)) return 1;
  if (S_ISFIFO(st.st_mode)) return 2;
  if (S_ISLNK(st.st_mode)) return 3;
  if (S_ISSOCK(st.st_mode)) return 4;
  return -1;
}

int sys_file_access_get(const char *path, int mode) {
  if (empty(path)) return 0;
  // The path is first passed through sys_string_trim and then unquoted, and mode goes to access
  // unchanged.
  std::string p = unquoted(sys_string_trim(path));
  if (p.empty()) return 0;
  return access(p.c_str(), mode) == 0 ? 1 : 0;
}

long sys_file_last_time_int(const char *path, const char *kind) {
  // kind must be exactly one character: 'a' for access time, 'm' for modification time or 'c' for
  // status-change time. Anything else, or a failed stat, gives 0.
  if (kind == nullptr || kind[0] == '\0' || kind[1] != '\0') return 0;
  struct stat st {};
  if (!stat_quoted(path, &st)) return 0;
  switch (kind[0]) {
    case 'a':
      return static_cast<long>(st.st_atime);
    case 'm':
      return static_cast<long>(st.st_mtime);
    case 'c':
      return static_cast<long>(st.st_ctime);
    default:
      return 0;
  }
}

int sys_file_remove(const char *path) {
  if (empty(path)) return 0;
  return remove(path) == 0 ? 1 : 0;
}

int sys_file_unlinks(const char *path) {
  if (empty(path)) return 0;
  struct stat st {};
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
  return unlink(path) == 0 ? 1 : 0;
}

int sys_file_rename(const char *old_path, const char *new_path) {
  if (old_path == nullptr || new_path == nullptr) return 0;
  // When sys_string_compare is non-zero for the two paths, 1 is returned without calling rename.
  if (sys_string_compare(old_path, new_path)) return 1;
  return rename(old_path, new_path) == 0 ? 1 : 0;
}

int sys_file_copy(const char *source, const char *target) {
  if (empty(source) || empty(target)) return 0;
  if (!sys_file_exists(source)) return 0;
  std::string from = unquoted(source);
  std::string to = unquoted(target);
  if (from.empty() || to.empty()) return 0;
  // A textual match counts as done. A match through another name is caught after the source is
  // opened.
  if (from == to) return 1;
  // As cp does, a directory as target receives the file under its own name.
  struct stat dst {};
  // Example: copying "/a/b.txt" to the directory "/d" writes "/d/b.txt".
  if (stat(to.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) {
    size_t slash = from.rfind('/');
    to += '/';
    to += slash == std::string::npos ? from : from.substr(slash + 1);
  }

  Fd in;
  in.fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) return 0;
  struct stat src {};
  // A directory source fails here, after the open, because opening a directory for reading can
  // succeed.
  if (fstat(in.fd, &src) != 0 || S_ISDIR(src.st_mode)) return 0;
  // Opening the target with truncation would destroy a source that is the
  // same file under another name; there is nothing to copy then.
  if (stat(to.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
    return 1;
  }

  // Only the permission bits of the source are used, and only when the target is created; an
  // existing target keeps its mode.
  mode_t mode = src.st_mode & 0777;
  Fd out;
  out.fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  // ENOENT with O_CREAT means a missing directory on the path, which removing the target cannot
  // cure. Other errors, such as a denied write, lead to the removal below.
  if (out.fd < 0 && errno != ENOENT) {
    // -f: a target that cannot be opened is removed and made anew.
    unlink(to.c_str());
    out.fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  }
  if (out.fd < 0) return 0;

  char buf[65536];
  for (;;) {
    ssize_t n = read(in.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (n == 0) break;
    if (!write_all(out.fd, buf, static_cast<size_t>(n))) return 0;
  }
  // out.fd is cleared before closing so the destructor does not close it again, and the result of
  // close decides success.
  int fd = out.fd;
  out.fd = -1;
  return close(fd) == 0 ? 1 : 0;
}

int sys_file_chmod_600(const char *path) {
  if (empty(path)) return 0;
  return chmod(path, 0600) == 0 ? 1 : 0;
}

int sys_dir_create_775(const char *path) {
  if (empty(path)) return 0;
  return mkdir(path, 0775) == 0 ? 1 : 0;
}

int sys_dir_create_700(const char *path) {
  if (empty(path)) return 0;
  return mkdir(path, 0700) == 0 ? 1 : 0;
}

char *sys_file_tmpnam() {
  const char *dir = getenv("TMPDIR");
  std::string name = (dir && *dir) ? dir : "/tmp";
  // Example: a TMPDIR of "/var/tmp" gives "/var/tmp/kxtmpXXXXXX", and mkstemp replaces the six
  // X's.
  if (name.back() != '/') name += '/';
  name += "kxtmpXXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  // mkstemp created the file, and only the descriptor is closed here, so the file stays on disk
  // under the returned name.
  close(fd);
  return sys_tmpstr_create(name.c_str());
}

char *sys_file_name_from_inode(const char *directory, unsigned long inode) {
  if (directory == nullptr) directory = "./";
  DIR *listing = opendir(directory);
  if (listing == nullptr) return nullptr;
  char *found = nullptr;
  int dfd = dirfd(listing);
  while (dirent *e = readdir(listing)) {
    // The entry's own inode number; d_ino is not always the one stat gives
    // (overlay file systems), so ask for it.
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW gives the inode of a symbolic link itself. The first entry whose inode
    // matches wins, and "." and ".." are tested like any other entry.
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        static_cast<unsigned long>(st.st_ino) == inode) {
      found = sys_tmpstr_create(e->d_name);
      break;
    }
  }
  closedir(listing);
  return found;
}
