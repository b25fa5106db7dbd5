// Feeds arbitrary texts to the IP address dialog's check of a typed address and
// checks what every accepted text must be: an IPv4 address of four numbers 0-255
// printed canonically, or an IPv6 text of lower-case hex digits and colons.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "scanner/tanzzurovo/setip/typed_address.h"

namespace {

// Four dot-separated decimal numbers, each 0-255, read independently of the checker.
bool ParseFourOctets(std::string_view text, unsigned octets[4]) {
  int part = 0;
  size_t at = 0;
  while (part < 4) {
    unsigned value = 0;
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    octets[part++] = value;
    if (part < 4) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
  }
  return at == text.size();
}

void CheckIpv4(std::string_view input, const std::string& stored) {
  unsigned fromInput[4];
  unsigned fromStored[4];
  CHECK(ParseFourOctets(input, fromInput));
  CHECK(ParseFourOctets(stored, fromStored));
  char canonical[16];
  std::snprintf(canonical, sizeof(canonical), "%u.%u.%u.%u", fromInput[0], fromInput[1], fromInput[2], fromInput[3]);
  CHECK(stored == canonical);
  for (int i = 0; i < 4; ++i) CHECK(fromInput[i] == fromStored[i]);
}

void CheckIpv6(std::string_view input, const std::string& stored) {
  CHECK(!stored.empty() && stored.size() <= tanzzurovo::kMaxIpv6AddressText);
  CHECK(stored.size() == input.size());
  size_t group = 0;
  for (size_t i = 0; i < stored.size(); ++i) {
    const char c = stored[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    CHECK(hex || c == ':');
    group = hex ? group + 1 : 0;
    CHECK(group <= 4);
    // Only the case of letters changes.
    const char typed = input[i];
    CHECK(typed == c || (typed >= 'A' && typed <= 'F' && typed - 'A' + 'a' == c));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int protocol : {tanzzurovo::kProtocolIpv4, tanzzurovo::kProtocolIpv6, -1}) {
    const std::optional<std::string> stored = tanzzurovo::CheckTypedAddress(protocol, input);
    if (!stored) continue;
    if (protocol == tanzzurovo::kProtocolIpv4) {
      CheckIpv4(input, *stored);
    } else {
      CheckIpv6(input, *stored);
    }
    // What is stored is accepted again as itself.
    const std::optional<std::string> again = tanzzurovo::CheckTypedAddress(protocol, *stored);
    CHECK(again.has_value() && *again == *stored);
  }
  return 0;
}
