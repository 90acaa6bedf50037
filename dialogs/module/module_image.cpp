// The module image and the declaration of the dialog.
#include "dialogs/module/module_image.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "catbind/catia_dialog.h"
#include "dialogs/module/dialog_routines.h"

namespace {

// The work areas handed over with the declaration; CATIA may keep them.
struct DeclarationWork {
  int routines[GII_ROUTINES];
  char area[32];
  int parts[GII_PARTS];
  int commands[GII_COMMANDS];
};
DeclarationWork work;

template <typename Fn>
cat_routine as_routine(Fn fn) {
  return reinterpret_cast<cat_routine>(fn);
}

// Stands for table routine I until it is built: says so, and lets the
// dialog go on.
template <int I>
int not_built() {
  std::printf(" %s: not in this module yet\n", gii_routine_name(I));
  std::fflush(stdout);
  return 0;
}

template <int I>
cat_routine routine_or_placeholder() {
  cat_routine built = gii_built_routine(gii_routine_name(I));
  return built != nullptr ? built : as_routine(&not_built<I>);
}

cat_routine_entry table_entry(const char *name, cat_routine address) {
  cat_routine_entry e{};
  std::strncpy(e.name, name, sizeof e.name);  // zero-padded to 12
  e.address = address;
  return e;
}

template <int... I>
void fill_table(cat_routine_entry *table, std::integer_sequence<int, I...>) {
  table[0] = table_entry(gii_routine_name(0), as_routine(&hmkmot));
  ((table[I + 1] = table_entry(gii_routine_name(I + 1), routine_or_placeholder<I + 1>())), ...);
  table[GII_ROUTINES] = table_entry(CAT_TABLE_END, nullptr);
}

gii_module_image make_image() {
  gii_module_image image{};
  cat_build_stamp(image.head.stamp, __DATE__, __TIME__);
  image.head.word = CAT_HEADER_WORD;
  image.head.block = &cathead.block;
  std::memcpy(image.block.name, "BINDER  ", 8);
  image.block.length = CAT_BINDER_LENGTH;
  image.block.flags = CAT_BINDER_FLAGS;
  image.block.entry = as_routine(&mtgii);
  fill_table(image.table, std::make_integer_sequence<int, GII_ROUTINES - 1>());
  return image;
}

// The module's own gggg50: hands the program and the routine names to
// CATIA's gggg51 unchanged, with the module's routine table and the text
// lengths.
void gggg50(const int *parts, const int *program_index, const int *text_index,
            const int *program_length, const int *program, const int *text_length,
            const char *texts, const int *routine_count, const int *name_length,
            const char *routine_names, int *work1, const int *count0, char *work_area,
            const int *name_count, const char *names, int *work2) {
  static const int len1 = 1, len2 = 1, len3 = 8, len4 = 8;
  gggg51(parts, program_index, text_index, program_length, program, text_length, texts,
         routine_count, name_length, routine_names, work1, count0, work_area, name_count, names,
         work2, &lmfonc, &len1, &len2, &len3, &len4);
}

}  // namespace

gii_module_image cathead = make_image();
cat_routine_entry *const lmfonc = cathead.table;

int mtgii() {
  gggg30("V4R1    ");
  gggg40();
  gggg41();

  static const int parts = GII_PARTS, program_length = static_cast<int>(gii_program.size()),
                   text_length = static_cast<int>(gii_texts.size()), routines = GII_ROUTINES,
                   name_length = GII_NAME_LENGTH, zero = 0, name_count = 2;
  static const char names[] = "        ERREDB  ";
  work = DeclarationWork{};
  gggg50(&parts, gii_program_index.data(), gii_text_index.data(), &program_length,
         gii_program.data(), &text_length, gii_texts.data(), &routines, &name_length,
         gii_routines.data(), work.routines, &zero, work.area, &name_count, names, work.parts);

  static const int menus = GII_MENUS, keywords = GII_KEYWORDS, keyword_length = GII_KEYWORD_LENGTH,
                   commands = GII_COMMANDS, code_length = GII_CODE_LENGTH;
  gggg60(&menus, gii_menus.data(), &keywords, &keyword_length, gii_keywords.data(), &keywords,
         gii_menu_items.data(), &menus, gii_menu_tree.data(), &commands, &code_length,
         gii_commands.data(), &zero, work.commands);

  // In the table CATIA already holds: it takes the keywords at the close.
  gii_keywords_from_menu_file();

  gggg70();
  static const char error_text[] = "INTERNAL ERROR GII;";
  static const int error_len = sizeof error_text - 1;
  gggg20(&error_len, error_text);
  return 0;
}

// --- Module state (module_state.h) ----------------------------------------------

void gii_image_state_reset() {
  cathead.block.binder = nullptr;
  work = DeclarationWork{};
}
