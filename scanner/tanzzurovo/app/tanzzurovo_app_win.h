#pragma once
// The set-up utility's application object: its start-up (common controls, Windows
// Sockets, the model, the resource library and the string table file, the titles) and
// the flow it then runs. A dialog program without a main window: InitInstance runs the
// flow through the dialogs' own loops and always answers FALSE, so the program ends.
#include <windows.h>

#include <string>

#include "common/framework/win_app.h"
#include "common/win/socket_startup.h"
#include "common/win/unique_handle.h"
#include "scanner/tanzzurovo/app/command_line.h"
#include "scanner/tanzzurovo/app/device_installer.h"
#include "scanner/tanzzurovo/app/model_environment_win.h"
#include "scanner/tanzzurovo/app/single_instance_win.h"

namespace tanzzurovo {

// The program's exit code, so that an installer can tell a failed run: 0, kStartupFailed,
// the device installation's failed step (2-10), or kInstalledDevicesUnknown.
namespace exitcode {
constexpr int kDone = 0;
// A start-up message was shown, or another instance is running.
constexpr int kStartupFailed = 1;
// "/mentenance": the installed devices could not be listed, so nothing was installed.
constexpr int kInstalledDevicesUnknown = 11;
}  // namespace exitcode

// Start-up messages; their caption is the program's name.
constexpr const char* kMissingFileMessage = "The necessary file could be missing or damaged.";
constexpr const char* kResourceLoadFailedMessage = "Failed to load resource module.";
// The program's own string resource shown when Windows Sockets cannot start.
constexpr UINT kIdsSocketsFailed = 101;

// Starts Windows Sockets for the program; the test build puts one in that fails.
using SocketStarter = bool (*)(tanz::SocketStartup& sockets);
void SetSocketStarterForTests(SocketStarter starter);

class CTanzZurOvoApp : public tanz::CWinApp {
 public:
  CTanzZurOvoApp() = default;
  ~CTanzZurOvoApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The flow of a start without options (by the data source): the IP address dialog.
  void RunIPSelectOnly();
  // The installer's flow: the device installation, then by the run mode the connection
  // choice, the USB message or the IP address dialog. Answers the installation's result.
  int RunSetup();
  // The IP address dialog; cancelled, the warning that the setting is unfinished.
  void RunNetworkSetting();

  // An item of the model table for this program's model, as a text (items 1-12).
  std::string ModelText(int item) const;
  // Item 0: the model's protocol set, -1 without a model.
  int ModelProtocolSet() const;

  int modelIndex() const { return modelIndex_; }
  int runMode() const { return runMode_; }
  const std::string& deviceName() const { return deviceName_; }
  const std::string& deviceTitle() const { return deviceTitle_; }
  const std::string& windowTitle() const { return windowTitle_; }
  // 0 USB, 1 network: the connection choice dialog's answer.
  int connectionChoice() const { return connectionChoice_; }
  void setConnectionChoice(int choice) { connectionChoice_ = choice; }

  // Start-up steps, also run on their own by tests that make an application object
  // without starting the program.
  void SetModel(int modelIndex) { modelIndex_ = modelIndex; }
  void SetOptions(const CommandLineOptions& options);
  // Loads folder\<resource library> and makes it the program's resource module; shows
  // the start-up message and answers false when it is missing or does not load.
  bool LoadResourceLibrary(const std::string& folder);
  // Loads folder\<string table file>; false after the message when it is missing or
  // cannot be read.
  bool LoadStringTableFile(const std::string& folder);
  // Device name, device title and window title from the string table.
  void MakeTitles();
  // When another instance runs: the second-instance message, and false.
  bool HoldSingleInstance();
  // The device installation the installer's flow uses; the system's unless a test sets
  // another (not owned).
  void SetDeviceInstaller(DeviceInstaller* installer) { installer_ = installer; }

 private:
  // The program's own name (file name without folder and extension), the caption of
  // its start-up messages.
  std::string ProgramName() const;
  void ShowStartupMessage(const char* text) const;
  // "/mentenance" installs only a device that is not there yet.
  int InstallDevice();
  void ShowUsbMessage() const;
  // The start-up up to the flow; false when the program is to end.
  bool StartUp();

  WindowsModelEnvironment environment_;
  tanz::SocketStartup sockets_;
  tanz::UniqueModule resourceModule_;
  SingleInstance singleInstance_;
  DeviceInstaller* installer_ = &SystemDeviceInstaller();
  int exitCode_ = exitcode::kDone;
  int connectionChoice_ = 0;
  int modelIndex_ = 0;
  int runMode_ = -1;
  bool quiet_ = false;
  bool maintenance_ = false;
  std::string deviceName_;
  std::string deviceTitle_;
  std::string windowTitle_;
};

}  // namespace tanzzurovo
