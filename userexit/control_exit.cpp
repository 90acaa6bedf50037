// A customer exit library for tests, built under the exit library's own
// name so that a test process (and a module loaded into it) takes it in
// place of the template. It calls no CATIA routine: the host hands it two
// functions that read and write the session's application data areas.
//
// Each exit reads the control file named by KX_EXIT_CONTROL, one line per
// exit ("update ..." or "create ..."):
//   accept             error result 0 (also without a line or a file)
//   refuse N           error result N
//   custolib PATH      the store image in the file PATH is written into
//                      "STORDLEN" and "EDMSTORA", "MODULEID" becomes
//                      "CUSTOLIB"; error result 0
// Each call appends the exit's name ("update" or "create") as a line to
// "<control>.calls" and saves the image it found in "EDMSTORA" (as long as
// "STORDLEN" says) in "<control>.<name>.image".
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "userexit/control_exit.h"

namespace {

kx_exit_area_read g_read = nullptr;
kx_exit_area_write g_write = nullptr;

std::string area(const char *name) {
  if (!g_read) return "";
  const char *bytes = nullptr;
  int len = 0;
  if (!g_read(name, &bytes, &len) || !bytes || len <= 0) return "";
  return std::string(bytes, static_cast<size_t>(len));
}

void put(const char *name, const std::string &bytes) {
  if (g_write) g_write(name, bytes.data(), static_cast<int>(bytes.size()));
}

// The image the store hand-over left: "STORDLEN" bytes of "EDMSTORA".
std::string image_found() {
  std::string length = area("STORDLEN"), image = area("EDMSTORA");
  int n = 0;
  if (length.size() == sizeof n) std::memcpy(&n, length.data(), sizeof n);
  if (n <= 0) return "";
  return image.substr(0, static_cast<size_t>(n));
}

void run(const char *exit, int *error) {
  const char *control = std::getenv("KX_EXIT_CONTROL");
  if (!control || !*control) return;
  const std::string base = control;
  std::ofstream(base + ".calls", std::ios::app) << exit << "\n";
  std::ofstream(base + "." + exit + ".image", std::ios::binary | std::ios::trunc) << image_found();

  std::ifstream in(base);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string which, what, arg;
    words >> which >> what;
    if (which != exit) continue;
    std::getline(words >> std::ws, arg);
    if (what == "refuse") {
      *error = std::atoi(arg.c_str());
    } else if (what == "custolib") {
      std::ifstream file(arg, std::ios::binary);
      std::stringstream bytes;
      bytes << file.rdbuf();
      const std::string image = bytes.str();
      const int n = static_cast<int>(image.size());
      put("STORDLEN", std::string(reinterpret_cast<const char *>(&n), sizeof n));
      put("EDMSTORA", image);
      put("MODULEID", "CUSTOLIB");
      *error = 0;
    } else {
      *error = 0;
    }
    return;
  }
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void qel_custom_update(int *error) {
  run("update", error);
}
__attribute__((visibility("default"))) void qel_custom_create(int *error) {
  run("create", error);
}
__attribute__((visibility("default"))) void kx_exit_areas_set(kx_exit_area_read read,
                                                              kx_exit_area_write write) {
  g_read = read;
  g_write = write;
}
}
