#include "testbed/uidriver/screenshot_win.h"

#include <vector>

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"
#include "testbed/uidriver/png_writer.h"

namespace testbed {
namespace {

std::string EnvValue(const char* name) {
  char value[1024];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof(value));
  return (n == 0 || n >= sizeof(value)) ? std::string() : std::string(value, n);
}

// Every folder of the path, from the outermost; an existing one is fine.
bool MakeFolders(const std::string& path) {
  for (size_t at = 0; at != std::string::npos;) {
    at = path.find_first_of("\\/", at + 1);
    const std::string part = path.substr(0, at);
    if (part.empty() || part.back() == ':') continue;
    if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

// The window's rectangle as the screen shows it now; false when it cannot be read.
bool CopyFromScreen(HWND window, RgbImage* image) {
  RECT rect{};
  if (!IsWindow(window) || !GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  // Paint what is pending first, so that the screen shows the dialog as it is now.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

  tanz::WindowDc screen(nullptr);
  if (!screen) return false;
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(screen.get()));
  if (!memory) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  tanz::UniqueBitmap bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return false;
  {
    tanz::ScopedSelectObject selected(memory.get(), bitmap.get());
    if (!BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY)) return false;
  }
  GdiFlush();

  image->width = width;
  image->height = height;
  image->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  const auto* source = static_cast<const uint8_t*>(bits);  // blue, green, red, unused
  for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
    image->pixels[i * 3] = source[i * 4 + 2];
    image->pixels[i * 3 + 1] = source[i * 4 + 1];
    image->pixels[i * 3 + 2] = source[i * 4];
  }
  return true;
}

bool AllBlack(const RgbImage& image) {
  for (uint8_t value : image.pixels) {
    if (value != 0) return false;
  }
  return true;
}

}  // namespace

bool CaptureWindowPng(HWND window, const std::string& path) {
  // A window that has only just been created may not be on the screen yet (not shown, its
  // thread still busy, or its first picture not yet passed on to the X server, which
  // shows black meanwhile): wait for it to be shown and answer, and take the picture
  // again while the screen still shows only black.
  const ULONGLONG deadline = GetTickCount64() + 5000;
  while (IsWindow(window) && !IsWindowVisible(window) && GetTickCount64() < deadline) Sleep(20);
  RgbImage image;
  for (;;) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored);
    if (!CopyFromScreen(window, &image)) return false;
    if (!AllBlack(image) || GetTickCount64() >= deadline) break;
    Sleep(100);
  }
  return WritePngFile(path, image);
}

std::string DialogPicturePath(const std::string& test, const std::string& name) {
  const std::string base = EnvValue("TANZ_SCREENSHOT_DIR");
  return base.empty() ? std::string() : base + "\\" + test + "\\" + name + ".png";
}

bool SaveDialogPicture(HWND window, const std::string& test, const std::string& name) {
  const std::string base = EnvValue("TANZ_SCREENSHOT_DIR");
  if (base.empty()) return false;
  const std::string folder = base + "\\" + test;
  if (!MakeFolders(folder)) return false;
  return CaptureWindowPng(window, DialogPicturePath(test, name));
}

}  // namespace testbed
