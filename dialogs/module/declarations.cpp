// CATIA file declaration lookup.
#include "dialogs/module/declarations.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/module_messages.h"
#include "store/fieldutil.h"
#include "workbench/ctest.h"
#include "workbench/find_mapnames.h"

namespace {

using dialog_internal::show;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kDeclWidth;
using dialog_fields::kDirWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kOwnerWidth;
using dialog_fields::kValueWidth;
// Each entry that guspop fills has this many characters. The loop blanks it before every pop, so a
// short entry keeps nothing from the one before it.
constexpr int kEntryWidth = 68;
// The value tables hold this many values; a declaration with more is cut.
constexpr int kMaxValues = 9999;

// The 1-based position of the first blank in the field; one past its end
// when there is none.
int first_blank(const char *field, int width) {
  // memchr looks at only the width given, so the field needs no terminator. For example, "/A/B"
  // padded to 44 gives offset 4, returned as 5; a field of 44 with no blank gives 45.
  const void *p = std::memchr(field, ' ', static_cast<size_t>(width));
  return p ? static_cast<int>(static_cast<const char *>(p) - field) + 1 : width + 1;
}

// The end of dlncds: its last trace lines.
void dlncds_end(int error, int *time_word) {
  // Every return of dlncds passes through here. The END trace then carries the final error, and at
  // trace level 87 the timing begun on entry is closed with the same time word.
  trace(45, "DLNCDS", "END IER = " + std::to_string(error));
  if (ctest.trace_level == 87) {
    const int len = 6;
    timediff(time_word, "DLNCDS", &len);
  }
}

}  // namespace

// g7aqry is called twice. The first call learns the count, and the second reads names, values and
// lengths into tables of that size. The first nonblank value that find_mapnames_f accepts ends the
// search.
int dlncds(char *directory, char *dlname, const char *declaration, int *error) {
  // A time word of 0 makes timediff start a measurement and store the current time in it.
  int time_word = 0;
  if (ctest.trace_level == 87) {
    const int len = 6;
    timediff(&time_word, "DLNCDS", &len);
  }
  *error = 0;
  // With both fields blank there is nothing to match a value against, so the declaration is never
  // read.
  if (sys_field_is_blank(kDirWidth, directory) && sys_field_is_blank(kDlWidth, dlname)) {
    trace(45, "DLNCDS", "no input");
    *error = MODMSG_NO_DECLARATION_INPUT;
    show(*error);
    dlncds_end(*error, &time_word);
    return 0;
  }

  const std::string owner = sys_field_padded(kOwnerWidth, "CATIA"),
                    type = sys_field_padded(kDeclWidth, "STRING");
  // Asking for the number only: CATIA still gets fields to write to.
  char no_name[kDeclWidth], no_value[kValueWidth];
  int no_length = 0, count = 0, err = 0;
  if (g7aqry(owner.data(), declaration, type.data(), &count, no_name, no_value, &no_length, &err) !=
          0 ||
      err != 0) {
    *error = err;
    show(*error);
    dlncds_end(*error, &time_word);
    return 0;
  }
  // Cutting here bounds the tables allocated below. A declaration reporting 12000 values gets
  // tables for 9999.
  if (count > kMaxValues) {
    trace(45, "DLNCDS", "zu viele Variablen: DATADIMO=" + std::to_string(count));
    trace(45, "DLNCDS", "Kuerze auf " + std::to_string(kMaxValues) + " Stellen!");
    count = kMaxValues;
  }
  if (count > 0) {
    // The tables start blank, so any part of a slot that CATIA leaves unwritten reads as padding.
    std::vector<char> names(static_cast<size_t>(count) * kDeclWidth, ' ');
    std::vector<char> values(static_cast<size_t>(count) * kValueWidth, ' ');
    std::vector<int> lengths(static_cast<size_t>(count), 0);
    if (g7aqry(owner.data(), declaration, type.data(), &count, names.data(), values.data(),
               lengths.data(), &err) != 0 ||
        err != 0) {
      *error = err;
      show(*error);
      dlncds_end(*error, &time_word);
      return 0;
    }
    // count is passed to the second call by address, so it is brought back into 0..kMaxValues
    // before it bounds the loop.
    count = std::clamp(count, 0, kMaxValues);
    for (int i = 0; i < count; ++i) {
      const char *value = values.data() + static_cast<size_t>(i) * kValueWidth;
      // The length is clamped to 0..kValueWidth, so the trace string and the blank test stay
      // within this value's slot.
      int len = std::clamp(lengths[static_cast<size_t>(i)], 0, kValueWidth);
      trace(70, "DLNCDS", "VALUE = " + std::string(value, static_cast<size_t>(len)));
      // An empty value would match anything without filling anything.
      if (sys_field_is_blank(len, value)) continue;
      // A nonzero answer passes this value over and tries the next one.
      if (find_mapnames_f(&len, value, &kDirWidth, directory, &kDlWidth, dlname) != 0) continue;
      // A value can be accepted and still leave both fields blank; that case is reported and shown
      // like blank input.
      if (sys_field_is_blank(kDirWidth, directory) && sys_field_is_blank(kDlWidth, dlname)) {
        *error = MODMSG_NO_DECLARATION_INPUT;
        show(*error);
      }
      dlncds_end(*error, &time_word);
      return 0;
    }
  }
  *error = MODMSG_NO_DECLARATION_MATCH;
  dlncds_end(*error, &time_word);
  return 0;
}

