# Test helpers. Native tests are gtest cases discovered one by one; Windows tests are
# whole programs run under Wine, inside one Wine session (prefix + Xvfb) per test run.
enable_testing()

if(WIN32)
  # GoogleTest from the distribution's sources, cross-compiled like everything else.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  set(TANZ_SESSION_SCRIPT ${PROJECT_SOURCE_DIR}/testbed/wine/session.sh)
  # The session a directory's tests run in (set in the directory to use another).
  set(TANZ_WINE_SESSION_NAME main)

  include(${CMAKE_CURRENT_LIST_DIR}/Win32Tests.cmake)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# In the Windows trees the test programs' own code compiles at -O1, in about half the
# time of -O2; the libraries they test keep the deliverables' flags.
if(WIN32)
  set(TANZ_TEST_COMPILE_OPTIONS -O1)
endif()

# Test programs compile GoogleTest, GoogleMock and (Wine tests) <windows.h> once per tree,
# as precompiled headers. A program with compile options of its own compiles them itself,
# since a header precompiled with other options is not used.
set(_tanz_pch_source ${CMAKE_BINARY_DIR}/tanz_test_pch.cpp)
file(WRITE ${_tanz_pch_source} "// Carries the precompiled headers of the test programs.\n")
add_library(tanz_test_pch OBJECT ${_tanz_pch_source})
target_link_libraries(tanz_test_pch PRIVATE GTest::gtest GTest::gmock)
target_compile_options(tanz_test_pch PRIVATE ${TANZ_TEST_COMPILE_OPTIONS})
target_precompile_headers(tanz_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
if(WIN32)
  add_library(tanz_wine_test_pch OBJECT ${_tanz_pch_source})
  target_link_libraries(tanz_wine_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(tanz_wine_test_pch PRIVATE ${TANZ_TEST_COMPILE_OPTIONS})
  target_precompile_headers(tanz_wine_test_pch PRIVATE <windows.h> <gtest/gtest.h> <gmock/gmock.h>)
endif()

# Called at the end of the configure step, once every option of the program is known.
function(_tanz_use_test_pch name pch)
  get_target_property(options ${name} COMPILE_OPTIONS)
  get_target_property(pch_options ${pch} COMPILE_OPTIONS)
  if("${options}" STREQUAL "${pch_options}")
    target_precompile_headers(${name} REUSE_FROM ${pch})
  endif()
endfunction()

# The simulated devices of a tree's tests listen in a range of the loopback network of their
# own, 127.<octet>.x.y (a device's port is fixed), so that the tests of two trees, run in one
# CTest run, never want the same address; the scripts and programs take the octet from
# TANZ_LOOPBACK_OCTET. The native tree's own devices pick addresses from 127.50.0.0 upwards.
if(TANZ_PLATFORM STREQUAL win32)
  set(TANZ_LOOPBACK_OCTET 32)
else()
  set(TANZ_LOOPBACK_OCTET 0)
endif()

# Wine sessions: the tests of a tree run in a few sessions, each a prefix with its own wine
# server and X display, so that tests that change a session's state (registry, spooler,
# system folder, desktop) wait only for the tests of their own session. Within a session
# the tests share CTest's resource "wine_<session>" (cmake/wine-sessions.json, given by the
# test presets): an ordinary test takes one slot, a test that must run alone takes them all.
set(TANZ_WINE_SESSION_SLOTS 8)

# The session's folder and CTest fixture; declares its start and stop once.
function(_tanz_wine_session_of name dir_var fixture_var)
  if(name STREQUAL main)
    set(dir ${CMAKE_BINARY_DIR}/wine-session)
  else()
    set(dir ${CMAKE_BINARY_DIR}/wine-session-${name})
  endif()
  set(fixture wine_session_${TANZ_PLATFORM}_${name})
  get_property(declared GLOBAL PROPERTY TANZ_WINE_SESSIONS)
  if(TANZ_WINE_TESTS AND NOT name IN_LIST declared)
    set_property(GLOBAL APPEND PROPERTY TANZ_WINE_SESSIONS ${name})
    set(prefix ${TANZ_PLATFORM}.wine_session_)
    if(NOT name STREQUAL main)
      set(prefix ${TANZ_PLATFORM}.wine_session_${name}_)
    endif()
    add_test(NAME ${prefix}start
             COMMAND ${TANZ_SESSION_SCRIPT} start ${dir} ${TANZ_PLATFORM} ${CMAKE_BINARY_DIR})
    set_tests_properties(${prefix}start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300)
    add_test(NAME ${prefix}stop COMMAND ${TANZ_SESSION_SCRIPT} stop ${dir})
    set_tests_properties(${prefix}stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 120)
  endif()
  set(${dir_var} ${dir} PARENT_SCOPE)
  set(${fixture_var} ${fixture} PARENT_SCOPE)
endfunction()

# Marks a test as running inside the Wine session of its directory (TANZ_WINE_SESSION_NAME).
function(tanz_wine_session test)
  _tanz_wine_session_of(${TANZ_WINE_SESSION_NAME} session fixture)
  if(NOT TANZ_WINE_TESTS)
    set_property(TEST ${test} PROPERTY DISABLED ON)
  endif()
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${fixture})
  set_property(TEST ${test} PROPERTY RESOURCE_GROUPS "wine_${TANZ_WINE_SESSION_NAME}:1")
  # 77: the session cannot run programs of this architecture on this machine.
  set_property(TEST ${test} PROPERTY SKIP_RETURN_CODE 77)
  # Wine takes its code pages and the encoding of Unix file names from the locale: the tests
  # run in the same UTF-8 locale whatever the caller's is (a test may set another after this).
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "TANZ_WINE_SESSION=${session}" "WINEPREFIX=${session}/prefix" "WINEDEBUG=-all"
    "TANZ_LOOPBACK_OCTET=${TANZ_LOOPBACK_OCTET}"
    "LANG=C.UTF-8" "LC_ALL=" "LANGUAGE=")
  get_property(has_timeout TEST ${test} PROPERTY TIMEOUT SET)
  if(NOT has_timeout)
    set_property(TEST ${test} PROPERTY TIMEOUT 300)
  endif()
