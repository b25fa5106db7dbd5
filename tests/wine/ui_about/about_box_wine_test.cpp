// The about box under Wine: its texts by key, the title line with the device name put
// into the table's format text (and nothing else of a damaged or long text taken as a
// format), the version line with the resource library's FileVersion, and the scaling of
// the box and its direct children by the version factor.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/about/dlg_ui_about_win.h"
#include "scanner/tanzelot/ui/about/file_version_win.h"
#include "testbed/resources/testing/stand_in_files.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"
#include "testbed/uidriver/modal_run_win.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;

class StandInSite : public AboutBoxSite {
 public:
  std::string DeviceName() override { return device; }
  double Scale() override { return scale; }
  std::string device = "tessaline 7310MF";
  double scale = 1.0;
};

// Writes the stand-in string table with lines in front (the first of two lines with
// one key wins).
std::string TableWith(const std::string& lines) {
  std::ifstream in(testbed::PathBesideProgram("T7310STR.tbl"), std::ios::binary);
  std::stringstream text;
  text << lines << in.rdbuf();
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof(folder), folder);
  const std::string path = std::string(folder) + "about_box.tbl";
  std::ofstream(path, std::ios::binary) << text.str();
  return path;
}

class AboutBoxTest : public testbed::StandInResourcesSuite {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    dialog_.SetResourceModule(resources_);
    UseTable(testbed::PathBesideProgram("T7310STR.tbl"));
  }
  void TearDown() override { UseTable(testbed::PathBesideProgram("T7310STR.tbl")); }
  static void UseTable(const std::string& path) { ASSERT_EQ(tanz::TheStringTable().LoadStringTable(path.c_str()), 0); }

  // The box's texts (control 0: the caption) as it opened; OK closes it.
  std::vector<std::string> OpenAndRead(const std::vector<int>& controls, const char* picture = nullptr) {
    std::vector<std::string> texts;
    const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog_, [&](UiDriver& user) {
      for (int id : controls) {
        if (id == 0) {
          char caption[256] = "";
          GetWindowTextA(user.dialog(), caption, sizeof(caption));
          texts.push_back(caption);
        } else {
          texts.push_back(user.Text(id));
        }
      }
      if (picture != nullptr) {
        EXPECT_TRUE(user.SavePicture("AboutBoxTest", picture));
      }
      user.Click(IDOK);
    });
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(run.result, IDOK);
    return texts;
  }

  StandInSite site_;
  CDlgUiAbout dialog_{site_};
};

TEST_F(AboutBoxTest, ShowsTheTablesTextsWithTheDeviceNameInTheTitle) {
  const std::vector<std::string> texts =
      OpenAndRead({0, about_ids::kTitle, about_ids::kVersion, about_ids::kCopyright, about_ids::kReserved, IDOK}, "about");
  const std::vector<std::string> expected = {"About",
                                             "tessaline 7310MF scanner driver",
                                             "Version 1.00",
                                             "Copyright (C) NORVEL TASCOMI",
                                             "All rights reserved.",
                                             "OK"};
  EXPECT_EQ(texts, expected);
}

// Format texts from outside: only the conversions named here are filled, the rest of a
// damaged or long text shows as it is.
TEST_F(AboutBoxTest, OnlyNamedConversionsOfTheTablesTextsAreFilled) {
  const std::string longTail(560, 'x');
  const struct {
    const char* label;
    std::string lines;
    std::string device;
    std::string title;
    std::string version;
  } kCases[] = {
      {"title without a conversion", "STR_ERR_TITLE=Scanner driver\n", "corvan X30", "Scanner driver", "Version 1.00"},
      {"conversions of other kinds", "STR_ERR_TITLE=%d %s %n %p %x %s %%\n", "corvan X30",
       "%d corvan X30 %n %p %x %s %", "Version 1.00"},
      {"device name that looks like a format", "", "%s%n%d", "%s%n%d scanner driver", "Version 1.00"},
      {"600 characters", "STR_ERR_TITLE=%s " + longTail + "%n\n", "corvan X30", "corvan X30 " + longTail + "%n",
       "Version 1.00"},
      // the version line takes the resource library's FileVersion
      {"version with its conversion", "STR_TXT_ABOUT_VERSION=Version %s (%d)\n", "corvan X30",
       "corvan X30 scanner driver", "Version 1.0.0.1 (%d)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    UseTable(TableWith(c.lines));
    site_.device = c.device;
    const std::vector<std::string> texts = OpenAndRead({about_ids::kTitle, about_ids::kVersion});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], c.title);
    EXPECT_EQ(texts[1], c.version);
  }
}

TEST(FileVersionText, ComesFromTheFirstTranslationOfTheVersionBlock) {
  const struct {
    const char* library;
    const char* version;
  } kCases[] = {
      {"T7310RES.dll", "1.0.0.1"},
      // no version block
      {"T7310RS6.dll", ""},
      // without a translation entry no value is named
      {"about_no_translation.dll", ""},
      // a longer text is cut to 15 characters
      {"about_long_version.dll", "12.345.6789.012"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.library);
    const testbed::ModuleHandle module = testbed::LoadStandInResourceLibrary(0, c.library);
    ASSERT_TRUE(module);
    EXPECT_EQ(ReadFileVersionText(module.get()), c.version);
  }
}

struct Placement {
  HWND window;
  RECT rect;  // the box: on the screen; a child: in the box's client area
};

std::vector<Placement> DirectChildren(HWND box) {
  std::vector<Placement> children;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    Placement p{child, {}};
    GetWindowRect(child, &p.rect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&p.rect), 2);
    children.push_back(p);
  }
  return children;
}

TEST_F(AboutBoxTest, VersionFactorScalesTheBoxAndEachDirectChild) {
  const struct {
    double factor;
  } kCases[] = {{1.0}, {2.0}, {1.5}};
  RECT plainBox{};
  std::vector<Placement> plainChildren;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.factor);
    site_.scale = c.factor;
    RECT box{};
    std::vector<Placement> children;
    const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog_, [&](UiDriver& user) {
      GetWindowRect(user.dialog(), &box);
      children = DirectChildren(user.dialog());
      if (c.factor == 2.0) {
        EXPECT_TRUE(user.SavePicture("AboutBoxTest", "about_x2"));
      }
      user.Click(IDOK);
    });
    ASSERT_TRUE(run.opened);
    if (c.factor == 1.0) {
      plainBox = box;
      plainChildren = children;
      ASSERT_GE(plainChildren.size(), 6u);
      continue;
    }
    EXPECT_EQ(box.left, plainBox.left);
    EXPECT_EQ(box.top, plainBox.top);
    EXPECT_EQ(box.right - box.left, static_cast<int>((plainBox.right - plainBox.left) * c.factor));
    EXPECT_EQ(box.bottom - box.top, static_cast<int>((plainBox.bottom - plainBox.top) * c.factor));
    ASSERT_EQ(children.size(), plainChildren.size());
    for (size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "child " << GetDlgCtrlID(children[i].window));
      const RECT& was = plainChildren[i].rect;
      const RECT& is = children[i].rect;
      EXPECT_EQ(is.left, static_cast<int>(was.left * c.factor));
      EXPECT_EQ(is.top, static_cast<int>(was.top * c.factor));
      EXPECT_EQ(is.right - is.left, static_cast<int>((was.right - was.left) * c.factor));
      EXPECT_EQ(is.bottom - is.top, static_cast<int>((was.bottom - was.top) * c.factor));
    }
  }
}

}  // namespace
}  // namespace tanzelot
