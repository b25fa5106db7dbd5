// The recording TWAIN_32.DLL: this program sits beside it in bin/fake-dsm and imports it,
// so with WINEDLLOVERRIDES=twain_32=n it is the process's TWAIN_32.DLL, as a host's
// manager would be when a data source looks it up.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testbed/fake_dsm/fake_dsm.h"
#include "tests/wine/testbed/fake_source_api.h"
#include "tests/wine/testbed/test_files.h"

namespace {

// The structure starts zeroed and at most size - 1 characters are copied, so a name that is too
// long is cut and still ends in a NUL.
twain::TW_IDENTITY Identity(twain::TW_UINT32 id, const char* productName) {
  twain::TW_IDENTITY identity{};
  identity.Id = id;
  std::strncpy(identity.ProductName, productName, sizeof identity.ProductName - 1);
  return identity;
}

class FakeDsmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HMODULE manager = GetModuleHandleA("TWAIN_32.DLL");
    ASSERT_NE(manager, nullptr);
    // FakeDsm_Count is the mark of the recording library: a module with the right name but without
    // this export is the wrong one, and the later calls would tell nothing.
    ASSERT_NE(GetProcAddress(manager, "FakeDsm_Count"), nullptr)
        << "Wine's own TWAIN_32.DLL was loaded: run with WINEDLLOVERRIDES=twain_32=n";
    // The detour through void* avoids the warning some compilers give for a direct cast between
    // unrelated function pointer types.
    entry_ = reinterpret_cast<twain::DSMENTRYPROC>(
        reinterpret_cast<void*>(GetProcAddress(manager, "DSM_Entry")));
    ASSERT_NE(entry_, nullptr);
    // The record list and the chosen answer live in the DLL and outlast a fixture, so both are
    // reset before a test uses them.
    FakeDsm_Clear();
    FakeDsm_SetResult(twain::TWRC_SUCCESS);
  }
  void TearDown() override { FakeDsm_SetResult(twain::TWRC_SUCCESS); }

  // Takes the count first and then copies that many records, so it must run while no other thread
  // is calling the manager.
  std::vector<FakeDsmRecord> Records() {
    std::vector<FakeDsmRecord> records(static_cast<size_t>(FakeDsm_Count()));
    for (size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(FakeDsm_Get(static_cast<int>(i), &records[i]), 1);
    return records;
  }

  twain::DSMENTRYPROC entry_ = nullptr;
};

TEST_F(FakeDsmTest, IsTheTwain32OfThisProcess) {
  HMODULE manager = GetModuleHandleA("TWAIN_32.DLL");
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(manager, path, MAX_PATH), 0u);
  std::string expected = testbed::BesideTestProgram("TWAIN_32.dll");
  // Compared without regard to case, since Windows file names ignore it and the loader may report
  // the module name in other letters than the file's.
  EXPECT_EQ(lstrcmpiA(path, expected.c_str()), 0) << path << " is not " << expected;
  EXPECT_NE(GetProcAddress(manager, "FakeDsm_Count"), nullptr);
}

TEST_F(FakeDsmTest, RecordsEachCallAsItWasMade) {
  twain::TW_IDENTITY source = Identity(7, "Some Source");
  twain::TW_IDENTITY application = Identity(3, "Some Host");
  int data = 0;
  // The cases cover both directions of traffic, a missing origin, a missing destination, and codes
  // with the top bit set that would show up a narrowed or sign-extended field.
  struct Case {
    const char* name;
    twain::TW_IDENTITY* origin;
    twain::TW_IDENTITY* dest;
    twain::TW_UINT32 dg;
    twain::TW_UINT16 dat;
    twain::TW_UINT16 msg;
    void* data;
  } const kCases[] = {
      {"source to host", &source, &application, twain::DG_CONTROL, twain::DAT_NULL,
       twain::MSG_XFERREADY, nullptr},
      {"host to manager", &application, nullptr, twain::DG_CONTROL, twain::DAT_STATUS,
       twain::MSG_GET, &data},
      {"no origin", nullptr, &application, twain::DG_IMAGE, twain::DAT_IMAGEINFO, twain::MSG_GET,
       &data},
      {"custom values", &source, &application, 0x80000000u, 0x8001, 0x9002, &data},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Empties the list for each case, so the single record found afterwards belongs to this call.
    FakeDsm_Clear();
    EXPECT_EQ(entry_(c.origin, c.dest, c.dg, c.dat, c.msg, c.data), twain::TWRC_SUCCESS);
    std::vector<FakeDsmRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    const FakeDsmRecord& r = records[0];
    EXPECT_EQ(r.hasOrigin, c.origin != nullptr);
    EXPECT_EQ(r.hasDest, c.dest != nullptr);
    // A missing identity must read as Id 0 with an empty name, not as something left from the
    // previous case.
    EXPECT_EQ(r.origin.Id, c.origin ? c.origin->Id : 0u);
    EXPECT_STREQ(r.origin.ProductName, c.origin ? c.origin->ProductName : "");
    EXPECT_EQ(r.dest.Id, c.dest ? c.dest->Id : 0u);
    EXPECT_STREQ(r.dest.ProductName, c.dest ? c.dest->ProductName : "");
    EXPECT_EQ(r.dg, c.dg);
    EXPECT_EQ(r.dat, c.dat);
    EXPECT_EQ(r.msg, c.msg);
    // Compares the pointer itself; what it points to is not looked at.
    EXPECT_EQ(r.data, c.data);
    EXPECT_EQ(r.answered, twain::TWRC_SUCCESS);
  }
}

