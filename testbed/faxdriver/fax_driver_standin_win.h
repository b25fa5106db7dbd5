#pragma once
// Plays the fax printer driver's user interface for tests: writes the registry values
// and data files the recipient library reads, lays the library down under its installed
// name (prefix + "REC.DLL") and calls GetReciverInfo.
#include <windows.h>

#include <string>
#include <vector>

#include "fax/recipients/records.h"

namespace testbed {

struct FaxDriverInputs {
  std::wstring prefix;
  fax::CoverPageSettings coverUi{};
  fax::CountRecord countInfo{};
  fax::DriverPathRecord driverPath{};
  std::vector<fax::AddressEntry> persons;
  std::vector<fax::GroupEntry> groups;
};

// "CoverPageUI", "CountInfo", "DriverPath" under HKCU\SoftWare\ZEZUZ\<prefix>, and
// <prefix>USER.DAT, <prefix>GROUP.DAT in the data folder. false on any failure.
bool WriteFaxDriverInputs(const FaxDriverInputs& inputs);

// Copies the built library into `folder` as <prefix>REC.DLL; the new path, or empty.
std::wstring InstallRecipientLibrary(const std::wstring& builtLibrary, const std::wstring& folder,
                                     const std::wstring& prefix);

using GetReciverInfoProc = INT_PTR(WINAPI*)();

}  // namespace testbed
