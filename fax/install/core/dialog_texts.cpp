/*
 * Parses a table in one pass by cutting lines off the front of a view, then checks that no id was
 * left out. The first bad line ends the parse through Fail, so a partly filled DialogTexts is not
 * returned. The seen flags use the same slot as the texts (id minus one) and serve both the
 * duplicate check and the final check.
 */
#include "fax/install/core/dialog_texts.h"

namespace faxinstall {

namespace {

DialogTextsResult Fail(int line_number, const std::string& what) {
  return {std::nullopt, "line " + std::to_string(line_number) + ": " + what};
}

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count
    // as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::optional<int> TextId(std::string_view digits) {
  // Two digits at most, so the sum cannot overflow; "01" reads as 1, "010" is refused.
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int id = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  if (id < 1 || id > kDialogTextCount) return std::nullopt;
  return id;
}

}  // namespace

DialogTextsResult ReadDialogTexts(std::uint16_t language, std::string_view table) {
  DialogTexts result;
  result.language = language;
  std::array<bool, kDialogTextCount> seen{};
  int line_number = 0;
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    std::string_view line = table.substr(0, end);
    // The last line may lack a newline; npos + 1 would wrap to 0 and the loop would never end.
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    // Only the first "=" separates, so the text itself may contain more.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Fail(line_number, "no \"=\"");
    const std::optional<int> id = TextId(line.substr(0, equals));
    if (!id) return Fail(line_number, "the id is not 1 to 10");
    const std::string_view text = line.substr(equals + 1);
    if (text.empty()) return Fail(line_number, "empty text");
    if (HasControlCharacter(text)) return Fail(line_number, "control character in the text");
    const std::size_t slot = static_cast<std::size_t>(*id - 1);
    if (seen[slot]) return Fail(line_number, "id " + std::to_string(*id) + " twice");
    seen[slot] = true;
    result.texts[slot] = std::string(text);
  }
  for (std::size_t slot = 0; slot < seen.size(); ++slot) {
    if (!seen[slot]) return {std::nullopt, "id " + std::to_string(slot + 1) + " missing"};
  }
  return {std::move(result), {}};
}

}  // namespace faxinstall
