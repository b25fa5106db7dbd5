#include "fax/recipients/template_canvas_win.h"

#include <memory>

#include "common/win/unique_handle.h"

namespace fax {
namespace {

struct OwnedCanvas {
  tanz::UniqueCreatedDc dc;
  tanz::UniqueBitmap bitmap;
  HGDIOBJ original = nullptr;  // the DC's own bitmap, put back before ours is freed
  TemplateCanvas view{};

  ~OwnedCanvas() {
    if (dc && original != nullptr) SelectObject(dc.get(), original);
  }
};

// Sheets run on their caller's thread one at a time; the canvas outlives them all.
std::unique_ptr<OwnedCanvas>& Slot() {
  static std::unique_ptr<OwnedCanvas> canvas;
  return canvas;
}

}  // namespace

const TemplateCanvas* ProcessTemplateCanvas(HDC like) {
  std::unique_ptr<OwnedCanvas>& slot = Slot();
  if (!slot) {
    auto made = std::make_unique<OwnedCanvas>();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    made->dc.reset(CreateCompatibleDC(like));
    made->bitmap.reset(CreateCompatibleBitmap(like, width, height));
    if (!made->dc || !made->bitmap) return nullptr;
    made->original = SelectObject(made->dc.get(), made->bitmap.get());
    made->view = {made->dc.get(), width, height};
    slot = std::move(made);
  }
  return &slot->view;
}

void FreeProcessTemplateCanvas() { Slot().reset(); }

}  // namespace fax
