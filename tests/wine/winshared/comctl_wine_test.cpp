#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_modes.h"
#include "scanner/tanzelot/engine/winshared/comctl_loaded.h"
#include "scanner/tanzelot/engine/winshared/winshared_test_seams.h"
#include "test_support.h"

namespace tanz {
namespace {

// Replaces the source of the version list for one scope. Passing null restores the real listing,
// which the later tests in this process depend on.
class ComctlListerGuard {
 public:
  explicit ComctlListerGuard(ComctlVersionLister lister) { SetComctlVersionLister(lister); }
  ~ComctlListerGuard() { SetComctlVersionLister(nullptr); }
};

// The answer is 1 only when there is at least one copy and all copies have major version 6; the
// minor number plays no part, as the row with 6.0 and 6.10 shows.
TEST(IsComctl6Loaded, DecidesFromTheListedVersions) {
  struct Case {
    const char* what;
    ComctlVersionLister lister;
    int expected;
  } const kCases[] = {
      {"6 and 5", [] { return std::vector<FileVersion>{{6, 0, 0, 0}, {5, 82, 0, 0}}; }, 0},
      {"none", [] { return std::vector<FileVersion>{}; }, 0},
      {"6", [] { return std::vector<FileVersion>{{6, 0, 0, 0}}; }, 1},
      {"6 and 6", [] { return std::vector<FileVersion>{{6, 0, 0, 0}, {6, 10, 0, 0}}; }, 1},
      {"5", [] { return std::vector<FileVersion>{{5, 81, 0, 0}}; }, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ComctlListerGuard guard(c.lister);
    EXPECT_EQ(IsComctl6Loaded(), c.expected);
  }
}

TEST(IsComctl6Loaded, AgreesWithTheVersionsReadFromThisProcess) {
  // Loads the library first, so that there is surely a copy to find.
  ASSERT_NE(LoadLibraryA("comctl32.dll"), nullptr);
  const std::vector<FileVersion> copies = ReadLoadedComctlVersions();
  // An empty list would leave all_six true below and expect 1, where the right answer for no
  // copies is 0.
  ASSERT_FALSE(copies.empty()) << "the loaded library was not found or its version not read";
  bool all_six = true;
  for (const FileVersion& v : copies) all_six = all_six && v.major >= 6;
  EXPECT_EQ(IsComctl6Loaded(), all_six ? 1 : 0);
  if (test::RunningUnderWine()) {
    // Wine's built-in library reports 5.81, so Wine never draws with visual styles.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].major, 5u);
    EXPECT_EQ(copies[0].minor, 81u);
    EXPECT_EQ(IsComctl6Loaded(), 0);
  }
}

// A child copy of this program loads stand-in copies of the library (modules named
// comctl32.dll with a chosen version) and reports what the real module listing saw.
class ComctlChildProbe : public testing::Test {
 protected:
  static constexpr int kFillers = 300;  // well past the 256 modules of a fixed buffer

  void SetUp() override {
    if (!test::RunningUnderWine()) GTEST_SKIP() << "uses Wine's DLL overrides";
    ASSERT_TRUE(folder_.ok());
    const std::string built = test::FolderOf(test::OwnProgramPath());
    v6_ = built + "\\winshared_fake_comctl6.dll";
    v5_ = built + "\\winshared_fake_comctl5.dll";
    ASSERT_NE(GetFileAttributesA(v6_.c_str()), INVALID_FILE_ATTRIBUTES) << v6_;
    ASSERT_NE(GetFileAttributesA(v5_.c_str()), INVALID_FILE_ATTRIBUTES) << v5_;
    // Native first for the probe program: otherwise Wine maps every comctl32.dll onto its
    // one built-in copy.
    const std::string name = "wscomctl_" + std::to_string(GetCurrentProcessId()) + ".exe";
    // The override is tied to a program name, so the probe runs under a name of its own. This
    // leaves the test program's own comctl32 alone, and the process id keeps parallel runs from
    // sharing the setting.
    probe_program_ = folder_.Join(name);
    ASSERT_TRUE(CopyFileA(test::OwnProgramPath().c_str(), probe_program_.c_str(), TRUE));
    native_comctl_.emplace(name, "DllOverrides", "comctl32", "native");
    ASSERT_TRUE(native_comctl_->ok());
  }

  // Copies a stand-in into a folder of its own under the given file name.
  std::string Place(const std::string& source, const std::string& folder_name,
                    const std::string& file_name) {
    // Copies with the same file name need separate folders, both to exist side by side and to be
    // loaded as separate modules: Windows tells modules apart by full path.
    const std::string folder = folder_.Join(folder_name);
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "\\" + file_name;
    EXPECT_TRUE(CopyFileA(source.c_str(), path.c_str(), FALSE)) << path;
    return path;
  }

  std::string PlaceFillers() {
    const std::string folder = folder_.Join("fillers");
    CreateDirectoryA(folder.c_str(), nullptr);
    for (int i = 0; i < kFillers; ++i) {
      const std::string path = folder + "\\" + test::FillerModuleName(i);
      // The fillers carry version 6 but not the library's name, so counting them by version alone
      // would give a wrong number of copies.
      EXPECT_TRUE(CopyFileA(v6_.c_str(), path.c_str(), FALSE)) << path;
    }
    return folder;
  }

  // The exit code of the probe; 0 when the child did not end.
  DWORD RunProbe(const std::string& filler_folder, int fillers,
                 const std::vector<std::string>& modules) {
    // The order must match what the child reads: mode, filler folder, filler count, then the
    // modules in the order they are to be loaded.
    std::vector<std::string> args = {test::kComctlProbe, filler_folder, std::to_string(fillers)};
    args.insert(args.end(), modules.begin(), modules.end());
    auto child = test::ChildProcess::Start(probe_program_, args);
    if (!child) {
      ADD_FAILURE() << "child did not start: " << GetLastError();
      return 0;
    }
    // The value 0 cannot be mistaken for a result, as probe results start at 100.
    return child->WaitForExit().value_or(0);
  }

  // Declared before the override, so the folder is destroyed after it.
  test::ScopedTempFolder folder_;
  std::string probe_program_;
  // Optional because the program name it needs is not known until SetUp.
  std::optional<test::ScopedWineAppDefault> native_comctl_;
  std::string v6_;
  std::string v5_;
};

TEST_F(ComctlChildProbe, DecidesFromEveryLoadedCopy) {
  // Both load orders of 6 and 5 are listed, so an answer taken from just the first or the last
  // copy would fail one of them.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> copies;  // {version, file name}
    int copies_read;
    int expected;
  } const kCases[] = {
      {"no copy loaded", {}, 0, 0},
      {"one copy of 6", {{"6", "comctl32.dll"}}, 1, 1},
      {"one copy of 5", {{"5", "comctl32.dll"}}, 1, 0},
      {"6 and 5", {{"6", "comctl32.dll"}, {"5", "comctl32.dll"}}, 2, 0},
      {"5 and 6", {{"5", "comctl32.dll"}, {"6", "comctl32.dll"}}, 2, 0},
      {"6 and 6", {{"6", "comctl32.dll"}, {"6", "comctl32.dll"}}, 2, 1},
      {"upper-case name", {{"6", "COMCTL32.DLL"}}, 1, 1},
      {"a 6 under another name does not count", {{"6", "notcomctl32.dll"}, {"5", "comctl32.dll"}},
       1, 0},
  };
  int case_index = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> modules;
    int copy_index = 0;
    for (const auto& [version, file_name] : c.copies) {
      // The std::string makes this compare text; two char pointers would compare addresses.
      const std::string& source = std::string(version) == "6" ? v6_ : v5_;
      const std::string folder =
          "case" + std::to_string(case_index) + "_copy" + std::to_string(copy_index++);
      // The number of the case and of the copy make each folder new, so no case meets files of an
      // earlier one.
      modules.push_back(Place(source, folder, file_name));
    }
    ++case_index;
    // "6 and 5" expects 120: two copies read, decision 0. The folder argument is a placeholder
    // here, since no fillers are loaded.
    EXPECT_EQ(RunProbe(folder_.path(), 0, modules),
              static_cast<DWORD>(test::ComctlProbeExitCode(c.copies_read, c.expected)));
  }
}

TEST_F(ComctlChildProbe, SeesACopyLoadedAfterMoreThan256Modules) {
  const std::string fillers = PlaceFillers();
  const std::string late_copy = Place(v6_, "late", "comctl32.dll");
  // Expects 111, one copy and decision 1. A listing cut at 256 modules would miss the copy, which
  // loads after 300 fillers, and give 100.
  EXPECT_EQ(RunProbe(fillers, kFillers, {late_copy}),
            static_cast<DWORD>(test::ComctlProbeExitCode(1, 1)));
}

}  // namespace
}  // namespace tanz
