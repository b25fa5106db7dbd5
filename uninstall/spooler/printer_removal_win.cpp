/*
 * Deletes the printers that are not marked as kept, foreign or already removed, and picks a new
 * default printer when the old one went. RemovePrinters walks the database's list: a connection
 * takes a single call, while a local printer is opened, emptied of jobs, stripped of its class key
 * and then deleted. Results go back into isRemoved and isDefault of the same records. Registry
 * keys of Windows 9x printers are only queued in the database's removeSet, whereas the other
 * registry deletions happen at once.
 */
#include "uninstall/spooler/printer_removal_win.h"

#include <winspool.h>

#include <vector>

#include "common/text/checked_format.h"
#include "common/win/message_box.h"
#include "common/win/unique_handle.h"
#include "uninstall/flow/prompts.h"
#include "uninstall/platform/refusal_log_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/removal_win/registry_removal_win.h"
#include "uninstall/rules/key_name.h"
#include "uninstall/spooler/winspool_spooler_win.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

using UniquePrinter = tanz::UniqueHandle<PrinterHandleTraits>;

// The most jobs that one enumeration asks for, and so the most that are cancelled per printer.
constexpr DWORD kMaxJobs = 100;

void CancelJobs(HANDLE printer) {
  DWORD needed = 0;
  DWORD count = 0;
  EnumJobsA(printer, 0, kMaxJobs, 1, nullptr, 0, &needed, &count);
  // The first call only asks for the size; an empty queue needs no bytes.
  if (needed == 0) return;
  std::vector<BYTE> buffer(needed);
  // Jobs that arrive between the two calls can make the buffer too small; the call then fails and
  // no job is touched.
  if (!EnumJobsA(printer, 0, kMaxJobs, 1, buffer.data(), needed, &needed, &count)) return;
  const auto* jobs = reinterpret_cast<const JOB_INFO_1A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    SetJobA(printer, jobs[i].JobId, 0, nullptr, JOB_CONTROL_CANCEL);
    SetJobA(printer, jobs[i].JobId, 0, nullptr, JOB_CONTROL_DELETE);
  }
}

// The printer's unique id names its class key below HKEY_CLASSES_ROOT, whose subkeys go
// one by one, each only without subkeys of its own, then the key. The id is a printer
// property like any other: it must be text naming one key, and one that the class rules
// let the maker own (a class of the system's file types or shell is never the printer's).
void DeleteUniqueIdClass(HANDLE printer, const std::string& printerName, const OsInfo& os, ClassUse& classes) {
  // One byte more than the 32 that are read, so that id[32] can hold a closing NUL whatever the
  // property contains.
  char id[33] = {};
  DWORD size = 0;
  DWORD type = 0;
  if (os.IsWin9x()) {
    const std::string key =
        "System\\CurrentControlSet\\control\\Print\\Printers\\" + printerName + "\\PrinterDriverData";
    size = 32;
    // Any type is accepted, unexpanded, so that the type test below can refuse and log what is not
    // plain text. An id that does not fit in 32 bytes makes the call fail and is passed over
    // without a log line.
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "UniqueID", RRF_RT_ANY | RRF_NOEXPAND, &type, id, &size) !=
        ERROR_SUCCESS) {
      return;
    }
  } else if (GetPrinterDataA(printer, const_cast<char*>("UniqueID"), &type, reinterpret_cast<BYTE*>(id), 32,
                             &size) != ERROR_SUCCESS) {
    return;
  }
  id[32] = '\0';
  const std::string what = "UniqueID of " + printerName;
  if (type != REG_SZ) {
    LogRefusal(what, RefusalName(Refusal::kNotText));
    return;
  }
  const std::string uniqueId = id;
  // The id is about to be used as a path below HKEY_CLASSES_ROOT, so this test has to come before
  // the decision and the deletion.
  if (!IsOneKeyName(uniqueId)) {
    LogRefusal(what + ": " + uniqueId, "not one key name");
    return;
  }
  const RegistryDecision decision =
      DecideRegistryDeletion(RegistryRoot::kClassesRoot, uniqueId, RegistryDeletion::kKey, classes);
  if (decision.refusal != Refusal::kNone) {
    LogRefusal("HKCR\\" + uniqueId, RefusalName(decision.refusal));
    return;
  }
  DeleteKeyAndBareSubkeys(HKEY_CLASSES_ROOT, uniqueId);
}

// The printer lists under these keys use the printer's name as the value name. A missing key or
// value is no error, as there is nothing to clear then.
void DeleteUserValue(const char* key, const std::string& name) {
  UniqueRegistryKey handle;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, handle.put()) == ERROR_SUCCESS) {
    RegDeleteValueA(handle.get(), name.c_str());
  }
}

}  // namespace

