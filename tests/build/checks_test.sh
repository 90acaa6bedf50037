#!/usr/bin/env bash
# The build checks on small trees of their own: each must pass a tree that
# keeps the rules and name exactly the wrong lines of one that does not.
set -uo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

expect() { # name, expected status, expected output, command...
  local name=$1 status=$2 want=$3
  shift 3
  local got rc
  got=$("$@" 2>&1)
  rc=$?
  if [ "$rc" != "$status" ] || [ "$got" != "$want" ]; then
    echo "FAIL $name: status $rc (want $status)"
    diff <(echo "$want") <(echo "$got") | sed 's/^/  /'
    failed=1
  else
    echo "ok   $name"
  fi
}

put() { # path, lines...
  mkdir -p "$(dirname "$1")"
  local f=$1
  shift
  printf '%s\n' "$@" >"$f"
}

# --- Layer order ------------------------------------------------------------
t=$work/layers
put "$t/base/text.h" '#pragma once'
put "$t/base/text_internal.h" '#pragma once' '#include "base/text.h"'
put "$t/base/text.cpp" '#include "base/text.h"' '#include "base/text_internal.h"' '#include <cstdio>'
put "$t/base/text_test.cpp" '#include "base/text.h"' '#include "tests/support/files.h"'
put "$t/net/frame.h" '#pragma once' '#include "base/text.h"'
put "$t/store/store.cpp" '#include "net/frame.h"' '#include <sys/stat.h>'
put "$t/tests/support/files.h" '#pragma once' '#include "base/text.h"'
for l in base net store tests; do put "$t/$l/CMakeLists.txt" ''; done
layers=(base net store tests)
expect "layers: a tree that keeps the order" 0 "" "$here/check_layers.sh" "$t" "${layers[@]}"

put "$t/net/frame.cpp" '#include "net/frame.h"' '#include "store/store.h"' \
    '#include "base/text_internal.h"' '#  include "../store/store.h"' '#include "frame.h"' \
    '#include "tests/support/files.h"'
expect "layers: a later layer, an internal header, a path past the roots" 1 \
"net/frame.cpp:2: \"store/store.h\": net may not include store, a later layer
net/frame.cpp:3: \"base/text_internal.h\": an internal header of base
net/frame.cpp:4: \"../store/store.h\": a path with \"..\"; name the layer instead
net/frame.cpp:5: \"frame.h\": name the layer (\"net/...\")
net/frame.cpp:6: \"tests/support/files.h\": net may not include tests, a later layer" \
  "$here/check_layers.sh" "$t" "${layers[@]}"

# Ways round the include roots: an absolute path, a macro, a layer folder
# that the build never compiles.
rm "$t/net/frame.cpp"
put "$t/net/frame.cpp" '#include "/src/store/store.h"' '#define STORE_H "store/store.h"' \
    '# include STORE_H'
rm "$t/store/CMakeLists.txt"
expect "layers: an absolute path, a macro, a layer that is never built" 1 \
"net/frame.cpp:1: \"/src/store/store.h\": an absolute path; name the layer instead
net/frame.cpp:3: STORE_H: an include by macro; name the header
store: code but no CMakeLists.txt, so it is never built" \
  "$here/check_layers.sh" "$t" "${layers[@]}"

# A layer in a sub-folder of a later one: the longest layer folder a path
# starts with is its layer, for the files and for what they include.
t=$work/nested
put "$t/base/text.h" '#pragma once'
put "$t/standins/catia/host.h" '#pragma once' '#include "base/text.h"'
put "$t/standins/catia/host_internal.h" '#pragma once' '#include "standins/catia/host.h"'
put "$t/standins/catia/host.cpp" '#include "standins/catia/host.h"' \
    '#include "standins/catia/host_internal.h"'
put "$t/standins/catia/host_fixture.h" '#pragma once' '#include "tests/support/files.h"'
put "$t/dialogs/read.h" '#pragma once' '#include "standins/catia/host.h"'
put "$t/standins/workbench/peer.cpp" '#include "standins/catia/host.h"' '#include "dialogs/read.h"'
put "$t/tests/support/files.h" '#pragma once'
for l in base standins/catia dialogs standins tests; do put "$t/$l/CMakeLists.txt" ''; done
layers=(base standins/catia dialogs standins tests)
expect "layers: a layer in a sub-folder of a later one" 0 "" \
  "$here/check_layers.sh" "$t" "${layers[@]}"

