#pragma once
// Dialog 101: USB or TCP/IP.
#include "fax/install/win/install_request_win.h"

namespace faxinstall {

// OK stores the connection in the request (1 when TCP/IP was chosen, else 0).
DialogAnswer AskConnection(InstallRequest& request);

}  // namespace faxinstall