bool SetDefaultPrinter(const std::string& name, const OsInfo& os) {
  std::string printerName = name;
  if (printerName.empty()) {
    WinspoolSpooler spooler;
    const std::vector<SpoolerPrinter> printers = spooler.Printers();
    if (printers.empty()) return false;
    printerName = printers.front().name;
  }
  UniquePrinter handle;
  PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<char*>(printerName.c_str()), handle.put(), &defaults)) return false;
  bool done = false;
  DWORD needed = 0;
  // Called without a buffer to learn the size; needed stays 0 when the printer gives no answer.
  GetPrinterA(handle.get(), 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed != 0 && GetPrinterA(handle.get(), 2, buffer.data(), needed, &needed)) {
    auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
    info->Attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    // A null descriptor tells SetPrinterA to leave the printer's security as it is.
    info->pSecurityDescriptor = nullptr;
    SetPrinterA(handle.get(), 2, buffer.data(), 0);
    done = true;
    if (!os.IsWin9x()) {
      // The entry has the form name,driver,port, for example "P1,winspool,LPT1:".
      const std::string device = printerName + ",winspool," + (info->pPortName != nullptr ? info->pPortName : "");
      WriteProfileStringA("windows", "device", device.c_str());
    }
  }
  DWORD_PTR ignored = 0;
  // Tells running programs that the setting changed. The limit of 1000 ms keeps a window that does
  // not respond from blocking the removal.
  SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, 0, SMTO_NORMAL, 1000, &ignored);
  return done;
}

void RemovePrinters(UninstallDatabase& database, ResourceStrings& strings, HWND owner) {
  const OsInfo& os = database.osInfo;
  WindowsClassUse classes;
  std::string candidate;
  bool defaultRemoved = false;
  for (InstalledPrinter& printer : database.printers) {
    if (printer.keep || printer.isForeign || printer.isRemoved) {
      candidate = printer.name;
      continue;
    }
    // A server name marks a connection, which is dropped for the user without opening the printer;
    // the clean-up further down is for local printers.
    if (!printer.server.empty()) {
      if (DeletePrinterConnectionA(const_cast<char*>(printer.name.c_str()))) {
        printer.isRemoved = 1;
        if (printer.isDefault) defaultRemoved = true;
      }
      continue;
    }
    UniquePrinter handle;
    PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(const_cast<char*>(printer.name.c_str()), handle.put(), &defaults)) {
      printer.isRemoved = 1;
    } else {
      // Jobs go first because Windows keeps a printer with waiting jobs in a pending state instead
      // of deleting it at once.
      CancelJobs(handle.get());
      // The id is read through the open handle, so this has to happen while the printer still
      // exists.
      DeleteUniqueIdClass(handle.get(), printer.name, os, classes);
      if (DeletePrinter(handle.get())) {
        printer.isRemoved = 1;
        if (printer.isDefault) defaultRemoved = true;
      }
      // DeletePrinter does not close the handle, so it is given up here, before the registry
      // clean-up.
      handle.reset();
    }
    if (os.IsNT()) {
      DeleteUserValue("Printers\\DevModes2", printer.name);
      DeleteUserValue("Printers\\Settings", printer.name);
      DeleteUserValue("Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices", printer.name);
      DeleteUserValue("Software\\Microsoft\\Windows NT\\CurrentVersion\\PrinterPorts", printer.name);
    }
    if (os.IsWin9x()) {
      const std::string key = "System\\CurrentControlSet\\control\\Print\\Printers\\" + printer.name;
      // Nothing is deleted at this point: the subkey is queued first, then the printer's key that
      // contains it.
      database.removeSet.AddRegistryKeyEntry("HKLM", key + "\\PrinterDriverData", "", false);
      database.removeSet.AddRegistryKeyEntry("HKLM", key, "", false);
    }
    // The name becomes part of a key path, so only a name that stands for a single key may be
    // used.
    if (IsOneKeyName(printer.name)) {
      RegDeleteKeyA(HKEY_CURRENT_USER, ("SOFTWARE\\NORVEL TASCOMI\\" + printer.name).c_str());
    }
  }
  if (!defaultRemoved) return;
  const std::string caption = strings.Load(text::kCaption);
  if (candidate.empty()) {
    const std::string message = strings.Load(text::kNoPrinterLeft);
    tanz::ShowMessageBox(owner, message.c_str(), caption.c_str(), MB_OK);
    return;
  }
  if (SetDefaultPrinter(candidate, os)) {
    // Brought in line with the system only after a successful switch: the candidate's record gets
    // 1, the others 0.
    for (InstalledPrinter& printer : database.printers) printer.isDefault = printer.name == candidate ? 1 : 0;
  }
  const std::string message = tanz::FormatChecked(strings.Load(text::kNewDefaultPrinter), {candidate});
  tanz::ShowMessageBox(owner, message.c_str(), caption.c_str(), MB_OK);
}

}  // namespace uninstall
