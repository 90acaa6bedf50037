#!/usr/bin/env bash
# The map of a module's dialog routines: check_routines.sh DIR
#
# A dialog routine is a function declared in a header of DIR or of its
# sub-folders whose name is one lower-case word of letters and digits
# (dbrakt, txdel0, modren2) or ends in _f (a twin in the dialog calling
# convention: cleanbox_f). Internal headers and test support (*_internal.h,
# *_test_util.h, *_fixture.h) declare none. DIR/README.md maps each routine
# to the file that defines it, in table rows of the form
#   | `name`, `name` | `sub/file.cpp` | what |
# Every routine must have one row; the row's file must define or declare
# each name of it; a name no header declares has no row.
#
# A declaration or definition starts a line: a type (after an attribute,
# [[nodiscard]] or __attribute__((...)), or extern "C") and the name with
# its opening parenthesis. Prints one line per fault and exits 1 when there
# is any.
set -uo pipefail
export LC_ALL=C

dir=${1:?usage: check_routines.sh DIR}
dir=${dir%/}
readme=$dir/README.md
[ -f "$readme" ] || { echo "README.md: no map of the dialog routines"; exit 1; }

headers=()
while IFS= read -r -d '' h; do
  case $h in *_internal.h | *_test_util.h | *_fixture.h) continue ;; esac
  headers+=("$h")
done < <(find "$dir" -type f -name '*.h' -print0 | sort -z)

out=$(awk -v dir="$dir" -v readme="$readme" '
  # The function a line declares or defines, "" when none: only a line
  # that starts at its first column, without the attributes before its type.
  function declared(line,    at, depth, i, c, name) {
    if (line !~ /^([A-Za-z_]|\[\[)/) return ""
    gsub(/\[\[[^]]*\]\]/, "", line)
    sub(/^extern "C"[ \t]*/, "", line)
    while ((at = index(line, "__attribute__")) > 0) {
      depth = 0
      for (i = at + 13; i <= length(line); i++) {
        c = substr(line, i, 1)
        if (c == "(") depth++
        else if (c == ")" && --depth == 0) break
      }
      line = substr(line, 1, at - 1) substr(line, i + 1)
    }
    if (!match(line, /[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) return ""
    name = substr(line, RSTART, RLENGTH)
    sub(/[ \t]*\($/, "", name)
    return name
  }
  function routine(name) {
    return name ~ /^[a-z][a-z0-9]*$/ || name ~ /_f$/
  }
  function where(path) {
    return substr(path, length(dir) + 2)
  }
  BEGIN {
    n = 0
    while ((getline line < readme) > 0) {
      n++
      if (line !~ /^\| *`/) continue
      split(line, cell, "|")
      file = cell[3]
      gsub(/[ `]/, "", file)
      count = split(cell[2], names, ",")
      for (i = 1; i <= count; i++) {
        name = names[i]
        gsub(/[ `]/, "", name)
        if (name == "") continue
        if (name in row) printf "README.md:%d: %s: a second row (the first at line %d)\n", n, name, row[name]
        else { row[name] = n; row_file[name] = file }
      }
    }
  }
  {
    name = declared($0)
    if (name == "" || !routine(name) || (name in header)) next
    header[name] = where(FILENAME) ":" FNR
  }
  END {
    for (name in header)
      if (!(name in row)) printf "%s: %s: a dialog routine without a row in README.md\n", header[name], name
    for (name in row) {
      if (!(name in header)) {
        printf "README.md:%d: %s: a row for a routine no header declares\n", row[name], name
        continue
      }
      path = dir "/" row_file[name]
      found = 0
      while ((getline line < path) > 0)
        if (declared(line) == name) found = 1
      close(path)
      if (!found)
        printf "README.md:%d: %s: %s does not define or declare it\n", row[name], name, row_file[name]
    }
  }
' "${headers[@]}" /dev/null | sort -t: -k1,1 -k2,2n)
[ -z "$out" ] && exit 0
echo "$out"
exit 1
