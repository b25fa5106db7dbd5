#pragma once
// The preview of the cover-sheet page: the paper fitted into control 3001, drawn with
// the library's sheet picture, the folded page of a chosen style and the logo. The paper
// outline and the logo rectangle it draws are stored in the working settings.
#include <windows.h>

#include "fax/recipients/send_options_context_win.h"

namespace fax {

void PaintCoverPreview(HWND page, HDC dc, SendOptionsContext* context);

}  // namespace fax
