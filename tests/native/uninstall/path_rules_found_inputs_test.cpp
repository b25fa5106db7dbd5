// Inputs the uninstall_path_rules fuzz target found, fed as they are: a share named ".."
// is refused, an OEMPaths value at full width still names its own folder, and a protected
// folder written as a device path ("//./" and no drive or share after it) names no folder,
// while every folder that is one keeps its guard; a folder named by a blank alone is a
// folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/native/fuzz_corpus_file.h"
#include "uninstall/rules/deletion_rules.h"

namespace uninstall {
namespace {

// The fuzz target's input: a flag byte (bit 0: code page 932), then the folder, the
// group and the protected folders, separated by NUL.
std::vector<std::string> FoundParts(const char* name) {
  const std::string path = tanzelot::test::FuzzCorpusFile("uninstall_path_rules", name);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << path;
  EXPECT_EQ(bytes.empty() ? 1 : bytes[0] & 1, 0) << "read with the single-byte code page";
  std::vector<std::string> parts(1);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') {
      parts.emplace_back();
    } else {
      parts.back() += bytes[i];
    }
  }
  parts.resize(std::max<std::size_t>(parts.size(), 2));
  return parts;
}

TEST(PathRulesFoundInputs, AShareNamedDotDotIsRefused) {
  const std::vector<std::string> parts = FoundParts("found_dot_share_name");
  const ProtectedFolders guarded(parts.begin() + 2, parts.end());
  EXPECT_EQ(CheckSweepDirectory(parts[0], guarded), Refusal::kDotFolder);
}

TEST(PathRulesFoundInputs, AValueAtFullWidthKeepsItsTrailingBackslash) {
  const std::vector<std::string> parts = FoundParts("found_long_oem_paths_value");
  const std::string folder = OemPathsFolder(parts[0]);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.compare(0, parts[0].size(), parts[0]), 0);
  EXPECT_EQ(folder.back(), '\\');
}

// The target's model read "//./...//\C:\PR...\Progrm Files" among the protected folders as
// the swept share "\\C:\PR...\Progrm Files" itself; the rules (and the system) read a device
// path there, which names no folder of a drive or share.
TEST(PathRulesFoundInputs, ADevicePathAmongTheProtectedFoldersGuardsNothing) {
  const std::vector<std::string> parts = FoundParts("found_device_path_among_protected");
  const ProtectedFolders guarded(parts.begin() + 2, parts.end());
  ASSERT_EQ(parts[14].substr(0, 4), "//./");
  EXPECT_FALSE(Win32PathForm(parts[14]).has_value());
  EXPECT_EQ(CheckSweepDirectory(parts[0], guarded), Refusal::kNone);
  // The same share among the protected folders in its own spelling guards it.
  ProtectedFolders withShare = guarded;
  withShare.push_back(parts[0]);
  EXPECT_EQ(CheckSweepDirectory(parts[0], withShare), Refusal::kProtectedFolder);
}

// "\\sr/Z// /s" holds a folder named " " (a blank): the system keeps blanks at the end of
// every name but the last, so it is not "\\sr\Z\s", which the protected folders hold.
TEST(PathRulesFoundInputs, AFolderNamedByABlankIsAFolderOfItsOwn) {
  const std::vector<std::string> parts = FoundParts("found_blank_folder_name");
  const ProtectedFolders guarded(parts.begin() + 2, parts.end());
  ASSERT_EQ(parts[0], "\\\\sr/Z// /s");
  EXPECT_EQ(CheckSweepDirectory(parts[0], guarded), Refusal::kNone);
  EXPECT_EQ(CheckSweepDirectory("\\\\sr/Z//s", guarded), Refusal::kProtectedFolder);
}

}  // namespace
}  // namespace uninstall
