// The binding stubs of CATIA's dialog routines: one binding per routine,
// kept for the module's life.
#include "catbind/catia_dialog.h"

#include "catbind/catbind_internal.h"
#include "catbind/catsybnd.h"

namespace {

enum Routine { HMKMOT, GGGG20, GGGG30, GGGG40, GGGG41, GGGG51, GGGG60, GGGG70, ROUTINES };

struct Binding {
  const char *name;
  cat_routine address;
};

Binding bindings[ROUTINES] = {
    {"HMKMOT", nullptr}, {"GGGG20", nullptr}, {"GGGG30", nullptr}, {"GGGG40", nullptr},
    {"GGGG41", nullptr}, {"GGGG51", nullptr}, {"GGGG60", nullptr}, {"GGGG70", nullptr},
};

template <typename Fn>
Fn bound(Routine r) {
  Binding &b = bindings[r];
  if (!b.address) b.address = catsybnd(b.name);
  return reinterpret_cast<Fn>(b.address);
}

}  // namespace

namespace catbind_internal {

void forget_dialog_bindings() {
  for (Binding &b : bindings) b.address = nullptr;
}

}  // namespace catbind_internal

int hmkmot() {
  auto fn = bound<decltype(&hmkmot)>(HMKMOT);
  return fn ? fn() : 0;
}

void gggg30(const char *release) {
  if (auto fn = bound<decltype(&gggg30)>(GGGG30)) fn(release);
}

void gggg40() {
  if (auto fn = bound<decltype(&gggg40)>(GGGG40)) fn();
}

void gggg41() {
  if (auto fn = bound<decltype(&gggg41)>(GGGG41)) fn();
}

void gggg51(const int *parts, const int *program_index, const int *text_index,
            const int *program_length, const int *program, const int *text_length,
            const char *texts, const int *routine_count, const int *name_length,
            const char *routine_names, int *work1, const int *count0, char *work_area,
            const int *name_count, const char *names, int *work2,
            cat_routine_entry *const *table, const int *len1, const int *len2, const int *len3,
            const int *len4) {
  if (auto fn = bound<decltype(&gggg51)>(GGGG51))
    fn(parts, program_index, text_index, program_length, program, text_length, texts,
       routine_count, name_length, routine_names, work1, count0, work_area, name_count, names,
       work2, table, len1, len2, len3, len4);
}

void gggg60(const int *menu_count, const int *menus, const int *keyword_count,
            const int *keyword_length, const char *keywords, const int *item_count,
            const int *item_actions, const int *tree_count, const int *tree,
            const int *code_count, const int *code_length, const char *codes, const int *count0,
            int *work) {
  if (auto fn = bound<decltype(&gggg60)>(GGGG60))
    fn(menu_count, menus, keyword_count, keyword_length, keywords, item_count, item_actions,
       tree_count, tree, code_count, code_length, codes, count0, work);
}

void gggg70() {
  if (auto fn = bound<decltype(&gggg70)>(GGGG70)) fn();
}

void gggg20(const int *len, const char *text) {
  if (auto fn = bound<decltype(&gggg20)>(GGGG20)) fn(len, text);
}
