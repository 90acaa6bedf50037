// The templates as shipped: a banner, a box saying what the exit is for,
// and an example CATIA call. Each lets the operation go on unless that call
// fails. An installation replaces these bodies with its own checks.
#include "userexit/userexit.h"

#include <cstdio>

#include "catbind/catsymb_routines.h"

namespace {

// Version strings, with the marker "what" finds them by.
const char kVersion[] = "@(#) RHVVersion:      1.0 ";
const char kArchitecture[] = "@(#) RHVArchitecture: UNIX ";
const char kDate[] = "@(#) RHVDate:         15. November 2001";

constexpr int kBoxWidth = 72;
const char kRule[] = "************************************************************************";
static_assert(sizeof kRule - 1 == kBoxWidth);

void banner(const char *routine) {
  printf("RHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHV\n");
  printf("RHV %s\n", routine);
  printf("RHV %s\n", kVersion);
  printf("RHV %s\n", kArchitecture);
  printf("RHV %s\n", kDate);
  printf("RHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHVRHV\n");
}

struct BoxLine {
  int indent;  // blanks after the first asterisk
  const char *text;
};

// A box of 72 columns: a rule of asterisks, each line between an asterisk
// and an asterisk in column 72, the rule again.
template <size_t N>
void box(const BoxLine (&lines)[N]) {
  printf("%s\n", kRule);
  for (const BoxLine &l : lines)
    printf("*%*s%-*s*\n", l.indent, "", kBoxWidth - 2 - l.indent, l.text);
  printf("%s\n", kRule);
}

// The example: the space left in the current model. 0 when it could be
// read, 1 after showing CATIA's error.
int example() {
  printf("\n   B E G I N    E X A M P L E\n");
  printf("Read space available in the model to add new elements\n");
  int model = 0, index_words = 0, data_words = 0, error = 0;
  gimpla(&model, &index_words, &data_words, &error);
  if (error != 0) {
    printf("ERROR in gimpla %d\n", error);
    return 1;
  }
  printf("GIMPLA OK \n");
  printf("LINDEX = %d\n", index_words);
  printf("LDATA  = %d\n", data_words);
  printf("\n   E N D     E X A M P L E\n\n");
  return 0;
}

void set(int *error, int value) {
  if (error) *error = value;
}

}  // namespace

void qel_custom_update(int *error) {
  static const char routine[] = "@(#) RHVROUTINE:      qel_custom_update";
  static const BoxLine lines[] = {
      {70, ""},
      {3, "This is a template Routine it is called at the UPDATE"},
      {3, "process of the qel"},
      {70, ""},
      {3, "You can edit the code and generate your own shared lib"},
      {70, ""},
      {70, ""},
      {3, "IN      :"},
      {3, "OUT     :  INT *ERROR"},
      {14, "ERROR =  0 --> OK, normal Update of the model"},
      {14, "ERROR != 0 --> FAILED, no Update of the model"},
  };
  set(error, 0);
  banner(routine);
  box(lines);
  set(error, example());
}

void qel_custom_create(int *error) {
  static const char routine[] = "@(#) RHVROUTINE:      qel_custom_create";
  static const BoxLine lines[] = {
      {4, "This is a template Routine it is called at the SAVE AS"},
      {3, "CREATE and MUL_CRE process of the qel"},
      {70, ""},
      {3, "You can edit the code and generate your own shared lib"},
      {70, ""},
      {70, ""},
      {3, "IN      :"},
      {3, "OUT     :  INT *ERROR"},
      {14, "ERROR =  0 --> OK, normal CREATE of the model"},
      {14, "ERROR != 0 --> FAILED, no CREATE of the model"},
  };
  set(error, 0);
  banner(routine);
  box(lines);
  set(error, example());
}
