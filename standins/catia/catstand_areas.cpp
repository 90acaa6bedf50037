// The stand-in's application data areas: bytes under 8-character names,
// shared by every module of the session.
#include "standins/catia/catstand_areas.h"

#include <cstring>

#include "standins/catia/catstand_internal.h"

namespace {

using catstand_internal::done;
using catstand_internal::enter;
using catstand_internal::fail;
using catstand_internal::session;
using catstand_internal::set;
using catstand_internal::text_of;
using catstand_internal::value;

// Routine names are read as 8 characters with trailing blanks dropped, so "EDMPORT " and "EDMPORT"
// name the same area.
constexpr int kName = 8;

// Logs the call (routine, area, the integers) and answers the code of an
// injected failure: one for the routine as a whole, else one for this area.
int area_enter(const char *routine, const std::string &name, const std::string &numbers) {
  // A failure injected for the whole routine is checked first (its hooks also run there). Only
  // without one is the area's own failure looked up, under the key "routine name", and counted
  // down as in enter.
  std::string args = numbers.empty() ? name : name + " " + numbers;
  if (int code = enter(routine, args)) return code;
  auto &failures = session().area_failures;
  auto it = failures.find(std::string(routine) + " " + name);
  if (it == failures.end()) return 0;
  int code = it->second.code;
  if (it->second.times > 0 && --it->second.times == 0) failures.erase(it);
  return code;
}

}  // namespace

namespace catstand_routines {

int giaper(const char *name, int *error) {
  std::string n = text_of(name, kName);
  if (int code = area_enter("GIAPER", n, "")) return fail(error, code);
  // A blank name is still logged and counted before it is refused.
  if (n.empty()) return fail(error, CATSTAND_ERR_ARGUMENT);
  return done(error);
}

int giarea(const char *name, const int *length, const int *position, void *buffer, int *error) {
  std::string n = text_of(name, kName);
  int len = value(length), pos = value(position);
  if (int code = area_enter("GIAREA", n, catstand_internal::args({len, pos})))
    return fail(error, code);
  auto &areas = session().areas;
  auto it = areas.find(n);
  if (it == areas.end()) return fail(error, CATSTAND_ERR_NO_AREA);
  const std::string &bytes = it->second;
  // The sum is taken as long so a large position plus length cannot overflow. Example: with 10
  // bytes, length 4 at 6 ends at 10 and passes, while length 1 at 10 ends at 11 and fails. The
  // buffer is not touched before this check passes.
  if (len < 0 || pos < 0 || static_cast<long>(pos) + len > static_cast<long>(bytes.size()))
    return fail(error, CATSTAND_ERR_AREA_RANGE);
  // A zero-length read copies nothing and needs no buffer.
  if (len > 0) {
    if (!buffer) return fail(error, CATSTAND_ERR_ARGUMENT);
    std::memcpy(buffer, bytes.data() + pos, static_cast<size_t>(len));
  }
  return done(error);
}

int giawri(const char *name, const int *length, const void *data, int *error) {
  std::string n = text_of(name, kName);
  int len = value(length);
  if (int code = area_enter("GIAWRI", n, catstand_internal::args({len}))) return fail(error, code);
  // Argument errors are found before the area's existence is checked.
  if (n.empty() || len < 0 || (len > 0 && !data)) return fail(error, CATSTAND_ERR_ARGUMENT);
  auto &areas = session().areas;
  auto there = areas.find(n);
  if (there != areas.end() && !session().areas_written_over)
    return fail(error, CATSTAND_ERR_AREA_EXISTS);
  std::string &area = there != areas.end() ? there->second : areas[n];
  // A new area takes the storage that giadel kept. The assign replaces all of its contents, so no
  // bytes of the deleted area stay behind. Example: after deleting "longlong", writing "new" holds
  // just "new".
  if (there == areas.end()) area.swap(session().area_room);
  area.assign(static_cast<const char *>(data), static_cast<size_t>(len));
  return done(error);
}

int giadel(const char *name, int *error) {
  std::string n = text_of(name, kName);
  if (int code = area_enter("GIADEL", n, "")) return fail(error, code);
  auto &areas = session().areas;
  auto it = areas.find(n);
  if (it == areas.end()) return fail(error, CATSTAND_ERR_NO_AREA);
  // The deleted area's storage is kept in area_room for the next new area.
  session().area_room.swap(it->second);
  areas.erase(it);
  return done(error);
}

}  // namespace catstand_routines

void catstand_area_write_over(bool over) {
  session().areas_written_over = over;
}

void catstand_area_set(const char *name, const std::string &bytes) {
  // Names given by tests are read up to their zero byte, and trailing blanks go, so they match
  // what giawri stored for a name padded with blanks. An existing area is replaced.
  if (name) session().areas[text_of(name, 1 << 16)] = bytes;
}

void catstand_area_remove(const char *name) {
  if (name) session().areas.erase(text_of(name, 1 << 16));
}

int catstand_area(const char *name, std::string *bytes) {
  if (!name) return 0;
  auto &areas = session().areas;
  auto it = areas.find(text_of(name, 1 << 16));
  if (it == areas.end()) return 0;
  // A null bytes pointer only asks whether the area exists.
  if (bytes) *bytes = it->second;
  return 1;
}

void catstand_area_fail(const char *routine, const char *name, int code, int times) {
  if (!routine || !name || times == 0) return;
  // The key is built as area_enter builds it; times 0 sets nothing.
  session().area_failures[std::string(routine) + " " + text_of(name, 1 << 16)] = {code, times};
}
