#pragma once
// The record that the private printer escape hands the fax driver before the cover page
// starts: the page size in device pixels and where the driver writes the page.
#include <optional>
#include <string_view>

#include "fax/recipients/records.h"

namespace fax {

constexpr int kCoverPageEscape = 4999;

// The record, zero-filled, with `ansiPath` NUL-terminated inside its 260 bytes; nothing
// when the path does not fit (a cut path would name another file).
std::optional<CoverPageEscapeRecord> BuildEscapeRecord(int pageWidth, int pageHeight, std::string_view ansiPath);

}  // namespace fax
