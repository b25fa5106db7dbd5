// Running the scanner's and the fax's own uninstallers.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "uninstall/products/product_uninstaller.h"

namespace uninstall {
namespace {

// Runs a product's uninstall command against a fake system that records keys read, processes
// started, time slept and handles closed. RunProductUninstaller looks up the command by product
// code, starts it, and for the fax polls until the process ends or the time is up. Failures come
// back as 0 with one prompt, whose string id the recorder keeps. The last test covers the step
// that turns the stored text into an application path and a command line.
class RecordingPrompts : public Prompts {
 public:
  std::vector<int> shown;
  Answer Show(int stringId, PromptKind) override {
    shown.push_back(stringId);
    return Answer::kOk;
  }
};

class FakeProducts : public ProductSystem {
 public:
  std::map<std::string, std::string> uninstallStrings;  // by key
  std::vector<std::string> keysRead;
  bool starts = true;
  int activePolls = 0;  // polls that still find the process running; -1 forever
  std::vector<ProcessCommand> started;
  std::uint32_t slept = 0;
  int closed = 0;

  std::optional<std::string> ReadUninstallString(const std::string& key) override {
    // Noted before the lookup, so a key without a value counts as read too; the test of unusable
    // codes relies on this.
    keysRead.push_back(key);
    const auto it = uninstallStrings.find(key);
    if (it == uninstallStrings.end()) return std::nullopt;
    return it->second;
  }
  std::string SystemDirectory() override { return "C:\\windows\\system32"; }
  bool Start(const ProcessCommand& command) override {
    started.push_back(command);
    return starts;
  }
  bool StillActive() override {
    if (activePolls < 0) return true;
    return activePolls-- > 0;
  }
  // Adds up the time instead of waiting, so the five-minute case finishes at once.
  void Sleep(std::uint32_t ms) override { slept += ms; }
  void Close() override { ++closed; }
  void DebugOutput(const char*) override {}
};

const std::string kKey = std::string(kUninstallKey) + "\\{FAX-1}";

TEST(ProductUninstaller, FaxIsWaitedForScannerIsNot) {
  for (const ProductKind kind : {ProductKind::kFax, ProductKind::kScanner}) {
    SCOPED_TRACE(kind == ProductKind::kFax ? "fax" : "scanner");
    FakeProducts system;
    RecordingPrompts prompts;
    system.uninstallStrings[kKey] = "\"C:\\Program Files\\Fax\\unins.exe\" /x";
    system.activePolls = 4;
    EXPECT_EQ(RunProductUninstaller(kind, "{FAX-1}", system, prompts), 1);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].application, "");
    EXPECT_EQ(system.started[0].commandLine, "\"C:\\Program Files\\Fax\\unins.exe\" /x");
    // Four polls find the process running, and 2000 ms over four waits is 500 ms each. The scanner
    // run returns without sleeping even though its process is still active.
    EXPECT_EQ(system.slept, kind == ProductKind::kFax ? 2000u : 0u);
    EXPECT_EQ(system.closed, 1);
    EXPECT_TRUE(prompts.shown.empty());
  }
}

TEST(ProductUninstaller, AFaxUninstallerThatNeverEndsIsWaitedForFiveMinutes) {
  FakeProducts system;
  RecordingPrompts prompts;
  system.uninstallStrings[kKey] = "x.exe";
  system.activePolls = -1;
  // Running out of time still counts as success: the uninstaller was started, so the result is 1
  // and no failure is reported.
  EXPECT_EQ(RunProductUninstaller(ProductKind::kFax, "{FAX-1}", system, prompts), 1);
  EXPECT_EQ(system.slept, 300000u);
}

TEST(ProductUninstaller, MissingOrUnusableEntriesAreReported) {
  struct Case {
    const char* label;
    const char* productCode;
    std::optional<std::string> uninstallString;
    bool starts;
    std::vector<int> prompts;
    bool keyRead;
  } const cases[] = {
      {"no value", "{FAX-1}", std::nullopt, true, {199}, true},
      {"empty value", "{FAX-1}", std::string(), true, {199}, true},
      {"cannot start", "{FAX-1}", std::string("x.exe"), false, {214}, true},
      // A code with "\" would open another product's entry; an empty one the Uninstall key.
      {"code with a backslash", "..\\{FAX-1}", std::string("x.exe"), true, {199}, false},
      {"empty code", "", std::string("x.exe"), true, {199}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeProducts system;
    RecordingPrompts prompts;
    system.starts = c.starts;
    // The text is stored under the proper key and under the keys that the empty code and the code
    // with a backslash would form. A lookup with such a code would therefore succeed, so prompt
    // 199 with no key read shows that the code was refused beforehand.
    if (c.uninstallString) {
      system.uninstallStrings[kKey] = *c.uninstallString;
      system.uninstallStrings[std::string(kUninstallKey) + "\\"] = *c.uninstallString;
      system.uninstallStrings[std::string(kUninstallKey) + "\\" + c.productCode] = *c.uninstallString;
    }
    EXPECT_EQ(RunProductUninstaller(ProductKind::kFax, c.productCode, system, prompts), 0);
    EXPECT_EQ(prompts.shown, c.prompts);
    EXPECT_EQ(!system.keysRead.empty(), c.keyRead);
    // Nothing was started in these cases, so there is no process to close, not even after a failed
    // start.
    EXPECT_EQ(system.closed, 0);
  }
}

// A program name without a drive or folder is placed in the system directory, and ".exe" is added
// when missing: "msiexec" becomes "C:\windows\system32\msiexec.exe". A backslash or a drive colon,
// as in "C:unins.exe", leaves the application empty. The command line stays as stored in either
// case, with its quotes and leading blanks.
TEST(ProductUninstaller, BareProgramsRunFromTheSystemDirectory) {
  struct Case {
    const char* uninstallString;
    const char* application;
  } const cases[] = {
      {"MsiExec.exe /X{1234}", "C:\\windows\\system32\\MsiExec.exe"},
      {"\"MsiExec.exe\" /X{1234}", "C:\\windows\\system32\\MsiExec.exe"},
      {"  msiexec /X{1234}", "C:\\windows\\system32\\msiexec.exe"},
      {"C:\\Fax\\unins.exe /x", ""},
      {"\"C:\\Program Files\\Fax\\unins.exe\"", ""},
      {"..\\unins.exe", ""},
      {"C:unins.exe", ""},
      {"", ""},
      {"\"\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uninstallString);
    const ProcessCommand command = CommandForUninstallString(c.uninstallString, "C:\\windows\\system32");
    EXPECT_EQ(command.application, c.application);
    EXPECT_EQ(command.commandLine, c.uninstallString);
  }
}

}  // namespace
}  // namespace uninstall
