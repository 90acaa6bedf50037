// The session store shaped like a read assembly, for the benchmarks of its
// image and of its passage through CATIA application data.
#pragma once

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/storage.h"

namespace kxbench {

// Twelve numbers as text: the identity's nine terms, then a shift of 120.5, -33.25 and 8. The
// store's last transformation and every relation's three matrices all use it.
inline const char *const kMatrix =
    " 1.0000000000000000e+00  0.0000000000000000e+00  0.0000000000000000e+00"
    "                0.0000000000000000e+00  1.0000000000000000e+00  0.0000000000000000e+00"
    "                0.0000000000000000e+00  0.0000000000000000e+00  1.0000000000000000e+00"
    "                1.2050000000000000e+02 -3.3250000000000000e+01  8.0000000000000000e+00";

// Creates the object under `key` in the session store and sets its "type" slot. It returns the
// object so the caller can add more slots.
inline sys_obj *add(const std::string &key, const char *type) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(cst_storage(), key.c_str(), &o);
  sys_obj_slot_set(o, "type", type);
  return o;
}

// A store shaped like a read assembly: per placement a Document, the
// relation that places it (three matrices), its component and model
// information, and the model group of the loaded model.
inline void make_store(int placements) {
  // Clearing first means a size built after another keeps none of the earlier size's objects.
  cst_storage_clear();
  // The root Document has key "1". Placement keys start at 10, so they never meet it.
  cst_storage_rootdocdesc_set("1");
  cst_storage_last_trafo_set(kMatrix);
  sys_obj *root = add("1", "Document");
  std::string rels;
  for (int i = 0; i < placements; ++i) {
    std::string n = std::to_string(i);
    // Keys advance by five per placement: for i=0, Document 10, relation 11, component 12, info
    // 13; for i=1, 15 to 18. Keys 14, 19 and so on stay unused.
    std::string doc = std::to_string(10 + 5 * i), rel = std::to_string(11 + 5 * i),
                com = std::to_string(12 + 5 * i), info = std::to_string(13 + 5 * i);
    sys_obj *d = add(doc, "Document");
    sys_obj_slot_set(d, "ID", ("WB" + n).c_str());
    sys_obj_slot_set(d, "NAME", ("PART-" + n + " bracket, left").c_str());
    sys_obj_slot_set(d, "VERSION", "A.3");
    sys_obj_slot_set(d, "STATUS", "released");
    sys_obj_slot_set(d, "OWNER", "engineering");
    sys_obj_slot_set(d, "doccoms", ("{" + com + "}").c_str());
    sys_obj_slot_set(d, "rels", "");
    // The Document points up to its relation. The relation names the root as its parent (nha_id
    // "1") and the Document as its son.
    sys_obj_slot_set(d, "docrel_higher", rel.c_str());
    sys_obj_slot_set(d, "item_id", ("ITEM" + n).c_str());
    sys_obj_slot_set(d, "showstat", "1");
    sys_obj *r = add(rel, "RelDescriptor");
    sys_obj_slot_set(r, "nha_id", "1");
    sys_obj_slot_set(r, "son_id", doc.c_str());
    sys_obj_slot_set(r, "MATRIX_INDEX", n.c_str());
    sys_obj_slot_set(r, "D12matrix", kMatrix);
    sys_obj_slot_set(r, "abs_matrix", kMatrix);
    sys_obj_slot_set(r, "old_abs_matrix", kMatrix);
    sys_obj *c = add(com, "DocComponent");
    sys_obj_slot_set(c, "ID", ("WB" + n).c_str());
    // The literal is split because a hex escape runs on over the hex digits that follow it.
    // Joined, the "b", "a" and "c" of "bracket" would be read into the escape.
    sys_obj_slot_set(c, "FILENAME",
                     ("PART-" + n +
                      "\xB1"
                      "bracket.model")
                         .c_str());
    sys_obj_slot_set(c, "TITLE", ("PART-" + n + " bracket").c_str());
    sys_obj_slot_set(c, "MODELINFO", info.c_str());
    // Model handles start at 1000 and differ per placement.
    sys_obj_slot_set(c, "jmdlo", std::to_string(1000 + i).c_str());
    sys_obj *m = add(info, "ModelInfo");
    sys_obj_slot_set(m, "WEIGHT", "1.2500000000000000e+00");
    sys_obj_slot_set(m, "COG", "1.0 2.0 3.0");
    sys_obj_slot_set(m, "BBOX", "-1.0 -2.0 -3.0 4.0 5.0 6.0");
    sys_obj_slot_set(m, "COMMENT", "");
    sys_obj *g = nullptr;
    sys_objset_obj_create(cst_storage(), ("JOBJ" + std::to_string(100000 + i)).c_str(), &g);
    sys_obj_slot_set(g, "components", ("{" + com + "}").c_str());
    // Builds the root's relation list, each key in braces and separated by spaces: with two
    // placements, "{11} {16}".
    rels += (i ? " {" : "{") + rel + "}";
  }
  sys_obj_slot_set(root, "rels", rels.c_str());
}

}  // namespace kxbench
