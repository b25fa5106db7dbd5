#pragma once
// What the owner-drawn combo box's logic asks of a box: the messages of a Windows combo
// box (CB_...), one call each, with the same answers (kComboError for CB_ERR). The
// Windows side sends them to the control; tests give a fake box.
#include <cstdint>
#include <string>

namespace tanzelot {

constexpr int kComboError = -1;

class ComboBoxPort {
 public:
  virtual ~ComboBoxPort() = default;

  virtual int GetCount() const = 0;
  virtual int GetCurSel() const = 0;
  // The selected index, or kComboError (then nothing is selected).
  virtual int SetCurSel(int index) = 0;
  virtual intptr_t GetItemData(int index) const = 0;
  virtual int SetItemData(int index, intptr_t data) = 0;
  // CB_GETLBTEXTLEN and CB_GETLBTEXT: the second writes the text and its terminator
  // into buffer, which must hold GetTextLength(index) + 1 characters; it knows no bound.
  virtual int GetTextLength(int index) const = 0;
  virtual int GetText(int index, char* buffer) const = 0;
  virtual void ResetContent() = 0;
  virtual int InsertString(int index, const std::string& text) = 0;

  // The box's window width, the width of a text in the box's font, the width of a
  // vertical scroll bar; the dropped list's width.
  virtual int WindowWidth() const = 0;
  virtual int TextWidth(const std::string& text) const = 0;
  virtual int ScrollBarWidth() const = 0;
  virtual void SetDroppedWidth(int width) = 0;
  // Invalidates the box's parent window, without erasing, when it has one.
  virtual void InvalidateParent() = 0;
};

}  // namespace tanzelot
