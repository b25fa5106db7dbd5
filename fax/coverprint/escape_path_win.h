#pragma once
// The path the fax driver writes the cover page to: the user's temporary folder followed
// by "FAXCP.WM", in the ANSI code page the escape record carries.
#include <optional>
#include <string>

namespace fax {

// The path in ANSI; when the temporary folder's name has characters the code page lacks,
// the folder's short form (which the system keeps in ASCII). Nothing when neither names
// the folder exactly: the driver would write the page to a file nobody reads.
std::optional<std::string> EscapeOutputPath();

}  // namespace fax
