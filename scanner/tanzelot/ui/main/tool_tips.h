#pragma once
// The tips of the main scan dialog's tool bar buttons.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/ui/combo/combo_item_list.h"

namespace tanzelot {

// The tip's string-table key; nullptr for a tool without a tip (the notification is
// then left unhandled). Zoom shows the undo text while the preview is zoomed.
const char* ToolTipKey(int toolId, bool zoomed);

// The tip: the key's text; mirror and colour reverse add " : " and the text of "STR_ON"
// or "STR_OFF" by "ImageMirror" or "AdjustColorReverse". Texts are used as they stand.
std::optional<std::string> ToolTipText(int toolId, bool zoomed, SettingsBackend& store,
                                       const ComboTextOfKey& textOfKey);

// The notification's own buffer holds 80 characters: the tip is cut to fit and always
// terminated. `size` 0 writes nothing.
void CopyToolTipText(std::string_view text, char* buffer, size_t size);

}  // namespace tanzelot
