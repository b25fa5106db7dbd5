/*
 * Sends operation triplets to the DSM_Entry function of TWAIN_32.DLL and remembers what is open.
 * Load has to come first because it sets entry_, and OpenManager has to come before OpenSource.
 * The open and close methods go through Call, which adds the condition code when a triplet fails.
 * managerOpen_ and openSources_ record what succeeded, and the destructor uses them to close what
 * the caller left open.
 */
#include "testbed/twainhost/source_manager.h"

#include <algorithm>
#include <cstdio>

namespace tanzhost {
namespace {

// N is deduced from the array, so text too long for a field is cut to N - 1 characters and still
// terminated.
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

}  // namespace

SourceManager::SourceManager() {
  application_.Version.MajorNum = 1;
  application_.Version.MinorNum = 0;
  application_.Version.Language = twain::TWLG_USA;
  application_.Version.Country = twain::TWCY_USA;
  CopyField(application_.Version.Info, "tanzhost 1.0");
  application_.ProtocolMajor = 1;
  application_.ProtocolMinor = 9;
  application_.SupportedGroups = twain::DG_CONTROL | twain::DG_IMAGE;
  CopyField(application_.Manufacturer, "Tanz Testbed");
  CopyField(application_.ProductFamily, "Test host");
  CopyField(application_.ProductName, "tanzhost");
}

SourceManager::~SourceManager() {
  // Close in reverse order of opening, as a manager by the book expects.
  while (!openSources_.empty()) {
    // A copy, because CloseSource erases the list entry while it still reads the Id through this
    // pointer.
    twain::TW_IDENTITY source = openSources_.back();
    CloseSource(&source);
  }
  if (managerOpen_) CloseManager();
}

bool SourceManager::Load(std::string* error) {
  library_.reset(LoadLibraryA("TWAIN_32.DLL"));
  if (!library_) {
    *error = "cannot load TWAIN_32.DLL (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  entry_ = reinterpret_cast<twain::DSMENTRYPROC>(
      reinterpret_cast<void*>(GetProcAddress(library_.get(), "DSM_Entry")));
  if (!entry_) {
    *error = "TWAIN_32.DLL has no DSM_Entry";
    return false;
  }
  return window_.Create(error);
}

CallResult SourceManager::Call(twain::TW_IDENTITY* dest, twain::TW_UINT32 dg, twain::TW_UINT16 dat,
                               twain::TW_UINT16 msg, twain::TW_MEMREF data) {
  CallResult result;
  result.dg = dg;
  result.dat = dat;
  result.msg = msg;
  // entry_ is null until Load has found DSM_Entry; the result then says that no condition code
  // could be read.
  if (!entry_) {
    result.ccState = ConditionState::kStatusFailed;
    return result;
  }
  result.rc = entry_(&application_, dest, dg, dat, msg, data);
  // The status query calls entry_ directly instead of Call, so a failing query cannot trigger
  // another one. It follows at once because the condition code belongs to the last operation.
  if (result.rc == twain::TWRC_FAILURE || result.rc == twain::TWRC_CHECKSTATUS) {
    twain::TW_STATUS status{};
    twain::TW_UINT16 statusRc =
        entry_(&application_, dest, twain::DG_CONTROL, twain::DAT_STATUS, twain::MSG_GET, &status);
    if (statusRc == twain::TWRC_SUCCESS) {
      result.ccState = ConditionState::kKnown;
      result.cc = status.ConditionCode;
    } else {
      result.ccState = ConditionState::kStatusFailed;
    }
  }
  return result;
}

CallResult SourceManager::OpenManager() {
  parent_ = window_.handle();
  CallResult result =
      Call(nullptr, twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_OPENDSM, &parent_);
  managerOpen_ = result.succeeded();
  return result;
}

CallResult SourceManager::CloseManager() {
  CallResult result =
      Call(nullptr, twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_CLOSEDSM, &parent_);
  // A manager that refuses to close cannot be asked again; forget it either way.
  managerOpen_ = false;
  openSources_.clear();
  return result;
}

CallResult SourceManager::OpenSource(twain::TW_IDENTITY* source) {
  CallResult result =
      Call(nullptr, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_OPENDS, source);
  // Stored after the call, so that the copy holds the Id the manager assigned, which CloseSource
  // matches on.
  if (result.succeeded()) openSources_.push_back(*source);
  return result;
}

CallResult SourceManager::CloseSource(twain::TW_IDENTITY* source) {
  CallResult result =
      Call(nullptr, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_CLOSEDS, source);
  // Dropped whatever the manager answered, so that the destructor does not try a refused close
  // again.
  openSources_.erase(
      std::remove_if(openSources_.begin(), openSources_.end(),
                     [&](const twain::TW_IDENTITY& open) { return open.Id == source->Id; }),
      openSources_.end());
  return result;
}

}  // namespace tanzhost
