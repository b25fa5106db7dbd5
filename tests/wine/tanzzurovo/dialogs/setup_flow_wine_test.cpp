// The installer's start of the utility: the device installation (a recording fake),
// then by the options the connection choice, the USB message or the IP address dialog,
// worked as a user would; the boxes are recorded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzelot/engine/winshared/named_mutex.h"
#include "scanner/tanzzurovo/app/command_line.h"
#include "scanner/tanzzurovo/app/device_installer.h"
#include "scanner/tanzzurovo/app/model_info.h"
#include "scanner/tanzzurovo/app/single_instance_win.h"
#include "scanner/tanzzurovo/dialog_ids.h"
#include "tests/wine/tanzzurovo/dialogs/utility_dialog_fixture.h"

namespace tanzzurovo_test {
namespace {

using namespace tanzzurovo;
using testbed::UiDriver;
using testbed::UiThreadWatch;

// Answers both calls with fixed numbers and logs their arguments, so a test can tell which steps
// the flow took, how often and with what, without touching the system's devices.
class RecordingInstaller : public DeviceInstaller {
 public:
  RecordingInstaller(int found, int installed) : found_(found), installed_(installed) {}
  int FindInstalledDevice(const char* description) override {
    findCalls.push_back(description);
    return found_;
  }
  int InstallNetworkScanner(const char* infPath, const char* hardwareId) override {
    // Both arguments go into one string, split by a bar, so a single comparison checks the pair;
    // ByTheOptions builds its expected text in the same form.
    installCalls.push_back(std::string(infPath) + "|" + hardwareId);
    return installed_;
  }
  std::vector<std::string> findCalls;
  std::vector<std::string> installCalls;

 private:
  int found_;
  int installed_;
};

// What the user does in the connection dialog.
enum class Choice { kNotShown, kUsb, kNetwork, kEscape };
// The single message box a row expects: kUsb is the information box asking for the cable,
// kUnfinished the warning about the network setting.
enum class Box { kNone, kUsb, kUnfinished };

// One run of the flow: the options, the fake's answers and the user's choice go in, and the
// remaining fields say what must be seen afterwards.
struct FlowCase {
  const char* name;
  CommandLineOptions options;
  int found;      // the fake's answer to FindInstalledDevice
  int installed;  // and to InstallNetworkScanner
  Choice choice;
  bool ipDialog;  // the IP address dialog opens (and is cancelled)
  bool looksForDevice;
  bool installs;
  Box box;
  int result;
};

// The defaults keep the rows short: Options(1) is neither quiet nor a maintenance run, and
// Options(0, false, true) is maintenance only.
CommandLineOptions Options(int mode, bool quiet = false, bool maintenance = false) {
  CommandLineOptions options;
  options.runMode = mode;
  options.quiet = quiet;
  options.maintenance = maintenance;
  return options;
}

// Only the maintenance rows look for the device, so "found" has no effect in the others. There, 0
// skips the installation, 5 lets it run, and 2 ends the flow with kInstalledDevicesUnknown. In
// "network, installation failed" the 7 comes back as the result although the address dialog still
// opens; in "network, maintenance, device present" the 9 is never returned, because nothing is
// installed.
const FlowCase kFlows[] = {
    {"choice network, address cancelled", Options(0), 5, 0, Choice::kNetwork, true, false, true, Box::kUnfinished, 0},
    {"choice USB", Options(0), 5, 0, Choice::kUsb, false, false, true, Box::kUsb, 0},
    {"choice USB, quiet", Options(0, true), 5, 0, Choice::kUsb, false, false, true, Box::kNone, 0},
    {"choice USB, maintenance, device present", Options(0, false, true), 0, 0, Choice::kUsb, false, true, false,
     Box::kNone, 0},
    {"connection dialog escaped", Options(0), 5, 0, Choice::kEscape, false, false, true, Box::kNone, 0},
    {"usb", Options(1), 5, 0, Choice::kNotShown, false, false, true, Box::kUsb, 0},
    {"usb, quiet", Options(1, true), 5, 0, Choice::kNotShown, false, false, true, Box::kNone, 0},
    {"usb, maintenance, device absent", Options(1, false, true), 5, 0, Choice::kNotShown, false, true, true, Box::kNone,
     0},
    {"usb, maintenance, devices cannot be listed", Options(1, false, true), 2, 0, Choice::kNotShown, false, true, false,
     Box::kNone, exitcode::kInstalledDevicesUnknown},
    {"network, installation failed", Options(2), 5, 7, Choice::kNotShown, true, false, true, Box::kUnfinished, 7},
    {"network, maintenance, device present", Options(2, false, true), 0, 9, Choice::kNotShown, true, true, false,
     Box::kUnfinished, 0},
    {"network, quiet still warns", Options(2, true), 5, 0, Choice::kNotShown, true, false, true, Box::kUnfinished, 0},
};

class SetupFlow : public UtilityDialogTest {
 protected:
  // The app object is shared by the whole test process, while the fakes are locals of the test
  // body. The system's installer and default options are put back so that later tests don't meet a
  // pointer to a destroyed fake.
  void TearDown() override {
    TheTestApp().SetDeviceInstaller(&SystemDeviceInstaller());
    TheTestApp().SetOptions(CommandLineOptions{});
    UtilityDialogTest::TearDown();
  }

