#!/usr/bin/env bash
# The lists of module-wide state: check_state.sh NM HEADER LIBRARY [HEADER LIBRARY...]
#
# Every variable a layer's library keeps in writable memory (what its
# objects hold in data and bss sections: variables at namespace scope and
# static ones in functions; constants live elsewhere) must be a row of the
# table in the layer's state header (HEADER, "layer/name.h"), under the file
# that owns it, and every row must name such a variable. Rows read
# "// | file | variable | what | at load |"; a variable local to a function
# is written "function()::name". A layer without such variables needs no
# header.
#
# Prints one line per fault and exits 1 when there is any.
set -uo pipefail
export LC_ALL=C

nm=${1:?usage: check_state.sh NM HEADER LIBRARY...}
shift
(($# > 0 && $# % 2 == 0)) || { echo "check_state.sh: HEADER LIBRARY pairs expected" >&2; exit 2; }

bad=0
while (($#)); do
  header=$1 lib=$2
  shift 2
  layer=${header%%/*}
  [ -f "$lib" ] || { echo "$layer: no library $lib"; bad=1; continue; }
  table=$header
  [ -f "$table" ] || table=/dev/null
  # "file variable" per variable of the library.
  found=$("$nm" -A -C -f sysv "$lib" | awk -F'|' '
    $4 !~ /OBJECT|TLS/ || $7 ~ /UND/ { next }
    {
      section = $7; gsub(/ /, "", section)
      if (section !~ /^\.(data|bss|tdata|tbss)/ || section ~ /^\.data\.rel\.ro/) next
      n = split($1, where, ":")  # library:object:name, the name may hold colons
      object = where[2]
      name = substr($1, length(where[1]) + length(object) + 3)
      sub(/^ +/, "", name)  # llvm-nm sets the name off by a space
      sub(/ +$/, "", name)
      # What the compiler makes itself: guard variables of local statics,
      # the reference to the personality routine, the data of the
      # sanitizers (clang leaves theirs unnamed: __unnamed_N).
      if (name ~ /^(guard variable for |DW\.ref\.|__asan|___asan|__odr_asan|__sancov|__ubsan|\.L)/) next
      if (name ~ /^__unnamed_[0-9]+$/) next
      gsub(/\(anonymous namespace\)::/, "", name)
      gsub(/\[abi:[^]]*\]/, "", name)  # clang tags internal std::string variables
      sub(/\.o$/, "", object)
      print object, name
    }' | sort -u)
  listed=$(awk -F'|' '
    /^\/\/ \|/ {
      file = $2; variable = $3
      gsub(/^ +| +$/, "", file); gsub(/^ +| +$/, "", variable)
      if (++rows <= 2) next  # the heading and its rule
      print file, variable
    }' "$table" | sort -u)
  while read -r file variable; do
    [ -n "$file" ] || continue
    echo "$layer: $file: $variable: not listed in $header"
    bad=1
  done < <(comm -23 <(echo "$found") <(echo "$listed"))
  while read -r file variable; do
    [ -n "$file" ] || continue
    echo "$header: $file: $variable: no such variable in the library"
    bad=1
  done < <(comm -13 <(echo "$found") <(echo "$listed"))
done
exit $bad
