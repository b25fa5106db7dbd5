// The device installer with Wine's real Setup API and a test INF: one device with a
// driver, found again by its description; no second device on a repeated install; no
// device left without a driver; a code of its own for each failing step; nothing
// created for a missing INF or a path or id too long for its field.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzzurovo/install/network_scanner_installer_win.h"
#include "testbed/imagedevices/image_devices.h"
#include "tests/wine/tanzzurovo/install/installer_fixture.h"
#include "tests/wine/tanzzurovo/install/recording_setup_api.h"

namespace tanzzurovo::test {
namespace {

namespace ir = installresult;

using InstallNetworkScannerTest = InstallerFixture;

TEST_F(InstallNetworkScannerTest, InstallsOneDeviceWithDriverThatIsFoundByItsDescriptionInAnyCase) {
  const std::string inf = WriteInf("scanner.inf");

  EXPECT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), ir::kInstalled);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 1);
  EXPECT_EQ(testbed::CountDevicesWithDriver(hardwareId_), 1);
  EXPECT_EQ(FindInstalledDevice(UpperCase(description_).c_str()), findresult::kPresent);
  EXPECT_EQ(FindInstalledDevice(LowerCase(description_).c_str()), findresult::kPresent);
}

TEST_F(InstallNetworkScannerTest, RepeatedInstallKeepsOneDeviceWithItsDriver) {
  const std::string inf = WriteInf("scanner.inf");
  ASSERT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), ir::kInstalled);

  // The id in another letter case is the same device's.
  EXPECT_EQ(InstallNetworkScanner(inf.c_str(), LowerCase(hardwareId_).c_str()), ir::kInstalled);
  EXPECT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), ir::kInstalled);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 1);
  EXPECT_EQ(testbed::CountDevicesWithDriver(hardwareId_), 1);
  EXPECT_EQ(testbed::CountImageClassDevices(), imageDevicesBefore_ + 1);
}

TEST_F(InstallNetworkScannerTest, DeviceLeftWithoutDriverByAnEarlierRunGetsTheDriverInsteadOfASecondDevice) {
  ASSERT_EQ(RegisterDeviceWithoutDriver(), "");
  ASSERT_EQ(testbed::CountDevicesWithDriver(hardwareId_), 0);
  const std::string inf = WriteInf("scanner.inf");

  EXPECT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), ir::kInstalled);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 1);
  EXPECT_EQ(testbed::CountDevicesWithDriver(hardwareId_), 1);
}

TEST_F(InstallNetworkScannerTest, MissingInfCreatesNothing) {
  const std::string inf = FolderPath() + "\\missing.inf";
  RecordingSetupApi api;

  EXPECT_EQ(InstallNetworkScanner(api, inf.c_str(), hardwareId_.c_str()), ir::kMissingInf);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 0);
  EXPECT_EQ(testbed::CountImageClassDevices(), imageDevicesBefore_);
  EXPECT_EQ(api.DriverUpdates(), 0);
}

// Wine's driver update answers TRUE for an INF without the id and installs nothing.
TEST_F(InstallNetworkScannerTest, InfWithoutTheHardwareIdLeavesNoDevice) {
  const std::string inf = WriteInf("other.inf", InfKind::kWithoutHardwareId);

  EXPECT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), ir::kNoDriverInstalled);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 0);
  EXPECT_EQ(testbed::CountImageClassDevices(), imageDevicesBefore_);
}

TEST_F(InstallNetworkScannerTest, DeviceOfAnEarlierRunThatStillGetsNoDriverIsRemoved) {
  ASSERT_EQ(RegisterDeviceWithoutDriver(), "");
  const std::string inf = WriteInf("other.inf", InfKind::kWithoutHardwareId);

  EXPECT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), ir::kNoDriverInstalled);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 0);
  EXPECT_EQ(testbed::CountImageClassDevices(), imageDevicesBefore_);
}

TEST_F(InstallNetworkScannerTest, DeviceThatKeepsItsDriverStaysWhenTheUpdateFails) {
  const std::string inf = WriteInf("scanner.inf");
  ASSERT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), ir::kInstalled);
  FailingSetupApi api(Call::kUpdateDriver);

  EXPECT_EQ(InstallNetworkScanner(api, inf.c_str(), hardwareId_.c_str()), ir::kDriverUpdateFailed);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 1);
  EXPECT_EQ(testbed::CountDevicesWithDriver(hardwareId_), 1);
}

TEST_F(InstallNetworkScannerTest, InfThatGoesAwayBeforeTheDriverUpdateLeavesNoDevice) {
  const std::string inf = WriteInf("scanner.inf");
  InfVanishingSetupApi api(inf);

  EXPECT_EQ(InstallNetworkScanner(api, inf.c_str(), hardwareId_.c_str()), ir::kMissingInf);

  EXPECT_EQ(api.DriverUpdates(), 0);
  EXPECT_EQ(testbed::CountDevices(hardwareId_), 0);
  EXPECT_EQ(testbed::CountImageClassDevices(), imageDevicesBefore_);
  EXPECT_EQ(api.OpenSets(), 0);
}

