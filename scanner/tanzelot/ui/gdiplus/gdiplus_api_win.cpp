/*
 * Loads gdiplus.dll on demand and turns its exports into a table of function pointers that is
 * either complete or empty. SystemGdiplus keeps the module and the table together: Load fills both
 * and Free clears both. The pointer handed out refers to the library object's own table, so its
 * entries are null after Free.
 */
#include "scanner/tanzelot/ui/gdiplus/gdiplus_api_win.h"

#include <string>

#include "common/win/module_path.h"

namespace tanzelot {
namespace {

template <class Function>
bool BindOne(HMODULE module, const char* name, Function* slot) {
  *slot = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *slot != nullptr;
}

// The module handle is released only by Free, never by a destructor: this object lives
// until the library is unloaded, and FreeLibrary must not run under the loader lock.
class SystemGdiplus final : public GdiplusLibrary {
 public:
  // Loads are not counted: a second call returns the same table, and one Free then releases the
  // library for both.
  const GdiplusApi* Load() override {
    if (module_ == nullptr) {
      // The full path keeps the search order from picking a gdiplus.dll in the host's own folder.
      const std::string path = tanz::SystemDirectoryFile("gdiplus.dll");
      if (path.empty()) return nullptr;
      module_ = LoadLibraryA(path.c_str());
      if (module_ == nullptr) return nullptr;
      if (!BindGdiplusApi(module_, &api_)) {
        // Resets `module_` too; otherwise the next Load would take the library as ready and return
        // an empty table.
        Free();
        return nullptr;
      }
    }
    return &api_;
  }

  void Free() override {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
    api_ = GdiplusApi{};
  }

 private:
  HMODULE module_ = nullptr;
  GdiplusApi api_{};
};

}  // namespace

bool BindGdiplusApi(HMODULE module, GdiplusApi* api) {
  // Filled in a local first, since the chain stops at the first missing export and leaves the
  // later pointers null.
  GdiplusApi bound{};
  const bool complete = module != nullptr &&
                        BindOne(module, "GdiplusStartup", &bound.Startup) &&
                        BindOne(module, "GdiplusShutdown", &bound.Shutdown) &&
                        BindOne(module, "GdipCreateFromHDC", &bound.CreateFromHDC) &&
                        BindOne(module, "GdipDeleteGraphics", &bound.DeleteGraphics) &&
                        BindOne(module, "GdipSetSmoothingMode", &bound.SetSmoothingMode) &&
                        BindOne(module, "GdipCreateSolidFill", &bound.CreateSolidFill) &&
                        BindOne(module, "GdipDeleteBrush", &bound.DeleteBrush) &&
                        BindOne(module, "GdipFillPolygonI", &bound.FillPolygonI) &&
                        BindOne(module, "GdipCreatePen1", &bound.CreatePen1) &&
                        BindOne(module, "GdipDeletePen", &bound.DeletePen) &&
                        BindOne(module, "GdipDrawLinesI", &bound.DrawLinesI);
  *api = complete ? bound : GdiplusApi{};
  return complete;
}

GdiplusLibrary& SystemGdiplusLibrary() {
  static SystemGdiplus library;
  return library;
}

}  // namespace tanzelot
