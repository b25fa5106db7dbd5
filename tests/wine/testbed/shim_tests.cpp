// sane.ds, the forwarding shim: it loads the source named by TANZ_SHIM_SOURCE (without
// it, the installed 7310MF source) when it is loaded, passes every triplet through
// untouched, and fails its own load when the source cannot be had.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "tests/wine/testbed/fake_source_api.h"
#include "tests/wine/testbed/test_files.h"

namespace {

// A process-wide setting that has to be in place before LoadLibraryA, since the shim picks its
// source during its own load.
constexpr char kVariable[] = "TANZ_SHIM_SOURCE";
// Used both as a file path and as a module name: given a full path, GetModuleHandleA finds this
// copy and not another library that has the same base name.
constexpr char kInstalledSource[] = "C:\\windows\\twain_32\\NORVEL TASCOMI\\ts7310mf\\T7310TDS.ds";

// Keeps the full paths of the shim and of the fake source. SetUp stops a test early when either
// file is not there, so a later load failure is not down to a file that was never built.
class ShimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shimPath_ = testbed::BesideTestProgram("sane.ds");
    fakePath_ = testbed::BesideTestProgram("testbed_fake_source.ds");
    ASSERT_TRUE(testbed::FileExists(shimPath_)) << shimPath_;
    ASSERT_TRUE(testbed::FileExists(fakePath_)) << fakePath_;
  }
  // The variable outlives the test body, so it is removed here to keep one test's source from
  // reaching the next. A null value deletes it.
  void TearDown() override { SetEnvironmentVariableA(kVariable, nullptr); }

  // Loads the shim with TANZ_SHIM_SOURCE set to `source` (nullptr: unset).
  testbed::UniqueLibrary LoadShim(const char* source) {
    SetEnvironmentVariableA(kVariable, source);
    // The result owns one reference to the shim and frees it at the end of its scope. A failed
    // load gives an empty pointer, for which the deleter is not called, and callers read the
    // reason with GetLastError.
    return testbed::UniqueLibrary(LoadLibraryA(shimPath_.c_str()));
  }

  std::string shimPath_;
  std::string fakePath_;
};

TEST_F(ShimTest, PassesEveryTripletToTheSourceUnchanged) {
  struct Case {
    const char* name;
    twain::TW_UINT32 dg;
    twain::TW_UINT16 dat;
    twain::TW_UINT16 msg;
    // What the fake is told to return. The value differs from case to case, so a shim that
    // answered with a code of its own would be caught.
    twain::TW_UINT16 sourceAnswer;
  } const kCases[] = {
      {"open", twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_OPENDS, twain::TWRC_SUCCESS},
      {"image failure", twain::DG_IMAGE, twain::DAT_IMAGEINFO, twain::MSG_GET, twain::TWRC_FAILURE},
      {"event not ours", twain::DG_CONTROL, twain::DAT_EVENT, twain::MSG_PROCESSEVENT,
       twain::TWRC_NOTDSEVENT},
      {"transfer done", twain::DG_IMAGE, twain::DAT_IMAGENATIVEXFER, twain::MSG_GET,
       twain::TWRC_XFERDONE},
      // Values no table knows still pass, high bits included.
      {"custom triplet", 0x80000001u, 0x8123, 0x9001, 0x7777},
  };
  testbed::UniqueLibrary shim = LoadShim(fakePath_.c_str());
  ASSERT_TRUE(shim) << "error " << GetLastError();
  // The cast goes by way of void* because GCC can warn about a direct cast between unlike function
  // pointer types.
  auto shimEntry = reinterpret_cast<twain::DSENTRYPROC>(
      reinterpret_cast<void*>(GetProcAddress(shim.get(), "DS_Entry")));
  ASSERT_NE(shimEntry, nullptr);
  testbed::FakeSourceApi fake;
  // The shim has already brought the fake into the process, so this finds the very copy that
  // receives the forwarded calls. The lookup adds no reference: the fake stays loaded because the
  // shim does, and shim must stay in scope while it is used.
  ASSERT_TRUE(fake.Bind(GetModuleHandleA(fakePath_.c_str())));

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the count of one below speaks of this call alone.
    fake.clear();
    fake.setResult(c.sourceAnswer);
    twain::TW_IDENTITY origin{};
    origin.Id = 42;
    unsigned char data[256] = {};  // room for any of the structures the cases name
    twain::TW_UINT16 rc = shimEntry(&origin, c.dg, c.dat, c.msg, data);
    std::vector<FakeSourceCall> calls = fake.Calls();
    // One call exactly: neither swallowed nor repeated. It has to be an ASSERT, as the lines below
    // index calls[0].
    ASSERT_EQ(calls.size(), 1u);
    // The addresses are compared, not the contents: the source must get the caller's own
    // structure, because it may write its answer there.
    EXPECT_EQ(calls[0].origin, &origin);
    EXPECT_EQ(calls[0].dg, c.dg);
    EXPECT_EQ(calls[0].dat, c.dat);
    EXPECT_EQ(calls[0].msg, c.msg);
    EXPECT_EQ(calls[0].data, static_cast<void*>(data));
    EXPECT_EQ(rc, c.sourceAnswer);
  }
  // The last case leaves 0x7777 as the answer, so the fake is set back to success before the shim
  // goes.
  fake.setResult(twain::TWRC_SUCCESS);
}

