// Reads a dialog template resource (DLGTEMPLATE or DLGTEMPLATEEX with their
// items) into plain values, so tests can check the ids, classes, styles and
// places of its controls without creating windows. No <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testbed {

struct DialogItem {
  int32_t id = 0;  // -1 for the "no id" of labels and icons
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string windowClass;  // lower case; predefined atoms by name ("button", ...)
};

struct DialogTemplate {
  bool extended = false;  // DLGTEMPLATEEX
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;  // ASCII only; other characters become '?'
  std::vector<DialogItem> items;

  const DialogItem* Find(int32_t id) const {
    for (const DialogItem& item : items)
      if (item.id == id) return &item;
    return nullptr;
  }
};

namespace dialog_template_detail {

class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }

  uint16_t Word() {
    if (!Need(2)) return 0;
    uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }

  uint32_t Dword() {
    uint32_t lo = Word();
    uint32_t hi = Word();
    return lo | (hi << 16);
  }

  void Skip(size_t n) {
    if (Need(n)) pos_ += n;
  }

  // Items start on 32-bit boundaries, counted from the start of the template.
  void AlignDword() { Skip((4 - pos_ % 4) % 4); }

  // Zero-terminated UTF-16 text, kept as ASCII.
  std::string Text() {
    std::string s;
    for (uint16_t c = Word(); ok_ && c != 0; c = Word())
      s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return s;
  }

  // A name or an ordinal: 0 (none), 0xFFFF followed by a number, or a text.
  std::string NameOrOrdinal(uint16_t* ordinal) {
    *ordinal = 0;
    uint16_t first = Word();
    if (!ok_ || first == 0) return {};
    if (first == 0xFFFF) {
      *ordinal = Word();
      return {};
    }
    pos_ -= 2;
    return Text();
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || size_ - pos_ < n) ok_ = false;
    return ok_;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

inline std::string PredefinedClass(uint16_t atom) {
  switch (atom) {
    case 0x80: return "button";
    case 0x81: return "edit";
    case 0x82: return "static";
    case 0x83: return "listbox";
    case 0x84: return "scrollbar";
    case 0x85: return "combobox";
    default: return "#" + std::to_string(atom);
  }
}

constexpr uint32_t kDsSetFont = 0x40;  // also part of DS_SHELLFONT

}  // namespace dialog_template_detail

// std::nullopt when the data ends before the template does.
inline std::optional<DialogTemplate> ReadDialogTemplate(const void* data, size_t size) {
  using namespace dialog_template_detail;
  Cursor in(static_cast<const uint8_t*>(data), size);
  DialogTemplate dlg;

  uint16_t version = in.Word();
  uint16_t signature = in.Word();
  dlg.extended = in.ok() && version == 1 && signature == 0xFFFF;
  if (dlg.extended) {
    in.Dword();  // help id
    dlg.exStyle = in.Dword();
    dlg.style = in.Dword();
  } else {
    dlg.style = static_cast<uint32_t>(version) | (static_cast<uint32_t>(signature) << 16);
    dlg.exStyle = in.Dword();
  }
  uint16_t count = in.Word();
  dlg.x = static_cast<int16_t>(in.Word());
  dlg.y = static_cast<int16_t>(in.Word());
  dlg.cx = static_cast<int16_t>(in.Word());
  dlg.cy = static_cast<int16_t>(in.Word());
  uint16_t ordinal = 0;
  in.NameOrOrdinal(&ordinal);  // menu
  in.NameOrOrdinal(&ordinal);  // window class
  dlg.caption = in.Text();
  if ((dlg.style & kDsSetFont) != 0) {
    in.Word();  // point size
    if (dlg.extended) {
      in.Word();  // weight
      in.Skip(2);  // italic, character set
    }
    in.Text();  // typeface
  }

  for (uint16_t i = 0; i < count && in.ok(); ++i) {
    in.AlignDword();
    DialogItem item;
    if (dlg.extended) {
      in.Dword();  // help id
      item.exStyle = in.Dword();
      item.style = in.Dword();
    } else {
      item.style = in.Dword();
      item.exStyle = in.Dword();
    }
    item.x = static_cast<int16_t>(in.Word());
    item.y = static_cast<int16_t>(in.Word());
    item.cx = static_cast<int16_t>(in.Word());
    item.cy = static_cast<int16_t>(in.Word());
    item.id = dlg.extended ? static_cast<int32_t>(in.Dword())
                           : static_cast<int16_t>(in.Word());
    std::string name = in.NameOrOrdinal(&ordinal);
    item.windowClass = ordinal != 0 ? PredefinedClass(ordinal) : Lower(name);
    in.NameOrOrdinal(&ordinal);  // title or resource ordinal
    uint16_t extra = in.Word();  // creation data that follows
    in.Skip(extra);
    if (in.ok()) dlg.items.push_back(item);
  }
  if (!in.ok()) return std::nullopt;
  return dlg;
}

}  // namespace testbed
