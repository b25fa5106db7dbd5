// File names from scripts: one file of the folder the removal chose, in its one spelling.
#include <gtest/gtest.h>

#include "tests/native/uninstall/uninstall_test_support.h"
#include "uninstall/rules/file_name_rules.h"

namespace uninstall {
namespace {

struct NameCase {
  const char* name;
  const char* fileName;
  bool cp932;
  Refusal expected;
};

// The removal used to join any of these to the Windows, system and colour folders: "x\"
// and "." named the folder itself (its attributes cleared, its deletion queued for the
// restart), ".." its parent, "*" a pattern, and a shortcut "..\..\windows\win.ini" a file
// far outside the programs folder.
TEST(FileNameRules, APlainNameNamesOneFileOfTheFolder) {
  const NameCase cases[] = {
      // plain names
      {"name and extension", "tool.dll", false, Refusal::kNone},
      {"no extension", "README", false, Refusal::kNone},
      {"dots inside", "a..b.dll", false, Refusal::kNone},
      {"leading dot", ".config", false, Refusal::kNone},
      {"blank inside", "my tool.lnk", false, Refusal::kNone},
      {"double-byte name whose trail byte is a backslash", "\x83\x5C\x83\x74\x83\x67.dll", true, Refusal::kNone},
      {"double-byte name whose trail byte is a bar", "\x83\x7C.lnk", true, Refusal::kNone},
      // the folder itself, or another folder
      {"empty (an entry ending in a backslash)", "", false, Refusal::kNotPlainName},
      {"current folder", ".", false, Refusal::kNotPlainName},
      {"parent folder", "..", false, Refusal::kNotPlainName},
      {"dots the system reads as the parent", "...", false, Refusal::kNotPlainName},
      {"dots and blanks", ". .", false, Refusal::kNotPlainName},
      {"climbs", "..\\..\\windows\\win.ini", false, Refusal::kNotPlainName},
      {"subfolder", "sub\\tool.dll", false, Refusal::kNotPlainName},
      {"slash", "sub/tool.dll", false, Refusal::kNotPlainName},
      {"drive", "C:win.ini", false, Refusal::kNotPlainName},
      {"stream", "tool.dll:stream", false, Refusal::kNotPlainName},
      // patterns and characters no name holds
      {"star", "*", false, Refusal::kNotPlainName},
      {"pattern", "*.dll", false, Refusal::kNotPlainName},
      {"question mark", "tool?.dll", false, Refusal::kNotPlainName},
      {"quote", "\"tool.dll\"", false, Refusal::kNotPlainName},
      {"angle", "tool<.dll", false, Refusal::kNotPlainName},
      {"bar", "tool|x", false, Refusal::kNotPlainName},
      {"control character", "tool\t.dll", false, Refusal::kNotPlainName},
      // another spelling of a plain name
      {"trailing dot", "tool.dll.", false, Refusal::kNotPlainName},
      {"trailing blank", "tool.dll ", false, Refusal::kNotPlainName},
      // read byte by byte, the trail byte would be a separator
      {"double-byte name without lead bytes", "\x83\x5C\x83\x74\x83\x67.dll", false, Refusal::kNotPlainName},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedLeadByteTest lead(c.cp932 ? &test::Cp932LeadByte : nullptr);
    EXPECT_EQ(CheckPlainFileName(c.fileName), c.expected) << RefusalName(c.expected);
  }
}

// The removal deleted what a flat folder's path opened: a short 8.3 name of another file,
// a folder (queued for deletion at restart when the deletion failed) or a link.
TEST(FileNameRules, OnlyAFileOfTheNameAskedForIsDeleted) {
  const struct {
    const char* name;
    const char* asked;
    FoundFile found;
    Refusal expected;
  } cases[] = {
      {"the file", "tool.dll", {"tool.dll", false, false}, Refusal::kNone},
      {"other letter case", "TOOL.DLL", {"tool.dll", false, false}, Refusal::kNone},
      {"short name of another file", "CANA~4H0.DLL", {"canary_long_name.dll", false, false}, Refusal::kShortName},
      {"folder", "system32", {"system32", true, false}, Refusal::kNotAFile},
      {"linked folder", "Shared", {"Shared", true, true}, Refusal::kNotAFile},
      {"linked file", "tool.dll", {"tool.dll", false, true}, Refusal::kNotAFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckFoundFile(c.asked, c.found), c.expected);
  }
}

}  // namespace
}  // namespace uninstall
