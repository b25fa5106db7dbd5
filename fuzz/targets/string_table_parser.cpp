// Feeds arbitrary bytes to the string table file parser, the UTF-8 decoder and the
// number parsers, and checks what must hold for every input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text/decimal_parse.h"
#include "scanner/tanzelot/engine/strings/dialog_ratio.h"
#include "scanner/tanzelot/engine/strings/string_table_parser.h"
#include "scanner/tanzelot/engine/strings/utf8_to_utf16.h"
#include "fuzz/targets/fuzz_check.h"


namespace {

bool IsWellFormedUtf16(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The bounds test comes first, so a high surrogate at the very end fails without a read past
      // it. D83D DE00 passes as a pair, and the skip below keeps its low half from being taken for
      // a lone one.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

void CheckNumberParsers(std::string_view text) {
  const double ratio = tanz::ParseDialogRatio(text);
  // The default is accepted on its own, so it need not lie within the limits. NaN fails every
  // comparison and is caught.
  CHECK(ratio == tanz::kDefaultDialogRatio ||
        (ratio >= tanz::kMinDialogRatio && ratio <= tanz::kMaxDialogRatio));

  double value = 0.0;
  // A refusal is no failure: strtod also reads forms such as hex or "inf", so just accepted texts
  // are compared.
  if (!tanz::ParseDecimal(text, &value)) return;
  CHECK(std::isfinite(value));
  // Whatever ParseDecimal accepts, strtod in the C locale reads to the same value.
  const std::string copy(text);
  char* end = nullptr;
  const double reference = std::strtod(copy.c_str(), &end);
  CHECK(reference == value);
}

// The number parsers see texts of the table as the Windows side hands them over.
std::string NarrowAscii(const std::u16string& text) {
  std::string narrow;
  // Each unit gives one char, so the length is kept; a non-ASCII unit becomes '?', which cannot
  // pass for a digit.
  for (char16_t unit : text) narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return narrow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::size_t replacements = 0;
  const std::u16string decoded = tanz::DecodeUtf8(bytes, &replacements);
  CHECK(IsWellFormedUtf16(decoded));
  // UTF-8 spends one to three bytes on one unit and four on a surrogate pair, so decoding cannot
  // lengthen the text.
  CHECK(decoded.size() <= bytes.size());
  CHECK(replacements <= bytes.size());

  const tanz::StringTableParseResult result = tanz::ParseStringTableFile(bytes);
  // Starting from 0 requires line numbers from 1 up, strictly rising, with no line reported twice.
  int previousLine = 0;
  for (const tanz::SkippedLine& line : result.notes.skipped) {
    CHECK(line.lineNumber > previousLine);
    previousLine = line.lineNumber;
  }
  for (const tanz::StringTableEntry& entry : result.entries) {
    CHECK(entry.key.find(u'=') == std::u16string::npos);
    CHECK(entry.key.find(u'\n') == std::u16string::npos);
    // These search for a backslash followed by a letter, two units: no such escape may be left
    // undecoded.
    CHECK(entry.text.find(u"\\n") == std::u16string::npos);
    CHECK(entry.text.find(u"\\t") == std::u16string::npos);
    CHECK(IsWellFormedUtf16(entry.key) && IsWellFormedUtf16(entry.text));
    // The 1 stands for the '=' between key and text.
    CHECK(entry.key.size() + 1 + entry.text.size() <= tanz::kMaxStringTableLineBytes);
    CheckNumberParsers(NarrowAscii(entry.text));
  }

  // The same file with CRLF line ends reads the same.
  if (bytes.find('\r') == std::string_view::npos) {
    // Built only for input without '\r', since an existing CRLF would turn into CR CR LF, a
    // different text.
    std::string crlf;
    for (char c : bytes) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    const tanz::StringTableParseResult again = tanz::ParseStringTableFile(crlf);
    CHECK(again.entries.size() == result.entries.size());
    for (std::size_t i = 0; i < again.entries.size(); ++i) {
      CHECK(again.entries[i].key == result.entries[i].key);
      CHECK(again.entries[i].text == result.entries[i].text);
    }
    CHECK(again.notes.skipped.size() == result.notes.skipped.size());
    CHECK(again.notes.repairedLines == result.notes.repairedLines);
    CHECK(again.notes.endMarkerSeen == result.notes.endMarkerSeen);
  }

  // The raw bytes go in too, so the number parsers are reached without a valid table and see bytes
  // NarrowAscii would replace.
  CheckNumberParsers(bytes);
  return 0;
}
