// Inputs the uninstall_path_rules fuzz target found, fed as they are: a share named ".."
// is refused, and an OEMPaths value at full width still names its own folder.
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

}  // namespace
}  // namespace uninstall
