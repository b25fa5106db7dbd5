// The event glue's connection choice (event 10) and the parameters of each page
// (event 13), with the engine in this process and the registry of the test prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/win/message_box.h"
#include "scanner/tanzelot/engine/app/app_strings.h"
#include "scanner/tanzelot/engine/app/app_strings_win.h"
#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/glue/ds_event_callback.h"
#include "scanner/tanzelot/engine/glue/glue_common.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/selconnect/sel_connect_template.h"
#include "testbed/resources/testing/stand_in_files.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace {

// Root of what these tests store. The settings and network keys lie beneath it, so deleting this
// one tree clears both.
const char* const kModelKey = "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7310MF Scanner";
const std::string kSettingsKey = std::string(kModelKey) + "\\TWAIN";
const std::string kNetworkKey = std::string(kModelKey) + "\\ZurOvo";

// RegSetKeyValueA creates the key when it is missing, so a test can store a value without
// preparing the path.
void SetDword(const std::string& key, const char* name, DWORD value) {
  RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof(value));
}
void SetText(const std::string& key, const char* name, const char* text) {
  RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

std::vector<std::string> g_boxes;
// What RecordBox returns for the next boxes. SetUp puts it back to IDOK, so a test that wants a
// refusal sets it in its own body.
int g_boxAnswer = IDOK;
// Stands in for the message box: it keeps the text and answers at once, so no test waits for a
// user. A null text is kept as an empty one, so the count still holds.
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_boxes.push_back(text ? text : "");
  return g_boxAnswer;
}

// What the user does in the connection dialog when it comes.
enum class User { kNotAsked, kOk, kNetworkThenOk, kCancel };

// Gives each test a fresh engine in the application object, a cleared registry tree with
// first-open settings, the string table and the dialog resources. The application and the shared
// state outlive a test, so TearDown has to undo what a body left in them.
class GlueEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    tanzelot::CTwainDSApp& app = tanzelot::TheApp();
    ASSERT_EQ(app.facade().CreateEngine(), 0);
    engine = app.engine();
    engine->eventCallback = tanzelot::DsEventCallback;
    // Must come before the settings are prepared; values from an earlier run would otherwise mix
    // with the first-open ones.
    RegDeleteTreeA(HKEY_CURRENT_USER, kModelKey);
    // The model's settings as a first open writes them.
    ASSERT_EQ(tanzelot::PrepareCapabilitiesAndSettings(*engine), 0);
    // The macro is a string literal joined to "Z:", Wine's drive for the Unix root. With the
    // slashes turned, "/a/b" becomes "Z:\\a\\b".
    std::string table = "Z:" TANZ_STRING_TABLE;
    for (char& ch : table) ch = ch == '/' ? '\\' : ch;
    ASSERT_EQ(tanz::TheStringTable().LoadStringTable(table.c_str()), 0);
    tanz::SetMessageBoxHandler(RecordBox);
    g_boxes.clear();
    g_boxAnswer = IDOK;
    // The connection dialog's template.
    resources_ = testbed::LoadStandInResourceLibrary(0);
    ASSERT_TRUE(resources_) << "T7310RES.dll beside the test program";
    // The application is only lent the handle; resources_ keeps ownership.
    app.setResourceHandle(resources_.get());
  }
  void TearDown() override {
    // The handle is withdrawn before reset() gives up the library, so the application is not left
    // holding a stale one.
    tanzelot::TheApp().setResourceHandle(nullptr);
    resources_.reset();
    tanz::SetMessageBoxHandler(nullptr);
    tanzelot::DsSharedState& shared = tanzelot::SharedState();
    // The tests point this at a session on their own stack, which is gone by now; a pointer left
    // here would dangle into the next test.
    shared.scanSession = nullptr;
    shared.userInterfaceShown = false;
    shared.pushScan = false;
    shared.pageCounter = 0;
    tanzelot::TheApp().facade().DeleteEngine();
    RegDeleteTreeA(HKEY_CURRENT_USER, kModelKey);
  }

  // Sends event 10 directly and returns its result. The output is two 32-bit values, hence the
  // size of 8, and both start at 0 so nothing stale is read from them.
  int Connection(int32_t out[2]) {
    out[0] = out[1] = 0;
    tanzelot::CallbackRecord record{};
    record.output = out;
    record.outputSize = 8;
    return tanzelot::DsEventCallback(nullptr, tanzelot::event::kConnection, &record);
  }

  // Event 10 while a user waits for the connection dialog on this thread and answers it;
  // *asked tells whether it came.
  int ConnectionAnswered(int32_t out[2], User user, bool* asked) {
    namespace ids = tanz::sel_connect;
    // Declared before the thread that uses it by reference and destroyed after the join, so it
    // outlives that use.
    testbed::UiThreadWatch watch;
    std::atomic<bool> eventDone{false};
    *asked = false;
    // The dialog keeps this thread inside Connection until it is answered, so a second thread has
    // to press the buttons. It waits in short turns to notice when the event ended without a
    // dialog, and it answers one dialog only.
    std::thread driver([&] {
      while (!eventDone.load()) {
        HWND dialog = watch.WaitForDialog(50);
        if (dialog == nullptr) continue;
        *asked = true;
        testbed::UiDriver answer(dialog, &watch);
        if (user == User::kNetworkThenOk) answer.Click(ids::kRadioNetwork);
        // kNotAsked falls through to Cancel. A dialog that should not have come is thus closed
        // instead of blocking the test, and the case fails on asked.
        answer.Click(user == User::kOk || user == User::kNetworkThenOk ? ids::kOk : ids::kCancel);
        return;
      }
    });
    const int result = Connection(out);
    // Set before the join: when no dialog came, this flag is what ends the driver's loop, and join
    // would otherwise wait forever. After the join, asked can be read without a lock.
    eventDone.store(true);
    driver.join();
    return result;
  }

  // Borrowed from the application; valid from CreateEngine in SetUp to DeleteEngine in TearDown.
  tanzelot::DeVuvez* engine = nullptr;
  testbed::ModuleHandle resources_;
};

