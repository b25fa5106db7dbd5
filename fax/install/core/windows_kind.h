#pragma once
// Whether the helper runs on 64-bit Windows, from the version record and the native
// processor architecture, without asking Windows (the Windows side gathers the facts).
namespace faxinstall {

enum class WindowsKind { kOld, k32Bit, k64Bit };

struct WindowsFacts {
  bool versionKnown = false;   // the version query answered
  unsigned platformId = 0;     // 1 Windows 95 family, 2 NT family
  unsigned major = 0;
  unsigned minor = 0;
  unsigned processorArchitecture = 0;  // native: 9 is AMD64
};

inline constexpr unsigned kArchitectureAmd64 = 9;

// Windows 95, 98 and Me and an unknown version: old; other systems of the 95 family:
// 32-bit; the NT family: 64-bit on AMD64, else 32-bit.
WindowsKind ClassifyWindows(const WindowsFacts& facts);

}  // namespace faxinstall
