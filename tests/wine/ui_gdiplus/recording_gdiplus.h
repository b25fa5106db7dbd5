#pragma once
// A stand-in for gdiplus.dll that records every call of the holder, in order, and can
// be told that the library is missing or that GDI+ refuses to start.
#include <windows.h>

#include <string>
#include <vector>

#include "scanner/tanzelot/ui/gdiplus/gdiplus_api_win.h"

namespace tanzelot::testing {

class RecordingGdiplus final : public GdiplusLibrary {
 public:
  RecordingGdiplus();
  ~RecordingGdiplus() override;

  const GdiplusApi* Load() override;
  void Free() override;

  bool missing = false;        // Load fails
  bool startupFails = false;   // GdiplusStartup answers an error
  std::vector<std::string> calls;
  std::vector<gdiplus::Point> lastPoints;  // of the last polygon or lines call

  static constexpr ULONG_PTR kToken = 0x5A17;

 private:
  GdiplusApi api_{};
};

}  // namespace tanzelot::testing
