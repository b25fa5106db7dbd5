/*
 * Decodes one character per pass: the lead byte sets the length and the range of the second byte,
 * then the continuation bytes add six bits each. A sequence that breaks off gives one replacement
 * character, and decoding resumes at the byte that broke it. Every pass consumes at least the lead
 * byte, so the loop ends on any input.
 */
#include "scanner/tanzelot/engine/strings/utf8_to_utf16.h"

#include <cstdint>

namespace tanz {
namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

void AppendCodePoint(std::uint32_t codePoint, std::u16string* out) {
  if (codePoint < 0x10000) {
    out->push_back(static_cast<char16_t>(codePoint));
    return;
  }
  // U+1F600 leaves 0xF600: the upper ten bits give D83D, the lower ten DE00.
  codePoint -= 0x10000;
  out->push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
  out->push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes, std::size_t* replacements) {
  std::u16string out;
  // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
  out.reserve(bytes.size());
  std::size_t replaced = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    ++at;
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    // The allowed range of the second byte rules out overlong forms (E0, F0),
    // surrogates (ED) and code points above U+10FFFF (F4) before they are decoded.
    int continuationBytes = 0;
    std::uint32_t codePoint = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall through to the replacement branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuationBytes = 1;
      codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuationBytes = 2;
      codePoint = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuationBytes = 3;
      codePoint = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out.push_back(kReplacementCharacter);
      ++replaced;
      continue;
    }
    bool complete = true;
    for (int i = 0; i < continuationBytes; ++i) {
      if (at >= bytes.size()) {
        complete = false;
        break;
      }
      const auto next = static_cast<std::uint8_t>(bytes[at]);
      if (next < low || next > high) {
        // The offending byte is not consumed: it may start the next character.
        complete = false;
        // For E2 82 41 this gives one U+FFFD, and the next pass reads 41 as "A".
        break;
      }
      // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
      codePoint = (codePoint << 6) | (next & 0x3F);
      ++at;
      // The narrowed range applies to the second byte only; later ones may be anything from 80 to
      // BF.
      low = 0x80;
      high = 0xBF;
    }
    if (complete) {
      AppendCodePoint(codePoint, &out);
    } else {
      out.push_back(kReplacementCharacter);
      ++replaced;
    }
  }
  if (replacements != nullptr) *replacements = replaced;
  return out;
}

}  // namespace tanz
