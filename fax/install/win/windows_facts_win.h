#pragma once
#include "fax/install/core/windows_kind.h"

namespace faxinstall {

// The running Windows' version and native processor architecture. GetNativeSystemInfo
// is looked up at run time: Windows 2000 lacks it (GetSystemInfo then answers).
WindowsFacts QueryWindowsFacts();

}  // namespace faxinstall