TEST_F(FakeDsmTest, AnswersWithTheChosenResult) {
  // The last value is not one of the named result codes: it shows that the answer passes through
  // as a plain 16-bit number.
  const twain::TW_UINT16 kResults[] = {twain::TWRC_FAILURE, twain::TWRC_CHECKSTATUS,
                                       twain::TWRC_SUCCESS, 0xBEEF};
  twain::TW_IDENTITY source = Identity(7, "Some Source");
  for (twain::TW_UINT16 rc : kResults) {
    SCOPED_TRACE(rc);
    FakeDsm_Clear();
    FakeDsm_SetResult(rc);
    EXPECT_EQ(entry_(&source, nullptr, twain::DG_CONTROL, twain::DAT_NULL, twain::MSG_CLOSEDSREQ,
                     nullptr),
              rc);
    std::vector<FakeDsmRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].answered, rc);
  }
}

TEST_F(FakeDsmTest, GetOutsideTheListLeavesTheOutputAlone) {
  twain::TW_IDENTITY source = Identity(7, "Some Source");
  entry_(&source, nullptr, twain::DG_CONTROL, twain::DAT_NULL, twain::MSG_XFERREADY, nullptr);
  ASSERT_EQ(FakeDsm_Count(), 1);
  // With one record only index 0 is valid, so these are just below the list, just past its end and
  // far beyond it.
  for (int index : {-1, 1, 1000}) {
    SCOPED_TRACE(index);
    FakeDsmRecord out;
    // Fills the output with a known pattern, so that a single byte written by a refused call is
    // noticed, padding included.
    std::memset(&out, 0xAB, sizeof out);
    EXPECT_EQ(FakeDsm_Get(index, &out), 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&out);
    for (size_t i = 0; i < sizeof out; ++i) ASSERT_EQ(bytes[i], 0xAB) << "byte " << i;
  }
  // Index 0 exists here, so the refusal comes from the null output alone.
  EXPECT_EQ(FakeDsm_Get(0, nullptr), 0);
}

TEST_F(FakeDsmTest, ClearEmptiesTheList) {
  twain::TW_IDENTITY source = Identity(7, "Some Source");
  for (int i = 0; i < 3; ++i)
    entry_(&source, nullptr, twain::DG_CONTROL, twain::DAT_NULL, twain::MSG_XFERREADY, nullptr);
  ASSERT_EQ(FakeDsm_Count(), 3);
  FakeDsm_Clear();
  EXPECT_EQ(FakeDsm_Count(), 0);
  // Index 0 was valid before the clear, so the refusal shows that the records themselves are no
  // longer reachable, beyond the count reading 0.
  FakeDsmRecord out{};
  EXPECT_EQ(FakeDsm_Get(0, &out), 0);
}

// Eight threads make 400 calls each, so 3200 records are expected. The thread number travels as
// the origin's Id, which allows counting per thread; the order of the records is not checked.
TEST_F(FakeDsmTest, KeepsEveryCallFromConcurrentThreads) {
  constexpr int kThreads = 8;
  constexpr int kCallsEach = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      twain::TW_IDENTITY origin = Identity(static_cast<twain::TW_UINT32>(t), "Thread");
      for (int i = 0; i < kCallsEach; ++i) {
        entry_(&origin, nullptr, twain::DG_CONTROL, twain::DAT_NULL, twain::MSG_XFERREADY, nullptr);
      }
    });
  }
  // All threads must have finished before the records are read, or the count could change during
  // the copy.
  for (std::thread& thread : threads) thread.join();
  std::vector<FakeDsmRecord> records = Records();
  ASSERT_EQ(records.size(), static_cast<size_t>(kThreads * kCallsEach));
  int perThread[kThreads] = {};
  for (const FakeDsmRecord& r : records) {
    // Guards the array index on the next line: a damaged Id ends the test instead of writing
    // outside perThread.
    ASSERT_LT(r.origin.Id, static_cast<twain::TW_UINT32>(kThreads));
    ++perThread[r.origin.Id];
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(perThread[t], kCallsEach) << "thread " << t;
}