// The name is upper-cased, and then the allocation stack for the file type is popped until an
// entry's data set equals the name. For that entry, gifddn gives the DD name and gifdsn the data
// set.
int vrumap(char *dataset, char *dataset_out, char *ddname, const char *type, int *error) {
  *error = 0;
  const int upper = 1;
  setchr(dataset, &upper, kDirWidth);
  // A caller may pass one field as name and result: the name is kept apart
  // before the results are blanked.
  char name[kDirWidth];
  std::memcpy(name, dataset, sizeof name);
  std::memset(dataset_out, ' ', kDirWidth);
  std::memset(ddname, ' ', kDdWidth);
  char work[6];
  std::memset(work, ' ', sizeof work);
  // The name's blank position is computed once and compared against every entry.
  const int name_blank = first_blank(name, kDirWidth);

  int stack = 0, count = 0, err = 0;
  // A failure that reports no code becomes 1, so it can never read as success.
  if (gifdyn(type, &stack, &count, &err) != 0 || err != 0) {
    *error = err != 0 ? err : 1;
  } else if (stack > 0) {
    char entry[kEntryWidth];
    for (;;) {
      int end = 0;
      std::memset(entry, ' ', sizeof entry);
      if (guspop(&stack, entry, &end, &err) != 0 || err != 0) {
        *error = err != 0 ? err : 1;
        break;
      }
      // An exhausted stack ends the walk with both results still blank and error 0.
      if (end != 0) break;
      // The entry's data set is its first 44 characters.
      if (first_blank(entry, kDirWidth) != name_blank ||
          std::memcmp(entry, name, static_cast<size_t>(name_blank - 1)) != 0)
        continue;
      int rc = 0;
      // gifdsn runs only after gifddn succeeded. If gifdsn fails, the DD name that gifddn wrote
      // stays in ddname.
      catia_quietly([&] { rc = gifddn(type, entry, ddname, work, &err); });
      if (rc == 0 && err == 0)
        catia_quietly([&] { rc = gifdsn(type, ddname, dataset_out, work, &err); });
      if (rc != 0 || err != 0) *error = err != 0 ? err : 1;
      // Only the first matching entry is used, whether or not its queries succeed.
      break;
    }
  }
  // Nothing is traced below level 45. The error code is still returned.
  if (*error != 0 && ctest.trace_level >= 45) {
    trace(45, "VRUMAP", "ERROR IN SYSDYN ANALIZING (VRUMAP)");
    gilerr(error);
  }
  return 0;
}
