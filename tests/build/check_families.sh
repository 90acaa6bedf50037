#!/usr/bin/env bash
# The floors of a layer's command families: check_families.sh ROOT LAYER FLOOR...
#
# The layer's folder (ROOT/LAYER) is split into family folders, its
# sub-folders, each on one floor. FLOOR... are the floors from the ground up,
# each the families on it separated by blanks ("module" "info drawings"). A
# file of a family may include the headers of its own family and of the
# families on the floors below, never of one beside it or above; the files
# directly in the layer's folder stand above every floor and may include
# any family, and no family includes them. Unit tests and test support keep
# the floors too. A sub-folder with code that is on no floor, and a family
# named twice or without a folder, are reported.
#
# Prints one line per violation and exits 1 when there is any.
set -uo pipefail
# shellcheck source=include_lines.sh
source "$(dirname "${BASH_SOURCE[0]}")/include_lines.sh"
export LC_ALL=C

root=${1:?usage: check_families.sh ROOT LAYER FLOOR...}
layer=${2:?usage: check_families.sh ROOT LAYER FLOOR...}
shift 2
(($# > 0)) || { echo "check_families.sh: no floors given" >&2; exit 2; }
dir=$root/$layer

bad=0
report() {
  echo "$1"
  bad=1
}

declare -A floor_of
level=0
for floor in "$@"; do
  for family in $floor; do
    if [ -n "${floor_of[$family]:-}" ]; then
      report "$layer/$family: on floor ${floor_of[$family]} and on floor $level"
      continue
    fi
    floor_of[$family]=$level
    [ -d "$dir/$family" ] || report "$layer/$family: a family on floor $level without a folder"
  done
  level=$((level + 1))
done

has_code() {
  [ -n "$(find "$1" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print -quit)" ]
}

while IFS= read -r -d '' sub; do
  family=${sub##*/}
  if [ -z "${floor_of[$family]:-}" ] && has_code "$sub"; then
    report "$layer/$family: code in a folder on no floor"
  fi
done < <(find "$dir" -mindepth 1 -maxdepth 1 -type d -print0 | sort -z)

while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  inside=${rel#"$layer"/}
  from=""
  [[ $inside == */* ]] && from=${inside%%/*}
  [ -z "$from" ] && continue  # the top includes any family
  [ -n "${floor_of[$from]:-}" ] || continue  # reported above
  while IFS= read -r entry; do
    lineno=${entry%%:*}
    line=${entry#*:}
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
    path=${BASH_REMATCH[1]}
    plain=$path
    while [[ $plain == ./* ]]; do plain=${plain#./}; done
    [[ $plain == "$layer"/* ]] || continue
    target=${plain#"$layer"/}
    where="$rel:$lineno: \"$path\""
    # Only the family's plain name says where an include goes.
    if [[ $plain != "$path" || /$target/ == */./* || /$target/ == */../* || /$target/ == *//* ]]; then
      report "$where: a path with \".\", \"..\" or an empty part; name the family plainly"
      continue
    fi
    if [[ $target != */* ]]; then
      report "$where: $from may not include the top of $layer, above every family"
      continue
    fi
    to=${target%%/*}
    [ "$to" = "$from" ] && continue
    if [ -z "${floor_of[$to]:-}" ]; then
      report "$where: $from may not include $to, a folder on no floor"
    elif ((floor_of[$to] == floor_of[$from])); then
      report "$where: $from may not include $to, a family beside it"
    elif ((floor_of[$to] > floor_of[$from])); then
      report "$where: $from may not include $to, a family above it"
    fi
  done < <(include_lines "$file")
done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)
exit $bad
