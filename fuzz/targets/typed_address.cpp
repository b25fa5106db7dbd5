// Feeds arbitrary texts to the IP address dialog's check of a typed address and
// checks what every accepted text must be: an IPv4 address of four numbers 0-255
// printed canonically, or an IPv6 address of lower-case hex digits and colons.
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
// A typed text may carry leading zeros; a stored one has at most three digits a part.
bool ParseFourOctets(std::string_view text, bool anyLength, unsigned octets[4]) {
  int part = 0;
  size_t at = 0;
  while (part < 4) {
    unsigned value = 0;
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (value <= 255) value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0 || (!anyLength && digits > 3) || value > 255) return false;
    octets[part++] = value;
    if (part < 4) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
  }
  return at == text.size();
}

// Whether the text names one IPv6 address: groups of one to four hex digits, eight of
// them, or fewer around a single "::" that stands for at least one zero group.
bool IsIpv6Address(std::string_view text) {
  const size_t pair = text.find("::");
  auto countGroups = [](std::string_view side, size_t* groups) {
    *groups = 0;
    if (side.empty()) return true;
    size_t length = 0;
    for (size_t i = 0; i <= side.size(); ++i) {
      if (i == side.size() || side[i] == ':') {
        if (length == 0 || length > 4) return false;
        ++*groups;
        length = 0;
      } else {
        ++length;
      }
    }
    return true;
  };
  size_t left = 0;
  size_t right = 0;
  if (pair == std::string_view::npos) return countGroups(text, &left) && left == 8;
  if (text.find("::", pair + 1) != std::string_view::npos) return false;
  return countGroups(text.substr(0, pair), &left) && countGroups(text.substr(pair + 2), &right) && left + right <= 7;
}

void CheckIpv4(std::string_view input, const std::string& stored) {
  unsigned fromInput[4];
  unsigned fromStored[4];
  CHECK(ParseFourOctets(input, true, fromInput));
  CHECK(ParseFourOctets(stored, false, fromStored));
  char canonical[16];
  std::snprintf(canonical, sizeof(canonical), "%u.%u.%u.%u", fromInput[0], fromInput[1], fromInput[2], fromInput[3]);
  CHECK(stored == canonical);
  for (int i = 0; i < 4; ++i) CHECK(fromInput[i] == fromStored[i]);
}

void CheckIpv6(std::string_view input, const std::string& stored) {
  CHECK(!stored.empty() && stored.size() <= tanzzurovo::kMaxIpv6AddressText);
  CHECK(stored.size() == input.size());
  CHECK(IsIpv6Address(stored));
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
