# One configure step that builds the three preset trees (build/native, build/win32,
# build/win64) and gathers their tests, so `cmake --workflow --preset all` does it all.
include(ExternalProject)

set(TANZ_TREES native win32 win64)
set(_subdirs "")
foreach(tree IN LISTS TANZ_TREES)
  set(_bin ${CMAKE_SOURCE_DIR}/build/${tree})
  ExternalProject_Add(tree_${tree}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${_bin}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} --preset ${tree}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${_bin}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON
    STEP_TARGETS configure)
  string(APPEND _subdirs "subdirs(\"${_bin}\")\n")
endforeach()

# The trees are configured at build time, so their test files are included lazily.
file(WRITE ${CMAKE_BINARY_DIR}/tanz_subtrees.cmake "${_subdirs}")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/tanz_subtrees.cmake)
enable_testing()