put "$t/standins/workbench/peer.cpp" '#include "standins/catia/host.h"' \
    '#include "standins/catia/host_internal.h"'
put "$t/standins/catia/host_files.cpp" '#include "standins/catia/host.h"' \
    '#include "standins/workbench/peer.h"' '#include "dialogs/read.h"'
expect "layers: the later layer round the sub-folder, the sub-folder's layer before it" 1 \
"standins/catia/host_files.cpp:2: \"standins/workbench/peer.h\": standins/catia may not include standins, a later layer
standins/catia/host_files.cpp:3: \"dialogs/read.h\": standins/catia may not include dialogs, a later layer
standins/workbench/peer.cpp:2: \"standins/catia/host_internal.h\": an internal header of standins/catia" \
  "$here/check_layers.sh" "$t" "${layers[@]}"

# --- Family floors -----------------------------------------------------------
# A layer's families on floors: a family includes its own and those below,
# the top of the folder any; tests keep the floors too.
f=$work/families
put "$f/dialogs/module/state.h" '#pragma once'
put "$f/dialogs/module/state_internal.h" '#pragma once' '#include "dialogs/module/state.h"'
put "$f/dialogs/info/weight.h" '#pragma once' '#include "dialogs/module/state.h"'
put "$f/dialogs/info/weight.cpp" '#include "dialogs/info/weight.h"' \
    '#include "dialogs/module/state_internal.h"' '#include "base/text.h"' '#include <cstdio>'
put "$f/dialogs/drawings/frame.h" '#pragma once' '#include "dialogs/module/state.h"'
put "$f/dialogs/reading/read.h" '#pragma once'
put "$f/dialogs/reading/read.cpp" '#include "dialogs/reading/read.h"' \
    '#include "dialogs/drawings/frame.h"' '#include "dialogs/module/state_internal.h"'
put "$f/dialogs/reading/read_test.cpp" '#include "dialogs/reading/read.h"' \
    '#include "dialogs/info/weight.h"' '#include "tests/support/files.h"'
put "$f/dialogs/reading/golden/read.txt" '#include "dialogs/top.h"'
put "$f/dialogs/routines.cpp" '#include "dialogs/reading/read.h"' '#include "dialogs/info/weight.h"'
put "$f/dialogs/README.md" 'module, then info and drawings, then reading'
floors=(module "info drawings" reading)
expect "families: a tree that keeps the floors" 0 "" \
  "$here/check_families.sh" "$f" dialogs "${floors[@]}"

put "$f/dialogs/module/state.cpp" '#include "dialogs/module/state.h"' \
    '#include "dialogs/reading/read.h"'
put "$f/dialogs/info/weight.cpp" '#include "dialogs/info/weight.h"' \
    '#include "dialogs/drawings/frame.h"' '#  include <dialogs/reading/read.h>'
put "$f/dialogs/drawings/frame_test.cpp" '#include "dialogs/drawings/frame.h"' \
    '#include "dialogs/reading/read.h"'
put "$f/dialogs/reading/read.cpp" '#include "dialogs/reading/read.h"' '#include "dialogs/top.h"' \
    '#include "dialogs/lookup/show.h"'
put "$f/dialogs/lookup/show.h" '#pragma once'
expect "families: one beside, one above, the top, a folder on no floor" 1 \
"dialogs/lookup: code in a folder on no floor
dialogs/drawings/frame_test.cpp:2: \"dialogs/reading/read.h\": drawings may not include reading, a family above it
dialogs/info/weight.cpp:2: \"dialogs/drawings/frame.h\": info may not include drawings, a family beside it
dialogs/info/weight.cpp:3: \"dialogs/reading/read.h\": info may not include reading, a family above it
dialogs/module/state.cpp:2: \"dialogs/reading/read.h\": module may not include reading, a family above it
dialogs/reading/read.cpp:2: \"dialogs/top.h\": reading may not include the top of dialogs, above every family
dialogs/reading/read.cpp:3: \"dialogs/lookup/show.h\": reading may not include lookup, a folder on no floor" \
  "$here/check_families.sh" "$f" dialogs "${floors[@]}"

