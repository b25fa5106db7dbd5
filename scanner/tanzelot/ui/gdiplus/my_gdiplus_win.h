#pragma once
// CMyGdiplus: anti-aliased drawing for the custom controls through GDI+, when the system
// has it. The application object holds the one instance; the main dialog starts and
// stops it on the user-interface thread.
//
// Nothing here runs at library load or unload: constructing the holder touches no
// library, and its destructor (run under the loader lock when the source is unloaded)
// calls no GDI+ function and frees nothing. The library is looked for at the first
// Startup and stays loaded while GDI+ is started; a host that unloads the source without
// disabling it leaves the start-up token and the library to the process.
#include <windows.h>

#include "scanner/tanzelot/ui/gdiplus/gdiplus_api_win.h"

namespace tanzelot {

class CMyGdiplus {
 public:
  explicit CMyGdiplus(GdiplusLibrary& library = SystemGdiplusLibrary()) : library_(library) {}
  virtual ~CMyGdiplus() = default;
  CMyGdiplus(const CMyGdiplus&) = delete;
  CMyGdiplus& operator=(const CMyGdiplus&) = delete;

  // Loads the library and starts GDI+ unless it is started or was found missing. A
  // failed start-up frees the library again and leaves the holder not started.
  void Startup();
  // Stops GDI+ and frees the library when started.
  void Shutdown();

  // Whether the first Startup found the library; false before it.
  bool available() const { return available_; }
  // Whether the drawing operations draw. Callers draw with GDI otherwise, also when the
  // library is there but its start-up failed.
  bool started() const { return token_ != 0; }

  // Apex (x, top), base corners (x -/+ height / 2, top + height - 1): filled with
  // `colour`, outlined in the window-frame colour. Draws only when started; returns 1.
  int FillTriangle(HDC dc, COLORREF colour, int x, int top, int height);
  // Connected black lines through `count` points. Draws only when started; returns 1.
  int DrawPolyline(const POINT* points, HDC dc, int count);

 private:
  GdiplusLibrary& library_;        // not owned
  const GdiplusApi* api_ = nullptr;  // valid while started
  bool probed_ = false;
  bool available_ = false;
  ULONG_PTR token_ = 0;
};

// COLORREF (red in the low byte) to opaque ARGB.
constexpr gdiplus::Argb OpaqueArgb(COLORREF colour) {
  return 0xFF000000u | (static_cast<gdiplus::Argb>(GetRValue(colour)) << 16) |
         (static_cast<gdiplus::Argb>(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace tanzelot
