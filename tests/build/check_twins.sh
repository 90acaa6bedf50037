#!/usr/bin/env bash
# The twin tables: check_twins.sh ROOT LAYER...
#
# A layer that lists its dialog twins in LAYER/twins.def (base/twin.h) must
# list every one its headers declare (a function whose name ends in _f), each
# once, and no other: the table makes the twins' code and their tests, so a
# twin missing from it would be neither. The layer's headers are those of its
# folder and sub-folders, but not of a layer in a sub-folder. Internal headers
# and test support (*_internal.h, *_test_util.h, *_fixture.h) are passed
# over. A layer without a table is not checked.
#
# Prints one line per fault and exits 1 when there is any.
set -uo pipefail
export LC_ALL=C

root=${1:?usage: check_twins.sh ROOT LAYER...}
shift

bad=0
for layer in "$@"; do
  table=$root/$layer/twins.def
  [ -f "$table" ] || continue
  prune=()
  for other in "$@"; do
    [[ $other == "$layer"/* ]] && prune+=(-path "$root/$other" -prune -o)
  done
  headers=()
  while IFS= read -r -d '' h; do
    case $h in *_internal.h | *_test_util.h | *_fixture.h) continue ;; esac
    headers+=("$h")
  done < <(find "$root/$layer" "${prune[@]}" -type f -name '*.h' -print0 | sort -z)
  out=$(awk -v root="$root" -v layer="$layer" -v table="$table" '
    BEGIN {
      while ((getline line < table) > 0) {
        if (match(line, /^TWIN(_HAND)?\([ \t]*[A-Za-z0-9_]+/)) {
          name = substr(line, RSTART, RLENGTH)
          sub(/^TWIN(_HAND)?\([ \t]*/, "", name)
          if (name in row) printf "%s/twins.def: %s: more than one row\n", layer, name
          row[name] = 1
        }
      }
    }
    FNR == 1 { file = substr(FILENAME, length(root) + length(layer) + 3) }
    /^[A-Za-z_]/ && match($0, /(^|[^A-Za-z0-9_])[A-Za-z_][A-Za-z0-9_]*_f[ \t]*\(/) {
      name = substr($0, RSTART, RLENGTH)
      sub(/^[^A-Za-z_]/, "", name)
      sub(/[ \t]*\($/, "", name)
      declared[name] = file
      if (!(name in row)) printf "%s/%s: %s: a twin without a row in twins.def\n", layer, file, name
    }
    END {
      for (name in row)
        if (!(name in declared))
          printf "%s/twins.def: %s: a row for a twin no header declares\n", layer, name
    }
  ' "${headers[@]}" /dev/null | sort)
  if [ -n "$out" ]; then
    echo "$out"
    bad=1
  fi
done
exit $bad
