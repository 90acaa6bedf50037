// The STEPLIB search for CATSYMB and the bindings made through it.
#include "catbind/catsymb.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One routine found through CATSYMB, kept under the name it was asked for.
struct Binding {
  std::string name;
  cat_routine address;
};

// Kept for the process once CATSYMB hands one back; while it is null, every call searches STEPLIB
// again.
cat_binder binder = nullptr;
// Holds successful bindings only, searched in order; a name the binder did not know is asked again
// at its next call.
std::vector<Binding> bindings;

// The "CATSYMB00: " line, then what the form asks for; always null.
cat_binder missing(catsymb_form form, const std::string &why) {
  // Standard output is flushed first, so anything already written appears before the CATSYMB00
  // line.
  std::fflush(stdout);
  std::fprintf(stderr, "CATSYMB00: %s\n", why.c_str());
  std::fflush(stderr);
  // Only the connector's form ends the process here; the other form returns null to its caller.
  if (form == CATSYMB_END_PROCESS) std::exit(CATSYMB_EXIT_STATUS);
  return nullptr;
}

// A regular file, after links: a directory, a pipe or a device of that name
// is no binder module (opening a pipe would wait for a writer).
bool is_file(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string catsymb_find(const char *steplib, const char *home) {
  if (!steplib) return {};
  const char *start = steplib;
  // Each ':'-separated element is tried in turn: with STEPLIB "/a::/b" and HOME "/h", the paths
  // tried are /a/CATSYMB, /h/CATSYMB, then /b/CATSYMB.
  for (;;) {
    const char *end = std::strchr(start, ':');
    std::string dir = end ? std::string(start, end) : std::string(start);
    if (dir.empty() && home) dir = home;
    if (!dir.empty()) {
      std::string path = dir + "/CATSYMB";
      if (is_file(path)) return path;
    }
    // The last element has no ':' after it, so the search ends once that element has been tried.
    if (!end) return {};
    start = end + 1;
  }
}

cat_binder catsymb_binder(catsymb_form form) {
  if (binder) return binder;
  const char *steplib = std::getenv("STEPLIB");
  if (!steplib) return missing(form, "STEPLIB is not set, CATIA's binder module CATSYMB not found");
  std::string path = catsymb_find(steplib, std::getenv("HOME"));
  if (path.empty())
    return missing(form, "no CATSYMB in the directories of STEPLIB " + std::string(steplib));
  // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails here
  // and is reported rather than failing at a later call.
  void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char *why = dlerror();
    return missing(form, "cannot load " + path + ": " + (why ? why : "unknown error"));
  }
  auto entry = reinterpret_cast<catsymb_entry>(dlsym(lib, "catsymb"));
  if (!entry) {
    dlclose(lib);
    return missing(form, path + " has no entry catsymb");
  }
  // On success the handle is not kept and the library is never closed, so the binder stays
  // callable.
  binder = entry();
  if (!binder) {
    dlclose(lib);
    return missing(form, "catsymb of " + path + " handed back no binder");
  }
  return binder;
}

cat_routine catsymb_bind(const char *name, catsymb_form form) {
  if (!name || !*name) return nullptr;
  // A name already bound is answered from the cache without calling the binder again.
  for (const Binding &b : bindings)
    if (b.name == name) return b.address;
  cat_binder from = catsymb_binder(form);
  if (!from) return nullptr;
  cat_routine address = from(name);
  if (!address) {
    // An unknown name writes no CATSYMB00 line and never ends the process, whichever form was
    // passed.
    std::fprintf(stderr, "CATIA routine %s not found by the binder\n", name);
    return nullptr;
  }
  bindings.push_back({name, address});
  return address;
}

void catsymb_state_reset() {
  binder = nullptr;
  bindings.clear();
  bindings.shrink_to_fit();
}