rm -r "$f/dialogs/lookup"
rm "$f/dialogs/module/state.cpp" "$f/dialogs/info/weight.cpp" "$f/dialogs/drawings/frame_test.cpp" \
   "$f/dialogs/reading/read.cpp"
expect "families: a family on two floors, one without a folder" 1 \
"dialogs/info: on floor 1 and on floor 2
dialogs/plot: a family on floor 3 without a folder" \
  "$here/check_families.sh" "$f" dialogs module "info drawings" "reading info" plot

# A last line without a newline is a line too, and a byte order mark before
# a first line leaves its include an include: the compiler reads both, so
# the checks must.
e=$work/unterminated
put "$e/base/text.h" '#pragma once'
put "$e/store/store.h" '#pragma once'
put "$e/dialogs/module/state.h" '#pragma once'
put "$e/dialogs/reading/read.h" '#pragma once'
for l in base store dialogs; do put "$e/$l/CMakeLists.txt" ''; done
printf '%s\n%s' '#pragma once' '#include "store/store.h"' >"$e/base/text_fixture.h"
printf '\357\273\277%s\n' '#include "store/store.h"' >"$e/base/bom.cpp"
printf '%s\n%s' '#pragma once' '#include "dialogs/reading/read.h"' \
  >"$e/dialogs/module/state_fixture.h"
printf '\357\273\277%s\n' '#include "dialogs/reading/read.h"' >"$e/dialogs/module/bom_test.cpp"
expect "layers: an include on a last line without a newline, after a byte order mark" 1 \
"base/bom.cpp:1: \"store/store.h\": base may not include store, a later layer
base/text_fixture.h:2: \"store/store.h\": base may not include store, a later layer" \
  "$here/check_layers.sh" "$e" base store dialogs
expect "families: an include on a last line without a newline, after a byte order mark" 1 \
"dialogs/module/bom_test.cpp:1: \"dialogs/reading/read.h\": module may not include reading, a family above it
dialogs/module/state_fixture.h:2: \"dialogs/reading/read.h\": module may not include reading, a family above it" \
  "$here/check_families.sh" "$e" dialogs module reading

# A path with a "." or an empty part: the compiler finds "./dialogs/..."
# through a root that holds the whole layer (the unit tests'), so it must
# not pass as no include of the layer.
d=$work/dots
put "$d/dialogs/module/state.h" '#pragma once'
put "$d/dialogs/reading/read.h" '#pragma once'
put "$d/dialogs/CMakeLists.txt" ''
put "$d/dialogs/module/state_test.cpp" '#include "./dialogs/reading/read.h"' \
    '#include "dialogs//reading/read.h"' '#include "dialogs/./module/state.h"'
expect "layers: a path with a \".\" or an empty part" 1 \
"dialogs/module/state_test.cpp:1: \"./dialogs/reading/read.h\": a path with \".\" or an empty part; name the layer plainly
dialogs/module/state_test.cpp:2: \"dialogs//reading/read.h\": a path with \".\" or an empty part; name the layer plainly
dialogs/module/state_test.cpp:3: \"dialogs/./module/state.h\": a path with \".\" or an empty part; name the layer plainly" \
  "$here/check_layers.sh" "$d" dialogs
expect "families: a path with a \".\" or an empty part" 1 \
"dialogs/module/state_test.cpp:1: \"./dialogs/reading/read.h\": a path with \".\", \"..\" or an empty part; name the family plainly
dialogs/module/state_test.cpp:2: \"dialogs//reading/read.h\": a path with \".\", \"..\" or an empty part; name the family plainly
dialogs/module/state_test.cpp:3: \"dialogs/./module/state.h\": a path with \".\", \"..\" or an empty part; name the family plainly" \
  "$here/check_families.sh" "$d" dialogs module reading

# --- Names and headers --------------------------------------------------------
n=$work/names
put "$n/storage.h" 'int cst_storage_rm();' 'void *cst_root_obj();'
put "$n/storage_added_id.h" 'int cst_storage_added_id_set(const char *id);' \
    '// cst_storage_rm() in a comment is no declaration' \
    'void cst_storage_added_id_set_f(const int *len,' '                                const char *id);'