// Gives all ones when the value is missing or is not a DWORD, so an absent value differs from a
// stored 0 or 1.
DWORD StoredDword(const std::string& key, const char* name) {
  DWORD value = 0xFFFFFFFF;
  DWORD size = sizeof(value);
  RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

struct ConnectionCase {
  const char* name;
  DWORD skipDialog;     // "DontShowSelConnectDlg"
  bool askAgain;        // a first attempt without the dialog failed
  DWORD method;         // "ScannerConnectMethod"
  bool address;         // "IPAddress" stored
  int expected;
  // 240 in the cases that open over USB, 241 in those that open over the network.
  int32_t deviceType;   // when expected is 0
  // In these cases true after an attempt that skipped the dialog, so the next one shows it, and
  // false once the dialog has been shown.
  bool askAgainAfter;
  User user = User::kNotAsked;  // the connection dialog's answer
  DWORD methodAfter = 0xFFFFFFFF;  // "ScannerConnectMethod" afterwards; all ones: as before
};

class Connections : public GlueEvents, public ::testing::WithParamInterface<ConnectionCase> {};

// Stores the choice, runs event 10 with a scripted user, then checks the result, whether the
// dialog came, the retry flag and the stored method. "retryAnswered" shows the flag at work:
// skipDialog is 1, yet askAgain brings up the dialog and OK opens with 241.
TEST_P(Connections, FollowTheStoredChoice) {
  const ConnectionCase& c = GetParam();
  SetDword(kSettingsKey, "DontShowSelConnectDlg", c.skipDialog);
  SetDword(kSettingsKey, "ScannerConnectMethod", c.method);
  if (c.address) SetText(kNetworkKey, "IPAddress", "127.0.0.9");
  engine->askAgain = c.askAgain;
  g_boxAnswer = IDCANCEL;  // the address prompt, when it comes, is declined

  int32_t out[2];
  bool asked = false;
  EXPECT_EQ(ConnectionAnswered(out, c.user, &asked), c.expected);
  EXPECT_EQ(asked, c.user != User::kNotAsked);
  EXPECT_EQ(engine->askAgain, c.askAgainAfter);
  // All ones in methodAfter means unchanged. Of these cases only "dialogAnsweredNetwork" changes
  // the method, from 0 to 1.
  EXPECT_EQ(StoredDword(kSettingsKey, "ScannerConnectMethod"), c.methodAfter == 0xFFFFFFFF ? c.method : c.methodAfter);
  if (c.expected == 0) {
    EXPECT_EQ(out[0], c.deviceType);
    EXPECT_EQ(out[1], 7140);
  }
  // The address prompt is due only when the network is chosen, no address is stored and the dialog
  // is skipped. Only "networkPromptDeclined" meets all of this and expects 1 box; the other cases
  // expect 0.
  EXPECT_EQ(g_boxes.size(), c.method == 1 && !c.address && c.expected == 11 && c.skipDialog && !c.askAgain ? 1u : 0u);
}

// Where the connection dialog is shown, the open goes on with what the user chose there,
// or ends as cancelled (11).
INSTANTIATE_TEST_SUITE_P(
    Cases, Connections,
    ::testing::Values(ConnectionCase{"dialogWanted", 0, false, 0, false, 11, 0, false, User::kCancel},
                      ConnectionCase{"dialogAnsweredUsb", 0, false, 0, false, 0, 240, false, User::kOk},
                      ConnectionCase{"dialogAnsweredNetwork", 0, false, 0, true, 0, 241, false, User::kNetworkThenOk, 1},
                      ConnectionCase{"dialogCancelledKeepsNetwork", 0, false, 1, true, 11, 0, false, User::kCancel},
                      ConnectionCase{"usbWithoutDialog", 1, false, 0, false, 0, 240, true},
                      ConnectionCase{"retryShowsTheDialog", 1, true, 0, false, 11, 0, false, User::kCancel},
                      ConnectionCase{"retryAnswered", 1, true, 1, true, 0, 241, false, User::kOk},
                      ConnectionCase{"networkWithAddress", 1, false, 1, true, 0, 241, true},
                      ConnectionCase{"networkPromptDeclined", 1, false, 1, false, 11, 0, true}),
    [](const ::testing::TestParamInfo<ConnectionCase>& param) { return param.param.name; });

// The set-up utility: the test's stand-in, put where the data source looks for it,
// answers as each case says.
struct UtilityCase {
  const char* name;
  const char* address;  // stored by the utility; null: none
  const char* answer;   // "IPDlgRet" it writes; null: none
  bool staleAnswer;     // a 1 left from an earlier run
  int expected;
};

class SetupUtility : public GlueEvents, public ::testing::WithParamInterface<UtilityCase> {
 protected:
  void SetUp() override {
    GlueEvents::SetUp();
    const std::string target = tanzelot::GetAppCString(tanzelot::appstr::kSetupUtilityPath);
    ASSERT_FALSE(target.empty());
    // Creates each parent directory in turn, starting past the drive's "C:\\". For
    // "C:\\a\\b\\c.exe" that is "C:\\a", then "C:\\a\\b"; one that already exists makes the call
    // fail, which is ignored.
    for (size_t i = target.find('\\', 3); i != std::string::npos; i = target.find('\\', i + 1)) {
      CreateDirectoryA(target.substr(0, i).c_str(), nullptr);
    }
    std::string source = "Z:" TANZ_SETUP_STANDIN;
    for (char& c : source) c = c == '/' ? '\\' : c;
    // The session's installed utility steps aside for the stand-in and comes back after.
    installedAside = target + ".installed";
    if (GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
      ASSERT_TRUE(MoveFileExA(target.c_str(), installedAside.c_str(), MOVEFILE_REPLACE_EXISTING));
    }
    // Set only once an installed utility has been moved aside. If that move fails, the name stays
    // empty and TearDown neither deletes nor replaces the installed file.
    utility = target;
    ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE)) << source << " -> " << target;
  }
  void TearDown() override {
    DeleteFileA(utility.c_str());
    if (!utility.empty() && GetFileAttributesA(installedAside.c_str()) != INVALID_FILE_ATTRIBUTES) {
      MoveFileExA(installedAside.c_str(), utility.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    // The variables belong to the process, so they are removed before another test can pass them
    // on.
    for (const char* name : {"TANZ_SETUP_KEY", "TANZ_SETUP_ADDRESS", "TANZ_SETUP_ANSWER"}) {
      SetEnvironmentVariableA(name, nullptr);
    }
    GlueEvents::TearDown();
  }
  std::string utility;
  std::string installedAside;
};

// With the dialog skipped, the network chosen and no address stored, event 10 has to offer the
// utility. The result then depends on what the utility leaves in the registry.
TEST_P(SetupUtility, DecidesTheNetworkOpen) {
  const UtilityCase& c = GetParam();
  SetDword(kSettingsKey, "DontShowSelConnectDlg", 1);
  SetDword(kSettingsKey, "ScannerConnectMethod", 1);
  // Written before the event, so the open must tell this old 1 from an answer of the current run.
  if (c.staleAnswer) SetDword(kNetworkKey, "IPDlgRet", 1);
  SetEnvironmentVariableA("TANZ_SETUP_KEY", kNetworkKey.c_str());
  SetEnvironmentVariableA("TANZ_SETUP_ADDRESS", c.address);
  SetEnvironmentVariableA("TANZ_SETUP_ANSWER", c.answer);
  g_boxAnswer = IDOK;  // the user agrees to run the utility

  int32_t out[2];
  // Called without the driver thread, because the skipped dialog leaves nothing to click.
  EXPECT_EQ(Connection(out), c.expected);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("No network address is stored"), std::string::npos) << g_boxes[0];
  if (c.expected == 0) {
    EXPECT_EQ(out[0], 241);
  }
}

