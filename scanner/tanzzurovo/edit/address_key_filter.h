#pragma once
// The characters the address edit takes as they are typed (WM_CHAR of an ANSI window).
// A double-byte character arrives as its lead byte and then its trail byte; both are
// dropped, because a trail byte may look like an address character ('a', '1', ':').
// Which bytes lead is a question for the ANSI code page (IsDBCSLeadByte on Windows):
// the C library's answer in the "C" locale is always no.
namespace tanzzurovo {

namespace keychar {
constexpr unsigned kCtrlC = 3;
constexpr unsigned kBackspace = 8;
constexpr unsigned kCtrlV = 22;
constexpr unsigned kCtrlX = 24;
}  // namespace keychar

struct AddressKeyFilters {
  bool ipv4 = false;  // digits and '.'
  bool ipv6 = false;  // hexadecimal digits of either case and ':'; wins over ipv4
};

// Lasts from one character to the next.
struct AddressKeyState {
  bool skipNext = false;  // the next character is the trail byte of a dropped lead byte
};

using LeadBytePredicate = bool (*)(unsigned char byte);

// True when the character goes on to the edit as typed. Backspace, Ctrl+C and Ctrl+V
// pass either filter (pasted text is checked when the dialog's OK is pressed); with no
// filter every single-byte character passes.
bool AcceptAddressKey(AddressKeyState* state, unsigned character, AddressKeyFilters filters,
                      LeadBytePredicate isLeadByte);

}  // namespace tanzzurovo
