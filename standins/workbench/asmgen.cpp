/*
 * Builds the reply tree in one pass over Document numbers 0 to n-1, creating each Document's
 * object, its component objects and the relation objects that place its children. A parent's
 * relations name child keys before those children are added to the set. leaf decides both a
 * Document's class and its component count, and asmgen_component_count repeats that decision, so
 * the two must change together. The count functions size a tree without building it.
 */
#include "standins/workbench/asmgen.h"

#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "base/path.h"
#include "standins/catia/catstand_models.h"

namespace {

constexpr int kFanout = 30;
constexpr int kLeafComponents = 3;

// A Document is a leaf when its first child number would be n or more; the product is taken in
// long long so it does not wrap in int. With n = 40, Document 1's first child 31 is below 40, so
// it is an assembly, while Document 2's would be 61, so it is a leaf.
bool leaf(int i, int n) {
  return static_cast<long long>(i) * kFanout + 1 >= n;
}

std::string doc_key(int i) {
  return i == 0 ? "ROOT" : "D" + std::to_string(i);
}

// A list of keys as the string list reader takes it back.
void append_key(std::string &list, const std::string &key) {
  list += (list.empty() ? "{" : " {") + key + "}";
}

}  // namespace

// n = 40 gives 2 assemblies with 1 component each plus 38 leaves with 3 each: 116.
int asmgen_component_count(int n) {
  if (n < 1) n = 1;
  int count = 0;
  for (int i = 0; i < n; ++i) count += leaf(i, n) ? kLeafComponents : 1;
  return count;
}

sys_objset *asmgen_tree(int n) {
  return asmgen_tree_placed(n, 1);
}

long long asmgen_placement_count(int n, int placements) {
  if (n < 1) n = 1;
  if (placements < 1) placements = 1;
  // Children come after their parent: counted from the last Document up.
  std::vector<long long> below(static_cast<size_t>(n), 1);
  // Each entry starts at 1 for the Document itself, and a child's parent is (i-1)/30. A child
  // always has a higher number than its parent, so this descending walk finishes every subtree
  // before adding it in. With n = 3 and 2 placements: 1 + 2·1 + 2·1 = 5.
  for (int i = n - 1; i > 0; --i)
    below[static_cast<size_t>((i - 1) / kFanout)] += placements * below[static_cast<size_t>(i)];
  return below[0];
}

int asmgen_size_for_placements(long long documents, int placements) {
  int low = 1, high = 1;
  while (asmgen_placement_count(high, placements) < documents) high *= 2;
  // The count grows with n, so doubling brackets the answer and the search narrows it to the least
  // n. For 5 Documents at 2 placements, high reaches 4 (count 7), mid 2 gives 3, mid 3 gives 5,
  // and the result is 3.
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (asmgen_placement_count(mid, placements) < documents)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

sys_objset *asmgen_tree_placed(int n, int placements) {
  if (n < 1) n = 1;
  if (placements < 1) placements = 1;
  sys_objset *set = sys_objset_create();
  int component = 0;
  for (int i = 0; i < n; ++i) {
    sys_obj *d = nullptr;
    sys_objset_obj_create(set, doc_key(i).c_str(), &d);
    std::string id = std::to_string(i);
    sys_obj_slot_set(d, "EDESC_ID", ("E" + id).c_str());
    sys_obj_slot_set(d, "ITEM_ID", ("I" + id).c_str());
    sys_obj_slot_set(d, "VERSION_ID", "A");
    sys_obj_slot_set(d, "CLASSNAME", leaf(i, n) ? "Part" : "Assembly");

    std::string coms;
    const int count = leaf(i, n) ? kLeafComponents : 1;
    for (int j = 0; j < count; ++j, ++component) {
      std::string key = "C" + id + "_" + std::to_string(j);
      std::string wbid = "W" + std::to_string(component);
      append_key(coms, key);
      sys_obj *c = nullptr;
      sys_objset_obj_create(set, key.c_str(), &c);
      sys_obj_slot_set(c, "ID", wbid.c_str());
      sys_obj_slot_set(c, "DOCREL_ID", ("G" + std::to_string(j)).c_str());
      sys_obj_slot_set(c, "DESCRIPTION", ("model " + wbid).c_str());
      sys_obj_slot_set(c, "SYNTACTICAL_FORMAT", "MODEL");
      sys_obj_slot_set(c, "CREATING_SYSTEM", "CATIA");
      sys_obj_slot_set(c, "EXTERNAL_LOCATION", ("/vault/models/" + wbid + ".model").c_str());
    }
    sys_obj_slot_set(d, "DOCCOMS", coms.c_str());

    std::string rels;
    const long long first = static_cast<long long>(i) * kFanout + 1;
    for (long long k = first; k < n && k < first + kFanout; ++k) {
      std::string child = std::to_string(k);
      for (int p = 0; p < placements; ++p) {
        std::string key = "L" + child + (p == 0 ? "" : "_" + std::to_string(p));
        append_key(rels, key);
        sys_obj *r = nullptr;
        sys_objset_obj_create(set, key.c_str(), &r);
        sys_obj_slot_set(r, "NHA_ID", ("N" + child).c_str());
        sys_obj_slot_set(r, "MATRIX_INDEX", std::to_string(p).c_str());
        // The child's offset among its siblings sets x in steps of 10 and the placement number
        // sets y in steps of 100: sibling 2, placement 1 gives translation 20.0 100.0 0.0.
        std::string step = std::to_string((k - first) * 10) + ".0";
        std::string lift = std::to_string(p * 100) + ".0";
        // Four rows of four, as the workbench sends a placement.
        sys_obj_slot_set(r, "MATRIX",
                         ("1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " + step +
                          (p == 0 ? " 0.0" : " " + lift) + " 0.0 1.0")
                             .c_str());
        sys_obj_slot_set(r, "ASS_ITEM_ID", ("I" + id).c_str());
        sys_obj_slot_set(r, "PART_ITEM_ID", ("I" + child).c_str());
        sys_obj_slot_set(r, "SUBASSRELATIONS", doc_key(static_cast<int>(k)).c_str());
      }
    }
    if (!rels.empty()) sys_obj_slot_set(d, "SUBASSRELATIONS", rels.c_str());
  }
  return set;
}

int asmgen_write_models(const sys_objset *tree, const std::string &exchange_dir) {
  int written = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(tree, &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    const char *format = sys_obj_slotvalue_get(o, "SYNTACTICAL_FORMAT");
    const char *location = sys_obj_slotvalue_get(o, "EXTERNAL_LOCATION");
    if (!format || std::string(format) != "MODEL" || !location) continue;
    const char *name = sys_pathfile_file_name(location);
    // Only a plain file name lands in the directory.
    std::string file = name ? name : "";
    // Skips names that would leave the directory or name the directory itself.
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos)
      continue;
    if (!catstand_model_file_write((exchange_dir + "/" + file).c_str(), 2, 100)) {
      sys_objset_cursor_rm(&c);
      return -1;
    }
    ++written;
  }
  return written;
}
