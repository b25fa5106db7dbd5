#pragma once
// Paths between the two sides of a Wine prefix, through the conversions Wine's kernel32
// exports: test programs use them to hand files to Linux programs and back.
#include <string>

namespace testbed {

// The Unix path of a Windows path, or empty (not under Wine, or no mapping).
std::string UnixPathOf(const std::string& windowsPath);
// The Windows path of a Unix path, or empty (not under Wine, or no mapping).
std::wstring DosPathOf(const std::string& unixPath);

}  // namespace testbed
