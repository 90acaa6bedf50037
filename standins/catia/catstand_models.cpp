// Model files: g7mrea, g7mwri and gimsiz, the file format they share, and
// the session's temporary root where tests keep the directories.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "standins/catia/catstand_files.h"
#include "standins/catia/catstand_internal.h"
#include "standins/catia/catstand_models.h"

namespace {

using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::Model;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::value;
namespace files = catstand_files;

// The first line of every model file; read_file refuses a file whose first line differs.
const char kMagic[] = "KALVEX CATIA MODEL 1";
// Block size in bytes to which gimsiz rounds its sizes.
const int kBlock = 128;
// A larger file or element is not one the stand-in wrote.
const long kMaxFile = 64L << 20;

// Joins the numbers with single blanks for the call log, e.g. {1, 88, 2, 0} gives "1 88 2 0".
std::string numbers(std::initializer_list<long> values) {
  std::string text;
  for (long v : values) {
    if (!text.empty()) text += ' ';
    text += std::to_string(v);
  }
  return text;
}

struct Contents {
  std::string version;
  std::vector<int> elements;
};

// Writes the layout read_file parses: the magic line, "VERSION <n>" then the n-byte version and a
// newline, "ELEMENTS <count>", then per element "ELEMENT <bytes>" and that many bytes and a
// newline. Version "R1" with elements {3, 2} gives VERSION 2, R1, ELEMENTS 2, ELEMENT 3, AAA,
// ELEMENT 2, BB.
int write_file(const std::string &path, const Contents &c) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return CATSTAND_ERR_WRITE;
  out << kMagic << "\nVERSION " << c.version.size() << '\n' << c.version << '\n';
  out << "ELEMENTS " << c.elements.size() << '\n';
  for (size_t i = 0; i < c.elements.size(); ++i) {
    out << "ELEMENT " << c.elements[i] << '\n';
    // Element i is filled with the letter 'A' + i % 26, so the 27th element repeats 'A'; read_file
    // only counts these bytes.
    out << std::string(static_cast<size_t>(c.elements[i]), static_cast<char>('A' + i % 26)) << '\n';
  }
  out.flush();
  // Checking the stream after flush catches a write that failed partway, not only a failed open.
  return out ? 0 : CATSTAND_ERR_WRITE;
}

// Reads "<word> <number>\n" at pos; -1 when the text there is not that.
long keyed_number(const std::string &data, size_t &pos, const char *word) {
  std::string key = std::string(word) + ' ';
  // With pos at the end of data, compare sees an empty text and reports a mismatch, so a truncated
  // file yields -1.
  if (data.compare(pos, key.size(), key) != 0) return -1;
  size_t end = data.find('\n', pos + key.size());
  if (end == std::string::npos) return -1;
  std::string digits = data.substr(pos + key.size(), end - pos - key.size());
  // At most 9 digits keeps the value below 10^9, inside int; an empty field or a sign is refused,
  // so -1 is never a valid answer.
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return -1;
  pos = end + 1;
  return std::stol(digits);
}

// Takes n bytes and the newline behind them.
bool take(const std::string &data, size_t &pos, long n, std::string *out) {
  // A negative n fails, so keyed_number's -1 can be passed in unchecked. The size test comes
  // before data[pos + n], keeping that index inside data: size 10, pos 6, n 3 needs bytes 6..8 and
  // a newline at 9.
  if (n < 0 || static_cast<size_t>(n) + 1 > data.size() - pos || data[pos + n] != '\n')
    return false;
  if (out) *out = data.substr(pos, static_cast<size_t>(n));
  pos += static_cast<size_t>(n) + 1;
  return true;
}