// A data source finds this manager itself and its messages arrive with its own identity
// as origin and the host's as destination.
class FakeSourceThroughFakeDsmTest : public FakeDsmTest {
 protected:
  void SetUp() override {
    FakeDsmTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the set-up would go on with no usable manager.
    if (HasFatalFailure()) return;
    // The source lies one folder above this program, so the path steps out of the program's own
    // folder.
    std::string path = testbed::BesideTestProgram("..\\testbed_fake_source.ds");
    source_.reset(LoadLibraryA(path.c_str()));
    ASSERT_TRUE(source_) << path << " error " << GetLastError();
    ASSERT_TRUE(fake_.Bind(source_.get()));
    // The host opens the source; the manager has given it Id 7.
    sourceIdentity_ = Identity(7, kFakeProductName);
    // The host calls the source's entry directly, and passes the identity, with its Id already
    // filled in, as the data of the open message.
    ASSERT_EQ(fake_.entry(&application_, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_OPENDS,
                          &sourceIdentity_),
              twain::TWRC_SUCCESS);
    // Drops anything recorded while the source was being opened, so the tests start from an empty
    // list.
    FakeDsm_Clear();
  }

  // Declared before fake_, which is bound to this module, so it is destroyed after it.
  testbed::UniqueLibrary source_;
  testbed::FakeSourceApi fake_;
  twain::TW_IDENTITY application_ = Identity(3, "Test Host");
  twain::TW_IDENTITY sourceIdentity_{};
};

TEST_F(FakeSourceThroughFakeDsmTest, RecordsTheMessagesASourceSends) {
  // The lambdas capture nothing, so they convert to plain function pointers. The cases run in this
  // order on one open source, with the enable call ahead of the close requests.
  struct Case {
    const char* name;
    void (*trigger)(const testbed::FakeSourceApi& fake, twain::TW_IDENTITY* application);
    twain::TW_UINT16 expectedMsg;
    twain::TW_UINT16 managerAnswer;
  } const kCases[] = {
      {"enable without UI sends transfer ready",
       [](const testbed::FakeSourceApi& fake, twain::TW_IDENTITY* application) {
         // The zeroed structure leaves the show-UI flag off, which is what makes this an enable
         // without a user interface.
         twain::TW_USERINTERFACE ui{};
         fake.entry(application, twain::DG_CONTROL, twain::DAT_USERINTERFACE, twain::MSG_ENABLEDS,
                    &ui);
       },
       twain::MSG_XFERREADY, twain::TWRC_SUCCESS},
      {"close request",
       [](const testbed::FakeSourceApi& fake, twain::TW_IDENTITY*) { fake.requestClose(); },
       twain::MSG_CLOSEDSREQ, twain::TWRC_SUCCESS},
      {"manager refuses",
       [](const testbed::FakeSourceApi& fake, twain::TW_IDENTITY*) { fake.requestClose(); },
       twain::MSG_CLOSEDSREQ, twain::TWRC_FAILURE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeDsm_Clear();
    // Must be set before the trigger, because the manager gives its answer while the source is
    // sending the message.
    FakeDsm_SetResult(c.managerAnswer);
    c.trigger(fake_, &application_);
    std::vector<FakeDsmRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    const FakeDsmRecord& r = records[0];
    EXPECT_EQ(r.hasOrigin, 1);
    // Id 7 and the product name come from the identity passed in MSG_OPENDS, and Id 3 below from
    // the host's own. The source therefore has to keep both from the opening and send them in this
    // order.
    EXPECT_EQ(r.origin.Id, 7u);
    EXPECT_STREQ(r.origin.ProductName, kFakeProductName);
    EXPECT_EQ(r.hasDest, 1);
    EXPECT_EQ(r.dest.Id, 3u);
    EXPECT_STREQ(r.dest.ProductName, "Test Host");
    EXPECT_EQ(r.dg, twain::DG_CONTROL);
    EXPECT_EQ(r.dat, twain::DAT_NULL);
    EXPECT_EQ(r.msg, c.expectedMsg);
    EXPECT_EQ(r.data, nullptr);
    // The source saw the manager's answer.
    EXPECT_EQ(fake_.lastSendResult(), c.managerAnswer);
  }
}

}  // namespace
