#!/usr/bin/env bash
# ./run test's selection on a repository of its own: a word that is no label
# and names no entry stops the run with status 2 before anything is built
# (the configured tree already lists every entry), and a selection that
# names entries builds and runs them. The packages count as installed;
# cmake and ctest are stand-ins that answer from a small list of entries and
# leave a mark of a build and of a run.
set -uo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir -p "$work/bin" "$work/repo"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "install ok installed"
STUB
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
case " \$* " in *" --build "*) touch "$work/built" ;; esac
exit 0
STUB
# Entries base_tests and store_tests, labelled base and store.
cat >"$work/bin/ctest" <<STUB
#!/bin/bash
entries=\$'base_tests base\nstore_tests store'
case " \$* " in
  *" --print-labels "*) printf 'Test project x\nAll Labels:\n  base\n  store\n' ;;
  *" -N -L "*) label=\${@: -1}
    while read -r name l; do [[ \$l =~ \$label ]] && echo "  Test #1: \$name"; done <<<"\$entries" ;;
  *" -N -R "*) pattern=\${@: -1}
    while read -r name l; do [[ \$name =~ \$pattern ]] && echo "  Test #1: \$name"; done <<<"\$entries" ;;
  *) echo "\$*" >"$work/ran" ;;
esac
exit 0
STUB
chmod +x "$work/bin/"*
cp "$top/run" "$top/.clang-format" "$work/repo/"

check() { # name, expected status, marks expected (built, ran), words...
  local name=$1 want=$2 marks=$3 got rc have=""
  shift 3
  rm -f "$work/built" "$work/ran"
  got=$(cd "$work" && PATH="$work/bin:$PATH" JOBS=2 "$work/repo/run" test "$@" 2>&1)
  rc=$?
  [ -e "$work/built" ] && have+="built "
  [ -e "$work/ran" ] && have+="ran "
  if [ "$rc" != "$want" ] || [ "$have" != "$marks" ]; then
    echo "FAIL $name: status $rc (want $want), marks \"$have\" (want \"$marks\")"
    echo "$got" | sed 's/^/  /'
    failed=1
  else
    echo "ok   $name"
  fi
}

check "a word that selects nothing, before any build" 2 "" base nosuch
check "a label and a pattern, built and run" 0 "built ran " base 'store_.*'
if ! grep -qF -- '-R ^(base_tests|store_tests)$' "$work/ran" 2>/dev/null; then
  echo "FAIL the entries run: $(cat "$work/ran" 2>/dev/null)"
  failed=1
fi
exit $failed
