/*
 * Produces the tool bars' tip texts: a tool's id selects a string key, the caller's lookup turns
 * it into text, and the mirror and reverse tools get their stored state appended. CopyToolTipText
 * then puts the result into a fixed buffer.
 */
#include "scanner/tanzelot/ui/main/tool_tips.h"

#include <algorithm>
#include <cstring>

#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {
namespace {

namespace tool {
constexpr int kZoom = 1001;
constexpr int kClear = 1002;
constexpr int kZoomUndo = 1004;
constexpr int kReverse = 1006;
constexpr int kMirror = 1007;
constexpr int kHelp = 1009;
constexpr int kAbout = 1010;
constexpr int kAutoCrop = 1011;
}  // namespace tool

}  // namespace

const char* ToolTipKey(int toolId, bool zoomed) {
  switch (toolId) {
    case tool::kZoom:
    case tool::kZoomUndo:
      // Zoom and its undo share a tip that follows the zoom state, whichever id asks.
      return zoomed ? "STR_BTN_PREV_ZOOM_UNDO" : "STR_BTN_PREV_ZOOM";
    case tool::kClear:
      return "STR_TOOL_CLEAR";
    case tool::kReverse:
      return "STR_TOOL_REVERSAL";
    case tool::kMirror:
      return "STR_TOOL_MIRROR";
    case tool::kHelp:
      return "STR_TOOL_HELP";
    case tool::kAbout:
      return "STR_UI_ABOUT";
    case tool::kAutoCrop:
      return "STR_TOOL_AUTOCROP";
    default:
      return nullptr;
  }
}

std::optional<std::string> ToolTipText(int toolId, bool zoomed, SettingsBackend& store,
                                       const ComboTextOfKey& textOfKey) {
  const char* key = ToolTipKey(toolId, zoomed);
  if (!key) return std::nullopt;
  std::string text = textOfKey(key);
  const char* state = toolId == tool::kMirror    ? "ImageMirror"
                      : toolId == tool::kReverse ? "AdjustColorReverse"
                                                 : nullptr;
  if (state) {
    text += " : ";
    // Only a stored 1 reads as on; the tip becomes the tool's text, " : " and the state's text.
    text += textOfKey(StoredSetting(store, state) == 1 ? "STR_ON" : "STR_OFF");
  }
  return text;
}

void CopyToolTipText(std::string_view text, char* buffer, size_t size) {
  if (size == 0) return;
  // One byte is kept for the terminator, so a buffer of 80 takes at most 79 characters; the test
  // above keeps size - 1 from wrapping at 0.
  const size_t length = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace tanzelot
