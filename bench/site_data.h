// What a site gives the link and a benchmark's session lacks: the message
// file in the data directory (without it every text looked up is a failed
// file read and an error), and window management turned off where there is
// no X server to move windows on (option "debug" -1; else every raise is an
// error). A benchmark times the road a site's session takes, not those
// error paths.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "store/conf.h"

namespace kxbench {

// The texts of the panels the benchmarked commands fill, as the module's
// own defaults word them.
inline const char *const kSiteMessages =
    "@MESSAGES\n"
    "{20} Select Model ...\n"
    "{30} Select Model ...\n"
    "{31} Filter on Model :\n"
    "{35} Select work plane ...\n"
    "{36} Filter on Part :\n"
    "{37} List of Parts\n"
    "{95} Select Sub Assembly to drop ...\n"
    "{96} Select Sub Assembly to replace ...\n"
    "{97} U P D A T E\n"
    "{98} M U L T I C R E A T E\n"
    "{99} List of Models\n"
    "{103} Update Options\n"
    "{104} Create Bounding Box for Models\n";

// Writes the message file into `dir`; false when it cannot.
inline bool write_site_messages(const std::string &dir) {
  std::FILE *f = std::fopen((dir + "/lumbrook.msg").c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fputs(kSiteMessages, f) >= 0;
  return std::fclose(f) == 0 && written;
}

// A data directory holding the message file, made once and removed when
// the program ends; "" when it cannot be made.
inline const std::string &site_data_dir() {
  struct Dir {
    std::string path;
    pid_t owner = getpid();
    Dir() {
      char tmpl[] = "/tmp/kxbench_data_XXXXXX";
      if (mkdtemp(tmpl) != nullptr && write_site_messages(tmpl)) path = tmpl;
    }
    ~Dir() {
      if (path.empty() || getpid() != owner) return;
      std::remove((path + "/lumbrook.msg").c_str());
      rmdir(path.c_str());
    }
  };
  static const Dir dir;
  return dir.path;
}

// The site's options in this process's configuration store.
inline void site_options() {
  cst_conf_datadir_opt_set(site_data_dir().c_str());
  cst_conf_debug_opt_set(-1);
}

}  // namespace kxbench