// In the last row the utility writes nothing and only the old 1 is there; the expected 11 shows
// that it does not count as agreement.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupUtility,
    ::testing::Values(UtilityCase{"addressSet", "127.0.0.9", "1", false, 0},
                      UtilityCase{"userGaveUp", nullptr, "0", false, 11},
                      UtilityCase{"staleAnswerIsNotThisRunsAnswer", nullptr, nullptr, true, 11}),
    [](const ::testing::TestParamInfo<UtilityCase>& param) { return param.param.name; });

// Event 13 with the user interface shown: the Scan button's record, with back sides of
// duplex jobs turned.
struct PageCase {
  int pageCounter;
  int32_t duplexMode;
  int32_t orientation;
  int32_t expectedOrientation;
};

class PageParameters : public GlueEvents, public ::testing::WithParamInterface<PageCase> {};

// Puts a record into the shared state, asks for the page's parameters and expects a turned copy
// while the shared record stays as it was.
TEST_P(PageParameters, TurnBackSidesOfDuplexPages) {
  const PageCase& c = GetParam();
  tanzelot::ScanSession session;
  tanzelot::DsSharedState& shared = tanzelot::SharedState();
  // Needed even though the record comes from the shared state: without a session event 13 answers
  // 3, as NoSessionNoParameters checks.
  shared.scanSession = &session;
  shared.userInterfaceShown = true;
  shared.pageCounter = c.pageCounter;
  shared.currentParameters = tanzelot::ScanParameters{};
  shared.currentParameters.duplexMode = c.duplexMode;
  shared.currentParameters.orientation = c.orientation;
  // A marker value: finding it in the output shows that the record was copied from the shared one,
  // not built anew.
  shared.currentParameters.outWidth = 777;

  tanzelot::ScanParameters out{};
  tanzelot::CallbackRecord record{};
  record.output = &out;
  record.outputSize = sizeof(out);
  ASSERT_EQ(tanzelot::DsEventCallback(nullptr, tanzelot::event::kScanParameters, &record), 0);
  EXPECT_EQ(out.outWidth, 777);
  EXPECT_EQ(out.orientation, c.expectedOrientation);
  EXPECT_EQ(shared.currentParameters.orientation, c.orientation) << "the shared record is not changed";
}

