#pragma once
// The uninstaller's small text helpers. Its texts are ANSI and at most kTextMax bytes
// long (the 260-byte buffers of the Windows calls, less the NUL). In a double-byte code
// page a trail byte can look like "\", "[" or "]" (code page 932: 0x95 0x5C), so every
// scan steps over whole characters, and the case folding touches single-byte A-Z only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

constexpr std::size_t kTextWidth = 260;
constexpr std::size_t kTextMax = kTextWidth - 1;

using LeadBytePredicate = bool (*)(unsigned char byte);

// The ANSI code page's lead-byte test. The Windows side installs IsDBCSLeadByte at start;
// until then (and natively) no byte leads. Returns the previous test.
LeadBytePredicate SetLeadByteTest(LeadBytePredicate test);
bool IsLeadByte(unsigned char byte);

// Length in bytes of the character that starts at pos (1 or 2; 1 for a lead byte at the end).
std::size_t CharLengthAt(std::string_view text, std::size_t pos);

// Position of the first character equal to c (a single-byte character), or npos.
std::size_t FindChar(std::string_view text, char c);
// Position of the last such character, or npos.
std::size_t FindLastChar(std::string_view text, char c);
// As FindChar, but characters between double quotes do not count.
std::size_t FindCharUnquoted(std::string_view text, char c);

// Cuts text to at most max bytes without leaving half a double-byte character.
std::string CutToWidth(std::string_view text, std::size_t max = kTextMax);

// Cuts text at the first c and returns what follows it; nothing when c is absent
// (text then stays whole).
std::optional<std::string> SplitAt(std::string& text, char c);
std::optional<std::string> SplitAtUnquoted(std::string& text, char c);
// Splits at the first count - 1 occurrences of c; the rest, commas and all, stays in the
// last part. Fewer parts when c occurs less often.
std::vector<std::string> SplitAtFirst(const std::string& text, char c, std::size_t count);
// The names between the separators (any of `separators`, single-byte characters), empty
// names dropped: "\\a\\\\b\\" gives "a" and "b".
std::vector<std::string_view> NonEmptyNames(std::string_view text, std::string_view separators);
// The text without the double quotes at its start and end.
std::string Unquoted(std::string text);

// The next string of a list of NUL-ended strings ended by one more NUL: the string at
// *pos, after which *pos points past its NUL; nothing at the list's end or at size.
std::optional<std::string> NextListString(const char* list, std::size_t size, std::size_t* pos);

// Removes runs of c at the start and at the end.
void TrimChar(std::string& text, char c);
void ClearText(std::string& text);

// Case-insensitive comparisons (single-byte A-Z only; trail bytes compare as they are).
int CompareTexts(std::string_view a, std::string_view b);
bool TextsEqual(std::string_view a, std::string_view b);
bool TextsDiffer(std::string_view a, std::string_view b);
bool TextLess(std::string_view a, std::string_view b);
// The text with single-byte a-z made upper case: a key for equality under TextsEqual.
std::string FoldCase(std::string_view text);

// Appends, cutting the result at the text width.
void AppendText(std::string& a, std::string_view b);
void AppendIfNotEmpty(std::string& a, std::string_view b);
void CopyOrEmpty(std::string& a, std::string_view b);
std::size_t TextLength(std::string_view a);
bool IsEmptyText(std::string_view a);

// Appends "\" when the last character is not one; an empty text stays empty.
void AddBackslash(std::string& text);
// Whether the last character (not a trail byte) is "\".
bool EndsWithBackslash(std::string_view text);

}  // namespace uninstall
