// The declaration routines, standing in.
#include "standins/catia/catstand_declare.h"

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::enter;
using catstand_internal::session;

// Reads an optional by-reference integer argument, giving 0 for a null pointer, so an absent count
// is stored as 0.
int value(const int *p) {
  return p ? *p : 0;
}

// Joins the integers with single spaces for the call log; for example {3, 0, 12} gives "3 0 12",
// and an empty list gives an empty string.
std::string args(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) {
    if (!text.empty()) text += ' ';
    text += std::to_string(v);
  }
  return text;
}

// True only when words is non-null and its first count entries are all zero; with a count of 0 or
// below, a non-null area counts as zeroed, but a null one never does.
bool zeroed(const int *words, int count) {
  if (!words) return false;
  for (int i = 0; i < count; ++i)
    if (words[i] != 0) return false;
  return true;
}

// Every routine below updates this one record held by the session, each overwriting only its own
// fields.
catstand_declaration &declared() {
  return session().declaration;
}

// Closes the declaration: the keywords as they are now, and the catalogue
// checked for the engine.
void close(catstand_declaration &d) {
  // Cleared first so that closing again without keywords keeps nothing from an earlier close.
  d.keywords_at_close.clear();
  // Copies count times length bytes; for example 5 keywords of 8 give 40 bytes. A null table, or a
  // count or length of 0, leaves the copy empty.
  if (d.keywords && d.keyword_count > 0 && d.keyword_length > 0)
    d.keywords_at_close.assign(
        d.keywords, static_cast<size_t>(d.keyword_count) * static_cast<size_t>(d.keyword_length));
  // The check's result replaces any earlier refusal held by the session.
  session().refusal = catstand_internal::check_catalogue(d);
}

}  // namespace

namespace catstand_routines {

void gggg30(const char *release) {
  // When enter gives nonzero, the call is still logged but the declaration is left unchanged;
  // every routine here follows this pattern.
  if (enter("GGGG30", "")) return;
  // Exactly 8 bytes are taken, so release must point at 8 readable characters, and blanks or zero
  // bytes among them are kept.
  declared().release = release ? std::string(release, 8) : std::string();
}

// gggg40 and gggg41 are only logged.
void gggg40() {
  enter("GGGG40", "");
}

void gggg41() {
  enter("GGGG41", "");
}

void gggg51(const int *parts, const int *program_index, const int *text_index,
            const int *program_length, const int *program, const int *text_length,
            const char *texts, const int *routine_count, const int *name_length,
            const char *routine_names, int *work1, const int *count0, char *, const int *name_count,
            const char *names, int *work2, cat_routine_entry *const *table, const int *len1,
            const int *len2, const int *len3, const int *len4) {
  // The log holds the eleven counts in argument order; the addresses are not logged.
  if (enter("GGGG51",
            args({value(parts), value(program_length), value(text_length), value(routine_count),
                  value(name_length), value(count0), value(name_count), value(len1), value(len2),
                  value(len3), value(len4)})))
    return;
  catstand_declaration &d = declared();
  d.parts = value(parts);
  // Only addresses are kept, so the caller's tables must stay in place and stay valid for as long
  // as the declaration is read.
  d.program_index = program_index;
  d.text_index = text_index;
  d.program_length = value(program_length);
  d.program = program;
  d.text_length = value(text_length);
  d.texts = texts;
  d.routine_count = value(routine_count);
  d.name_length = value(name_length);
  d.routine_names = routine_names;
  d.name_count = value(name_count);
  d.names = names;
  // work1 must be zero over routine_count words and work2 over parts words; a null work area makes
  // this false.
  d.work_zeroed = zeroed(work1, d.routine_count) && zeroed(work2, d.parts);
  // The table arrives as the address of the caller's table pointer, and that pointer is read now,
  // so a later change to it is not seen.
  d.table = table ? *table : nullptr;
  // The full form is not closed by gggg60; only gggg70 closes it.
  d.compact = false;
}

void gggg52(const int *parts, const int *program_index, const int *text_index,
            const int *program_length, const int *program, const int *text_length,
            const char *texts, const int *routine_count, const int *name_length,
            const char *routine_names, cat_routine_entry *const *table) {
  if (enter("GGGG52", args({value(parts), value(program_length), value(text_length),
                            value(routine_count), value(name_length)})))
    return;
  catstand_declaration &d = declared();
  d.parts = value(parts);
  d.program_index = program_index;
  d.text_index = text_index;
  d.program_length = value(program_length);
  d.program = program;
  d.text_length = value(text_length);
  d.texts = texts;
  d.routine_count = value(routine_count);
  d.name_length = value(name_length);
  d.routine_names = routine_names;
  // The compact form has no names and no work areas, so names are emptied and the work check
  // counts as passed.
  d.name_count = 0;
  d.names = nullptr;
  d.work_zeroed = true;
  d.table = table ? *table : nullptr;
  // This flag stays set until the next gggg51, so the next gggg60 closes the declaration.
  d.compact = true;
}

void gggg60(const int *menu_count, const int *menus, const int *keyword_count,
            const int *keyword_length, const char *keywords, const int *item_count,
            const int *item_actions, const int *tree_count, const int *tree, const int *code_count,
            const int *code_length, const char *codes, const int *count0, int *) {
  if (enter("GGGG60",
            args({value(menu_count), value(keyword_count), value(keyword_length), value(item_count),
                  value(tree_count), value(code_count), value(code_length), value(count0)})))
    return;
  catstand_declaration &d = declared();
  d.menu_count = value(menu_count);
  d.menus = menus;
  d.keyword_count = value(keyword_count);
  d.keyword_length = value(keyword_length);
  d.keywords = keywords;
  d.item_count = value(item_count);
  d.item_actions = item_actions;
  d.tree_count = value(tree_count);
  d.tree = tree;
  d.code_count = value(code_count);
  d.code_length = value(code_length);
  d.codes = codes;
  // Only a compact declaration is closed here. A gggg60 that comes before gggg52 does not close
  // it, and a full declaration waits for gggg70.
  if (d.compact) close(d);
}

void gggg70() {
  if (enter("GGGG70", "")) return;
  // Closes the declaration whatever its form, so a compact one closed by gggg60 is closed again:
  // its keywords are copied and the catalogue is checked once more.
  close(declared());
}

void gggg20(const int *len, const char *text) {
  if (enter("GGGG20", args({value(len)}))) return;
  // Copies exactly len bytes; a null text, or a len of 0 or below, gives an empty text.
  declared().error_text =
      text && value(len) > 0 ? std::string(text, static_cast<size_t>(*len)) : "";
}

}  // namespace catstand_routines

// Gives read-only access to the session's declaration record.
const catstand_declaration &catstand_declared() {
  return declared();
}
