#pragma once
// The data source's owner-drawn combo box: the shared box with the data source's
// numeric edit inside (the set-up utility embeds its address edit instead).
#include "scanner/tanzelot/ui/combo/my_combo_box_win.h"
#include "scanner/tanzelot/ui/edit/my_edit_win.h"

namespace tanzelot {

using CMyComboBox = CMyComboBoxT<CMyEdit>;
extern template class CMyComboBoxT<CMyEdit>;

}  // namespace tanzelot
