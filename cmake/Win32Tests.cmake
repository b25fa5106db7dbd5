# Whether the 32-bit tree builds and runs its tests, or only builds its deliverables and
# checks them as modules (architecture, exports, imports), which needs no 32-bit code to
# run. Some machines' kernels refuse 32-bit programs (exec format error); Wine cannot
# start a 32-bit Windows program there.
#   TANZ_WIN32_TESTS=AUTO  tests where this machine runs a 32-bit program (the default)
#   TANZ_WIN32_TESTS=ON    tests always (they fail where 32-bit code cannot run)
#   TANZ_WIN32_TESTS=OFF   deliverables and module checks only
# Sets TANZ_WINE_TESTS for the tree: ON in the 64-bit tree, as decided here in the 32-bit one.
set(TANZ_WINE_TESTS ON)
if(NOT (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
  return()
endif()

set(TANZ_WIN32_TESTS AUTO CACHE STRING "Build and run the 32-bit tree's tests: AUTO, ON or OFF")
set_property(CACHE TANZ_WIN32_TESTS PROPERTY STRINGS AUTO ON OFF)

string(TOUPPER "${TANZ_WIN32_TESTS}" _mode)
if(_mode STREQUAL "AUTO")
  # The same probe as the Wine session's: only the kernel's refusal of a 32-bit program
  # (77) counts as "cannot run"; any other failure leaves the tests on, to fail where
  # they can be seen.
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/testbed/wine/arch32-check.sh
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _reason ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(_rc EQUAL 77)
    set(TANZ_WINE_TESTS OFF)
    message(STATUS "${_reason}: the win32 tree builds its deliverables and checks them as "
                   "modules; its Wine tests are not built")
  endif()
elseif(_mode STREQUAL "OFF")
  set(TANZ_WINE_TESTS OFF)
elseif(NOT _mode STREQUAL "ON")
  message(FATAL_ERROR "TANZ_WIN32_TESTS is AUTO, ON or OFF, not '${TANZ_WIN32_TESTS}'")
endif()