TEST_F(ShimTest, HandsBackTheIdentityTheSourceWrites) {
  testbed::UniqueLibrary shim = LoadShim(fakePath_.c_str());
  ASSERT_TRUE(shim);
  auto shimEntry = reinterpret_cast<twain::DSENTRYPROC>(
      reinterpret_cast<void*>(GetProcAddress(shim.get(), "DS_Entry")));
  ASSERT_NE(shimEntry, nullptr);

  // The guard bytes on both sides show a write that runs over either end of the identity.
  struct Guarded {
    unsigned char before[16];
    twain::TW_IDENTITY identity;
    unsigned char after[16];
  } buffer;
  // The identity starts out non-zero as well, so the string comparisons below can only pass if the
  // source wrote the terminators too.
  std::memset(&buffer, 0xCD, sizeof buffer);
  twain::TW_IDENTITY origin{};  // Wine's manager passes garbage here; the source must cope
  ASSERT_EQ(
      shimEntry(&origin, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_GET, &buffer.identity),
      twain::TWRC_SUCCESS);
  EXPECT_STREQ(buffer.identity.ProductName, kFakeProductName);
  EXPECT_STREQ(buffer.identity.Manufacturer, kFakeManufacturer);
  EXPECT_EQ(buffer.identity.Version.MajorNum, kFakeVersionMajor);
  for (unsigned char guard : buffer.before) EXPECT_EQ(guard, 0xCD);
  for (unsigned char guard : buffer.after) EXPECT_EQ(guard, 0xCD);
}

TEST_F(ShimTest, UnloadingTheShimUnloadsTheSource) {
  testbed::UniqueLibrary shim = LoadShim(fakePath_.c_str());
  ASSERT_TRUE(shim);
  // Shows that the source really was loaded; without this the null result after the reset would
  // prove nothing.
  EXPECT_NE(GetModuleHandleA(fakePath_.c_str()), nullptr);
  // Drops the only reference this test holds. The shim must let go of its source while it is being
  // unloaded.
  shim.reset();
  EXPECT_EQ(GetModuleHandleA(shimPath_.c_str()), nullptr);
  EXPECT_EQ(GetModuleHandleA(fakePath_.c_str()), nullptr);
}

