/*
 * Removes a member from a store member list, writes a single list element, and splits a list into
 * its elements. Removal first scans the list as bytes, but only when it has the form the appends
 * write: braced plain elements separated by one blank, such as "{12} {15}". Any other form of the
 * item or the list goes to sys_strlist_item_search, sys_strlist_len and
 * sys_strlist_item_rm_by_index. Both paths return the element count of the whole list and leave in
 * rest the list without its first match.
 */
#include "store/member_list.h"

#include <cstring>

#include "base/strlist.h"

namespace {

// A character that a braced element may hold without the list functions
// writing or reading it any other way.
bool plain_char(char c) {
  // Braces, the quote, the backslash, all whitespace and NUL are excluded, so a braced run of the
  // remaining characters can be matched and cut as raw bytes.
  return !(c == '{' || c == '}' || c == '"' || c == '\\' || c == ' ' || c == '\t' || c == '\n' ||
           c == '\r' || c == '\v' || c == '\f' || c == '\0');
}

bool plain(const char *text) {
  // Null or empty text is not plain, so an empty item never takes the byte path.
  if (!text || !*text) return false;
  for (const char *p = text; *p; ++p)
    if (!plain_char(*p)) return false;
  return true;
}

// The list as the appends write it: "{a} {b}", plain elements. Counts the
// elements and finds the first equal to item (its byte range).
bool scan_canonical(const char *list, const char *item, int *count, size_t *start, size_t *end) {
  size_t item_len = std::strlen(item);
  size_t i = 0;
  *count = 0;
  bool found = false;
  for (;;) {
    // Any departure from the canonical form returns false, which sends the caller to the list
    // functions. A leading blank, as in " {12} {15}", is one such case.
    if (list[i] != '{') return false;
    size_t s = i++;
    while (plain_char(list[i])) ++i;
    // An empty "{}" element also counts as non-canonical.
    if (list[i] != '}' || i == s + 1) return false;
    ++i;
    ++*count;
    // An element's length is i - s - 2, the span minus its two braces. In "{12} {15} {17}" the
    // second element has s = 5 and i = 9, so length 2 matches item "15". The item "1" does not
    // match "{12}".
    if (!found && i - s - 2 == item_len && std::memcmp(list + s + 1, item, item_len) == 0) {
      found = true;
      *start = s;
      *end = i;
    }
    // After a closing brace only the end of the text or a single blank may follow, so two blanks
    // in a row leave the fast path.
    if (list[i] == '\0') break;
    if (list[i] != ' ') return false;
    ++i;
  }
  // A count of -1 marks a list that reads as canonical but lacks the item; the caller then returns
  // -1 without trying the list functions.
  if (!found) *count = -1;
  return true;
}

}  // namespace

std::string cst_member_list_item(const char *item) {
  if (plain(item)) return std::string("{") + item + "}";
  const char *element = sys_strlist_item_append(nullptr, item ? item : "");
  return element ? element : "";
}

int cst_member_list_rm(const char *list, const char *item, std::string &rest) {
  rest.clear();
  if (!list || !item) return -1;
  int count = 0;
  size_t start = 0, end = 0;
  if (plain(item) && scan_canonical(list, item, &count, &start, &end)) {
    if (count < 0) return -1;
    size_t len = std::strlen(list);
    // Removing the first element drops the blank after it, and removing a later one drops the
    // blank before it. For "{12} {15} {17}" minus "15": start = 5, end = 9, so rest is "{12}"
    // followed by " {17}".
    if (start == 0)
      rest.assign(end < len ? list + end + 1 : list + len);
    else
      rest.assign(list, start - 1).append(list + end);
    return count;
  }
  int at = sys_strlist_item_search(list, item, 0);
  if (at < 0) return -1;
  count = sys_strlist_len(list);
  // When the list functions return null, rest stays cleared, so it reads as "".
  const char *left = sys_strlist_item_rm_by_index(list, at);
  if (left) rest = left;
  return count;
}

std::vector<std::string> cst_member_list_split(const char *list) {
  std::vector<std::string> items;
  int argc = 0;
  char **argv = nullptr;
  // A null list or a split failure returns the empty vector.
  if (!list || !sys_strlist_split(list, &argc, &argv)) return items;
  items.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) items.emplace_back(argv[i] ? argv[i] : "");
  // Each element is copied before argv is released, and null entries become "".
  sys_strlist_split_free(argc, argv);
  return items;
}
