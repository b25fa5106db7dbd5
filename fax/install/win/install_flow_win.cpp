/*
 * Carries out the install and the uninstall from the parameter text to the exit code. Both fill
 * one PrinterSetupRecord from the INI values and a SetupRequest, then pass it to functions of the
 * setup library. Installing first collects the user's answers, and afterwards may run the helper
 * program, re-enumerate devices and wait for the USB printer. Uninstalling asks nothing and
 * finishes by deleting temporary files.
 */
#include "fax/install/win/install_flow_win.h"

#include <windows.h>

#include "fax/install/core/parameter_text.h"
#include "fax/install/core/printer_setup_record.h"
#include "fax/install/core/source_folder.h"
#include "fax/install/core/tmp_dep_files.h"
#include "fax/install/win/connection_dialog_win.h"
#include "fax/install/win/driver_files_win.h"
#include "fax/install/win/helper_module_win.h"
#include "fax/install/win/helper_program_win.h"
#include "fax/install/win/install_request_win.h"
#include "fax/install/win/install_seams.h"
#include "fax/install/win/port_dialog_win.h"
#include "fax/install/win/setup_library_win.h"
#include "fax/install/win/usb_wait_dialog_win.h"
#include "fax/install/win/windows_facts_win.h"

namespace faxinstall {

namespace {

constexpr int kInstallFailed = 0;
constexpr int kInstalledNoUsbWait = 2;

bool OnWindows64() { return ClassifyWindows(QueryWindowsFacts()) == WindowsKind::k64Bit; }

// The program folder is made before the record names it.
void FillRecord(PrinterSetupRecord& record, const std::string& sourceFolder, bool windows64,
                const InstallRequest& answers = InstallRequest()) {
  // The uninstall comes through here too, with default answers (connection 0, no port name), so it
  // also creates the program folder when that is missing.
  SetupRequest request;
  request.programFolder = MakeProgramFolder();
  request.portName = answers.portName;
  request.connection = answers.connection;
  request.setAsDefault = answers.setAsDefault;
  request.windows64 = windows64;
  FillPrinterSetupRecord(record, ReadSetupIni(sourceFolder), request);
}

// The connection, and for the network the port: false when the user cancelled.
bool AskUser(Connection asked, InstallRequest& request) {
  // A preset USB connection shows no dialog and a preset network one only the port dialog; kAsk
  // shows the connection dialog, then the port dialog unless the answer was 0.
  switch (asked) {
    case Connection::kUsb:
      request.connection = 0;
      return true;
    case Connection::kNetwork:
      request.connection = 1;
      break;
    case Connection::kAsk:
      if (AskConnection(request) != DialogAnswer::kOk) return false;
      if (request.connection == 0) return true;
      break;
  }
  return AskPort(request) == DialogAnswer::kOk;
}

// Results are ignored; a node the locate left unset is never used.
void ReenumerateDevices() {
  const ConfigManagerCalls& calls = CurrentConfigManager();
  DWORD root = 0;
  if (calls.locateRoot(&root)) calls.reenumerate(root);
}

}  // namespace

int InstallFaxPrinter(HWND owner, const char* parameters) {
  const InstallParameters params = ParseInstallParameters(parameters);
  if (params.sourceFolder.empty()) return -1;
  InstallRequest request;
  request.module = HelperModule();
  request.owner = owner;
  // Cancelling ends here, before any folder is made or file copied.
  if (!AskUser(params.connection, request)) return -1;

  const bool windows64 = OnWindows64();
  PrinterSetupRecord record;
  FillRecord(record, params.sourceFolder, windows64, request);
  CopyDriverFiles(params.sourceFolder, FieldText(record.ProgramFolder, sizeof record.ProgramFolder));

  // Starts as failure because Call leaves it untouched when the library or function is missing;
  // that case then ends in -1 like an answer of 0.
  int installed = kInstallFailed;
  {
    // The inner scope unloads the library before the helper program starts.
    const SetupLibrary library(params.sourceFolder);
    library.Call("InstallPrinter", record, &installed);
  }
  // Runs before the result is checked, so a failed install reaches it as well.
  if (windows64) {
    RunHelperProgram(params.sourceFolder, FieldText(record.IDS_USBString, sizeof record.IDS_USBString));
  }
  if (installed == kInstallFailed) return -1;
  if (request.connection == 1) return 0;

  ReenumerateDevices();
  // An answer of 2 means installed, but without the wait: the export returns 0 at once, as it does
  // with skipUsbWait.
  if (installed == kInstalledNoUsbWait || params.skipUsbWait) return 0;
  return WaitForUsbPrinter(request) == UsbWaitEnd::kEnded ? -2 : 0;
}

int UninstallFaxPrinter(const char* parameters) {
  const std::string sourceFolder = ParseUninstallSourceFolder(parameters);
  if (sourceFolder.empty()) return 0;

  PrinterSetupRecord record;
  FillRecord(record, sourceFolder, OnWindows64());
  {
    const SetupLibrary library(sourceFolder);
    int installed = 0;
    // Uninstalls only on an answer of exactly 1; without the library the call returns false and
    // only the file clean-up below remains.
    if (library.Call("CheckPrinterInstalled", record, &installed) && installed == 1) {
      int ignored = 0;
      library.Call("UninstallPrinter", record, &ignored);
    }
  }
  for (const std::string& name : DeletableTempNames(FieldText(record.TmpDepFiles, sizeof record.TmpDepFiles))) {
    const std::string path = JoinPath(sourceFolder, name);
    if (!path.empty()) DeleteFileA(path.c_str());
  }
  return 0;
}

}  // namespace faxinstall
