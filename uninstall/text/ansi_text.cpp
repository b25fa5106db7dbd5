/*
 * Scans, splits, compares and trims ANSI text one whole character at a time. Everything rests on
 * CharLengthAt, which asks the installed lead-byte test whether a character takes one or two
 * bytes; ForEachChar walks the text with it and the searches build on that walk. The test is
 * process-wide state, so it has to be installed before double-byte text is handled. Functions that
 * build bounded text finish with CutToWidth.
 */
#include "uninstall/text/ansi_text.h"

#include <atomic>

namespace uninstall {
namespace {

bool NoLeadBytes(unsigned char) { return false; }

// Atomic so that the test can be swapped while other threads scan. It is never null, as
// SetLeadByteTest puts the default in place of null, and IsLeadByte calls it unchecked.
std::atomic<LeadBytePredicate> g_leadByteTest{&NoLeadBytes};

// Works on ASCII alone, independent of the C locale; bytes above 0x7F pass unchanged.
unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

// Calls visit(pos, charLength) for each character; stops when visit returns false.
template <typename Visit>
void ForEachChar(std::string_view text, Visit visit) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = CharLengthAt(text, pos);
    if (!visit(pos, n)) return;
    pos += n;
  }
}

}  // namespace

LeadBytePredicate SetLeadByteTest(LeadBytePredicate test) {
  return g_leadByteTest.exchange(test ? test : &NoLeadBytes);
}

bool IsLeadByte(unsigned char byte) { return g_leadByteTest.load()(byte); }

std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
  // A lead byte counts as two only with a non-NUL byte after it, so a scan cannot step over a
  // terminator or past the end. With the code page 932 test, 0x95 0x5C gives 2 and a final 0x95
  // gives 1.
  if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos])) && text[pos + 1] != '\0') return 2;
  return 1;
}

std::size_t FindChar(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  ForEachChar(text, [&](std::size_t pos, std::size_t n) {
    if (n == 1 && text[pos] == c) {
      found = pos;
      return false;
    }
    return true;
  });
  return found;
}

std::size_t FindLastChar(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  ForEachChar(text, [&](std::size_t pos, std::size_t n) {
    // Scans forward through the whole text, since from the end alone a trail byte cannot be told
    // from a character.
    if (n == 1 && text[pos] == c) found = pos;
    return true;
  });
  return found;
}

std::size_t FindCharUnquoted(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  bool quoted = false;
  ForEachChar(text, [&](std::size_t pos, std::size_t n) {
    if (n != 1) return true;
    // The quote is tested first, so it toggles the state and is never itself a match. An unclosed
    // quote hides everything after it.
    if (text[pos] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[pos] == c) {
      found = pos;
      return false;
    }
    return true;
  });
  return found;
}

std::string CutToWidth(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  std::size_t end = 0;
  ForEachChar(text, [&](std::size_t pos, std::size_t n) {
    // With max 259, a double-byte character starting at 258 would end at 260, so the result stops
    // at 258 bytes.
    if (pos + n > max) return false;
    end = pos + n;
    return true;
  });
  return std::string(text.substr(0, end));
}

namespace {

std::optional<std::string> SplitAtPos(std::string& text, std::size_t pos) {
  if (pos == std::string::npos) return std::nullopt;
  // Copied out before text is shortened. "A:" gives an empty rest, which differs from nullopt for
  // no separator.
  std::string rest = text.substr(pos + 1);
  text.resize(pos);
  return rest;
}

}  // namespace

std::optional<std::string> SplitAt(std::string& text, char c) { return SplitAtPos(text, FindChar(text, c)); }

std::optional<std::string> SplitAtUnquoted(std::string& text, char c) {
  return SplitAtPos(text, FindCharUnquoted(text, c));
}

std::vector<std::string> SplitAtFirst(const std::string& text, char c, std::size_t count) {
  std::vector<std::string> parts;
  std::string rest = text;
  // "a,b,c,d" with count 3 gives "a", "b" and "c,d". A count of 0 or 1 returns the whole text as
  // one part.
  while (parts.size() + 1 < count) {
    std::optional<std::string> next = SplitAt(rest, c);
    parts.push_back(rest);
    if (!next) return parts;
    rest = *next;
  }
  parts.push_back(rest);
  return parts;
}

