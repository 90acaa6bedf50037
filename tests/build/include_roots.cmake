# The compiler's include roots (the top CMakeLists.txt): a layer finds the
# public headers of the layers before it and its own internal ones, and does
# not find a later layer's header or another layer's internal one. A layer
# in a sub-folder of a later one (standins/catia in standins) is a layer like
# any other: the later one finds its public headers only. Each root is named
# by its layer's identifier (standins_catia). A family of a layer's folder
# (KX_FLOORS_<layer id>) finds what its layer finds of the layers before it,
# and of its layer's folder its own family and the families on the floors
# below it, internal headers included; not a family beside it or above.
# Its root is named <layer id>.<family>.
# cmake -DCXX=compiler -DROOTS=include_roots -DWORK=scratch -P include_roots.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failed 0)

function(try_include name layer header want)
  set(src ${WORK}/${name}.cpp)
  file(WRITE ${src} "#include \"${header}\"\nint main() { return 0; }\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOTS}/${layer} ${src}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX MATCH "${header}'?:? *(No such file|file not found)" missing "${out}")
  if(want STREQUAL "found" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: ${layer} should find ${header}:\n${out}")
  elseif(want STREQUAL "missing" AND (rc EQUAL 0 OR NOT missing))
    message(SEND_ERROR "${name}: ${layer} should not find ${header}:\n${out}")
  else()
    message(STATUS "ok ${name}")
  endif()
endfunction()

try_include(lower_public net base/tmpstr.h found)
try_include(own_internal net net/linesend_internal.h found)
try_include(later_layer base store/storage.h missing)
try_include(later_layer_from_net net store/storage.h missing)
try_include(other_internal store net/linesend_internal.h missing)
try_include(other_internal_base net base/text_internal.h missing)
try_include(nested_public standins standins/catia/catstand.h found)
try_include(nested_internal standins standins/catia/catstand_internal.h missing)
try_include(nested_own_internal standins_catia standins/catia/catstand_internal.h found)
try_include(nested_later standins_catia standins/workbench/peer_script.h missing)
try_include(nested_from_later dialogs standins/catia/catstand.h found)
try_include(round_nested standins standins/workbench/peer_script.h found)
try_include(family_below dialogs.reading dialogs/module/dialog_state.h found)
try_include(family_below_internal dialogs.writing dialogs/module/dialog_internal.h found)
try_include(family_two_floors_down dialogs.editing dialogs/drawings/drawing_frames.h found)
try_include(family_own_internal dialogs.writing dialogs/writing/update_internal.h found)
try_include(family_earlier_layer dialogs.module workbench/ctest.h found)
try_include(family_beside dialogs.reading dialogs/writing/model_update.h missing)
try_include(family_above dialogs.module dialogs/reading/read_command.h missing)
try_include(family_floors_above dialogs.selection dialogs/editing/drop_command.h missing)
try_include(family_later_layer dialogs.module package/catalog.h missing)
try_include(family_other_internal dialogs.module workbench/connect_internal.h missing)
try_include(layer_whole dialogs dialogs/editing/drop_command.h found)
