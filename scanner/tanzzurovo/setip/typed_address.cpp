#include "scanner/tanzzurovo/setip/typed_address.h"

#include <algorithm>

namespace tanzzurovo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

std::optional<std::string> CheckIpv4(std::string_view text) {
  std::string stored;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
      stored += '.';
    }
    // Leading zeros are the user's way of writing the same decimal number; the value
    // is capped as it grows so that a long run of digits cannot overflow.
    int value = 0;
    size_t digits = 0;
    while (at < text.size() && IsDigit(text[at])) {
      ++digits;
      value = std::min(value * 10 + (text[at] - '0'), 256);
      ++at;
    }
    if (digits == 0 || value > 255) return std::nullopt;
    stored += std::to_string(value);
  }
  if (at != text.size()) return std::nullopt;
  return stored;
}

std::optional<std::string> CheckIpv6(std::string_view text) {
  if (text.empty() || text.size() > kMaxIpv6AddressText) return std::nullopt;
  std::string lower(text);
  size_t colons = 0;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (c == ':') {
      ++colons;
    } else if (!IsLowerHex(c)) {
      return std::nullopt;
    }
  }
  if (lower.find(":::") != std::string::npos) return std::nullopt;
  const size_t pair = lower.find("::");
  if (pair != std::string::npos && lower.find("::", pair + 1) != std::string::npos) return std::nullopt;
  if (colons != (pair == std::string::npos ? 7u : 6u)) return std::nullopt;

  // Each group between colons: one to four digits. Empty only where the pair stands:
  // between its two colons, or before it at the start, or after it at the end.
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(lower.find(':', start), lower.size());
    const size_t length = end - start;
    if (length > 4) return std::nullopt;
    if (length == 0) {
      const bool insidePair = pair != std::string::npos && start == pair + 1;
      const bool beforeLeadingPair = start == 0 && pair == 0;
      const bool afterTrailingPair = start == lower.size() && pair != std::string::npos && pair + 2 == lower.size();
      if (!insidePair && !beforeLeadingPair && !afterTrailingPair) return std::nullopt;
    }
    if (end == lower.size()) break;
    start = end + 1;
  }
  return lower;
}

}  // namespace

std::optional<std::string> CheckTypedAddress(int protocol, std::string_view text) {
  return protocol == kProtocolIpv4 ? CheckIpv4(text) : CheckIpv6(text);
}

}  // namespace tanzzurovo