std::vector<std::string_view> NonEmptyNames(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  // Runs one position past the last byte so that the end acts as a separator and closes the final
  // name. The views returned point into text, which must outlive them.
  for (std::size_t pos = 0; pos <= text.size();) {
    const bool atEnd = pos == text.size();
    const std::size_t length = atEnd ? 1 : CharLengthAt(text, pos);
    if (atEnd || (length == 1 && separators.find(text[pos]) != std::string_view::npos)) {
      if (pos > start) names.push_back(text.substr(start, pos - start));
      start = pos + 1;
    }
    pos += length;
  }
  return names;
}

std::string Unquoted(std::string text) {
  TrimChar(text, '"');
  return text;
}

// For "a", NUL, "b", NUL, NUL with size 5, pos goes from 0 to 2 to 4, where the empty string ends
// the list. An entry without a NUL stops at size, and the next call returns nothing.
std::optional<std::string> NextListString(const char* list, std::size_t size, std::size_t* pos) {
  if (*pos >= size || list[*pos] == '\0') return std::nullopt;
  std::size_t end = *pos;
  while (end < size && list[end] != '\0') ++end;
  std::string entry(list + *pos, end - *pos);
  *pos = end + 1;
  return entry;
}

void TrimChar(std::string& text, char c) {
  // A trail byte equal to c must not be cut off the end.
  std::size_t begin = 0;
  while (begin < text.size() && text[begin] == c) ++begin;
  std::size_t end = begin;
  // Follows the end of the last character that is not c. If the text is nothing but c, it stays at
  // begin and the result is empty.
  std::size_t keepEnd = begin;
  ForEachChar(std::string_view(text).substr(begin), [&](std::size_t pos, std::size_t n) {
    end = begin + pos + n;
    if (n != 1 || text[begin + pos] != c) keepEnd = end;
    return true;
  });
  text = text.substr(begin, keepEnd - begin);
}

void ClearText(std::string& text) { text.clear(); }

int CompareTexts(std::string_view a, std::string_view b) {
  // Character by character of a; a lead byte of a and the same byte of b start the
  // same kind of character, so both step alike until they differ.
  std::size_t i = 0;
  while (i < a.size() && i < b.size()) {
    const std::size_t n = CharLengthAt(a, i);
    for (std::size_t k = 0; k < n && i + k < b.size(); ++k) {
      unsigned char ca = static_cast<unsigned char>(a[i + k]);
      unsigned char cb = static_cast<unsigned char>(b[i + k]);
      // Double-byte characters skip folding: trail bytes 0x41 and 0x61 belong to different
      // characters. Comparing unsigned bytes sorts those above 0x7F after ASCII.
      if (n == 1) {
        ca = Fold(ca);
        cb = Fold(cb);
      }
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    i += n;
  }
  // One text is a prefix of the other here, so the shorter sorts first.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Folding never changes the length, so texts of different sizes are rejected without a scan.
bool TextsEqual(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareTexts(a, b) == 0; }
bool TextsDiffer(std::string_view a, std::string_view b) { return !TextsEqual(a, b); }
bool TextLess(std::string_view a, std::string_view b) { return CompareTexts(a, b) < 0; }

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  ForEachChar(text, [&](std::size_t pos, std::size_t n) {
    if (n == 1) folded[pos] = static_cast<char>(Fold(static_cast<unsigned char>(text[pos])));
    return true;
  });
  return folded;
}

void AppendText(std::string& a, std::string_view b) {
  // Built in a separate string, so b may be a view into a.
  std::string joined = a;
  joined.append(b);
  a = CutToWidth(joined);
}

void AppendIfNotEmpty(std::string& a, std::string_view b) {
  // With an empty b, a is left untouched, even if it is longer than the width; AppendText would
  // cut it.
  if (!b.empty()) AppendText(a, b);
}

void CopyOrEmpty(std::string& a, std::string_view b) { a = CutToWidth(b); }

std::size_t TextLength(std::string_view a) { return a.size(); }
bool IsEmptyText(std::string_view a) { return a.empty(); }

void AddBackslash(std::string& text) {
  if (text.empty() || EndsWithBackslash(text)) return;
  AppendText(text, "\\");
}

bool EndsWithBackslash(std::string_view text) {
  const std::size_t last = FindLastChar(text, '\\');
  // The npos test is needed for empty text: npos + 1 wraps to 0, which would equal its size.
  return last != std::string_view::npos && last + 1 == text.size();
}

}  // namespace uninstall
