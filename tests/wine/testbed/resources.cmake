# Tests of the stand-in resource libraries T7310RES.dll (data source) and T7310RS6.dll
# (network set-up utility) and of the string table file T7310STR.tbl; they read them
# from bin/, beside the test program.
tanz_add_gtest(testbed_resources_wine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/resources_dialog_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources_library_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources_setup_library_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources_string_table_tests.cpp
  LIBS comctl32 version)
target_include_directories(testbed_resources_wine_tests PRIVATE ${PROJECT_SOURCE_DIR}/testbed/resources)
add_dependencies(testbed_resources_wine_tests T7310RES T7310RS6 T7310STR_tbl)
