// The owner-drawn combo box in a real dialog: arrow keys over separators through the
// dialog's loop, choices by item data, the consumed CBN_SELENDOK, and an item of 2000
// characters drawn and compared whole.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/ui/combo/combo_item_list.h"
#include "testbed/uidriver/modal_run_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/wine/framework/test_dialog.h"

namespace tanz::testing {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

// Drives the combo box inside a modal TestDialog and checks selections, notifications and drawing.
// Items go through two steps: Stage puts them in a list that belongs to no box, and
// CommitComboItems on the box takes them over, so a test stages in onInit and commits there.
// RunModal then lets a driver callback act as the user while the dialog runs, and results are
// compared after it closes. Selections are read inside the callback, as the window is gone
// afterwards.
struct Item {
  std::string text;
  int data;
};

void Stage(const std::vector<Item>& items) {
  // The first item passes 0 and the later ones 1, so the position in the vector matters, not only
  // the text.
  for (size_t i = 0; i < items.size(); ++i) tanzelot::AddComboItem(items[i].text.c_str(), i == 0 ? 0 : 1, items[i].data);
}

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
  }
  template <class User>
  void RunModal(TestDialog& dialog, User user) {
    EXPECT_TRUE(testbed::RunModalWhileDriven(dialog, user).opened) << "the dialog never came up";
  }
};

// Indices are Colour 0, separator 1, Grey 2, Black 3, separator 4. Separators have an empty text
// and share the data -1.
const std::vector<Item> kItems = {{"Colour", 24}, {"", -1}, {"Grey", 8}, {"Black", 1}, {"", -1}};

TEST_F(ComboTest, ArrowKeysStepOverSeparators) {
  const struct Case {
    const char* name;
    int startData;
    UINT key;
    // An index in the list, whereas startData is item data.
    int landsOn;
  } kCases[] = {
      {"down over the separator", 24, VK_DOWN, 2},
      {"right works as down", 24, VK_RIGHT, 2},
      {"up over the separator", 8, VK_UP, 0},
      {"left works as up", 8, VK_LEFT, 0},
      {"down onto the last item, a separator, stays there", 1, VK_DOWN, 4},
      {"down to a plain item", 8, VK_DOWN, 3},
  };
  // Data 24 starts at index 0; Down meets the separator at 1 and goes on to 2. Data 1 starts at 3;
  // Down reaches the separator at 4, and with nothing beyond it the selection stays there.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestDialog dialog;
    dialog.onInit = [&c](TestDialog& d) {
      Stage(kItems);
      d.choice.CommitComboItems();
      d.choice.SetCurSelByData(c.startData);
    };
    // Neither an index nor CB_ERR (-1), so a callback that never ran cannot pass for a result.
    int selection = -2;
    RunModal(dialog, [&](UiDriver& user) {
      EXPECT_TRUE(user.SendKey(IDC_CHOICE, c.key));
      selection = user.Selection(IDC_CHOICE);
    });
    EXPECT_EQ(selection, c.landsOn);
  }
}

TEST_F(ComboTest, ChoiceByItemDataReachesTheDialogAsSelChangeOnly) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog& d) {
    Stage(kItems);
    EXPECT_TRUE(d.choice.CommitComboItems());
    d.choice.SetCurSelByData(24);
  };
  RunModal(dialog, [](UiDriver& user) {
    EXPECT_TRUE(user.SelectByData(IDC_CHOICE, 8));
    EXPECT_TRUE(user.SelectByData(IDC_CHOICE, 1));
    EXPECT_FALSE(user.SelectByData(IDC_CHOICE, 99));
    EXPECT_EQ(user.ItemText(IDC_CHOICE, 3), "Black");
  });
  // The initial selection of 24 made in onInit is not among the recorded choices, nor is the
  // refused 99.
  EXPECT_EQ(dialog.chosenData, (std::vector<int>{8, 1}));
  EXPECT_EQ(dialog.selEndOkAtDialog, 0) << "the box uses CBN_SELENDOK up";
}

TEST_F(ComboTest, TheEmbeddedEditLivesAndDiesWithItsBox) {
  // The counters are static and run on through the whole process, so only differences from here
  // count.
  const int constructed = TestEdit::constructed;
  const int destroyed = TestEdit::destroyed;
  {
    TestComboBox box;
    EXPECT_EQ(TestEdit::constructed, constructed + 1);
    EXPECT_EQ(TestEdit::destroyed, destroyed);
    EXPECT_EQ(box.edit().GetSafeHwnd(), nullptr) << "never attached to a window";
  }
  EXPECT_EQ(TestEdit::destroyed, destroyed + 1);
}

TEST_F(ComboTest, SelEndOkWithNothingSelectedRestoresTheLastSelection) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog& d) {
    Stage(kItems);
    d.choice.CommitComboItems();
    d.choice.SetCurSelByData(8);
  };
  int selection = -2;
  RunModal(dialog, [&](UiDriver& user) {
    HWND box = user.Control(IDC_CHOICE);
    // Clearing the selection by message sends no notification, so the CBN_SELENDOK is sent by
    // hand. The box must return to data 8, which is index 2.
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(user.dialog(), WM_COMMAND, MAKEWPARAM(IDC_CHOICE, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
    selection = user.Selection(IDC_CHOICE);
  });
  EXPECT_EQ(selection, 2);
}

// An item far longer than a fixed 520-byte buffer: it is drawn (the selection field
// reads it by its own length), read back whole, and the same list commits as equal.
TEST_F(ComboTest, TwoThousandCharacterItem) {
  std::string longText;
  // Numbered pieces make a shifted or repeated part visible. The loop ends at or just past 2000,
  // and the resize cuts to exactly that.
  for (int i = 0; longText.size() < 2000; ++i) longText += "item" + std::to_string(i) + " ";
  longText.resize(2000);
  TestDialog dialog;
  // Starts as true, so the check for false also fails if onInit never ran.
  bool recommitted = true;
  dialog.onInit = [&](TestDialog& d) {
    Stage({{"short", 1}, {longText, 2}});
    d.choice.CommitComboItems();
    d.choice.SetCurSelByData(2);
    Stage({{"short", 1}, {longText, 2}});
    recommitted = d.choice.CommitComboItems();
  };
  std::string readBack;
  RunModal(dialog, [&](UiDriver& user) {
    // SendMessage returns only after the dialog's thread has repainted the box, so drawnItems is
    // filled before the picture is taken.
    SendMessageA(user.dialog(), kRepaintChoice, 0, 0);
    readBack = user.ItemText(IDC_CHOICE, 1);
    user.SavePicture("ComboTest.TwoThousandCharacterItem", "long_item_selected");
  });
  EXPECT_FALSE(recommitted) << "the same long list must compare equal";
  EXPECT_EQ(readBack, longText);
  ASSERT_FALSE(dialog.drawnItems.empty());
  EXPECT_EQ(dialog.drawnItems.back(), 1) << "the long item was drawn";
}

}  // namespace
}  // namespace tanz::testing
