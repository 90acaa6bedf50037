// Test support: the test build of the customer exit library, connected to
// the stand-in's application data and driven through its control file.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "userexit/control_exit.h"
#include "standins/catia/catstand_areas.h"
#include "standins/catia/catstand_models.h"
#include "tests/support/files.h"

namespace kxexit {

inline int read_area(const char *name, const char **bytes, int *len) {
  static std::map<std::string, std::string> held;
  std::string &b = held[name];
  if (!catstand_area(name, &b)) return 0;
  *bytes = b.data();
  *len = static_cast<int>(b.size());
  return 1;
}

inline void write_area(const char *name, const char *bytes, int len) {
  catstand_area_set(name, std::string(bytes, static_cast<size_t>(len)));
}

// The exit library of the process, handed the stand-in's areas; false when
// it is not the test build.
inline bool connect() {
  void *lib = dlopen("libuserexit.so", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return false;
  auto set = reinterpret_cast<kx_exit_areas_set_fn>(dlsym(lib, "kx_exit_areas_set"));
  dlclose(lib);
  if (!set) return false;
  set(&read_area, &write_area);
  return true;
}

// The control file in the stand-in session's directory (made anew for each
// session), named to the exits through KX_EXIT_CONTROL.
class Control {
 public:
  Control() {
    path_ = catstand_directory("exit") + "/control";
    std::ofstream(path_, std::ios::trunc);
    std::remove((path_ + ".calls").c_str());
    setenv("KX_EXIT_CONTROL", path_.c_str(), 1);
  }
  ~Control() { unsetenv("KX_EXIT_CONTROL"); }
  Control(const Control &) = delete;
  Control &operator=(const Control &) = delete;

  // The control file's whole text: "update refuse 7\n", ...
  void say(const std::string &text) { std::ofstream(path_, std::ios::trunc) << text; }
  // How often the exit ("update", "create") was called.
  int calls(const std::string &exit) const {
    std::ifstream in(path_ + ".calls");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line == exit;
    return n;
  }
  // The store image the exit found at its last call.
  std::string image(const std::string &exit) const {
    return kxtest::slurp(path_ + "." + exit + ".image");
  }
  // A file beside the control file, for images the exit writes.
  std::string file(const std::string &name, const std::string &bytes) const {
    std::string p = path_ + "." + name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
  }

 private:
  std::string path_;
};

}  // namespace kxexit
