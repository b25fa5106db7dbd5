/*
 * Turns the fixed-size string fields and numbers of a TWAIN identity into one line of output, and
 * matches an identity by product name. Both paths measure a field with the same bounded scan, so a
 * field filled to its last byte without a terminator is still read within its array.
 */
#include "testbed/twainhost/identity_text.h"

#include <cstdio>

namespace tanzhost {
namespace {

// N comes from the array type, so each field brings its own capacity as the bound.
template <size_t N>
std::string Quote(const char (&field)[N]) {
  return QuoteTwainString(field, N);
}

size_t BoundedLength(const char* field, size_t capacity) {
  size_t n = 0;
  while (n < capacity && field[n] != '\0') ++n;
  return n;
}

}  // namespace

std::string QuoteTwainString(const char* field, size_t capacity) {
  std::string out = "\"";
  size_t length = BoundedLength(field, capacity);
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, so that byte 0xE9 prints as \xE9 and not as a sign-extended FFFFFFE9.
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7e) {
      // Four characters, such as \x0A, and the terminator.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

std::string FormatSourceLine(int index, const twain::TW_IDENTITY& identity) {
  using std::to_string;
  const twain::TW_VERSION& version = identity.Version;
  return "source " + to_string(index) + " Id=" + to_string(identity.Id) +
         " Manufacturer=" + Quote(identity.Manufacturer) +
         " ProductFamily=" + Quote(identity.ProductFamily) +
         " ProductName=" + Quote(identity.ProductName) + " Version=" + to_string(version.MajorNum) +
         "." + to_string(version.MinorNum) + " Info=" + Quote(version.Info) +
         " Protocol=" + to_string(identity.ProtocolMajor) + "." +
         to_string(identity.ProtocolMinor) +
         " SupportedGroups=" + to_string(identity.SupportedGroups) +
         " Language=" + to_string(version.Language) + " Country=" + to_string(version.Country);
}

bool ProductNameEquals(const twain::TW_IDENTITY& identity, const std::string& name) {
  size_t length = BoundedLength(identity.ProductName, sizeof identity.ProductName);
  // The lengths must agree first: "Scan" (4) does not match a field holding "Scanner" (7).
  return name.size() == length && name.compare(0, length, identity.ProductName, length) == 0;
}

}  // namespace tanzhost