int read_file(const std::string &path, Contents *c) {
  struct stat st;
  // A missing path and a non-regular file both report the file missing; an overlong file is
  // refused before it is read into memory.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return CATSTAND_ERR_FILE_MISSING;
  if (st.st_size > kMaxFile) return CATSTAND_ERR_BAD_FILE;
  std::ifstream in(path, std::ios::binary);
  if (!in) return CATSTAND_ERR_FILE_MISSING;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string data = buffer.str();
  size_t pos = 0;
  std::string magic;
  // sizeof kMagic - 1 leaves out the terminating NUL, so the magic text must be followed directly
  // by a newline.
  if (!take(data, pos, static_cast<long>(sizeof kMagic - 1), &magic) || magic != kMagic)
    return CATSTAND_ERR_BAD_FILE;
  // A malformed VERSION line gives -1, which take refuses.
  if (!take(data, pos, keyed_number(data, pos, "VERSION"), &c->version))
    return CATSTAND_ERR_BAD_FILE;
  long count = keyed_number(data, pos, "ELEMENTS");
  if (count < 0) return CATSTAND_ERR_BAD_FILE;
  c->elements.clear();
  for (long i = 0; i < count; ++i) {
    long bytes = keyed_number(data, pos, "ELEMENT");
    if (!take(data, pos, bytes, nullptr)) return CATSTAND_ERR_BAD_FILE;
    c->elements.push_back(static_cast<int>(bytes));
  }
  // Bytes left after the last element make the file bad, so only exactly the layout write_file
  // produces is accepted.
  return pos == data.size() ? 0 : CATSTAND_ERR_BAD_FILE;
}

// The model file of the reference parts; its path into *path.
int locate(const std::string &ddname, const std::string &title, std::string *path) {
  // An empty title is refused before the DD name is looked up, so it reports an argument error
  // even under an unknown DD name.
  if (title.empty()) return CATSTAND_ERR_ARGUMENT;
  std::string directory;
  if (int code = files::dd_directory(ddname, &directory)) return code;
  *path = files::model_path(directory, title);
  return 0;
}

// Each element rounds up to whole 128-byte blocks; the index has one block per element plus one
// for the header. Elements {1000, 1000, 1000} give data 3 * 1024 and index 4 * 128; no elements
// give data 0 and index 128.
void sizes_of(const std::vector<int> &elements, int *index_size, int *data_size) {
  long data = 0;
  for (int bytes : elements) data += (bytes + kBlock - 1) / kBlock * kBlock;
  set(index_size, static_cast<int>((elements.size() + 1) * kBlock));
  set(data_size, static_cast<int>(data));
}

// The next free number above every number in use (an ordered index).
int next_of(const std::set<int> &index) {
  // Negative numbers count as 0, so the answer is at least 1: {3, 7} gives 8 and {-4} gives 1. A
  // gap below the largest number is never filled.
  return index.empty() ? 1 : std::max(*index.rbegin(), 0) + 1;
}
template <typename Value>
int next_of(const std::map<int, Value> &index) {
  return index.empty() ? 1 : std::max(index.rbegin()->first, 0) + 1;
}

}  // namespace

namespace catstand_files {

// Blank and '/' become the bytes 0xB1 and 0xB4, so a title never adds a directory level; every
// other character, '.' included, is kept as it is.
std::string model_path(const std::string &directory, const std::string &title) {
  std::string name = title;
  for (char &ch : name) {
    if (ch == ' ') ch = '\xB1';
    if (ch == '/') ch = '\xB4';
  }
  return directory + "/" + name + ".model";
}

}  // namespace catstand_files