// Where the counter is odd and the mode is plain duplex, the expected orientation has its 2 bit
// flipped: 0 becomes 2, 5 becomes 7 and 3 becomes 1. Even counters keep it. In C++ -1 % 2 is -1,
// not 1, which is the point of the last row.
INSTANTIATE_TEST_SUITE_P(Cases, PageParameters,
                         ::testing::Values(PageCase{0, 1, 0, 0}, PageCase{1, 1, 0, 2}, PageCase{1, 1, 5, 7},
                                           PageCase{3, 1, 3, 1}, PageCase{2, 1, 1, 1},
                                           PageCase{1, 0, 0, 0},                  // simplex
                                           PageCase{1, 1 | 0x1000000, 0, 0},      // the device turns them
                                           PageCase{-1, 1, 0, 0}));               // never counts as odd

// Event 13 of a push scan: the stored settings' record, with the feeder of the session's
// scanner asked by the glue and its answer handed to the builder.
class FeederScanner : public tanzelot::WqScanner_BaseScanner {
 public:
  // The record as the builder made it (the base scanner would clear it).
  int GetDefaultParameters(tanzelot::ScanParameters*, int) override { return 0; }
  int Query(int code, int, void* buffer, int) override {
    // Noted before the failure check, so a question that fails still appears in the list.
    asked.push_back(code);
    if (code == failQuery) return 20;
    *static_cast<int*>(buffer) = code == 25 ? paper : usable;
    return 0;
  }
  int usable = 1;
  int paper = 1;
  // The code of the question to fail; 0 fails none, since the codes asked here are 21, 23 and 25.
  int failQuery = 0;
  std::vector<int> asked;
};

