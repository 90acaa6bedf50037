// The store's names for the helpers of the dialog calling convention, which
// live in base/field.h (the convention itself is described there, the twins
// made from table rows in base/twin.h and twins.def). They stay for the code
// written against them.
#pragma once

#include <cstdint>
#include <string>

#include "base/field.h"

constexpr int CST_ID_MAXLEN = SYS_ID_MAXLEN;
constexpr int CST_ID_BUFLEN = SYS_ID_BUFLEN;

inline std::string cst_field_text(const int *len, const char *field) {
  return sys_field_text(len, field);
}
inline std::string cst_field_id(const int *len, const char *field) {
  return sys_field_id(len, field);
}
inline void cst_field_put(const int *len, char *field, const char *text) {
  sys_field_put(len, field, text);
}
inline void cst_field_put_n(int len, char *field, const char *text) {
  sys_field_put_n(len, field, text);
}
inline std::string cst_id_cut(const char *key) {
  return sys_id_cut(key);
}
inline void cst_id_copy(char *buffer, const char *key) {
  sys_id_copy(buffer, key);
}
inline int cst_f_status(int plain_result) {
  return sys_twin_status(plain_result);
}
inline intptr_t cst_block_offset(const void *anchor, const void *block) {
  return sys_block_offset(anchor, block);
}
