// While a source is open its threads may run, so the engine keeps its module loaded: the
// open takes one reference, the end of the close lets it go once every thread has ended,
// and a failed open lets it go too.
#include "tests/native/engine/open_engine_fixture.h"

namespace {

using namespace enginetest;

struct KeeperLog {
  int holds = 0;
  int releases = 0;
  bool threadRunningAtRelease = false;
  void* released = nullptr;
};
KeeperLog g_log;
const tanzelot::DeVuvez* g_engine = nullptr;
int g_token = 0;  // what the fake hold hands out

void* FakeHold() {
  ++g_log.holds;
  return &g_token;
}
void FakeRelease(void* held) {
  ++g_log.releases;
  g_log.released = held;
  g_log.threadRunningAtRelease = g_engine->keepAlive.running() || g_engine->scanThread.started();
}

class ModuleKeeper : public OpenEngine {
 protected:
  ModuleKeeper() {
    g_log = KeeperLog{};
    g_engine = &engine;
    engine.moduleKeeper.hold = FakeHold;
    engine.moduleKeeper.release = FakeRelease;
  }
};

TEST_F(ModuleKeeper, HeldFromTheOpenUntilTheCloseHasEndedEveryThread) {
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  EXPECT_EQ(g_log.holds, 1);
  EXPECT_EQ(g_log.releases, 0);
  EXPECT_EQ(Open(), TWRC_FAILURE) << "a second open is refused";
  EXPECT_EQ(g_log.holds, 1) << "and takes no second reference";

  ASSERT_EQ(Enable(), TWRC_SUCCESS);
  ASSERT_EQ(Strip(), TWRC_SUCCESS) << "a memory page under way";
  ASSERT_EQ(Close(), TWRC_SUCCESS);
  EXPECT_EQ(g_log.releases, 1);
  EXPECT_EQ(g_log.released, &g_token) << "the hold's own answer goes back";
  EXPECT_FALSE(g_log.threadRunningAtRelease) << "let go while a thread of the source still ran";

  EXPECT_EQ(Close(), TWRC_SUCCESS);
  EXPECT_EQ(g_log.releases, 1) << "a close of a closed source lets nothing go";
  ASSERT_EQ(Open(), TWRC_SUCCESS);
  EXPECT_EQ(g_log.holds, 2) << "each open holds again";
}

TEST_F(ModuleKeeper, AFailedOpenLetsTheModuleGo) {
  openFails = true;
  EXPECT_EQ(Open(), TWRC_FAILURE);
  EXPECT_EQ(g_log.holds, 1);
  EXPECT_EQ(g_log.releases, 1);
  EXPECT_FALSE(engine.keepAlive.running());
}

}  // namespace
