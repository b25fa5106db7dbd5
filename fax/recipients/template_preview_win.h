#pragma once
// The chosen template style drawn into the cover-sheet preview's paper outline: read from
// the driver folder + prefix + "CP.INI", drawn on the process's template canvas at one
// pixel per layout unit and shrunk into the outline.
#include <windows.h>

#include "fax/coverprint/paper_fit.h"
#include "fax/recipients/send_options_context_win.h"

namespace fax {

void DrawTemplatePreview(HDC preview, SendOptionsContext* context, SheetKind kind);

}  // namespace fax
