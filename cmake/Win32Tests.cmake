# Which Windows tree tests the code that ships as 32-bit modules (the data source with its
# dialogs, the fax printer installation helper). Some machines' kernels refuse 32-bit
# programs (exec format error); Wine cannot start a 32-bit Windows program there.
#   TANZ_WIN32_TESTS=AUTO  probe this machine (the default)
#   TANZ_WIN32_TESTS=ON    as if 32-bit programs run (the 32-bit tests fail where they cannot)
#   TANZ_WIN32_TESTS=OFF   as if they did not
# The default comes from the environment variable of the same name when it is set, so one
# setting reaches both Windows trees of a superbuild.
# Sets, in both Windows trees:
#   TANZ_WIN32_RUNS    the 32-bit tree runs its Wine tests: those tests run there, against
#                      the modules that ship; else the 64-bit tree tests the 64-bit build of
#                      the same sources in their place
#   TANZ_WINE_TESTS    this tree runs its Wine tests (the 32-bit tree still builds every test
#                      program, so that what the i686 compiler refuses fails on every machine)
#   TANZ_TESTS_32BIT_MODULES  this tree builds and runs the tests of the 32-bit modules' code
if(NOT WIN32)
  return()
endif()

if(DEFINED ENV{TANZ_WIN32_TESTS} AND NOT "$ENV{TANZ_WIN32_TESTS}" STREQUAL "")
  set(_default "$ENV{TANZ_WIN32_TESTS}")
else()
  set(_default AUTO)
endif()
set(TANZ_WIN32_TESTS ${_default} CACHE STRING "Whether the 32-bit tests run on this machine: AUTO, ON or OFF")
set_property(CACHE TANZ_WIN32_TESTS PROPERTY STRINGS AUTO ON OFF)
# A value given in the environment wins over the one cached by an earlier configure.
if(DEFINED ENV{TANZ_WIN32_TESTS} AND NOT "$ENV{TANZ_WIN32_TESTS}" STREQUAL "")
  set_property(CACHE TANZ_WIN32_TESTS PROPERTY VALUE "$ENV{TANZ_WIN32_TESTS}")
endif()

string(TOUPPER "${TANZ_WIN32_TESTS}" _mode)
if(_mode STREQUAL "AUTO")
  # The same probe as the Wine session's: only the kernel's refusal of a 32-bit program
  # (77) counts as "cannot run"; any other failure leaves the tests on, to fail where
  # they can be seen.
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/testbed/wine/arch32-check.sh
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _reason ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(_rc EQUAL 77)
    set(TANZ_WIN32_RUNS OFF)
  else()
    set(TANZ_WIN32_RUNS ON)
  endif()
elseif(_mode STREQUAL "ON")
  set(TANZ_WIN32_RUNS ON)
  set(_reason "TANZ_WIN32_TESTS=ON")
elseif(_mode STREQUAL "OFF")
  set(TANZ_WIN32_RUNS OFF)
  set(_reason "TANZ_WIN32_TESTS=OFF")
else()
  message(FATAL_ERROR "TANZ_WIN32_TESTS is AUTO, ON or OFF, not '${TANZ_WIN32_TESTS}'")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TANZ_WINE_TESTS ${TANZ_WIN32_RUNS})
  set(TANZ_TESTS_32BIT_MODULES ON)
  if(NOT TANZ_WIN32_RUNS)
    message(STATUS "${_reason}: the win32 tree builds its tests but runs only the module checks")
  endif()
else()
  set(TANZ_WINE_TESTS ON)
  if(TANZ_WIN32_RUNS)
    set(TANZ_TESTS_32BIT_MODULES OFF)
    message(STATUS "32-bit programs run here: the data source and the fax printer installation helper "
                   "are tested in the win32 tree, not built here")
  else()
    set(TANZ_TESTS_32BIT_MODULES ON)
    message(STATUS "${_reason}: the 64-bit build of the 32-bit modules is tested here in their place")
  endif()
endif()
