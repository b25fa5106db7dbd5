/*
 * Checks how the text handed to the install and uninstall exports is cut into fields at "/" and
 * turned into a source folder, a connection and a wait switch. Splitting comes first and has its
 * own limits on characters read, field length and field count; the folder is then accepted only as
 * an absolute path below a drive root or share. A folder that fails this becomes an empty string,
 * while the other fields are still read. The path helpers for the source and program folders
 * follow the same rule: too long a path gives an empty result.
 */
#include "fax/install/core/parameter_text.h"

#include <gtest/gtest.h>

#include <string>

#include "fax/install/core/program_folder.h"
#include "fax/install/core/source_folder.h"

namespace faxinstall {
namespace {

// A text whose field 2 "OFF" ends at character `end` (exclusive): field 1 is "USB"
// padded with spaces, which the cut at 1023 and the stripping remove again.
std::string TextWithOffEndingAt(std::size_t end) {
  // The head has 15 characters and the tail 4, so end must be at least 19, or the unsigned
  // subtraction wraps round. For 2047 the padding is 2028 blanks.
  const std::string head = "xxxxxC:\\pkg/USB";
  const std::string tail = "/OFF";
  return head + std::string(end - head.size() - tail.size(), ' ') + tail;
}

// 3 + 236 = 239 characters, the longest source folder accepted; one more "a" makes the refused
// case.
const std::string kFolder239 = "C:\\" + std::string(236, 'a');

// The text is a plain pointer so that a case can pass null. It is only borrowed: strings whose
// c_str() is stored here must outlive the table.
struct InstallCase {
  const char* name;
  const char* text;
  std::string folder;
  Connection connection;
  bool skipUsbWait;
};

TEST(ParameterText, InstallExportTakesFolderConnectionAndWaitSwitch) {
  const std::string offInside = TextWithOffEndingAt(2047);
  // One character further, only "/OF" lies within the 2047 characters read, and "OF" does not
  // switch off the wait.
  const std::string offCut = TextWithOffEndingAt(2048);
  const std::string folder239 = "xxxxx" + kFolder239 + "/USB";
  const std::string folder240 = "xxxxx" + kFolder239 + "a/USB";
  const InstallCase cases[] = {
      // main paths
      {"usb without wait", "xxxxxC:\\pkg\\/USB/OFF", "C:\\pkg", Connection::kUsb, true},
      {"empty field skipped", "xxxxxC:\\pkg//NET", "C:\\pkg", Connection::kNetwork, false},
      {"lower-case usb asks", "xxxxxC:\\pkg/usb", "C:\\pkg", Connection::kAsk, false},
      {"no connection asks", "xxxxxC:\\pkg", "C:\\pkg", Connection::kAsk, false},
      {"outer separators make no field", "//xxxxxC:\\pkg\\//USB//", "C:\\pkg", Connection::kUsb, false},
      {"spaces stripped", "  xxxxxC:\\pkg dir\\ / USB /OFF ", "C:\\pkg dir", Connection::kUsb, true},
      {"only one backslash removed", "xxxxxC:\\pkg\\\\/USB", "C:\\pkg\\", Connection::kUsb, false},
      {"share", "xxxxx\\\\srv\\share\\pkg\\/NET", "\\\\srv\\share\\pkg", Connection::kNetwork, false},
      {"239-character folder fits", folder239.c_str(), kFolder239, Connection::kUsb, false},
      // the 2047 characters read
      {"OFF inside the characters read", offInside.c_str(), "C:\\pkg", Connection::kUsb, true},
      {"OFF cut by the characters read", offCut.c_str(), "C:\\pkg", Connection::kUsb, false},
      // no usable folder: nothing may be loaded, copied, started or deleted
      {"null text", nullptr, "", Connection::kAsk, false},
      {"empty text", "", "", Connection::kAsk, false},
      {"field 0 of four characters", "xxxx/USB/OFF", "", Connection::kUsb, true},
      {"field 0 of five characters", "xxxxx/USB", "", Connection::kUsb, false},
      {"field 0 only the prefix and a backslash", "xxxxx\\/USB", "", Connection::kUsb, false},
      {"relative folder", "xxxxxpkg/USB", "", Connection::kUsb, false},
      {"folder from the current drive's root", "xxxxx\\pkg/USB", "", Connection::kUsb, false},
      {"drive-relative folder", "xxxxxC:pkg/USB", "", Connection::kUsb, false},
      {"drive root", "xxxxxC:\\/USB", "", Connection::kUsb, false},
      {"share without a share name", "xxxxx\\\\srv\\/USB", "", Connection::kUsb, false},
      {"240-character folder too long", folder240.c_str(), "", Connection::kUsb, false},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is field 0 without its first five characters and without one closing backslash.
    // The connection is matched by exact case, so "usb" asks, and it is kept even when the folder
    // is refused.
    const InstallParameters params = ParseInstallParameters(c.text);
    EXPECT_EQ(params.sourceFolder, c.folder);
    EXPECT_EQ(params.connection, c.connection);
    EXPECT_EQ(params.skipUsbWait, c.skipUsbWait);
  }
}

// Unlike the install text, field 0 is taken from its first character. A five-character prefix
// therefore makes the path relative, and the folder comes back empty.
TEST(ParameterText, UninstallExportTakesFieldZeroWhole) {
  const struct {
    const char* text;
    std::string folder;
  } cases[] = {
      {"C:\\pkg\\", "C:\\pkg"},
      {"C:\\pkg/USB/OFF", "C:\\pkg"},
      {" C:\\pkg dir ", "C:\\pkg dir"},
      {"xxxxxC:\\pkg", ""},  // relative: the prefix is not dropped here
      {"", ""},
      {nullptr, ""},
      {"pkg", ""},
      {"\\", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(ParseUninstallSourceFolder(c.text), c.folder);
  }
}

TEST(ParameterText, TakesTenFieldsEachCutAt1023) {
  const ParameterFields eleven = SplitParameterText("a/b/c/d/e/f/g/h/i/j/k");
  // The tenth field holds only "j"; the eleventh is dropped, not joined to it. Fields that the
  // text lacks are empty.
  EXPECT_EQ(eleven[9], "j");
  const ParameterFields three = SplitParameterText("a/b/c");
  EXPECT_EQ(three[2], "c");
  EXPECT_EQ(three[3], "");

  const std::string longField = std::string(1023, 'a') + "bc/next";
  const ParameterFields cut = SplitParameterText(longField.c_str());
  EXPECT_EQ(cut[0], std::string(1023, 'a'));
  // The "bc" beyond the cut is skipped up to the next separator and does not spill into field 1.
  EXPECT_EQ(cut[1], "next");
}

TEST(ParameterText, ReadsNoCharacterPastTheFirst2047) {
  // No terminator at all: the splitter must stop at the characters it may read (ASan
  // reports a read of the byte after the buffer).
  const std::string exact(2047, 'a');
  // A bare array of exactly 2047 characters; a std::string would have a terminator behind them and
  // hide a read too far.
  auto buffer = std::make_unique<char[]>(2047);
  std::copy(exact.begin(), exact.end(), buffer.get());
  const ParameterFields fields = SplitParameterText(buffer.get());
  EXPECT_EQ(fields[0], std::string(1023, 'a'));
}

TEST(SourceFolder, JoinedPathsAreNeverCut) {
  const std::string folder(250, 'a');
  // The backslash counts too: 250 + 1 + 8 = 259 fits, and with 9 it would be 260.
  EXPECT_EQ(JoinPath(folder, std::string(8, 'b')).size(), 259u);
  EXPECT_EQ(JoinPath(folder, std::string(9, 'b')), "");
}

TEST(ProgramFolder, ThreeLevelsBelowProgramFiles) {
  // Each level contains the one before it, so the list can be created from front to back. The
  // closing backslash of the base is not doubled.
  const std::vector<std::string> levels = ProgramFolderLevels("C:\\Program Files\\");
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0], "C:\\Program Files\\NORVEL TASCOMI");
  EXPECT_EQ(levels[1], "C:\\Program Files\\NORVEL TASCOMI\\tessaline 7310MF");
  EXPECT_EQ(levels[2], "C:\\Program Files\\NORVEL TASCOMI\\tessaline 7310MF\\Fax");
  EXPECT_TRUE(ProgramFolderLevels("").empty());
  // The base has 233 characters. The first level alone would take 248, but the deepest would need
  // 269, so no level is returned instead of a part of them.
  EXPECT_TRUE(ProgramFolderLevels("C:\\" + std::string(230, 'p')).empty());
}

}  // namespace
}  // namespace faxinstall