TEST_F(ShimTest, FailsToLoadWhenTheSourceCannotBeUsed) {
  char system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
  struct Case {
    const char* name;
    std::string source;
  } const kCases[] = {
      {"missing file", testbed::BesideTestProgram("no-such-folder\\missing.ds")},
      {"a folder", testbed::BesideTestProgram(".")},
      // A library that loads but is no data source: it has DSM_Entry, not DS_Entry.
      {"no DS_Entry", std::string(system) + "\\twain_32.dll"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the code checked below is not left over from an earlier failure.
    SetLastError(0);
    testbed::UniqueLibrary shim = LoadShim(c.source.c_str());
    EXPECT_FALSE(shim);
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(GetModuleHandleA(shimPath_.c_str()), nullptr);
    // Counts most for the library without DS_Entry: it can be loaded before the entry turns out to
    // be absent, so it has to be released again when the shim gives up.
    EXPECT_EQ(GetModuleHandleA(c.source.c_str()), nullptr) << "the shim kept the library loaded";
  }
}

// The two ways of naming no source. Both tests that use the table expect an empty value to act
// just like an unset one.
struct NoVariable {
  const char* name;
  const char* value;
} const kNoVariable[] = {
    {"unset", nullptr},
    {"empty", ""},
};

// The session's install of the 7310MF source, which the shim loads without the variable.
TEST_F(ShimTest, WithoutTheVariableLoadsTheInstalledSource) {
  ASSERT_TRUE(testbed::FileExists(kInstalledSource)) << "the test session installs " << kInstalledSource;
  for (const NoVariable& c : kNoVariable) {
    SCOPED_TRACE(c.name);
    {
      // Lives in a block of its own, so that the shim is already unloaded when the check after the
      // block looks for the installed source.
      testbed::UniqueLibrary shim = LoadShim(c.value);
      ASSERT_TRUE(shim) << "error " << GetLastError();
      EXPECT_NE(GetModuleHandleA(kInstalledSource), nullptr) << "the installed source is not the one loaded";
      EXPECT_EQ(GetModuleHandleA(fakePath_.c_str()), nullptr);
      auto shimEntry = reinterpret_cast<twain::DSENTRYPROC>(
          reinterpret_cast<void*>(GetProcAddress(shim.get(), "DS_Entry")));
      ASSERT_NE(shimEntry, nullptr);
      twain::TW_IDENTITY origin{};
      twain::TW_IDENTITY identity;
      // Filled with non-zero bytes, so the name matches only if the source wrote it together with
      // its terminator.
      std::memset(&identity, 0x5A, sizeof identity);
      ASSERT_EQ(shimEntry(&origin, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_GET, &identity),
                twain::TWRC_SUCCESS);
      EXPECT_STREQ(identity.ProductName, "NORVEL TASCOMI ts7310MF TWAIN");
    }
    EXPECT_EQ(GetModuleHandleA(kInstalledSource), nullptr) << "the source outlived the shim";
  }
}

// Moves the installed source aside for as long as it lives, and back.
class InstalledSourceAside {
 public:
  InstalledSourceAside() : aside_(std::string(kInstalledSource) + ".aside") {
    // Replacing lets a stale .aside file from an interrupted run be overwritten; otherwise it
    // would block the move.
    moved_ = MoveFileExA(kInstalledSource, aside_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }
  ~InstalledSourceAside() {
    // Undoes only a move that took place. After a failed move, a stale .aside file would otherwise
    // replace the source that is still installed.
    if (moved_) {
      // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function and
      // cannot be used in a destructor.
      EXPECT_TRUE(MoveFileExA(aside_.c_str(), kInstalledSource, MOVEFILE_REPLACE_EXISTING));
    }
  }
  // A copy would try to move the same file back a second time.
  InstalledSourceAside(const InstalledSourceAside&) = delete;
  InstalledSourceAside& operator=(const InstalledSourceAside&) = delete;
  bool moved() const { return moved_; }

 private:
  std::string aside_;
  bool moved_;
};

// The test program runs alone (RUN_SERIAL): others in the session load the installed source.
TEST_F(ShimTest, WithoutTheVariableAndWithoutTheInstalledSourceFailsToLoad) {
  // Being a local object, it puts the file back even when an ASSERT below leaves the test early.
  InstalledSourceAside aside;
  ASSERT_TRUE(aside.moved()) << "error " << GetLastError();
  ASSERT_FALSE(testbed::FileExists(kInstalledSource));
  for (const NoVariable& c : kNoVariable) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    testbed::UniqueLibrary shim = LoadShim(c.value);
    EXPECT_FALSE(shim) << "nothing is installed, so the shim must fail";
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(GetModuleHandleA(shimPath_.c_str()), nullptr);
  }
}

}  // namespace