namespace catstand_internal {

TempRoot::~TempRoot() {
  // Only the process that made the root removes it; another process holding a copy, such as a
  // forked child, leaves the directory in place. remove_all errors are swallowed through ec.
  if (owner != getpid()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void root_remove() {
  // Drops the session's share of the root; the directory is removed only when no other holder,
  // such as a saved session, still shares the TempRoot.
  session().root.reset();
}

}  // namespace catstand_internal

namespace catstand_routines {

// FILE: reads the model file the 88 characters name (DD name, title).
// PART: a CATPart at the full path the reference gives (its length without
// trailing blanks); its title is the file name. INIT: a new model holding
// only its axis system, one element of 128 bytes.
// The model gets the next free handle, object and overlay number; text
// receives its title. Every read is recorded with all its arguments.
int g7mrea(const int *kind, const char *storage, const int *len, const char *reference,
           const int *flag, const int *sizes, const double *placement, const int *draw,
           const int *mode, const int *image, int *handle, int *number, char *text, int *error) {
  // type is the 4-character storage kind; shown, at most 88 characters of the reference, goes into
  // the call log only for FILE reads.
  std::string type = files::text(storage, 4);
  // width limits how much reference is copied into the log: a len of 600 copies 512, a negative
  // len copies nothing.
  int width = std::clamp(value(len), 0, 512);
  std::string shown = type == "FILE" ? files::text(reference, std::min(width, 88)) : "";
  catstand_read read;
  read.kind = value(kind);
  read.storage = storage ? std::string(storage, 4) : "";
  read.length = value(len);
  if (reference) read.reference.assign(reference, static_cast<size_t>(width));
  read.flag = value(flag);
  for (int i = 0; i < 3; ++i) read.sizes[i] = sizes ? sizes[i] : 0;
  for (int i = 0; i < 12; ++i) read.placement[i] = placement ? placement[i] : 0.0;
  read.draw = value(draw);
  read.mode = value(mode);
  read.image = value(image);
  // The entry's place, not the log's last: a call hook may read too.
  const bool kept = session().keep_log;
  const size_t at = session().reads.size();
  if (kept) session().reads.push_back(read);
  if (int code = enter("G7MREA", numbers({value(kind), value(len), value(mode), value(image)}) +
                                     " " + type + (shown.empty() ? "" : " " + shown)))
    return fail(error, code);
  // Only kind 1 is served; a refused read stays in the log.
  if (value(kind) != 1) return fail(error, CATSTAND_ERR_ARGUMENT);
  Model m;
  if (type == "FILE") {
    // A FILE reference is exactly 88 characters: the DD name in the first 8, the title in the next
    // 80.
    if (value(len) != 88 || !reference) return fail(error, CATSTAND_ERR_ARGUMENT);
    m.ddname = files::text(reference, 8);
    m.title = files::text(reference + 8, 80);
    std::string path;
    Contents c;
    if (int code = locate(m.ddname, m.title, &path)) return fail(error, code);
    if (int code = read_file(path, &c)) return fail(error, code);
    m.version = c.version;
    m.elements = c.elements;
  } else if (type == "PART") {
    if (value(len) <= 0 || value(len) > 512 || !reference)
      return fail(error, CATSTAND_ERR_ARGUMENT);
    // PART takes len bytes as a full path; it must start with '/' and name a regular file, and the
    // title is what follows the last '/'.
    std::string path(reference, static_cast<size_t>(value(len)));
    std::error_code ec;
    if (path.front() != '/' || !std::filesystem::is_regular_file(path, ec))
      return fail(error, CATSTAND_ERR_FILE_MISSING);
    m.title = path.substr(path.rfind('/') + 1);
  } else if (type == "INIT") {
    m.elements.assign(1, 128);  // a new model holds its axis system only
  } else {
    return fail(error, CATSTAND_ERR_ARGUMENT);
  }
  auto &s = session();
  // Handle, object and overlay each come from next_of over their own index, so the three numbers
  // may differ; catstand_model_add creates the model that model(h) then finds.
  int h = next_of(s.handles);
  catstand_model_add(h, next_of(s.groups), next_of(s.overlays));
  Model *added = catstand_internal::model(h);
  added->ddname = m.ddname;
  added->title = m.title;
  added->version = m.version;
  added->elements = m.elements;
  if (placement)
    for (int i = 0; i < 12; ++i) added->placement[i] = placement[i];
  // Read modes -1, 1 and 3 make the new model current; 3 also drops the
  // model that was current; 2 leaves the current model.
  int was = s.active;
  if (value(mode) != 2) s.active = h;
  if (value(mode) == 3 && was != 0 && was != h) catstand_internal::drop(was);
  // The slot is checked to still exist before the handle is written into it.
  if (kept && at < s.reads.size()) s.reads[at].handle = h;
  set(handle, h);
  set(number, 0);
  files::put(text, 80, m.title);
  set(error, 0);
  return 0;
}

// Writes the model of the object (0: the active model) to the file the 88
// characters name; the object's models then carry that name.
int g7mwri(const int *kind, const int *object, const char *storage, const int *len,
           const char *name, const int *flag, int *error) {
  (void)flag;
  // The logged name is cut to 88 characters; the call itself requires exactly 88.
  int width = std::clamp(value(len), 0, 88);
  if (int code = enter("G7MWRI", numbers({value(kind), value(object), value(len)}) + " " +
                                     files::text(name, width)))
    return fail(error, code);
  if (value(kind) != 1 || files::text(storage, 4) != "FILE" || value(len) != 88 || !name)
    return fail(error, CATSTAND_ERR_ARGUMENT);
  auto &s = session();
  std::vector<int> handles;
  // Object 0 stands for the active model's object; every model in the chosen group is written out
  // and renamed together.
  if (value(object) == 0) {
    const Model *active = catstand_internal::model(s.active);
    if (!active) return fail(error, CATSTAND_ERR_NO_ACTIVE);
    handles = s.groups[active->object];
  } else {
    auto it = s.groups.find(value(object));
    if (it == s.groups.end()) return fail(error, CATSTAND_ERR_NO_OBJECT);
    handles = it->second;
  }
  std::string ddname = files::text(name, 8), title = files::text(name + 8, 80), path;
  if (int code = locate(ddname, title, &path)) return fail(error, code);
  // The file gets the version and elements of the group's first model only.
  const Model *m = catstand_internal::model(handles.front());
  if (int code = write_file(path, {m->version, m->elements})) return fail(error, code);
  // Each model of the group takes the new DD name, title and full 88-character name.
  for (int h : handles) {
    Model *each = catstand_internal::model(h);
    each->ddname = ddname;
    each->title = title;
    each->file = files::text(name, 88);
  }
  set(error, 0);
  return 0;
}

// The sizes in bytes of the model file of the title under the DD name.
int gimsiz(const char *ddname, const char *title, int *index_size, int *data_size, int *error) {
  // The file is found and parsed as g7mrea does it; sizes are set only after a clean read, so on
  // any error index_size and data_size keep their values.
  std::string dd = files::text(ddname, 8), t = files::text(title, 80);
  if (int code = enter("GIMSIZ", dd + " " + t)) return fail(error, code);
  std::string path;
  Contents c;
  if (int code = locate(dd, t, &path)) return fail(error, code);
  if (int code = read_file(path, &c)) return fail(error, code);
  sizes_of(c.elements, index_size, data_size);
  set(error, 0);
  return 0;
}

}  // namespace catstand_routines

using catstand_internal::session;

const std::vector<catstand_read> &catstand_reads() {
  return session().reads;
}

// The root is made once per session by mkdtemp, which fills in the X's; when the system temporary
// directory cannot be found, /tmp is used. A failed mkdtemp answers "" and the next call tries
// again.
std::string catstand_root() {
  auto &root = session().root;
  if (!root) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "kalvex-catia-XXXXXX").string();
    if (ec) pattern = "/tmp/kalvex-catia-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    // The TempRoot records this process id so only this process removes the directory.
    root = std::make_shared<const catstand_internal::TempRoot>(buffer.data(),
                                                               static_cast<int>(getpid()));
  }
  return root->path;
}

