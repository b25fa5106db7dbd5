#pragma once
// Text forms of TWAIN identities for tanzhost's machine-readable output.
#include <cstddef>
#include <string>

#include "common/twain/twain_types.h"

namespace tanzhost {

// The text of a fixed TWAIN string field in double quotes. Reads at most `capacity` bytes
// (the field need not be terminated); '"' and '\' are escaped with a backslash and bytes
// outside printable ASCII as \xNN, so every line stays one line of ASCII.
std::string QuoteTwainString(const char* field, size_t capacity);

// "source <n> Id=<id> Manufacturer="..." ProductFamily="..." ProductName="..."
//  Version=<maj>.<min> Info="..." Protocol=<maj>.<min> SupportedGroups=<n> Language=<n>
//  Country=<n>" (one line, no newline).
std::string FormatSourceLine(int index, const twain::TW_IDENTITY& identity);

// True when the identity's ProductName is exactly `name`.
bool ProductNameEquals(const twain::TW_IDENTITY& identity, const std::string& name);

}  // namespace tanzhost
