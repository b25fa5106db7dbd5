#pragma once
// Texts in fixed-width record fields: read up to the first NUL or the field's end,
// written cut so that the NUL always fits.
#include <cstddef>
#include <string>
#include <string_view>

namespace fax {

template <std::size_t N>
std::u16string_view FieldText(const char16_t (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != u'\0') ++n;
  return std::u16string_view(field, n);
}

template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field, n);
}

// Copies at most N - 1 characters and ends the field with NULs.
template <class Char, std::size_t N>
void CopyToField(Char (&field)[N], std::basic_string_view<Char> text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : Char{};
}

// Outside writers may fill a field to its end: its last character becomes the NUL.
template <class Char, std::size_t N>
void TerminateField(Char (&field)[N]) {
  field[N - 1] = Char{};
}

}  // namespace fax
