#pragma once
// The lead-byte test the address edit's key filter needs on Windows.

namespace tanzzurovo {

// Whether the byte starts a double-byte character in the system's ANSI code page.
bool IsAnsiLeadByte(unsigned char byte);

}  // namespace tanzzurovo