std::string catstand_directory(const char *name) {
  std::string root = catstand_root();
  // An empty root or name gives "" before any directory is made.
  if (root.empty() || !name || !*name) return "";
  std::string path = root + "/" + name;
  std::error_code ec;
  // create_directories also succeeds when the directory already exists, so a name may be asked for
  // repeatedly.
  std::filesystem::create_directories(path, ec);
  return ec ? "" : path;
}

void catstand_model_elements_set(int handle, int count, int bytes) {
  // Negative count or bytes count as 0; an unknown handle is ignored.
  if (Model *m = catstand_internal::model(handle))
    m->elements.assign(static_cast<size_t>(std::max(count, 0)), std::max(bytes, 0));
}

std::string catstand_model_ddname(int handle) {
  const Model *m = catstand_internal::model(handle);
  return m ? m->ddname : "";
}

std::string catstand_model_title(int handle) {
  const Model *m = catstand_internal::model(handle);
  return m ? m->title : "";
}

std::string catstand_model_path(const char *ddname, const char *title) {
  std::string path;
  // Null arguments count as empty, so a null title gives "" through locate's argument check.
  if (locate(ddname ? ddname : "", title ? title : "", &path)) return "";
  return path;
}

int catstand_model_file_make(const char *ddname, const char *title, int count, int bytes) {
  std::string path = catstand_model_path(ddname, title);
  // An empty path, for a DD name unknown or without a directory, answers 0 without writing
  // anything.
  return path.empty() ? 0 : catstand_model_file_write(path.c_str(), count, bytes);
}

int catstand_model_file_write(const char *path, int count, int bytes) {
  if (!path || !*path) return 0;
  Contents c;
  // The written file has an empty version text.
  c.elements.assign(static_cast<size_t>(std::max(count, 0)), std::max(bytes, 0));
  return write_file(path, c) == 0 ? 1 : 0;
}

long catstand_models_walked() {
  return session().walked;
}
