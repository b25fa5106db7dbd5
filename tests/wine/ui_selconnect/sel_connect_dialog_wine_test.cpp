// The data source's connection choice under Wine with a settings store in memory: what
// it preselects from the stored values, what OK stores (compared with what the driver
// chose), that Cancel and Escape store nothing, that a failed write is reported and
// ends the dialog with IDCANCEL without leaving half a choice, and its scaling by the
// string table's factor, which a host's German C locale does not change.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/win/message_box.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/selconnect/sel_connect_dlg_win.h"
#include "scanner/tanzelot/ui/selconnect/sel_connect_template.h"
#include "testbed/resources/testing/stand_in_files.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/modal_run_win.h"

namespace tanzelot {
namespace {

namespace ids = tanz::sel_connect;
using testbed::UiDriver;

// DWORD settings in memory; writes of the names in failWrites fail and change nothing.
class MemoryDwords : public SettingsBackend {
 public:
  // Returns 1 with the fallback in *out for a name that is not in the map, and 0 with the stored
  // value otherwise. The caller gets a usable number either way and can still tell the two apart.
  int ReadDword(const char* name, int32_t fallback, int32_t* out) override {
    const auto it = values.find(name);
    *out = it == values.end() ? fallback : it->second;
    return it == values.end() ? 1 : 0;
  }
  // The attempt is counted before the refusal is looked up, so a refused write raises the counter
  // too but leaves the map as it was.
  int WriteDword(const char* name, int32_t value) override {
    ++writes;
    if (failWrites.count(name) != 0) return 1;
    values[name] = value;
    return 0;
  }
  int ReadString(const char*, const std::string& fallback, std::string* out) override {
    *out = fallback;
    return 1;
  }
  int WriteString(const char*, const std::string&) override { return 1; }
  // Nothing is stored behind this read: it reports 1 and zeroes the four values, so that the
  // caller never sees uninitialised ones.
  int ReadBinary32(const char*, double out[4]) override {
    for (int i = 0; i < 4; ++i) out[i] = 0;
    return 1;
  }
  int WriteBinary32(const char*, const double*) override { return 1; }

  std::map<std::string, int32_t> values;
  std::set<std::string> failWrites;
  // Attempts, not changes: writing a value that is already there leaves the map alike but still
  // shows here.
  int writes = 0;
};

// Settings() hands out the member itself, so the dialog and the test work on one store. The
// caption is expected both on the dialog and on its failure box.
class StandInSite : public SelConnectSite {
 public:
  SettingsBackend& Settings() override { return settings; }
  std::string Caption() override { return "Stand-in scanner"; }
  MemoryDwords settings;
};

// One message box as it was asked for. The texts are copied, since the pointers given to the
// handler need not outlive the call.
struct Box {
  std::string text;
  std::string caption;
  UINT style;
};
// Global because the handler is a plain function with no way to carry a test object. SetUp empties
// it before each test.
std::vector<Box> g_boxes;
// Answers at once with IDOK, so no real box opens to block the modal run.
int RecordBox(HWND, const char* text, const char* caption, UINT style) {
  g_boxes.push_back({text, caption, style});
  return IDOK;
}

// Stands for "no value" both in the case table and in what Stored returns, so it can't be used as
// a real setting in a case.
constexpr int32_t kMissing = -1;

class SelConnectDialogTest : public testbed::StandInResourcesSuite {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    dialog_.SetResourceModule(resources_);
    g_boxes.clear();
    tanz::SetMessageBoxHandler(RecordBox);
  }
  void TearDown() override { tanz::SetMessageBoxHandler(nullptr); }

  // Goes straight to the map instead of through WriteDword, so preparing a case neither counts as
  // a write nor meets failWrites.
  void Store(const char* name, int32_t value) {
    if (value != kMissing) site_.settings.values[name] = value;
  }
  int32_t Stored(const char* name) const {
    const auto it = site_.settings.values.find(name);
    return it == site_.settings.values.end() ? kMissing : it->second;
  }

