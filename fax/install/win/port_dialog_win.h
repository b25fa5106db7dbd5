#pragma once
// Dialog 102: an existing port or a new Standard TCP/IP port, and whether the fax
// printer becomes the default printer.
#include "fax/install/win/install_request_win.h"

namespace faxinstall {

// OK stores the port name and the set-as-default tick in the request.
DialogAnswer AskPort(InstallRequest& request);

}  // namespace faxinstall
