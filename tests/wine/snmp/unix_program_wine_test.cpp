// Starting Linux programs from a test program under Wine must leave the caller's own
// handles alone: each simulated agent lives only as long as the loopback connection its
// start script holds to this process, so a handle closed behind our back ends an agent.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "common/win/scoped_kernel_handle.h"
#include "testbed/snmp/unix_program_win.h"

namespace {

// A semaphore that carries its own number as its count, so the handle can be told apart
// from another object that was given the same handle value after a close.
class MarkedSemaphore {
 public:
  explicit MarkedSemaphore(LONG mark) : mark_(mark), semaphore_(CreateSemaphoreA(nullptr, mark, LONG_MAX, nullptr)) {}

  bool created() const { return static_cast<bool>(semaphore_); }

  // Whether the handle still names this semaphore: it releases one count, reads the count
  // before, and takes that count back.
  bool StillOurs() const {
    LONG before = -1;
    if (!ReleaseSemaphore(semaphore_.get(), 1, &before)) return false;
    WaitForSingleObject(semaphore_.get(), 0);
    return before == mark_;
  }

 private:
  LONG mark_;
  tanz::ScopedKernelHandle semaphore_;
};

TEST(UnixProgramWine, StartingProgramsClosesNoHandleOfTheCaller) {
  // Semaphores taken before each start move into the handle slots that the previous start
  // used and gave back, so a stale handle value a start acted on would name one of them.
  constexpr int kPrograms = 8;
  constexpr int kSemaphoresPerStart = 8;
  std::vector<std::unique_ptr<MarkedSemaphore>> semaphores;
  std::vector<std::unique_ptr<snmp_testbed::UnixProgram>> programs;
  for (int i = 0; i < kPrograms; ++i) {
    for (int j = 0; j < kSemaphoresPerStart; ++j) {
      semaphores.push_back(std::make_unique<MarkedSemaphore>(static_cast<LONG>(semaphores.size()) + 1));
      ASSERT_TRUE(semaphores.back()->created());
    }
    programs.push_back(std::make_unique<snmp_testbed::UnixProgram>());
    ASSERT_EQ(programs.back()->PrepareFolder("tanz-unix-program-test"), "");
    ASSERT_EQ(programs.back()->Start({"/bin/sleep", "300"}), "");
  }

  for (size_t i = 0; i < semaphores.size(); ++i) {
    EXPECT_TRUE(semaphores[i]->StillOurs()) << "semaphore " << i << " was closed by a program start";
  }
  for (auto& program : programs) EXPECT_EQ(program->Stop(), "");
}

}  // namespace