put "$n/catu_system.h" 'int catu_system(const char *format, ...);' 'void catu_no_abnormal_end();'
put "$n/catu.h" 'void catu_title_to_filename(char *text);'
put "$n/x_internal.h" 'inline int cst_anything() { return 0; }'
put "$n/README.md" '| Names | Header | Why |' '|---|---|---|' \
    '| `cst_root_obj` | `storage.h` | state |' \
    '| `catu_no_abnormal_end`, `cst_documet_*` | `catu_system.h` | runners |'
expect "names: every name where it points" 0 "" "$here/check_names.sh" "$n" cst_ catu_

put "$n/storage.h" 'int cst_storage_rm();' 'void *cst_root_obj();' \
    'int cst_storage_added_id_exists(const char *id);' 'int cst_model_info_size();'
put "$n/catu.h" 'void catu_title_to_filename(char *text);' 'int catu_system_eval(const char *c);' \
    'void cst_documet_loadmode();' '[[nodiscard]] int catu_system_status();'
expect "names: a name in the wrong header, one with no header" 1 \
"catu.h:2: catu_system_eval: declared here, but its name points to catu_system.h
catu.h:3: cst_documet_loadmode: declared here, but its name points to catu_system.h
catu.h:4: catu_system_status: declared here, but its name points to catu_system.h
storage.h:3: cst_storage_added_id_exists: declared here, but its name points to storage_added_id.h
storage.h:4: cst_model_info_size: no header is named by its leading words (list it in README.md)" \
  "$here/check_names.sh" "$n" cst_ catu_

# --- State lists ------------------------------------------------------------
# Compiled with the build's own tools and flags (CXX, CXXFLAGS, AR, NM from the
# test's environment): what each compiler adds of its own (guard variables,
# the personality reference of position-independent code, the sanitizers'
# data, tags on internal names) must be read alike.
s=$work/state
lib() { # name, source lines...
  local name=$1
  shift
  put "$s/src/$name.cpp" "$@"
  # shellcheck disable=SC2086  # CXXFLAGS holds several flags
  "${CXX:-c++}" -std=c++20 -fPIC ${CXXFLAGS:-} -c -o "$s/obj/$name.cpp.o" "$s/src/$name.cpp" || exit 1
}
mkdir -p "$s/obj"
lib ring '#include <string>' \
    'namespace { int ring_index = -1; const char *const kName = "ring"; }' \
    'int *ring_at() { static int slots[16]; (void)kName; return slots + ring_index + 1; }' \
    'namespace { std::string &ring_label() { static std::string label = std::to_string(ring_index); return label; } }' \
    'std::size_t ring_label_size() { std::string s = ring_label(); s += "!"; return s.size(); }'
