#pragma once
// The combo box logic's view of a real combo box window.
#include <windows.h>

#include "common/win/gdi_scope.h"
#include "scanner/tanzelot/ui/combo/combo_box_port.h"

#include <memory>

namespace tanzelot {

class WindowComboPort : public ComboBoxPort {
 public:
  explicit WindowComboPort(HWND box) : box_(box) {}
  ~WindowComboPort() override;

  int GetCount() const override;
  int GetCurSel() const override;
  int SetCurSel(int index) override;
  intptr_t GetItemData(int index) const override;
  int SetItemData(int index, intptr_t data) override;
  int GetTextLength(int index) const override;
  int GetText(int index, char* buffer) const override;
  void ResetContent() override;
  int InsertString(int index, const std::string& text) override;
  int WindowWidth() const override;
  int TextWidth(const std::string& text) const override;
  int ScrollBarWidth() const override;
  void SetDroppedWidth(int width) override;
  void InvalidateParent() override;

 private:
  // The box's device context with the box's font, made at the first measurement.
  struct Measuring {
    explicit Measuring(HWND box);
    tanz::WindowDc dc;
    tanz::ScopedSelectObject font;
  };

  HWND box_;
  mutable std::unique_ptr<Measuring> measuring_;
};

}  // namespace tanzelot
