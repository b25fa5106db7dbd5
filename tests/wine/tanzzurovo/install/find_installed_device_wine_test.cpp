// FindInstalledDevice over Wine's still-image devices: present or not, failures of the
// device list, and descriptions that cannot be read or are stored without their end.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzzurovo/install/network_scanner_installer_win.h"
#include "testbed/imagedevices/image_devices.h"
#include "tests/wine/tanzzurovo/install/installer_fixture.h"
#include "tests/wine/tanzzurovo/install/recording_setup_api.h"

namespace tanzzurovo::test {
namespace {

namespace fr = findresult;

// Each test has its own scanner installed, so the list it searches is never empty.
class FindInstalledDeviceTest : public InstallerFixture {
 protected:
  void SetUp() override {
    InstallerFixture::SetUp();
    if (HasFatalFailure()) return;
    const std::string inf = WriteInf("scanner.inf");
    ASSERT_EQ(InstallNetworkScanner(inf.c_str(), hardwareId_.c_str()), installresult::kInstalled);
  }
};

TEST_F(FindInstalledDeviceTest, AbsentDescriptionIsNotInstalled) {
  RecordingSetupApi api;
  EXPECT_EQ(FindInstalledDevice(api, (description_ + " absent").c_str()), fr::kNotInstalled);
  EXPECT_EQ(FindInstalledDevice(api, ""), fr::kNotInstalled);
  EXPECT_EQ(api.OpenSets(), 0);
}

TEST_F(FindInstalledDeviceTest, DeviceRemovedIsNotInstalledAnyMore) {
  ASSERT_EQ(FindInstalledDevice(description_.c_str()), fr::kPresent);
  testbed::RemoveDevices(hardwareId_);
  EXPECT_EQ(FindInstalledDevice(description_.c_str()), fr::kNotInstalled);
}

struct FailingFind {
  Call call;
  int expected;
};

class FindStepFails : public FindInstalledDeviceTest, public ::testing::WithParamInterface<FailingFind> {};

TEST_P(FindStepFails, GivesItsAnswerAndDestroysTheList) {
  FailingSetupApi api(GetParam().call);
  EXPECT_EQ(FindInstalledDevice(api, description_.c_str()), GetParam().expected);
  EXPECT_EQ(api.OpenSets(), 0);
}

const FailingFind kFailingFinds[] = {
    {Call::kGetClassDevs, fr::kListFailed},
    {Call::kEnumDeviceInfo, fr::kListFailed},
    // a device whose description cannot be read is not the one looked for
    {Call::kGetDeviceDescription, fr::kNotInstalled},
};

INSTANTIATE_TEST_SUITE_P(Steps, FindStepFails, ::testing::ValuesIn(kFailingFinds),
                         [](const ::testing::TestParamInfo<FailingFind>& param) { return CallName(param.param.call); });

// Descriptions as the registry may hold them.
struct StoredDescription {
  const char* name;
  bool terminated;
  DWORD sizeQueryError;  // ERROR_SUCCESS: the size query answers as usual
  int expected;
};

class FindStoredDescription : public FindInstalledDeviceTest,
                              public ::testing::WithParamInterface<StoredDescription> {};

TEST_P(FindStoredDescription, MatchesOnlyAFullyReadDescription) {
  const StoredDescription& c = GetParam();
  StoredDescriptionSetupApi api(description_, c.terminated, c.sizeQueryError);
  EXPECT_EQ(FindInstalledDevice(api, UpperCase(description_).c_str()), c.expected);
  EXPECT_EQ(api.OpenSets(), 0);
}

const StoredDescription kStoredDescriptions[] = {
    {"Terminated", true, ERROR_SUCCESS, fr::kPresent},
    // the text ends where the value ends: read no further
    {"WithoutItsEnd", false, ERROR_SUCCESS, fr::kPresent},
    // a size query that fails for another reason than the buffer is no answer
    {"SizeQueryFails", true, ERROR_INVALID_DATA, fr::kNotInstalled},
};

INSTANTIATE_TEST_SUITE_P(Stored, FindStoredDescription, ::testing::ValuesIn(kStoredDescriptions),
                         [](const ::testing::TestParamInfo<StoredDescription>& param) { return param.param.name; });

}  // namespace
}  // namespace tanzzurovo::test
