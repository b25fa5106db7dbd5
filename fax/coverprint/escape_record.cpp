/*
 * Packs page size and output path into the fixed-layout record that the driver escape carries.
 */
#include "fax/coverprint/escape_record.h"

#include <cstring>

namespace fax {

std::optional<CoverPageEscapeRecord> BuildEscapeRecord(int pageWidth, int pageHeight, std::string_view ansiPath) {
  // Equality is refused too: 259 bytes fit the 260, leaving a zero as terminator.
  if (ansiPath.size() >= sizeof(CoverPageEscapeRecord::outputPath)) return std::nullopt;
  if (ansiPath.find('\0') != std::string_view::npos) return std::nullopt;
  CoverPageEscapeRecord record;
  std::memset(&record, 0, sizeof record);
  record.pageWidth = pageWidth;
  record.pageHeight = pageHeight;
  std::memcpy(record.outputPath, ansiPath.data(), ansiPath.size());
  return record;
}

}  // namespace fax
