/*
 * Finds a connect script's host and port in its output lines. Each line is checked for a value
 * enclosed by the marker: the first value found becomes the host, the second is turned into the
 * port, and the scan stops once both are in hand.
 */
#include "net/appconn.h"

#include <string_view>

#include "base/strutil.h"
#include "base/tmpstr.h"

namespace {

// The text between the first marker and a closing marker at the end of the
// line; false when the line has no such pair.
bool marked_value(std::string_view line, std::string_view marker, std::string_view *value) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  size_t open = line.find(marker);
  if (open == std::string_view::npos) return false;
  std::string_view rest = line.substr(open + marker.size());
  // A line that is only one marker leaves rest shorter than the marker, so it holds no value. With
  // marker "#", the line "#h2#" leaves rest "h2#" and yields "h2".
  if (rest.size() < marker.size() || rest.substr(rest.size() - marker.size()) != marker) {
    return false;
  }
  *value = rest.substr(0, rest.size() - marker.size());
  return true;
}

}  // namespace

int appconn_eval(int count, char **lines, const char *marker, char **host, int *port) {
  char *host_unused = nullptr;
  int port_unused = 0;
  if (!host) host = &host_unused;
  if (!port) port = &port_unused;
  *host = nullptr;
  *port = 0;
  if (!marker || !*marker) marker = APPCONN_MARKER;
  if (!lines) return 0;
  int found = 0;
  for (int i = 0; i < count && found < 2; ++i) {
    if (!lines[i]) continue;
    std::string_view value;
    if (!marked_value(lines[i], marker, &value)) continue;
    char *text = sys_tmpstr_ncreate(value.data(), static_cast<int>(value.size()));
    if (found == 0) {
      *host = text;
    } else {
      *port = sys_atoi(text);
    }
    ++found;
  }
  return found == 2 ? 1 : 0;
}
