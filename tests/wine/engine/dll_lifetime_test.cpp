// The application object as DllMain runs it: InitInstance at load, ExitInstance at an
// unload, and at the process's end (DllMain's reserved argument set) only
// AbandonAtProcessEnd, which may not join, wait or lock. Nothing thrown leaves DllMain.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/framework/dll_lifetime.h"

namespace {

class RecordingApp : public tanz::CWinApp {
 public:
  BOOL InitInstance() override {
    calls += "init ";
    if (throwAtInit) throw std::runtime_error("no start");
    return initResult;
  }
  int ExitInstance() override {
    calls += "exit ";
    return 0;
  }
  void AbandonAtProcessEnd() override { calls += "abandon "; }

  std::string calls;
  BOOL initResult = TRUE;
  bool throwAtInit = false;
};

// Any non-null pointer: what the system passes when the process ends.
void* const kProcessEnding = reinterpret_cast<void*>(1);

TEST(DllLifetime, ShutsDownAtAnUnloadAndAbandonsAtTheProcessEnd) {
  struct Case {
    const char* label;
    void* reserved;
    const char* calls;
  } const kCases[] = {
      {"FreeLibrary", nullptr, "init exit "},
      {"process end", kProcessEnding, "init abandon "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    RecordingApp app;
    const HINSTANCE self = GetModuleHandleA(nullptr);
    ASSERT_TRUE(tanz::RunAppFromDllMain(app, self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_TRUE(tanz::RunAppFromDllMain(app, self, DLL_PROCESS_DETACH, c.reserved));
    EXPECT_TRUE(tanz::RunAppFromDllMain(app, self, DLL_PROCESS_DETACH, c.reserved));
    EXPECT_EQ(app.calls, c.calls) << "once, and only one of them";
  }
}

TEST(DllLifetime, AStartThatFailsOrThrowsRefusesTheLoad) {
  struct Case {
    const char* label;
    BOOL result;
    bool throws;
  } const kCases[] = {{"fails", FALSE, false}, {"throws", TRUE, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    RecordingApp app;
    app.initResult = c.result;
    app.throwAtInit = c.throws;
    const HINSTANCE self = GetModuleHandleA(nullptr);
    EXPECT_FALSE(tanz::RunAppFromDllMain(app, self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(app.calls, "init exit ");
    tanz::RunAppFromDllMain(app, self, DLL_PROCESS_DETACH, nullptr);
    EXPECT_EQ(app.calls, "init exit ") << "no second shut-down";
  }
}

}  // namespace