  // Must stay declared before dialog_: members are constructed in order of declaration, and
  // dialog_ is given this object.
  StandInSite site_;
  CSelConnectDlg dialog_{site_};
};

bool Checked(const UiDriver& user, int id) {
  return SendMessageA(user.Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// What the user does once the dialog is up.
enum class Action { kOk, kEnter, kNetworkThenOk, kUsbAndBoxThenOk, kChangeThenCancel, kChangeThenEscape, kCloseBox };

// One row reads from left to right in time: the store before, the dialog as opened, what the user
// does, the result and the store after. With method 2 stored, the network button is preselected
// and a plain OK leaves method 1.
struct ChoiceCase {
  const char* label;
  int32_t storedMethod;    // kMissing: no value
  int32_t storedDontShow;  // kMissing: no value
  bool networkShown;       // preselected radio button
  bool boxShown;           // check box as opened
  Action action;
  INT_PTR result;
  int32_t method;    // stored afterwards
  int32_t dontShow;  // stored afterwards
};

// The rows that leave without OK are chosen so that a leak would show. "Cancel after changes"
// starts at 1 and 1 and switches to USB with the box cleared, so storing by mistake would give 0
// and 0. The Escape row also checks that an absent value is not filled in with a default.
const ChoiceCase kChoiceCases[] = {
    // what opens, and what OK stores
    {"nothing stored: USB, box clear", kMissing, kMissing, false, false, Action::kOk, IDOK, 0, 0},
    {"method 1: network", 1, 0, true, false, Action::kOk, IDOK, 1, 0},
    {"method 2 counts as network, stored as 1", 2, 0, true, false, Action::kOk, IDOK, 1, 0},
    {"dont-show 1: box checked and kept", 0, 1, false, true, Action::kOk, IDOK, 0, 1},
    {"dont-show 2: box clear, stored as 0", 0, 2, false, false, Action::kOk, IDOK, 0, 0},
    {"Enter is OK", 1, 1, true, true, Action::kEnter, IDOK, 1, 1},
    // the user's choice is what is stored
    {"USB to network", 0, 0, false, false, Action::kNetworkThenOk, IDOK, 1, 0},
    {"network to USB and box checked", 1, 0, true, false, Action::kUsbAndBoxThenOk, IDOK, 0, 1},
    // leaving without OK stores nothing
    {"Cancel after changes", 1, 1, true, true, Action::kChangeThenCancel, IDCANCEL, 1, 1},
    {"Escape after changes", 0, kMissing, false, false, Action::kChangeThenEscape, IDCANCEL, 0, kMissing},
    {"close box", kMissing, kMissing, false, false, Action::kCloseBox, IDCANCEL, kMissing, kMissing},
};

class SelConnectChoiceTest : public SelConnectDialogTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SelConnectChoiceTest, PreselectsFromTheStoreAndStoresOnlyOnOk) {
  const ChoiceCase& c = GetParam();
  Store(kConnectMethodSetting, c.storedMethod);
  Store(kDontShowConnectSetting, c.storedDontShow);
  bool network = false;
  bool usb = false;
  bool box = false;
  std::string caption;
  const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog_, [&](UiDriver& user) {
    // The opening state has to be read before the switch, since the clicks below change it.
    network = Checked(user, ids::kRadioNetwork);
    usb = Checked(user, ids::kRadioUsb);
    box = Checked(user, ids::kDontShowAgain);
    char text[128] = "";
    GetWindowTextA(user.dialog(), text, sizeof(text));
    caption = text;
    switch (c.action) {
      case Action::kOk:
        user.Click(ids::kOk);
        break;
      case Action::kEnter:
        // The key goes to a radio button, not to OK, so the dialog itself has to turn Enter into
        // OK.
        user.SendKey(ids::kRadioNetwork, VK_RETURN);
        break;
      case Action::kNetworkThenOk:
        user.Click(ids::kRadioNetwork);
        user.Click(ids::kOk);
        break;
      case Action::kUsbAndBoxThenOk:
        user.Click(ids::kRadioUsb);
        // A click toggles the box, so this checks it only because the row using this action opens
        // with it clear.
        user.Click(ids::kDontShowAgain);
        user.Click(ids::kOk);
        break;
      case Action::kChangeThenCancel:
        user.Click(ids::kRadioUsb);
        user.Click(ids::kDontShowAgain);
        user.Click(ids::kCancel);
        break;
      case Action::kChangeThenEscape:
        user.Click(ids::kRadioNetwork);
        user.Click(ids::kDontShowAgain);
        user.SendKey(ids::kRadioNetwork, VK_ESCAPE);
        break;
      case Action::kCloseBox:
        PostMessageA(user.dialog(), WM_CLOSE, 0, 0);
        break;
    }
  });
  // Comes first: without an opened dialog the locals would still hold their initial values and the
  // comparisons would mean nothing.
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(network, c.networkShown);
  EXPECT_EQ(usb, !c.networkShown);
  EXPECT_EQ(box, c.boxShown);
  EXPECT_EQ(caption, "Stand-in scanner");
  EXPECT_EQ(run.result, c.result);
  EXPECT_EQ(Stored(kConnectMethodSetting), c.method);
  EXPECT_EQ(Stored(kDontShowConnectSetting), c.dontShow);
  // Comparing values is not enough here: a dialog that wrote 1 over a stored 1 would pass the two
  // checks above.
  if (c.result != IDOK) {
    EXPECT_EQ(site_.settings.writes, 0);
  }
  EXPECT_TRUE(g_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SelConnectChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& param) {
                           // Test names may not hold spaces or punctuation, so "method 1: network"
                           // becomes "method1network". Labels must therefore differ in their
                           // letters and digits, or two names collide.
                           std::string name;
                           for (const char* p = param.param.label; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST_F(SelConnectDialogTest, TextsComeFromTheTable) {
  std::string explanation;
  std::string usb;
  std::string network;
  std::string box;
  std::string ok;
  std::string cancel;
  const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog_, [&](UiDriver& user) {
    explanation = user.Text(ids::kExplanation);
    usb = user.Text(ids::kRadioUsb);
    network = user.Text(ids::kRadioNetwork);
    box = user.Text(ids::kDontShowAgain);
    ok = user.Text(ids::kOk);
    cancel = user.Text(ids::kCancel);
    EXPECT_TRUE(user.SavePicture("SelConnectDialogTest", "connection"));
    user.Click(ids::kCancel);
  });
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(explanation, "Choose how this computer reaches the scanner.");
  EXPECT_EQ(usb, "USB cable");
  EXPECT_EQ(network, "Network");
  EXPECT_EQ(box, "Do not ask again when the scanner is opened");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(cancel, "Cancel");
}

// OK with a store that refuses a write: the user is told, the dialog ends with IDCANCEL
// (so the open or the menu command does not go on with a choice that was not kept),
// and no half of the choice stays behind.
TEST_F(SelConnectDialogTest, FailedWriteIsReportedAndEndsWithCancel) {
  // Each setting is refused in turn. Whichever the dialog writes first, one of the two cases has a
  // first write that succeeds and a second that fails, which is where half a choice could stay
  // behind.
  const struct {
    const char* failing;
  } kCases[] = {{kConnectMethodSetting}, {kDontShowConnectSetting}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.failing);
    // The user goes from 1 and 0 to 0 and 1, so both values would change and either one left
    // behind is noticed.
    site_.settings.values = {{kConnectMethodSetting, 1}, {kDontShowConnectSetting, 0}};
    site_.settings.failWrites = {c.failing};
    // Both cases run within one test, so SetUp does not clear the first case's box before the
    // second.
    g_boxes.clear();
    const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog_, [&](UiDriver& user) {
      user.Click(ids::kRadioUsb);
      user.Click(ids::kDontShowAgain);
      user.Click(ids::kOk);
    });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(run.result, IDCANCEL);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text,
              "There is not enough memory or disk space to go on. Close other programs and try again.");
    EXPECT_EQ(g_boxes[0].caption, "Stand-in scanner");
    EXPECT_EQ(g_boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(Stored(kConnectMethodSetting), 1);
    EXPECT_EQ(Stored(kDontShowConnectSetting), 0);
  }
}

// Writes the stand-in string table with one more line in front (the first of two lines
// with one key wins).
std::string TableWith(const std::string& line) {
  std::ifstream in(testbed::PathBesideProgram("T7310STR.tbl"), std::ios::binary);
  std::stringstream text;
  text << line << "\n" << in.rdbuf();
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof(folder), folder);
  const std::string path = std::string(folder) + "sel_connect_ratio.tbl";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // caller loads it. Each call overwrites the same file.
  std::ofstream(path, std::ios::binary) << text.str();
  return path;
}

