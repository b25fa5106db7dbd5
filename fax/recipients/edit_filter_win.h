#pragma once
// An edit's text run through an input filter on each change.
#include <windows.h>

#include "fax/recipients/input_filters.h"

namespace fax {

// Removes the first character the filter drops and puts the caret there; true when
// the text was clean.
bool FilterEdit(HWND edit, InputFilter filter);

}  // namespace fax