struct PushFeederCase {
  const char* name;
  int usable, paper, failQuery;
  int expected;          // of event 13
  int32_t feederState;   // when expected is 0
  // The exact questions in order, which also shows where the glue stops asking.
  std::vector<int> asked;
};

class PushScanFeeder : public GlueEvents, public ::testing::WithParamInterface<PushFeederCase> {};

TEST_P(PushScanFeeder, DecidesTheFeederState) {
  const PushFeederCase& c = GetParam();
  FeederScanner scanner;
  scanner.usable = c.usable;
  scanner.paper = c.paper;
  scanner.failQuery = c.failQuery;
  tanzelot::ScanSession session;
  session.scanner = &scanner;
  tanzelot::DsSharedState& shared = tanzelot::SharedState();
  shared.scanSession = &session;
  shared.pushScan = true;

  tanzelot::ScanParameters out{};
  // Neither of the expected states, so a record the event left untouched cannot pass as 0.
  out.feederState = -1;
  tanzelot::CallbackRecord record{};
  record.output = &out;
  record.outputSize = sizeof(out);
  EXPECT_EQ(tanzelot::DsEventCallback(nullptr, tanzelot::event::kScanParameters, &record), c.expected);
  if (c.expected == 0) {
    EXPECT_EQ(out.feederState, c.feederState);
  }
  EXPECT_EQ(scanner.asked, c.asked);
}

// "loaded" gets 1 from all three questions and ends with state 4; "empty" gets 0 from question 25
// and ends with 0. "notUsable" stops after the 0 from question 21. In "questionFails" the 20 from
// question 23 becomes the result of the event, and question 25 is not asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, PushScanFeeder,
    ::testing::Values(PushFeederCase{"loaded", 1, 1, 0, 0, 4, {21, 23, 25}},
                      PushFeederCase{"empty", 1, 0, 0, 0, 0, {21, 23, 25}},
                      PushFeederCase{"notUsable", 0, 1, 0, 0, 0, {21}},
                      PushFeederCase{"questionFails", 1, 1, 23, 20, 0, {21, 23}}),
    [](const ::testing::TestParamInfo<PushFeederCase>& param) { return param.param.name; });

TEST_F(GlueEvents, PageEndsCountEveryPage) {
  tanzelot::CallbackRecord record{};
  tanzelot::SharedState().pageCounter = 0;
  for (int i = 0; i < 3; ++i) tanzelot::DsEventCallback(nullptr, tanzelot::event::kPageEnds, &record);
  EXPECT_EQ(tanzelot::SharedState().pageCounter, 3);
}

// Relies on TearDown having cleared the session pointer after earlier tests; the fixture does not
// set one.
TEST_F(GlueEvents, NoSessionNoParameters) {
  tanzelot::ScanParameters out{};
  tanzelot::CallbackRecord record{};
  record.output = &out;
  record.outputSize = sizeof(out);
  EXPECT_EQ(tanzelot::DsEventCallback(nullptr, tanzelot::event::kScanParameters, &record), 3);
}

}  // namespace
