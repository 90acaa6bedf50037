#include "store/storage_root_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/document.h"
#include "store/storage.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

namespace {

// "{name} value\n", or "{name}\n" for an empty or absent value.
void line(std::string &out, const char *name, const char *value) {
  out += '{';
  out += name;
  out += '}';
  if (value && *value) {
    out += ' ';
    out += value;
  }
  out += '\n';
}

// The Document and component the file describes; false when the root holds
// no single model.
bool choose(const std::string &root, std::string *doc, std::string *comp) {
  char id[CST_ID_BUFLEN];
  int components = cst_document_docfile_count_get(root.c_str());
  if (components > 0) {
    if (components != 1) return false;
    *doc = root;
  } else {
    if (cst_document_docrel_count_get(root.c_str()) != 1) return false;
    cst_document_docrel_get(root.c_str(), 0, id);
    const char *child = rec::get(id, "lower");
    if (!child || cst_document_docfile_count_get(child) != 1) return false;
    *doc = child;
  }
  cst_document_docfile_get(doc->c_str(), 0, id);
  *comp = id;
  return true;
}

bool write_all(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Opens the path for writing without following a link at it; only a regular
// file with one link passes. -1 otherwise, the file untouched.
int open_plain(const char *path) {
  // O_NONBLOCK: a FIFO planted there must not hang the open.
  int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int cst_storage_root_info_write() {
  const char *option = cst_conf_stdmpf_opt();
  std::string path = option ? option : "";
  char root[CST_ID_BUFLEN];
  if (!cst_storage_rootdocdesc(root) || !cst_document_exists(root)) return 0;
  std::string doc, comp;
  if (!choose(root, &doc, &comp)) return 0;
  if (path.empty()) return 0;

  std::string text = "@ROOT\n";
  if (const char *item = rec::get(doc.c_str(), "CTITEM_ID")) line(text, "CTITEM_ID", item);
  line(text, "EDESC_ID", rec::get(comp.c_str(), "ID"));
  if (const char *cls = rec::get(comp.c_str(), "CLASSNAME")) line(text, "CLASSNAME", cls);

  int fd = open_plain(path.c_str());
  if (fd < 0) return 0;
  bool ok = ::ftruncate(fd, 0) == 0 && write_all(fd, text);
  ::fchmod(fd, 0666);
  if (::close(fd) != 0) ok = false;
  return ok ? 1 : 0;
}