  // Runs the flow while a user works each dialog it opens, in order.
  int RunSetupAsUser(const FlowCase& c, std::vector<std::string>* dialogsSeen) {
    UiThreadWatch watch;
    // RunSetup blocks its caller while a dialog is open, so the user has to act from a second
    // thread, started beforehand. A failed ASSERT in here leaves only this lambda, not the test.
    std::thread user([&] {
      if (c.choice != Choice::kNotShown) {
        HWND window = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
        ASSERT_NE(window, nullptr) << "the connection dialog did not open";
        // Noted in the order of opening. The caller reads the list only after the join, which is
        // why it needs no lock.
        dialogsSeen->push_back("connection");
        UiDriver choice(window, &watch);
        if (c.choice == Choice::kEscape) {
          choice.SendKey(kIdRadioUsb, VK_ESCAPE);
        } else {
          // Only kUsb and kNetwork get here, so whatever is not the network is the USB button.
          choice.Click(c.choice == Choice::kNetwork ? kIdRadioNetwork : kIdRadioUsb);
          choice.Click(kIdOk);
        }
      }
      if (c.ipDialog) {
        HWND window = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
        ASSERT_NE(window, nullptr) << "the IP address dialog did not open";
        dialogsSeen->push_back("address");
        UiDriver address(window, &watch);
        address.Click(kIdCancel);
      }
    });
    const int result = TheTestApp().RunSetup();
    // The thread uses this function's locals by reference and must have ended before they go out
    // of scope.
    user.join();
    return result;
  }
};

// All rows run in one test against the same app object, so each pass of the loop first resets what
// the previous row may have left behind.
TEST_F(SetupFlow, ByTheOptions) {
  CTanzZurOvoApp& app = TheTestApp();
  const std::string deviceName = app.deviceName();
  const std::string description = app.ModelText(modelitem::kDeviceDescription);
  const std::string install = app.ModelText(modelitem::kInfFile) + "|" + app.ModelText(modelitem::kHardwareId);
  const std::string usbText = "Connect the " + deviceName + " to this computer with a USB cable and switch it on.";
  // The expected sentence above is written out with the device name in place of %s. Checking the
  // table's text first makes a changed string table fail here, and not as a puzzling mismatch in a
  // USB row.
  ASSERT_EQ(StringOfKey("STR_DEVICE_CONNECT"), "Connect the %s to this computer with a USB cable and switch it on.");
  for (const FlowCase& c : kFlows) {
    SCOPED_TRACE(c.name);
    // SetUp clears the recorder only once per test; without this, a row would also count the boxes
    // of the rows before it.
    BoxRecorder::Instance().Clear();
    RecordingInstaller installer(c.found, c.installed);
    app.SetDeviceInstaller(&installer);
    app.SetOptions(c.options);
    // A connection chosen in an earlier row would otherwise still be set when this one starts.
    app.setConnectionChoice(0);
    std::vector<std::string> dialogs;
    EXPECT_EQ(RunSetupAsUser(c, &dialogs), c.result);

    std::vector<std::string> expectedDialogs;
    if (c.choice != Choice::kNotShown) expectedDialogs.push_back("connection");
    if (c.ipDialog) expectedDialogs.push_back("address");
    EXPECT_EQ(dialogs, expectedDialogs);
    // Comparing whole lists also catches a repeated call: one expected search means exactly one
    // entry, with the model's description as its argument.
    EXPECT_EQ(installer.findCalls, c.looksForDevice ? std::vector<std::string>{description} : std::vector<std::string>{});
    EXPECT_EQ(installer.installCalls, c.installs ? std::vector<std::string>{install} : std::vector<std::string>{});

    const std::vector<RecordedBox> boxes = BoxRecorder::Instance().Boxes();
    if (c.box == Box::kNone) {
      // The streamed text is evaluated only when the expectation fails, that is, when there is a
      // first box to read.
      EXPECT_TRUE(boxes.empty()) << boxes.front().text;
      continue;
    }
    // Has to be an ASSERT, since the lines below index the first box; a failure ends the test and
    // skips the remaining rows.
    ASSERT_EQ(boxes.size(), 1u);
    // The flow shows its boxes without a parent window and under the device title, unlike the
    // boxes of the IP address dialog, which have an owner and the window title.
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].caption, app.deviceTitle());
    if (c.box == Box::kUsb) {
      EXPECT_EQ(boxes[0].text, usbText);
      EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_TOPMOST | MB_ICONINFORMATION));
    } else {
      EXPECT_EQ(boxes[0].text, StringOfKey("STR_M_UNFINISH_NETSETTING"));
      EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_TOPMOST | MB_ICONWARNING));
    }
  }
}

// Of two instances one runs, also when only the global mutex (another session's
// instance) is held; a refused or ended instance leaves nothing that blocks the next.
TEST(SingleInstance, OneOfTwoRuns) {
  {
    // Both objects live on one thread, and Windows lets a thread that owns a mutex wait for it
    // again, so the refusal expected here cannot rest on a wait alone.
    SingleInstance first;
    ASSERT_TRUE(first.Acquire());
    SingleInstance second;
    EXPECT_FALSE(second.Acquire()) << "beside a running instance";
  }
  {
    // Holding just the global name stands in for an instance in another session, as no local mutex
    // exists at this point.
    HANDLE otherSession = nullptr;
    ASSERT_TRUE(tanz::CreateNamedMutex(kGlobalMutexName, &otherSession));
    SingleInstance refused;
    EXPECT_FALSE(refused.Acquire()) << "beside another session's instance";
    tanz::ReleaseNamedMutex(&otherSession);
    // The same object tries again once the global mutex is free.
    EXPECT_TRUE(refused.Acquire()) << "its own local mutex was kept after the refusal";
  }
  // Runs after both blocks have closed, so every earlier holder is already destroyed.
  SingleInstance alone;
  EXPECT_TRUE(alone.Acquire()) << "an ended instance left a mutex";
}

}  // namespace
}  // namespace tanzzurovo_test
