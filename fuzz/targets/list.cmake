# Fuzz targets: name, then the portable sources (relative to the project root) it needs.
set(TANZ_FUZZ_TARGETS "")
list(APPEND TANZ_FUZZ_TARGETS string_table_parser)
set(TANZ_FUZZ_SOURCES_string_table_parser
  common/text/decimal_parse.cpp
  scanner/tanzelot/engine/strings/dialog_ratio.cpp
  scanner/tanzelot/engine/strings/string_table_parser.cpp
  scanner/tanzelot/engine/strings/text_escapes.cpp
  scanner/tanzelot/engine/strings/utf8_to_utf16.cpp)
