/*
 * Decides for one typed character at a time whether the address edit takes it, carrying a dropped
 * lead byte over in the caller's state.
 */
#include "scanner/tanzzurovo/edit/address_key_filter.h"

namespace tanzzurovo {
namespace {

bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }

bool IsHexLetter(unsigned c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsEditingKey(unsigned c) { return c == keychar::kBackspace || c == keychar::kCtrlC || c == keychar::kCtrlV; }

}  // namespace

bool AcceptAddressKey(AddressKeyState* state, unsigned character, AddressKeyFilters filters,
                      LeadBytePredicate isLeadByte) {
  // Tested before the lead-byte check, since a trail byte may itself lie in the lead range and
  // would otherwise drop the character after it.
  if (state->skipNext) {
    state->skipNext = false;
    return false;
  }
  if (character <= 0xFF && isLeadByte != nullptr && isLeadByte(static_cast<unsigned char>(character))) {
    state->skipNext = true;
    return false;
  }
  if (filters.ipv6) return IsDigit(character) || IsHexLetter(character) || character == ':' || IsEditingKey(character);
  if (filters.ipv4) return IsDigit(character) || character == '.' || IsEditingKey(character);
  return true;
}

}  // namespace tanzzurovo
