#include "store/storage_eplot.h"

#include <string>

#include "store/storage.h"
#include "store/store_record_internal.h"

namespace rec = cst_record;

namespace {
constexpr const char *kRoot = "ROOT";
}  // namespace

void cst_storage_eplot_new() {
  cst_root_obj();
  for (const char *slot : {"DRAFTS", "VIEWS", "FRAMES"}) {
    rec::rm_slot(kRoot, slot);
    rec::set(kRoot, slot, "");
  }
}

void cst_storage_eplot_value_add(const char *view, const char *draft, const char *frame) {
  // Copies first: a text may be an element of the lists being extended.
  std::string v = view ? view : "", d = draft ? draft : "", f = frame ? frame : "";
  cst_root_obj();
  rec::append(kRoot, "VIEWS", v.c_str());
  rec::append(kRoot, "DRAFTS", d.c_str());
  rec::append(kRoot, "FRAMES", f.c_str());
}
