#pragma once
// Where the sheet's inputs and results live: the per-user key "SoftWare\ZEZUZ\" + prefix
// and the data folder, with names built from the library's own file name.
#include <windows.h>

#include <optional>
#include <string>

#include "fax/recipients/send_options_data.h"

namespace fax {

// The prefix of the library `module`; nullopt when its path cannot be read or its base
// name is too long to be a prefix (nothing may then be read or written).
std::optional<std::wstring> PrefixOfModule(HMODULE module);

std::wstring PcFaxKey(const std::wstring& prefix);

// The registry values and the two data files the sheet starts from.
StoredInputs ReadStoredInputs(const std::wstring& prefix);

// All of OK's results or none: REC.DAT is written beside its place first, then
// "CoverPagePout" and "CountPout" are written, and only then does the new REC.DAT take
// the old one's place. When anything fails, the values are put back and the old REC.DAT
// stays, so that the cover-sheet program never finds a count of one job beside the
// recipients of another. false on any failure.
bool WriteSavedOutputs(const std::wstring& prefix, const SavedOutputs& outputs);

}  // namespace fax
