/*
 * Fake GDI+ functions that log their calls as text and hand out fixed pretend handles, so that a
 * test can compare the order and arguments of what was called. The constructor puts them in the
 * table that Load returns. They have no object argument and reach the log through g_current, so a
 * recorder must be alive whenever one is called. Recorders can't overlap: a later one takes over
 * the calls, and destroying either clears the pointer.
 */
#include "tests/wine/ui_gdiplus/recording_gdiplus.h"

#include <cstdio>

namespace tanzelot::testing {
namespace {

RecordingGdiplus* g_current = nullptr;

void Record(const std::string& call) { g_current->calls.push_back(call); }

// Upper case, without prefix or padding: 0x5A17 becomes "5A17", and a colour with zero alpha such
// as 0x00FF0000 becomes "FF0000".
std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof(text), "%llX", value);
  return text;
}

// Handles the holder gets back; their values only need to be told apart.
gdiplus::Graphics* const kGraphics = reinterpret_cast<gdiplus::Graphics*>(0x100);
gdiplus::Brush* const kBrush = reinterpret_cast<gdiplus::Brush*>(0x200);
gdiplus::Pen* const kPen = reinterpret_cast<gdiplus::Pen*>(0x300);

gdiplus::Status WINAPI Startup(ULONG_PTR* token, const gdiplus::StartupInput* input, void* output) {
  // A mismatch changes only the logged text; the call can still succeed, so the test has to
  // compare the log.
  const bool asked = input != nullptr && input->version == 1 && input->debugEventCallback == nullptr &&
                     !input->suppressBackgroundThread && !input->suppressExternalCodecs && output == nullptr;
  Record(asked ? "GdiplusStartup" : "GdiplusStartup(unexpected input)");
  // Any status but 0 is a failure. The call is already logged by now, and the token stays
  // unwritten.
  if (g_current->startupFails) return 1;
  *token = RecordingGdiplus::kToken;
  return 0;
}
void WINAPI Shutdown(ULONG_PTR token) { Record("GdiplusShutdown " + Hex(token)); }
gdiplus::Status WINAPI CreateFromHDC(HDC, gdiplus::Graphics** graphics) {
  Record("CreateFromHDC");
  *graphics = kGraphics;
  return 0;
}
gdiplus::Status WINAPI DeleteGraphics(gdiplus::Graphics* graphics) {
  Record(graphics == kGraphics ? "DeleteGraphics" : "DeleteGraphics(unknown)");
  return 0;
}
gdiplus::Status WINAPI SetSmoothingMode(gdiplus::Graphics*, int mode) {
  Record("SetSmoothingMode " + std::to_string(mode));
  return 0;
}
gdiplus::Status WINAPI CreateSolidFill(gdiplus::Argb colour, gdiplus::Brush** brush) {
  Record("CreateSolidFill " + Hex(colour));
  *brush = kBrush;
  return 0;
}
gdiplus::Status WINAPI DeleteBrush(gdiplus::Brush* brush) {
  Record(brush == kBrush ? "DeleteBrush" : "DeleteBrush(unknown)");
  return 0;
}
gdiplus::Status WINAPI FillPolygonI(gdiplus::Graphics*, gdiplus::Brush*, const gdiplus::Point* points,
                                    INT count, int fillMode) {
  Record("FillPolygonI " + std::to_string(count) + " mode " + std::to_string(fillMode));
  // Copied, because the caller's array need not outlive the call; each call replaces the points of
  // the one before.
  g_current->lastPoints.assign(points, points + count);
  return 0;
}
gdiplus::Status WINAPI CreatePen1(gdiplus::Argb colour, float width, int unit, gdiplus::Pen** pen) {
  char text[64];
  // Width 1.5 is logged as "1.5", but 1.01 and 1.04 both as "1.0".
  std::snprintf(text, sizeof(text), "CreatePen1 %X %.1f unit %d", static_cast<unsigned>(colour),
                static_cast<double>(width), unit);
  Record(text);
  *pen = kPen;
  return 0;
}
gdiplus::Status WINAPI DeletePen(gdiplus::Pen* pen) {
  Record(pen == kPen ? "DeletePen" : "DeletePen(unknown)");
  return 0;
}
gdiplus::Status WINAPI DrawLinesI(gdiplus::Graphics*, gdiplus::Pen*, const gdiplus::Point* points, INT count) {
  Record("DrawLinesI " + std::to_string(count));
  g_current->lastPoints.assign(points, points + count);
  return 0;
}

}  // namespace

RecordingGdiplus::RecordingGdiplus() {
  g_current = this;
  // Filled by position, so the order must follow the fields of GdiplusApi.
  api_ = GdiplusApi{Startup,       Shutdown,        CreateFromHDC,   DeleteGraphics,
                    SetSmoothingMode, CreateSolidFill, DeleteBrush,  FillPolygonI,
                    CreatePen1,    DeletePen,       DrawLinesI};
}

RecordingGdiplus::~RecordingGdiplus() { g_current = nullptr; }

const GdiplusApi* RecordingGdiplus::Load() {
  // Logged before the check, so a failed load shows up too.
  calls.push_back("LoadLibrary");
  return missing ? nullptr : &api_;
}

// The table stays filled, so a call made after this is still recorded, behind "FreeLibrary".
void RecordingGdiplus::Free() { calls.push_back("FreeLibrary"); }

}  // namespace tanzelot::testing