// An installer's temporary folder, searched first for a bare name, could hold a
// newdev.dll of its own.
TEST_F(InstallNetworkScannerTest, DriverUpdateLibraryComesFromTheSystemDirectoryAndIsUnloaded) {
  const std::string inf = WriteInf("scanner.inf");
  RecordingSetupApi api;

  ASSERT_EQ(InstallNetworkScanner(api, inf.c_str(), hardwareId_.c_str()), ir::kInstalled);

  char system[MAX_PATH];
  const UINT n = GetSystemDirectoryA(system, MAX_PATH);
  ASSERT_TRUE(n > 0 && n < MAX_PATH);
  ASSERT_EQ(api.LibraryPaths().size(), 1u);
  EXPECT_EQ(LowerCase(api.LibraryPaths()[0]), LowerCase(std::string(system) + "\\newdev.dll"));
  EXPECT_EQ(api.LoadedLibraries(), 0);
  EXPECT_EQ(api.OpenSets(), 0);
}

// A failing step: its own code, no device, every set destroyed and the library unloaded.
struct FailingStep {
  Call call;
  int expected;
};

class InstallStepFails : public InstallerFixture, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(InstallStepFails, GivesItsOwnCodeAndLeavesNoDevice) {
  const std::string inf = WriteInf("scanner.inf");
  FailingSetupApi api(GetParam().call);

  EXPECT_EQ(InstallNetworkScanner(api, inf.c_str(), hardwareId_.c_str()), GetParam().expected);

  EXPECT_EQ(testbed::CountDevices(hardwareId_), 0);
  EXPECT_EQ(testbed::CountImageClassDevices(), imageDevicesBefore_);
  EXPECT_EQ(api.OpenSets(), 0);
  EXPECT_EQ(api.LoadedLibraries(), 0);
}

const FailingStep kFailingSteps[] = {
    // before any device exists
    {Call::kGetInfClass, ir::kInfClassUnreadable},
    {Call::kGetClassDevs, ir::kDeviceListFailed},
    {Call::kEnumDeviceInfo, ir::kDeviceListFailed},
    {Call::kCreateDeviceInfoList, ir::kDeviceListFailed},
    // the new device, not yet registered
    {Call::kCreateDeviceInfo, ir::kDeviceNotCreated},
    {Call::kSetHardwareId, ir::kHardwareIdNotSet},
    {Call::kRegisterDevice, ir::kNotRegistered},
    // the registered device gets no driver
    {Call::kLoadLibrary, ir::kDriverUpdateMissing},
    {Call::kGetProcAddress, ir::kDriverUpdateMissing},
    {Call::kUpdateDriver, ir::kDriverUpdateFailed},
    {Call::kGetDriver, ir::kNoDriverInstalled},
};

INSTANTIATE_TEST_SUITE_P(Steps, InstallStepFails, ::testing::ValuesIn(kFailingSteps),
                         [](const ::testing::TestParamInfo<FailingStep>& param) { return CallName(param.param.call); });

// A path or id of the field's width or more would be cut to another file's or device's.
// The INF lies at a path of 259 characters, the longest that fits; the paths given
// are that path with `extra` more characters, whose cut form names it.
class InstallLongPath : public InstallerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(InstallLongPath, OnlyAPathThatFitsItsFieldIsInstalledFrom) {
  const int extra = GetParam();
  const size_t nameLength = MAX_PATH - 1 - FolderPath().size() - 1;
  ASSERT_LT(nameLength, 255u);
  std::string name = "scanner";
  name.append(nameLength - name.size() - 4, 'x');
  name += ".inf";
  const std::string inf = WriteInf(name);
  ASSERT_EQ(inf.size(), static_cast<size_t>(MAX_PATH - 1));
  const std::string given = inf + std::string(extra, 'y');

  const int result = InstallNetworkScanner(given.c_str(), hardwareId_.c_str());

  EXPECT_EQ(result, extra == 0 ? ir::kInstalled : ir::kMissingInf);
  EXPECT_EQ(testbed::CountDevices(hardwareId_), extra == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Extra, InstallLongPath, ::testing::Values(0, 1, 40));

class InstallLongHardwareId : public InstallerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(InstallLongHardwareId, IsRefusedAndCreatesNothing) {
  const std::string id = hardwareId_ + std::string(GetParam() - hardwareId_.size(), 'Y');
  const std::string cut = id.substr(0, MAX_PATH - 1);
  AlsoRemoveDevicesWith(id);
  AlsoRemoveDevicesWith(cut);
  const std::string inf = WriteInf("scanner.inf", InfKind::kWithHardwareId, cut);

  EXPECT_EQ(InstallNetworkScanner(inf.c_str(), id.c_str()), ir::kMissingInf);

  EXPECT_EQ(testbed::CountDevices(cut), 0);
  EXPECT_EQ(testbed::CountImageClassDevices(), imageDevicesBefore_);
}

INSTANTIATE_TEST_SUITE_P(Length, InstallLongHardwareId, ::testing::Values(MAX_PATH, 400));

}  // namespace
}  // namespace tanzzurovo::test
