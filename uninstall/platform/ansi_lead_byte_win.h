#pragma once

namespace uninstall {

// Makes the text helpers step over double-byte characters of the system's ANSI code page.
void UseAnsiCodePageLeadBytes();

}  // namespace uninstall