endfunction()

# A test of a Wine session that nothing else of its session may run beside.
function(tanz_wine_session_alone test)
  set_property(TEST ${test} PROPERTY RESOURCE_GROUPS "wine_${TANZ_WINE_SESSION_NAME}:${TANZ_WINE_SESSION_SLOTS}")
endfunction()

# tanz_add_gtest(name SOURCES ... LIBS ... [WINE_ENV k=v ...] [RUN_SERIAL] [I686_TOO])
# Native: one CTest case per gtest case. Windows: one CTest case per program, under Wine.
# The portable tests (tests/native) run in the native tree; those whose results depend on
# the processor's arithmetic (I686_TOO: the pixel filters) also in the 32-bit tree, built
# by the compiler of the modules that ship.
function(tanz_add_gtest name)
  cmake_parse_arguments(T "RUN_SERIAL;I686_TOO" "" "SOURCES;LIBS;WINE_ENV" ${ARGN})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/native/" in_portable_tests)
  if(WIN32 AND in_portable_tests EQUAL 0 AND NOT (T_I686_TOO AND CMAKE_SIZEOF_VOID_P EQUAL 4))
    # Declared (its directory may set options on it) but neither built nor run here.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TANZ_TEST_COMPILE_OPTIONS})
  # Portable tests must not see <windows.h>; the Wine tests include it anyway.
  set(pch tanz_test_pch)
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/wine/" in_wine_tests)
  if(WIN32 AND in_wine_tests EQUAL 0)
    set(pch tanz_wine_test_pch)
  endif()
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _tanz_use_test_pch [[${name}]] ${pch})")
  if(WIN32)
    set(test ${TANZ_PLATFORM}.${name})
    add_test(NAME ${test} COMMAND ${name})
    tanz_wine_session(${test})
    if(T_WINE_ENV)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${T_WINE_ENV})
    endif()
    if(T_RUN_SERIAL)
      tanz_wine_session_alone(${test})
    endif()
  else()
    gtest_discover_tests(${name} TEST_PREFIX native. DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# tanz_add_wine_script_test(name SCRIPT path [ARGS ...] [RUN_SERIAL] [TIMEOUT s])
# A shell script that drives Windows programs of this tree inside the Wine session.
function(tanz_add_wine_script_test name)
  cmake_parse_arguments(T "RUN_SERIAL" "SCRIPT;TIMEOUT" "ARGS" ${ARGN})
  set(test ${TANZ_PLATFORM}.${name})
  add_test(NAME ${test} COMMAND bash ${T_SCRIPT} ${T_ARGS})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "TANZ_BUILD_DIR=${CMAKE_BINARY_DIR}" "TANZ_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_TIMEOUT)
    set_property(TEST ${test} PROPERTY TIMEOUT ${T_TIMEOUT})
  endif()
  tanz_wine_session(${test})
  if(T_RUN_SERIAL)
    tanz_wine_session_alone(${test})
  endif()
endfunction()

# tanz_add_module_check(name SCRIPT path TARGET shipped TEST_VARIANT test-build
#                       REFUSALS regex [WITH_FORMAT])
# Checks a module as shipped with its script (objdump, the module, with WITH_FORMAT also
# its PE format), in every Windows tree, also where Wine cannot run it; and makes sure
# the same script refuses the module's test build with the failures REFUSALS matches.
function(tanz_add_module_check name)
  cmake_parse_arguments(M "WITH_FORMAT" "SCRIPT;TARGET;TEST_VARIANT;REFUSALS" "" ${ARGN})
  find_program(TANZ_OBJDUMP NAMES ${TOOLCHAIN_PREFIX}-objdump REQUIRED)
  set(format)
  if(M_WITH_FORMAT)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(format pei-i386)
    else()
      set(format pei-x86-64)
    endif()
  endif()
  add_test(NAME ${TANZ_PLATFORM}.${name}
           COMMAND bash ${M_SCRIPT} ${TANZ_OBJDUMP} $<TARGET_FILE:${M_TARGET}> ${format})
  add_test(NAME ${TANZ_PLATFORM}.${name}_refuses_test_variant
           COMMAND bash ${M_SCRIPT} ${TANZ_OBJDUMP} $<TARGET_FILE:${M_TEST_VARIANT}> ${format})
  set_tests_properties(${TANZ_PLATFORM}.${name}_refuses_test_variant PROPERTIES
    PASS_REGULAR_EXPRESSION "${M_REFUSALS}")
endfunction()
