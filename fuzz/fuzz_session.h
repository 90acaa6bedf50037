// What the fuzz targets that work on a session share: the session a target
// sets up is built once per process and put back before every input, so
// that each input starts from the same state whatever ran before it,
// without paying for the set-up each time.
//
// Put back means: the layers above the system library reset as at load, as
// a test starts (the upper layer first), then what the set-up left taken
// back from clones, which walk as the originals do: the configuration
// store, the session store and its parked backup; and the counters of the
// generated keys where the set-up left them. Of the system library only the
// counters are put back: its other items are scratch room (temporary
// strings, the line buffer), the memory of the last append, statistics and
// the message history, which no result reads, and freeing the scratch room
// before every input would cost more than the input. A target checks at
// start that what comes back is what the set-up built, and that two inputs
// give the same outcome in either order (fuzz_check.h).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "base/htab.h"
#include "base/message.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "catbind/catbind_state.h"
#include "net/state.h"
#include "store/conf.h"
#include "store/state.h"
#include "store/storage.h"
#include "workbench/conf_configuration.h"
#include "workbench/docdesc_state.h"

namespace fuzz_session {

// The layers above the system library back as at load, the upper first
// (what an upper layer frees may still report through the layers below),
// with messages kept quiet: malformed lists are reported once per line read.
inline void reset_layers() {
  conf_configuration_reset();
  docdesc_state_reset();
  cst_state_reset();
  catbind_state_reset();
  net_state_reset();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
}

// The set as object-set text, in walk order.
inline std::string dump(const sys_objset *set) {
  char *text = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  if (!f) return {};
  sys_objset_file_write1_stream(set, f);
  std::fclose(f);
  std::string out(text, size);
  std::free(text);
  return out;
}

// A clone of `from` in the place of the (empty) set `into`, which its layer
// holds by its address.
inline void install(sys_objset *into, const sys_objset *from) {
  sys_objset *clone = sys_objset_clone(from);
  sys_objset_swap(into, clone);
  sys_objset_rm(&clone);
}

// What a set-up left in the layers, put back on demand.
class Frozen {
 public:
  Frozen() = default;
  Frozen(const Frozen &) = delete;
  Frozen &operator=(const Frozen &) = delete;
  ~Frozen() {
    sys_objset_rm(&conf_);
    sys_objset_rm(&store_);
    sys_objset_rm(&backup_);
  }

  // Takes clones of what the layers hold now, right after the set-up.
  void take() {
    sys_objset_rm(&conf_);
    sys_objset_rm(&store_);
    sys_objset_rm(&backup_);
    conf_ = sys_objset_clone(cst_conf_table_get());
    store_ = sys_objset_clone(cst_storage());
    cst_storage_reset();  // the backup in front for a moment
    backup_ = sys_objset_clone(cst_storage());
    cst_storage_reset();
    counters_ = sys_htab_key_counters_get();
  }

  // Resets the layers and puts back what take() found.
  void put_back() const {
    reset_layers();
    install(cst_conf_table_init(), conf_);
    install(cst_storage(), backup_);
    cst_storage_reset();
    install(cst_storage(), store_);
    sys_htab_key_counters_put(counters_);
  }

  // What the layers hold as text: both stores, the backup and the counters.
  static std::string state() {
    std::string out = "conf:\n" + dump(cst_conf_table_get()) + "store:\n" + dump(cst_storage());
    cst_storage_reset();
    out += "backup:\n" + dump(cst_storage());
    cst_storage_reset();
    const sys_htab_key_counters c = sys_htab_key_counters_get();
    return out + "counters: " + std::to_string(c.text) + " " + std::to_string(c.numeric) + "\n";
  }

 private:
  sys_objset *conf_ = nullptr;
  sys_objset *store_ = nullptr;
  sys_objset *backup_ = nullptr;
  sys_htab_key_counters counters_{};
};

// Checks that what was put back (`back`, the state's text then) is what the
// set-up built (`built`).
inline void check_put_back(const char *target, const std::string &built, const std::string &back) {
  if (back != built)
    fuzz_check::fail(target, "the state put back is not the one set up, " +
                                 fuzz_check::first_difference(built, back));
}

}  // namespace fuzz_session
