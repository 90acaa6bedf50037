// The twin machinery on twins of its own: a row's code, its test table, and
// faults of hand-written twins that the table's checks catch.
#include "base/twin.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "base/twin_test_util.h"

namespace {

std::string last_id;
int lookup(const char *id) {
  last_id = id;
  return id[0] == 'K' ? 1 : 0;
}
const char *name_of(int n) {
  return n == 1 ? "ONE-AND-MORE" : nullptr;
}

// Twins of their own, declared and made the way a layer's are.
int kx_lookup_f(const int *idlen, const char *id);
void kx_name_of_f(const int *n, const int *len, char *field);
SYS_TWIN_DEFINE(kx_lookup_f, lookup, STATUS11, ID)
SYS_TWIN_DEFINE(kx_name_of_f, name_of, VOID, INT, OUT)

}  // namespace

TEST(Twin, RowsMakeTheTwin) {
  const std::string key = "K23456789XYZ  ";
  int len = static_cast<int>(key.size());
  EXPECT_EQ(kx_lookup_f(&len, key.data()), 0);
  EXPECT_EQ(last_id, "K23456789");
  const std::string other = "other";
  len = 5;
  EXPECT_EQ(kx_lookup_f(&len, other.data()), 11);

  char field[8] = "???????";
  int n = 1, flen = 6;
  kx_name_of_f(&n, &flen, field);
  EXPECT_EQ(std::string(field, 7), "ONE-AN?");
  n = 2;
  kx_name_of_f(&n, &flen, field);  // no name: blanks
  EXPECT_EQ(std::string(field, 7), "      ?");
  kx_name_of_f(nullptr, &flen, field);  // no number: nothing done
  EXPECT_EQ(std::string(field, 7), "      ?");
}

TEST(Twin, TheTestTableChecksItsRows) {
  for (const sys_twin_test::Row &row : {SYS_TWIN_TEST_ROW(kx_lookup_f, lookup, STATUS11, ID),
                                        SYS_TWIN_TEST_ROW(kx_name_of_f, name_of, VOID, INT, OUT)}) {
    SCOPED_TRACE(row.name);
    row.convert();
    row.call();
  }
}

namespace {

// Hand-written twins with the faults a table row cannot have.
int uninverted_f(const int *idlen, const char *id) {
  return lookup(sys_field_id(idlen, id).c_str());
}
void overrun_f(const int *n, const int *len, char *field) {
  int past = *len + 1;
  sys_field_put(&past, field, name_of(*n));
}

// Their rows as a table would hold them.
sys_twin_test::Row uninverted_row() {
  return sys_twin_test::row<sys_twin::Status, sys_twin::Id>("uninverted_f", uninverted_f, lookup);
}
sys_twin_test::Row overrun_row() {
  return sys_twin_test::row<sys_twin::Void, sys_twin::Int, sys_twin::Out>("overrun_f", overrun_f,
                                                                          name_of);
}

}  // namespace

TEST(Twin, TheTestTableCatchesHandWrittenFaults) {
  EXPECT_NONFATAL_FAILURE(uninverted_row().call(), "not what the row makes of the plain's result");
  EXPECT_NONFATAL_FAILURE(overrun_row().call(), "kGuard");
}
