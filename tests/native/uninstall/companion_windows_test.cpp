// Closing the maker's other programs: a hung one is passed over, never waited for.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "uninstall/startup/companion_windows.h"

namespace uninstall {
namespace {

// Stands in for the real windows: it keeps the calls in order and sends no message, so the test
// can check order, timeout and parameter.
class RecordingWindows : public CompanionWindows {
 public:
  struct Send {
    std::string windowClass;
    std::intptr_t lParam;
    std::uint32_t timeoutMs;
  };
  // Window classes whose SendClose fails at once, so the test does not sit through the timeout.
  std::set<std::string> hung;
  std::vector<Send> sends;
  std::vector<std::string> broadcasts;

  bool SendClose(const std::string& windowClass, std::intptr_t lParam, std::uint32_t timeoutMs) override {
    // Recorded before the result is decided, so a hung window still appears among the sends.
    sends.push_back({windowClass, lParam, timeoutMs});
    return hung.count(windowClass) == 0;
  }
  void BroadcastRegistered(const std::string& messageName) override { broadcasts.push_back(messageName); }
};

TEST(CompanionWindows, AHungWindowIsPassedAfterFiveSecondsAndTheRestStillClose) {
  RecordingWindows windows;
  windows.hung = {"NVTStatusClass_0F"};

  // Nine classes are tried and one is hung, so eight count as closed.
  EXPECT_EQ(CloseCompanionWindows(windows), 8);

  const std::vector<std::string> expectedOrder = {
      "SdStatusWindowClass_", "NVTStatusClass_0F", "NVTInstallClass__", "JbridgeWClass0F", "QSPL320FClass",
      "JMsgPopClass0F",       "RAVIDEZEZIRIROZIZ0E", "JPSD0F",          "NVTPSMCClass0F"};
  // Stops the test on a wrong count, since the loop below indexes sends by the expected list.
  ASSERT_EQ(windows.sends.size(), expectedOrder.size());
  for (std::size_t i = 0; i < expectedOrder.size(); ++i) {
    SCOPED_TRACE(expectedOrder[i]);
    EXPECT_EQ(windows.sends[i].windowClass, expectedOrder[i]);
    EXPECT_EQ(windows.sends[i].timeoutMs, 5000u);
    EXPECT_EQ(windows.sends[i].lParam, expectedOrder[i] == std::string("JPSD0F") ? 1 : 0);
  }
  // The broadcast must go out once even though one window did not answer.
  EXPECT_EQ(windows.broadcasts, std::vector<std::string>{"QUninstClose0F"});
}

}  // namespace
}  // namespace uninstall
