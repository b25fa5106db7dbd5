#include "scanner/tanzelot/ui/combo/ds_combo_box_win.h"

namespace tanzelot {

template class CMyComboBoxT<CMyEdit>;

}  // namespace tanzelot