lib quiet 'constexpr int kSlots = 16;' 'int slots() { return kSlots; }'
"${AR:-ar}" qc "$s/libbase.a" "$s"/obj/*.o
put "$s/base/state.h" '// | file | variable | what | at load |' '// |---|---|---|---|' \
    '// | ring.cpp | ring_index | the slot taken last | none |' \
    '// | ring.cpp | ring_at()::slots | the slots | zero |' \
    '// | ring.cpp | ring_label()::label | the label | made at first use |'
expect "state: every variable listed" 0 "" \
  bash -c 'cd "$1" && "$2" "$3" base/state.h libbase.a' - "$s" "$here/check_state.sh" "${NM:-nm}"

lib quiet 'namespace { int calls = 0; }' 'int slots() { return ++calls; }'
rm -f "$s/libbase.a"
"${AR:-ar}" qc "$s/libbase.a" "$s"/obj/*.o
put "$s/base/state.h" '// | file | variable | what | at load |' '// |---|---|---|---|' \
    '// | ring.cpp | ring_index | the slot taken last | none |' \
    '// | ring.cpp | ring_label()::label | the label | made at first use |' \
    '// | ring.cpp | ring_size | gone since |  |'
expect "state: a variable not listed, a row without its variable" 1 \
"base: quiet.cpp: calls: not listed in base/state.h
base: ring.cpp: ring_at()::slots: not listed in base/state.h
base/state.h: ring.cpp: ring_size: no such variable in the library" \
  bash -c 'cd "$1" && "$2" "$3" base/state.h libbase.a' - "$s" "$here/check_state.sh" "${NM:-nm}"

# --- Twin tables ----------------------------------------------------------------
w=$work/twins
put "$w/store/docfile.h" 'void cst_docfile_desc_f(const int *idlen, const char *id,' \
    '                        const int *len, char *field);' 'int cst_docfile_active(const char *id);'
put "$w/store/dyn.h" 'void dyn_ele_free_f(const int *handle);'
put "$w/store/x_internal.h" 'inline void cst_x_f(const int *n) {}'
put "$w/store/twins.def" '// cst_comment_f(' 'TWIN(cst_docfile_desc_f, cst_docfile_desc, VOID, ID, OUT)' \
    'TWIN_HAND(dyn_ele_free_f, "its own removal")'
put "$w/net/telnet.h" 'int net_telnet_f(const int *n);'
expect "twins: every twin a row" 0 "" "$here/check_twins.sh" "$w" base net store

put "$w/store/docfile.h" 'void cst_docfile_desc_f(const int *idlen, const char *id,' \
    '                        const int *len, char *field);' 'void cst_docfile_id_f(const int *n);'
put "$w/store/twins.def" 'TWIN(cst_docfile_desc_f, cst_docfile_desc, VOID, ID, OUT)' \
    'TWIN_HAND(dyn_ele_free_f, "its own removal")' 'TWIN(cst_docfile_desc_f, x, VOID, ID, OUT)' \
    'TWIN(cst_gone_f, cst_gone, VOID)'
expect "twins: a twin without a row, a row twice, a row without a twin" 1 \
"store/docfile.h: cst_docfile_id_f: a twin without a row in twins.def
store/twins.def: cst_docfile_desc_f: more than one row
store/twins.def: cst_gone_f: a row for a twin no header declares" \
  "$here/check_twins.sh" "$w" base net store

# --- The map of the dialog routines ------------------------------------------------
r=$work/routines
put "$r/README.md" '| Routine | File | What |' '|---|---|---|' \
    '| `dbrakt`, `rraini` | `reading/read_command.cpp` | READ |' \
    '| `cleanbox_f` | `drawings/cleanbox.cpp` | a twin |' \
    '| `mtgii` | `module/module_image.cpp` | the declaration |'
put "$r/reading/read_command.h" '#pragma once' 'int dbrakt();' '[[nodiscard]] int rraini();' \
    'int read_error_number(int n);' '// int rrgini() in a comment is no declaration'
put "$r/reading/read_command.cpp" 'int dbrakt() { return 0; }' 'int rraini() {' '  return 0;' '}'
put "$r/drawings/cleanbox.h" 'int cleanbox_f(const int *len,' '               const char *name);'
put "$r/drawings/cleanbox.cpp" 'int cleanbox_f(const int *len, const char *name) { return *len; }'
put "$r/module/module_image.h" 'extern "C" {' \
    '__attribute__((visibility("default"))) int mtgii();' '}'
put "$r/module/module_image.cpp" 'int mtgii() { return 0; }'
put "$r/module/dialog_internal.h" 'int trace(const char *text);' 'int quietly();'
put "$r/reading/read_fixture.h" 'inline int helper() { return 0; }'
expect "routines: every routine mapped to its file" 0 "" "$here/check_routines.sh" "$r"

put "$r/README.md" '| Routine | File | What |' '|---|---|---|' \
    '| `dbrakt`, `rraini` | `reading/read_command.cpp` | READ |' \
    '| `cleanbox_f`, `txdel0` | `drawings/cleanbox.cpp` | clean boxes |' \
    '| `mtgii` | `module/module.cpp` | the declaration |' \
    '| `rraini` | `reading/reread_command.cpp` | REREAD |'
put "$r/reading/reread_command.h" '#pragma once' 'int rrgini();' 'void dbsass_f(const int *n);'
expect "routines: a routine without a row, a row without its routine or its file" 1 \
"README.md:4: txdel0: a row for a routine no header declares
README.md:5: mtgii: module/module.cpp does not define or declare it
README.md:6: rraini: a second row (the first at line 3)
reading/reread_command.h:2: rrgini: a dialog routine without a row in README.md
reading/reread_command.h:3: dbsass_f: a dialog routine without a row in README.md" \
  "$here/check_routines.sh" "$r"

exit $failed
