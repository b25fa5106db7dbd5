#pragma once
// What every device installer test needs: a folder for its INF files, a hardware id and
// a device description that no other test uses, and, at the end, the removal of every
// device that carries one of the test's ids (the prefix lives for the whole test run).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tanzzurovo::test {

enum class InfKind { kWithHardwareId, kWithoutHardwareId };

class InstallerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the test INF for `hardwareId` (the test's own when empty) to the folder.
  std::string WriteInf(const std::string& fileName, InfKind kind = InfKind::kWithHardwareId,
                       const std::string& hardwareId = std::string());
  std::string FolderPath() const { return folder_; }
  // Makes TearDown remove the devices with this id as well.
  void AlsoRemoveDevicesWith(const std::string& hardwareId) { ids_.push_back(hardwareId); }
  // A registered device with the hardware id and no driver, as an earlier run whose
  // driver installation failed could have left it. Empty on success, else what failed.
  std::string RegisterDeviceWithoutDriver();

  std::string hardwareId_;
  std::string description_;
  int imageDevicesBefore_ = -1;

 private:
  std::string folder_;
  std::vector<std::string> ids_;
};

std::string UpperCase(std::string text);
std::string LowerCase(std::string text);

}  // namespace tanzzurovo::test
