#!/usr/bin/env bash
# Function names and their headers: check_names.sh DIR OWN_PREFIX [PREFIX...]
#
# Every function of the given prefixes declared in a header of DIR must be
# declared in the header its name points to: leave out OWN_PREFIX (the
# layer's own, e.g. cst_), and the header is the one whose name spells the
# leading words of what is left, the longest where several do. The other
# prefixes keep their letters (catu_system_eval -> catu_system.h). Names the
# rule does not place are listed in DIR/README.md, in table rows of the form
#   | `name`, `prefix_*` | `header.h` | why |
# Internal headers and test support (*_internal.h, *_test_util.h,
# *_fixture.h) declare nothing of the layer's own and are passed over.
#
# A declaration may start with an attribute ([[nodiscard]]). Prints one line
# per misplaced name, with its line, and exits 1 when there is any.
set -uo pipefail
export LC_ALL=C

dir=${1:?usage: check_names.sh DIR OWN_PREFIX [PREFIX...]}
own=${2:?usage: check_names.sh DIR OWN_PREFIX [PREFIX...]}
shift 2
prefixes=("$own" "$@")

headers=()
for h in "$dir"/*.h; do
  [ -e "$h" ] || continue
  case $h in *_internal.h | *_test_util.h | *_fixture.h) continue ;; esac
  headers+=("$h")
done

names=()
for h in "${headers[@]}"; do
  b=${h##*/}
  names+=("${b%.h}")
done

alt=$(printf '%s|' "${prefixes[@]}")
alt=${alt%|}

readme="$dir/README.md"
[ -f "$readme" ] || readme=/dev/null

awk -v own="$own" -v alt="$alt" -v names="${names[*]}" -v readme="$readme" '
  function words_prefix(hw, fw,    i, n, a, b) {
    n = split(hw, a, "_")
    if (split(fw, b, "_") < n) return 0
    for (i = 1; i <= n; i++) if (a[i] != b[i]) return 0
    return n
  }
  BEGIN {
    nh = split(names, header, " ")
    # Exceptions: table rows "| `a`, `b_*` | `x.h` | ... |".
    while ((getline line < readme) > 0) {
      if (line !~ /^\| *`/) continue
      split(line, cell, "|")
      target = cell[3]
      gsub(/[ `]/, "", target)
      n = split(cell[2], pat, ",")
      for (i = 1; i <= n; i++) {
        p = pat[i]
        gsub(/[ `]/, "", p)
        if (p != "") { exc[++ne] = p; exc_header[ne] = target }
      }
    }
    bad = 0
  }
  FNR == 1 { file = FILENAME; sub(/.*\//, "", file) }
  /^(\[\[[^]]*\]\][ \t]*)?[A-Za-z_]/ && match($0, "(^|[^A-Za-z0-9_])(" alt ")[A-Za-z0-9_]*[ \t]*\\(") {
    name = substr($0, RSTART, RLENGTH)
    sub(/^[^A-Za-z0-9_]/, "", name)
    sub(/[ \t]*\($/, "", name)
    want = ""
    for (i = 1; i <= ne; i++) {
      p = exc[i]
      if ((p ~ /\*$/ && index(name, substr(p, 1, length(p) - 1)) == 1) || p == name) {
        want = exc_header[i]
        break
      }
    }
    if (want == "") {
      rest = name
      if (index(rest, own) == 1) rest = substr(rest, length(own) + 1)
      best = 0
      for (i = 1; i <= nh; i++) {
        k = words_prefix(header[i], rest)
        if (k > best) { best = k; want = header[i] ".h" }
      }
    }
    if (want == "") {
      printf "%s:%d: %s: no header is named by its leading words (list it in README.md)\n", file, FNR, name
      bad = 1
    } else if (want != file) {
      printf "%s:%d: %s: declared here, but its name points to %s\n", file, FNR, name, want
      bad = 1
    }
  }
  END { exit bad }
' "${headers[@]}"
