#pragma once
// A combo box in memory that answers as the Windows control does: CB_ERR for an index
// outside the items, CB_GETLBTEXT writes the whole text and its terminator with no
// bound, a refill leaves nothing selected. It models the box's own arrow-key handling
// too, so that a test can press a key the way the user does.
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/tanzelot/ui/combo/combo_box_port.h"

namespace tanzelot::testing {

class FakeComboBox : public ComboBoxPort {
 public:
  struct Item {
    std::string text;
    intptr_t data = 0;
  };

  std::vector<Item> items;
  int selection = kComboError;
  int windowWidth = 100;
  int droppedWidth = 0;
  int resets = 0;
  int parentInvalidations = 0;
  bool countFails = false;  // CB_GETCOUNT answers CB_ERR

  // Each character is this wide in the box's font.
  static constexpr int kCharWidth = 7;
  static constexpr int kScrollBarWidth = 17;

  int GetCount() const override { return countFails ? kComboError : static_cast<int>(items.size()); }
  int GetCurSel() const override { return selection; }
  int SetCurSel(int index) override {
    if (!Valid(index)) {
      selection = kComboError;
      return kComboError;
    }
    selection = index;
    return index;
  }
  intptr_t GetItemData(int index) const override { return Valid(index) ? items[Pos(index)].data : kComboError; }
  int SetItemData(int index, intptr_t data) override {
    if (!Valid(index)) return kComboError;
    items[Pos(index)].data = data;
    return 0;
  }
  int GetTextLength(int index) const override {
    return Valid(index) ? static_cast<int>(items[Pos(index)].text.size()) : kComboError;
  }
  int GetText(int index, char* buffer) const override {
    if (!Valid(index)) return kComboError;
    const std::string& text = items[Pos(index)].text;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return static_cast<int>(text.size());
  }
  void ResetContent() override {
    items.clear();
    selection = kComboError;
    ++resets;
  }
  int InsertString(int index, const std::string& text) override {
    if (index < 0 || index > static_cast<int>(items.size())) return kComboError;
    items.insert(items.begin() + index, Item{text, 0});
    return index;
  }
  int WindowWidth() const override { return windowWidth; }
  int TextWidth(const std::string& text) const override { return static_cast<int>(text.size()) * kCharWidth; }
  int ScrollBarWidth() const override { return kScrollBarWidth; }
  void SetDroppedWidth(int width) override { droppedWidth = width; }
  void InvalidateParent() override { ++parentInvalidations; }

  // The box's own handling of Up/Down once the key reaches it: one item further,
  // stopping at the ends.
  void OwnArrowStep(int delta) {
    const int target = selection + delta;
    if (target >= 0 && target < static_cast<int>(items.size())) selection = target;
  }

 private:
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(items.size()); }
  static size_t Pos(int index) { return static_cast<size_t>(index); }
};

}  // namespace tanzelot::testing
