#!/usr/bin/env bash
# ./run test's format check on a repository of its own: every C++ file that
# differs from what clang-format makes of it is named whole, whatever its
# name holds (a blank, a colon, a letter beyond ASCII), and a style file the
# installed clang-format cannot read stops the run rather than passing every
# file. The run stops there, before configuring; a tracked file deleted from
# the work tree is no file to check. The packages count as installed, and
# cmake only leaves a mark that the run went on to configure.
set -uo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# The repository's file list is git's: without git (a copy of the sources
# that is no clone) there is nothing of it to check.
if ! command -v git >/dev/null; then
  echo "no git here: skipped"
  exit 77
fi

mkdir -p "$work/bin"
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\ntouch "%s/configured"\nexit 1\n' "$work" >"$work/bin/cmake"
chmod +x "$work/bin/dpkg-query" "$work/bin/cmake"

repo=$work/repo
mkdir -p "$repo/sub"
cp "$top/run" "$top/.clang-format" "$repo/"
printf 'int a;\n' >"$repo/fine.cpp"
printf 'int  a;\n' >"$repo/a b.cpp"
printf 'int  a;\n' >"$repo/c:d.cpp"
printf 'int  a;\n' >"$repo/sub/$(printf '\303\251').h"
printf 'int  a;\n' >"$repo/sub/x.h"
printf 'int a;\n' >"$repo/zz_gone.cpp"  # sorts last
git -C "$repo" init -q
git -C "$repo" add -A
rm "$repo/zz_gone.cpp"

check() { # name, expected status, expected output
  local got rc
  rm -f "$work/configured"
  got=$(cd "$work" && PATH="$work/bin:$PATH" JOBS=2 "$repo/run" test 2>&1)
  rc=$?
  if [ "$rc" != "$2" ] || [ "$got" != "$3" ] || [ -e "$work/configured" ]; then
    echo "FAIL $1: status $rc (want $2)$([ -e "$work/configured" ] && echo ', went on to configure')"
    diff <(echo "$3") <(echo "$got") | sed 's/^/  /'
    failed=1
  else
    echo "ok   $1"
  fi
}

check "every file that differs, named whole" 1 \
"these files differ from what clang-format makes of them (clang-format -i FILE... mends them):
  a b.cpp
  c:d.cpp
  sub/x.h
  sub/$(printf '\303\251').h"

for f in "a b.cpp" "c:d.cpp" "sub/x.h" "sub/$(printf '\303\251').h"; do
  printf 'int a;\n' >"$repo/$f"
done
echo "NoSuchKeyOfClangFormat: true" >>"$repo/.clang-format"
got=$(cd "$work" && PATH="$work/bin:$PATH" JOBS=2 "$repo/run" test 2>&1)
rc=$?
if [ "$rc" = 0 ] || [ -e "$work/configured" ] || [[ $got != *NoSuchKeyOfClangFormat* ]]; then
  echo "FAIL a style file clang-format cannot read: status $rc$([ -e "$work/configured" ] && echo ', went on to configure')"
  echo "$got" | sed 's/^/  /'
  failed=1
else
  echo "ok   a style file clang-format cannot read"
fi
exit $failed
