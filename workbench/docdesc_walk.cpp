// Depth-first and level-order lists of the tree, counts and collections.
#include <string>
#include <unordered_set>
#include <vector>

#include "base/strlist_builder.h"
#include "base/tmpstr.h"
#include "base/vlist.h"
#include "workbench/docdesc.h"
#include "workbench/docdesc_internal.h"

using namespace docdesc_internal;

// Appends each Document the depth-first walk visits, the start included, to the given list, in
// visiting order; *appended, when asked for, gets the builder's appended count.
char *docdesc_internal::all_ass(const std::string &id, const char *list, int *appended) {
  ListBuilder out(list);
  depth_first(id, [&](const std::string &doc, int) { out.append(doc); });
  if (appended) *appended = out.appended();
  return out.finish();
}

char *docdesc_all_ass_get(const char *id, const char *list) {
  return all_ass(cut(id), list, nullptr);
}

int docdesc_all_sub_descid_count(const char *id) {
  int n = 0;
  // Depth 0 is the start itself, so only Documents below it count: a start with two children and
  // one grandchild gives 3.
  depth_first(cut(id), [&](const std::string &, int depth) { n += depth > 0; });
  return n;
}

int docdesc_all_sub_comid_count(const char *id) {
  int n = 0;
  // Sums the items of the "doccoms" slot of every visited Document, the start's included.
  depth_first(cut(id),
              [&](const std::string &doc, int) { n += count_items(slot(doc, "doccoms")); });
  return n;
}

// The counter is added to, not set, so calls can accumulate into one total.
char *docdesc_sub_comid_collect(const char *id, const char *list, int *counter, const char *wbid) {
  ListBuilder out(list);
  std::string wanted = wbid ? wbid : "";
  int n = 0;
  depth_first(cut(id), [&](const std::string &doc, int) {
    std::vector<std::string> coms = components(doc);
    // Without a wanted id, n counts every component, empty ones too, while the loop below appends
    // only the non-empty ones.
    if (wanted.empty()) n += static_cast<int>(coms.size());
    for (const std::string &c : coms) {
      if (c.empty()) continue;
      if (!wanted.empty()) {
        count_objects();
        const char *wb = slot(c, "ID");
        // With a wanted id, a component is kept and counted only when its "ID" slot equals it.
        if (!wb || wanted != wb) continue;
        ++n;
      }
      out.append(c);
    }
  });
  if (counter) *counter += n;
  return out.finish();
}

char *docdesc_leaf_docs_collect(const char *id, const char *list) {
  ListBuilder out(list);
  depth_first(cut(id), [&](const std::string &doc, int) {
    // A Document whose "rels" slot holds no items is a leaf.
    if (count_items(slot(doc, "rels")) == 0) out.append(doc);
  });
  return out.finish();
}

// --- Level order ------------------------------------------------------------------------

namespace {

sys_strlist_builder *level_new(sys_vlist *levels, const std::string &id) {
  sys_strlist_builder *b = sys_strlist_builder_create(nullptr);
  sys_strlist_builder_item_append(b, id.c_str());
  sys_vlist_ele_append(levels, b);
  return b;
}

}  // namespace

void docdesc_level_lists_fill(const char *id, sys_vlist *levels, int level) {
  if (!levels) return;
  // The levels as they stand, so that each add finds its level at once.
  std::vector<sys_strlist_builder *> by_level;
  sys_vlist_node *c = nullptr;
  while (sys_vlist_ele_cursor_next(levels, &c))
    by_level.push_back(static_cast<sys_strlist_builder *>(sys_vlist_ele_cget(c)));
  depth_first(cut(id), [&](const std::string &doc, int depth) {
    // Levels count from 1: with level 2, the start (depth 0) goes to level 3 and its children
    // (depth 1) to level 4, at index 3.
    long number = static_cast<long>(level) + depth + 1;
    if (number >= 1 && number <= static_cast<long>(by_level.size()))
      sys_strlist_builder_item_append(by_level[static_cast<size_t>(number - 1)], doc.c_str());
    else
      by_level.push_back(level_new(levels, doc));
  });
}

void docdesc_level_list_add(sys_vlist *levels, const char *id, int level) {
  if (!levels) return;
  std::string doc = cut(id);
  // Level 0, a negative level or one past the end opens a new level rather than failing.
  if (level >= 1 && level <= sys_vlist_len(levels)) {
    auto *b = static_cast<sys_strlist_builder *>(sys_vlist_ele_pos(levels, level - 1));
    sys_strlist_builder_item_append(b, doc.c_str());
  } else {
    level_new(levels, doc);
  }
}

// Each builder is finished in order and the non-empty texts are joined with single blanks. Null is
// returned when none holds text.
char *docdesc_level_lists_join(sys_vlist **levels) {
  if (!levels || !*levels) return nullptr;
  std::string joined;
  while (!sys_vlist_empty(*levels)) {
    auto *b = static_cast<sys_strlist_builder *>(sys_vlist_ele_rm_first(*levels));
    const char *text = sys_strlist_builder_finish(&b);
    if (!text || !*text) continue;
    if (!joined.empty()) joined += ' ';
    joined += text;
  }
  sys_vlist_rm(levels);
  return joined.empty() ? nullptr : sys_tmpstr_create(joined.c_str());
}

int docdesc_descid_level_get(const char *id) {
  std::string doc = cut(id);
  if (!is_document(doc)) return 0;
  // The seen set ends the climb if a parent repeats.
  std::unordered_set<std::string> seen{doc};
  int n = 0;
  for (;;) {
    std::string parent = upper(higher(doc));
    // A Document with no parent gives 0, its child 1.
    if (parent.empty() || !seen.insert(parent).second) return n;
    count_objects();
    ++n;
    doc = parent;
  }
}
