#pragma once
// The check of an address typed into the IP address dialog, before it is stored for
// the data source. IPv4: four decimal numbers 0-255 joined by dots, leading zeros
// allowed; stored without them, because the system's parser reads "010" as octal 8
// while the user meant ten. IPv6: hexadecimal groups of one to four digits joined by
// colons, eight groups, or six or fewer around one "::" as the dialog has always
// allowed (fe80::1:2:3:4:5; the shorter fe80::1 is refused); stored in lower case.
// Nothing but ASCII digits, letters a-f, dots and colons is taken, so no byte of a
// double-byte character can pass.
#include <optional>
#include <string>
#include <string_view>

namespace tanzzurovo {

// Item data of the protocol box: 0 IPv4; any other value (1, or -1 with no selection)
// checks the text as IPv6.
constexpr int kProtocolIpv4 = 0;
constexpr int kProtocolIpv6 = 1;

constexpr size_t kMaxIpv6AddressText = 45;

// The text to store, or nothing when the text is no address of the protocol.
std::optional<std::string> CheckTypedAddress(int protocol, std::string_view text);

}  // namespace tanzzurovo