struct Measured {
  RECT dialog;
  RECT okInClient;  // OK's rectangle in the dialog's client area
};

Measured MeasureOpened(CSelConnectDlg& dialog) {
  Measured m{};
  const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, [&](UiDriver& user) {
    GetWindowRect(user.dialog(), &m.dialog);
    GetWindowRect(user.Control(ids::kOk), &m.okInClient);
    // Null as the source means screen coordinates. The rectangle is passed as its two corner
    // points, hence the count of 2.
    MapWindowPoints(nullptr, user.dialog(), reinterpret_cast<POINT*>(&m.okInClient), 2);
    user.Click(ids::kCancel);
  });
  // EXPECT, since ASSERT can't be used in a function that returns a value. If the dialog never
  // opened, the rectangles stay zero.
  EXPECT_TRUE(run.opened);
  return m;
}

TEST_F(SelConnectDialogTest, ScalesByTheTablesFactorWhateverTheHostsLocale) {
  const Measured plain = MeasureOpened(dialog_);
  const struct {
    const char* line;  // put in front of the stand-in table
    double factor;
  } kCases[] = {
      {"STR_RATIO_DLG_SEL_CONNECT=1.5", 1.5},
      {"STR_RATIO_DLG_SEL_CONNECT=2.0", 2.0},
      // no usable factor: the template's size
      {"STR_RATIO_DLG_SEL_CONNECT=", 1.0},
      {"STR_RATIO_DLG_SEL_CONNECT=garbage", 1.0},
  };
  // With null, setlocale only reports the current locale. The name is copied because later calls
  // may overwrite its buffer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // The plain pass has to come first, as the German locale stays set until the end of the test.
  for (bool germanHost : {false, true}) {
    if (germanHost) {
      ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
      // The hazard is real in this process: the C library now stops at the dot.
      ASSERT_EQ(std::atof("1.5"), 1.0);
    }
    // The 1.5 row is the one that shows a locale fault: a number cut at the dot gives 1 instead of
    // 1.5, while 2.0 still gives 2.
    for (const auto& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.line << (germanHost ? " after a German setlocale" : ""));
      ASSERT_EQ(tanz::TheStringTable().LoadStringTable(TableWith(c.line).c_str()), 0);
      const Measured m = MeasureOpened(dialog_);
      const auto width = [](const RECT& r) { return r.right - r.left; };
      const auto height = [](const RECT& r) { return r.bottom - r.top; };
      // The cast drops the fraction, so a width of 301 at 1.5 is expected as 451, not 452.
      EXPECT_EQ(width(m.dialog), static_cast<int>(width(plain.dialog) * c.factor));
      EXPECT_EQ(height(m.dialog), static_cast<int>(height(plain.dialog) * c.factor));
      // The dialog grows to the right and downwards; its top left corner stays in place.
      EXPECT_EQ(m.dialog.left, plain.dialog.left);
      EXPECT_EQ(m.dialog.top, plain.dialog.top);
      EXPECT_EQ(m.okInClient.left, static_cast<int>(plain.okInClient.left * c.factor));
      EXPECT_EQ(m.okInClient.top, static_cast<int>(plain.okInClient.top * c.factor));
      EXPECT_EQ(width(m.okInClient), static_cast<int>(width(plain.okInClient) * c.factor));
      EXPECT_EQ(height(m.okInClient), static_cast<int>(height(plain.okInClient) * c.factor));
    }
  }
  // The locale and the table are shared by the whole process, so both are put back for the tests
  // that follow.
  std::setlocale(LC_ALL, saved.c_str());
  tanz::TheStringTable().LoadStringTable(testbed::PathBesideProgram("T7310STR.tbl").c_str());
}

}  // namespace
}  // namespace tanzelot
