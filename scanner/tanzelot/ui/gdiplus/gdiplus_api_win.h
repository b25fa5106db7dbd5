#pragma once
// The flat GDI+ functions the data source uses, bound at run time as one table, and the
// library that hands the table out. The data source never imports gdiplus.dll: a system
// without it still loads the source, and its controls then draw with GDI.
#include <windows.h>

#include <cstdint>

namespace tanzelot {

namespace gdiplus {

using Status = int;  // 0 is success
using Argb = uint32_t;
struct Graphics;
struct Brush;
struct Pen;

struct Point {
  INT x;
  INT y;
};

struct StartupInput {
  UINT32 version;
  void* debugEventCallback;
  BOOL suppressBackgroundThread;
  BOOL suppressExternalCodecs;
};

constexpr int kSmoothingModeAntiAlias = 4;
constexpr int kFillModeAlternate = 0;
constexpr int kUnitWorld = 0;

}  // namespace gdiplus

// Every pointer is set when the table is handed out.
struct GdiplusApi {
  gdiplus::Status(WINAPI* Startup)(ULONG_PTR* token, const gdiplus::StartupInput* input, void* output);
  void(WINAPI* Shutdown)(ULONG_PTR token);
  gdiplus::Status(WINAPI* CreateFromHDC)(HDC dc, gdiplus::Graphics** graphics);
  gdiplus::Status(WINAPI* DeleteGraphics)(gdiplus::Graphics* graphics);
  gdiplus::Status(WINAPI* SetSmoothingMode)(gdiplus::Graphics* graphics, int mode);
  gdiplus::Status(WINAPI* CreateSolidFill)(gdiplus::Argb colour, gdiplus::Brush** brush);
  gdiplus::Status(WINAPI* DeleteBrush)(gdiplus::Brush* brush);
  gdiplus::Status(WINAPI* FillPolygonI)(gdiplus::Graphics* graphics, gdiplus::Brush* brush,
                                         const gdiplus::Point* points, INT count, int fillMode);
  gdiplus::Status(WINAPI* CreatePen1)(gdiplus::Argb colour, float width, int unit, gdiplus::Pen** pen);
  gdiplus::Status(WINAPI* DeletePen)(gdiplus::Pen* pen);
  gdiplus::Status(WINAPI* DrawLinesI)(gdiplus::Graphics* graphics, gdiplus::Pen* pen,
                                       const gdiplus::Point* points, INT count);
};

// Fills `api` from the exports of `module`; false, with `api` cleared, when any is missing.
bool BindGdiplusApi(HMODULE module, GdiplusApi* api);

// Where the holder gets the table. Load and Free come in pairs; the table stays valid
// until the matching Free.
class GdiplusLibrary {
 public:
  virtual ~GdiplusLibrary() = default;
  // nullptr when the library cannot be loaded or lacks a function.
  virtual const GdiplusApi* Load() = 0;
  virtual void Free() = 0;
};

// gdiplus.dll from the system directory.
GdiplusLibrary& SystemGdiplusLibrary();

}  // namespace tanzelot
