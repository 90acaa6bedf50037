#!/usr/bin/env bash
# The layer order of the includes: check_layers.sh ROOT LAYER...
#
# LAYER... are the folders in layer order; a layer may be a sub-folder of
# another's ("standins/catia" in "standins"), and a file or an include
# belongs to the longest layer folder its path starts with. A file of layer L
# may include headers of L and of the layers before it, never of a later
# one, and never another layer's *_internal.h. Includes name their layer
# ("base/x.h", "standins/catia/x.h"), never a path with "..", "." or an
# empty part, so that the compiler's include roots see every one. A unit
# test (*_test.cpp) and test support (*_test_util.h, *_fixture.h) may also
# include the shared test support in tests/support/.
#
# Prints one line per violation and exits 1 when there is any.
set -uo pipefail
# shellcheck source=include_lines.sh
source "$(dirname "${BASH_SOURCE[0]}")/include_lines.sh"
export LC_ALL=C

root=${1:?usage: check_layers.sh ROOT LAYER...}
shift
(($# > 0)) || { echo "check_layers.sh: no layers given" >&2; exit 2; }

declare -A rank
i=0
for layer in "$@"; do
  rank[$layer]=$i
  i=$((i + 1))
done

# The layer a path ("standins/catia/x.h") belongs to, into $owned: the
# longest layer folder it starts with; empty when none.
owner() {
  local layer
  owned=""
  for layer in "${!rank[@]}"; do
    if [[ $1 == "$layer"/* ]] && ((${#layer} > ${#owned})); then
      owned=$layer
    fi
  done
}

bad=0
report() {
  echo "$1"
  bad=1
}

for layer in "$@"; do
  [ -d "$root/$layer" ] || continue
  # Layers in sub-folders of this one are checked as themselves.
  prune=()
  for other in "$@"; do
    [[ $other == "$layer"/* ]] && prune+=(-path "$root/$other" -prune -o)
  done
  if [ ! -f "$root/$layer/CMakeLists.txt" ] &&
     [ -n "$(find "$root/$layer" "${prune[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) \
             -print -quit)" ]; then
    report "$layer: code but no CMakeLists.txt, so it is never built"
  fi
  while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    is_test=0
    case $rel in *_test.cpp | *_test_util.h | *_fixture.h) is_test=1 ;; esac
    while IFS= read -r entry; do
      lineno=${entry%%:*}
      line=${entry#*:}
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]+([A-Za-z_][A-Za-z0-9_]*) ]]; then
        report "$rel:$lineno: ${BASH_REMATCH[1]}: an include by macro; name the header"
        continue
      fi
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
      quote=${BASH_REMATCH[1]}
      path=${BASH_REMATCH[2]}
      where="$rel:$lineno: \"$path\""
      if [[ $path == *..* ]]; then
        report "$where: a path with \"..\"; name the layer instead"
        continue
      fi
      # "./dialogs/x.h" is no layer's name, yet a root holding the whole layer
      # (the unit tests') finds it.
      if [[ $path == ./* || $path == */./* || $path == *//* ]]; then
        report "$where: a path with \".\" or an empty part; name the layer plainly"
        continue
      fi
      if [[ $path == /* ]]; then
        report "$where: an absolute path; name the layer instead"
        continue
      fi
      if [[ $path != */* ]]; then
        # A quoted name without a folder is found beside the file, past the
        # include roots; ours always name their layer.
        [ "$quote" = '"' ] && report "$where: name the layer (\"$layer/...\")"
        continue
      fi
      owner "$path"
      top=$owned
      [ -n "$top" ] || continue  # system and library headers
      if [ "$top" = tests ] && [[ $path == tests/support/* ]] && ((is_test)); then
        continue
      fi
      if ((rank[$top] > rank[$layer])); then
        report "$where: $layer may not include $top, a later layer"
      elif [ "$top" != "$layer" ] && [[ $path == *_internal.h ]]; then
        report "$where: an internal header of $top"
      fi
    done < <(include_lines "$file")
  done < <(find "$root/$layer" "${prune[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) \
             -not -path '*/seeds/*' -print0 | sort -z)
done
exit $bad
