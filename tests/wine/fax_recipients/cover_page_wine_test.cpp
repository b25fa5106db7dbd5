// The cover-sheet page in the real send-options sheet (the library's test build, whose
// message boxes are recorded), driven from a second thread: the style list from the
// template's COUNT, the enabling rule, Enter with a zoom of 0, the subject check on OK,
// the logo chooser's Cancel, dragging the logo and the paper outline the preview stores.
// A watchdog ends the program when a sheet does not close, so a fault fails the run
// instead of holding it until the test driver's time-out.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fax/coverprint/paper_fit.h"
#include "fax/coverprint/preview_template.h"
#include "fax/recipients/data_files_win.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/recipient_ids.h"
#include "common/win/unique_handle.h"
#include "private_temp_folder.h"
#include "tests/wine/fax_coverprint/cover_print_fixture.h"
#include "tests/native/fax_recipients/fax_test_records.h"
#include "testbed/faxdriver/fax_driver_standin_win.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace fax {
namespace {

// Runs the library's send-options sheet on the test's own thread while a second thread plays the
// user. RunCoverPage writes the inputs and calls GetReciverInfo, which holds the test's thread
// until the sheet closes; meanwhile DriveSheet adds a recipient, turns to the cover page and hands
// it to the test's steps. Values read from live windows are saved by the steps and checked
// afterwards, together with the settings in the registry, the box and help logs and the preview's
// pixels. SetUp prepares the folder, registry key, log variables and template before a sheet
// opens.
const std::wstring kPrefix = L"CPG";
const std::wstring kKey = L"SoftWare\\ZEZUZ\\" + kPrefix;

// The result keeps its trailing backslash, so a relative name can be appended directly.
std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring file(path, n);
  return file.substr(0, file.find_last_of(L'\\') + 1);
}

// A log that was never written reads as an empty string, because a stream that did not open yields
// no characters. Tests use this to show that no box appeared.
std::string ReadLog(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Ends the process with a failure when the sheet it guards is still open after `boundMs`:
// a sheet that waits for a click nobody makes would otherwise hold the run for minutes.
class SheetWatchdog {
 public:
  explicit SheetWatchdog(DWORD boundMs)
      : returned_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        thread_([this, boundMs] {
          // A result other than a time-out, even a failed wait, ends the guard without ending the
          // process.
          if (WaitForSingleObject(returned_.get(), boundMs) != WAIT_TIMEOUT) return;
          std::fprintf(stderr, "the send-options sheet did not close within %lu ms\n", boundMs);
          // TerminateProcess runs no C run-time clean-up, so the message has to be flushed before
          // it.
          std::fflush(stderr);
          TerminateProcess(GetCurrentProcess(), 3);
        }) {}
  // The event must be set before the join; otherwise the destructor would wait out the bound and
  // the thread would end the whole process.
  ~SheetWatchdog() {
    SetEvent(returned_.get());
    thread_.join();
  }
  SheetWatchdog(const SheetWatchdog&) = delete;
  SheetWatchdog& operator=(const SheetWatchdog&) = delete;

 private:
  // Declared before thread_ because members are initialised in declaration order: the thread waits
  // on this event as soon as it starts.
  tanz::UniqueKernelHandle returned_;
  std::thread thread_;
};

// The bound applies to one sheet, not one test: RunCoverPage makes a new watchdog each time, so
// the style-list test has a full minute for each of its four counts.
constexpr DWORD kSheetBoundMs = 60000;

// The cover page and the sheet, as a user sees them.
struct CoverUser {
  testbed::UiDriver page;
  testbed::UiDriver sheet;
  // Not owned. It points to a local of RunCoverPage, which joins the user thread before that local
  // is destroyed.
  testbed::UiThreadWatch* watch;

  // CB_SETCURSEL does not notify the parent window, so CBN_SELCHANGE is sent by hand; without it
  // the page would not react to the choice. Entry 0 is no style, which makes the list index equal
  // to the style number.
  void ChooseStyle(int style) {
    SendMessageW(page.Control(IDC_COVER_STYLE), CB_SETCURSEL, static_cast<WPARAM>(style), 0);
    SendMessageW(page.dialog(), WM_COMMAND, MAKEWPARAM(IDC_COVER_STYLE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(page.Control(IDC_COVER_STYLE)));
  }
  // A click toggles the box, so it is made only when the present state differs from the wanted
  // one. That lets a test ask for the same state repeatedly.
  void Tick(int id, bool on) {
    if ((IsDlgButtonChecked(page.dialog(), id) == BST_CHECKED) != on) page.Click(id);
  }
  bool Enabled(int id) const { return IsWindowEnabled(page.Control(id)) != FALSE; }
};

class CoverPageTest : public testing::Test {
 protected:
  void SetUp() override {
    temp_ = test::UsePrivateTempFolder(L"faxcoverpage");
    // A run that was ended early skips TearDown, and the cover settings it left would change what
    // the page starts with.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str());
    boxLog_ = temp_ + L"boxes.log";
    DeleteFileW(boxLog_.c_str());
    SetEnvironmentVariableW(L"TANZ_MSGBOX_LOG", boxLog_.c_str());
    helpLog_ = temp_ + L"help.log";
    DeleteFileW(helpLog_.c_str());
    SetEnvironmentVariableW(L"TANZ_HELP_LOG", helpLog_.c_str());
    library_ = testbed::InstallRecipientLibrary(BinFolder() + L"testvariant\\faxrecip.dll", temp_, kPrefix);
    ASSERT_FALSE(library_.empty());
    inputs_.prefix = kPrefix;
    inputs_.persons = {test::Person(u"1", u"Aiko", u"Kita", u"03-1111")};
    // Has to agree with the number of entries in persons above.
    inputs_.countInfo.persons = 1;
    // The outline test passes the same width, height and orientation to FitPaper as literals, so a
    // change here must be made there too.
    inputs_.coverUi.paperWidth = 2100;
    inputs_.coverUi.paperHeight = 2970;
    inputs_.coverUi.orientation = 1;
    inputs_.coverUi.logoZoom = 100;
    CopyToField(inputs_.driverPath.printerName, std::string_view("FAX"));
    const std::string folder(temp_.begin(), temp_.end());  // ASCII: a folder of the test's own
    CopyToField(inputs_.driverPath.driverFolder, std::string_view(folder));
    // COUNT alone decides how many styles are offered: style 2 can be chosen although the template
    // has no section for it. Tests that need another template write theirs before opening the
    // sheet.
    WriteTemplate("[DEFINE]\r\nCOUNT=2\r\n[STYLE1]\r\nTITLE_STRING=FAX\r\n");
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }

  void WriteTemplate(const std::string& text) {
    ASSERT_TRUE(WriteWholeFile(temp_ + kPrefix + L"CP.INI", text.data(), text.size()));
  }

  // The settings an earlier accepted sheet left, which the page starts from.
  void StoreCover(const CoverPageSettings& settings) {
    // The struct is stored as raw bytes under the same value name that StoredCover reads, so the
    // two must keep the name and the type in step.
    ASSERT_TRUE(WriteRegistryBinary(HKEY_CURRENT_USER, kKey.c_str(), L"CoverPagePout", &settings, sizeof settings));
  }

  // Style 1 with a logo in the middle of the paper: an 800 x 500 picture of one colour (blue
  // 200, green 80, red 0) in the test's folder, large enough to be grabbed on the preview.
  bool StoreStyleOneWithLogo(const std::wstring& file) {
    const std::wstring logoPath = temp_ + file;
    const std::vector<std::uint8_t> bmp = test::OneColourBmp(800, 500, 200, 80, 0);
    if (!WriteWholeFile(logoPath, bmp.data(), bmp.size())) return false;
    // On Windows wchar_t and char16_t are both 16 bits wide, so the path can be viewed as UTF-16
    // without converting it.
    CopyToField(inputs_.coverUi.logoPath, std::u16string_view(reinterpret_cast<const char16_t*>(logoPath.c_str())));
    inputs_.coverUi.logoOn = 1;
    inputs_.coverUi.style = 1;
    inputs_.coverUi.logoX = 50;
    inputs_.coverUi.logoY = 50;
    StoreCover(inputs_.coverUi);
    return true;
  }

  // The struct starts zeroed, so when no sheet has stored the value the caller sees style 0, zoom
  // 0 and empty rectangles rather than leftover memory.
  CoverPageSettings StoredCover() const {
    CoverPageSettings settings{};
    DWORD size = sizeof settings;
    RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), L"CoverPagePout", RRF_RT_REG_BINARY, nullptr, &settings, &size);
    return settings;
  }

  // Opens the sheet, types a recipient on the first page, turns to the cover page and
  // lets `steps` work it; the sheet is cancelled when the steps leave it open.
  INT_PTR RunCoverPage(const std::function<void(CoverUser&)>& steps) {
    EXPECT_TRUE(testbed::WriteFaxDriverInputs(inputs_));
    // Each run takes its own reference to the library and gives it back at the end, so library
    // state does not carry over to the next run unless a test holds a reference itself.
    HMODULE module = LoadLibraryW(library_.c_str());
    EXPECT_NE(module, nullptr);
    if (module == nullptr) return -2;
    auto proc = reinterpret_cast<testbed::GetReciverInfoProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetReciverInfo")));
    // Stays at -2 when the export is not found. The tests take a result above 0 as an accepted
    // sheet, so a sheet that never ran fails that check too.
    INT_PTR result = -2;
    if (proc != nullptr) {
      testbed::UiThreadWatch watch;
      // Lives until after the join below, so the bound covers the user thread's work as well as
      // the sheet.
      SheetWatchdog watchdog(kSheetBoundMs);
      std::thread user([&] {
        HWND sheet = nullptr;
        // A failed ASSERT returns only from the function it stands in. With the steps inside
        // DriveSheet, control comes back here and the sheet can still be closed.
        DriveSheet(watch, steps, &sheet);
        // Whatever the steps did or where they stopped, a sheet left open is cancelled.
        if (sheet != nullptr && IsWindow(sheet) && watch.Settle(sheet, testbed::kUiStepTimeoutMs) && IsWindow(sheet)) {
          // Posted rather than sent, so the sheet's thread handles it from its own message loop
          // and this thread does not wait for the closing.
          PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        }
      });
      result = proc();
      // The user thread holds references to watch and steps and sends messages to the library's
      // windows, so it must end before those locals go and before the library is freed.
      user.join();
    }
    FreeLibrary(module);
    return result;
  }

  // Fills sheetOut as soon as the sheet is known, ahead of the later steps that can fail, because
  // the caller needs the handle to cancel a sheet left open.
  static void DriveSheet(testbed::UiThreadWatch& watch, const std::function<void(CoverUser&)>& steps, HWND* sheetOut) {
    HWND recipients = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
    ASSERT_NE(recipients, nullptr);
    HWND sheet = GetParent(recipients);
    *sheetOut = sheet;
    testbed::UiDriver first(recipients, &watch);
    first.SetText(IDC_NAME_EDIT, "Manual");
    first.SetText(IDC_FAX_EDIT, "0311");
    first.Click(IDC_ADD);
    // The page index counts from 0, so 1 turns to the second page.
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    HWND cover = nullptr;
    // The watch can report the sheet itself as well, so dialogs are taken until one is not the
    // sheet. A time-out returns null, which ends the loop with cover still null and fails the
    // assert below.
    for (HWND dialog; (dialog = watch.WaitForDialog(testbed::kUiStepTimeoutMs)) != nullptr;) {
      if (dialog != sheet) {
        cover = dialog;
        break;
      }
    }
    ASSERT_NE(cover, nullptr);
    CoverUser coverUser{testbed::UiDriver(cover, &watch), testbed::UiDriver(sheet, &watch), &watch};
    steps(coverUser);
  }

  std::wstring temp_;
  std::wstring boxLog_;
  std::wstring helpLog_;
  std::wstring library_;
  testbed::FaxDriverInputs inputs_;
};

TEST_F(CoverPageTest, StyleListOffersNoneAndTheTemplatesStylesUpToNine) {
  // The list holds one entry more than the template's styles, for no style, and the styles stop at
  // nine: COUNT=2 gives 3 items, while COUNT=12 gives 10, the same as COUNT=9.
  struct Case {
    const char* count;
    int items;
  } const kCases[] = {{"0", 1}, {"2", 3}, {"9", 10}, {"12", 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    WriteTemplate(std::string("[DEFINE]\r\nCOUNT=") + c.count + "\r\n");
    // No list can hold -1 items, so the comparison fails if the steps were never reached.
    int items = -1;
    RunCoverPage([&](CoverUser& user) { items = user.page.ItemCount(IDC_COVER_STYLE); });
    EXPECT_EQ(items, c.items);
  }
}

TEST_F(CoverPageTest, EnablingRuleFollowsTheStyleAndTheSwitchBoxes) {
  struct Case {
    const char* name;
    int style;
    bool logo, subject, sender;
    // The expected states. The switch boxes need only a style; the controls behind a box need both
    // a style and that box ticked. In the first case all three boxes are ticked, yet style 0
    // disables everything.
    bool switches, logoControls, subjectEdit, senderButton;
  } const kCases[] = {
      {"none, all ticked", 0, true, true, true, false, false, false, false},
      {"style 1, none ticked", 1, false, false, false, true, false, false, false},
      {"style 1, logo", 1, true, false, false, true, true, false, false},
      {"style 2, subject and sender", 2, false, true, true, true, false, true, true},
  };
  // All cases share one open sheet, so each starts from the state the previous one left and has to
  // set every box itself.
  RunCoverPage([&](CoverUser& user) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      user.ChooseStyle(1);  // the boxes can be ticked only while a style is chosen
      user.Tick(IDC_COVER_LOGO, c.logo);
      user.Tick(IDC_COVER_SUBJECT_ON, c.subject);
      user.Tick(IDC_COVER_SENDER_ON, c.sender);
      // Chosen last, so that the ticks made under style 1 are still in place when the case's own
      // style takes effect.
      user.ChooseStyle(c.style);
      EXPECT_EQ(user.Enabled(IDC_COVER_LOGO), c.switches);
      EXPECT_EQ(user.Enabled(IDC_COVER_DATE_ON), c.switches);
      EXPECT_EQ(user.Enabled(IDC_COVER_LOGO_PATH), c.logoControls);
      EXPECT_EQ(user.Enabled(IDC_COVER_ZOOM_SCROLL), c.logoControls);
      EXPECT_EQ(user.Enabled(IDC_COVER_SUBJECT), c.subjectEdit);
      EXPECT_EQ(user.Enabled(IDC_COVER_SENDER_EDIT), c.senderButton);
    }
  });
}

TEST_F(CoverPageTest, EnterWithZoomZeroStoresTheSmallestZoom) {
  const INT_PTR result = RunCoverPage([&](CoverUser& user) {
    user.ChooseStyle(1);
    user.Tick(IDC_COVER_LOGO, true);
    user.page.SetText(IDC_COVER_ZOOM, "0");
    // OK is never clicked in this test: Enter in the zoom box alone has to accept the sheet.
    user.page.SendKey(IDC_COVER_ZOOM, VK_RETURN);
  });
  EXPECT_GT(result, 0);
  const CoverPageSettings stored = StoredCover();
  EXPECT_EQ(stored.style, 1);
  // The typed 0 lies below the smallest zoom and is raised to 10 instead of being stored or
  // refused.
  EXPECT_EQ(stored.logoZoom, 10);
}

TEST_F(CoverPageTest, TypedNumbersAreCappedAndScrollArrowsStep) {
  std::string zoom, x, yAfterDown;
  RunCoverPage([&](CoverUser& user) {
    user.ChooseStyle(1);
    user.Tick(IDC_COVER_LOGO, true);
    // The text is read back at once, so the cap of 400 must already apply while typing and not
    // first on OK.
    user.page.SetText(IDC_COVER_ZOOM, "4000");
    zoom = user.page.Text(IDC_COVER_ZOOM);
    // The up arrow raises the number. X already stands at its upper end, so one more step has to
    // leave it at 100.
    user.page.SetText(IDC_COVER_X, "100");
    SendMessageW(user.page.dialog(), WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(user.page.Control(IDC_COVER_X_SCROLL)));
    x = user.page.Text(IDC_COVER_X);
    // From 0 the down arrow must not go below 0, and the up arrow then gives 1. Without the lower
    // limit the two steps would pass through -1 and end at 0.
    user.page.SetText(IDC_COVER_Y, "0");
    SendMessageW(user.page.dialog(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(user.page.Control(IDC_COVER_Y_SCROLL)));
    SendMessageW(user.page.dialog(), WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(user.page.Control(IDC_COVER_Y_SCROLL)));
    yAfterDown = user.page.Text(IDC_COVER_Y);
  });
  EXPECT_EQ(zoom, "400");
  EXPECT_EQ(x, "100");
  EXPECT_EQ(yAfterDown, "1");
}

TEST_F(CoverPageTest, AnEmptySubjectKeepsTheSheetOpenWithTheFocusOnIt) {
  bool stayed = false;
  bool focused = false;
  RunCoverPage([&](CoverUser& user) {
    user.ChooseStyle(1);
    user.Tick(IDC_COVER_SUBJECT_ON, true);
    user.sheet.Click(IDOK);
    user.watch->Settle(user.sheet.dialog(), testbed::kUiStepTimeoutMs);
    user.watch->Settle(user.sheet.dialog(), testbed::kUiStepTimeoutMs);
    // Read while the steps still run, because RunCoverPage cancels the open sheet as soon as they
    // return.
    stayed = user.sheet.IsOpen();
    focused = testbed::FocusOf(user.page.dialog()) == user.page.Control(IDC_COVER_SUBJECT);
    user.page.SavePicture("CoverPageTest", "subject-missing");
  });
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_NE(ReadLog(boxLog_).find("\xe7\x94\xa8\xe4\xbb\xb6\xe3\x82\x92"), std::string::npos);  // 8507
}

TEST_F(CoverPageTest, WithoutAStyleATickedEmptySubjectIsAccepted) {
  const INT_PTR result = RunCoverPage([&](CoverUser& user) {
    user.ChooseStyle(1);
    user.Tick(IDC_COVER_SUBJECT_ON, true);
    // Going back to no style leaves the subject ticked and empty, but the check no longer applies.
    // The sheet closes without a box and the subject is stored as off.
    user.ChooseStyle(0);
    user.sheet.Click(IDOK);
  });
  EXPECT_GT(result, 0);
  EXPECT_TRUE(ReadLog(boxLog_).empty());
  EXPECT_EQ(StoredCover().subjectOn, 0);
}

TEST_F(CoverPageTest, PreviewStoresThePaperOutlineFittedIntoItsControl) {
  RECT control{};
  const INT_PTR result = RunCoverPage([&](CoverUser& user) {
    user.ChooseStyle(1);
    // Measured while the page exists; the expected outline is worked out after the sheet has
    // closed.
    GetClientRect(user.page.Control(IDC_COVER_PREVIEW), &control);
    // RDW_UPDATENOW paints before the call returns, so the preview has been drawn by the time OK
    // is clicked.
    RedrawWindow(user.sheet.dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    user.page.SavePicture("CoverPageTest", "style-1");
    user.sheet.Click(IDOK);
  });
  EXPECT_GT(result, 0);
  const FittedSheet sheet =
      FitPaper(CentredSquare({0, 0, control.right, control.bottom}), {2100, 2970}, 1);
  // With a style the page is drawn 5 right and down of the fitted sheet moved 5 up, and
  // the stored outline lies 10 up and left of that.
  const CoverPageSettings stored = StoredCover();
  // Across, 5 right and 10 left leave -5. Down, 5 up, 5 down and 10 up leave -10, written below as
  // two steps of 5.
  EXPECT_EQ(stored.previewPaper[0], sheet.rect.left - 5);
  EXPECT_EQ(stored.previewPaper[1], sheet.rect.top - 5 - 5);
  EXPECT_EQ(stored.previewPaper[2], sheet.rect.right - 5);
  EXPECT_EQ(stored.previewPaper[3], sheet.rect.bottom - 5 - 5);
}

// The preview control's pixels as 32-bit BGRX rows, read from the screen.
struct ControlPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> bits;
  // A plain mean of the three colour bytes: 0 is black and 255 is white. The position is not
  // checked, so x and y must lie inside the control and bits must be filled.
  int Grey(int x, int y) const {
    const std::uint32_t p = bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    return static_cast<int>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
  }
  // Mean grey of row y between x0 and x1 (inclusive).
  int RowMean(int y, int x0, int x1) const {
    // Both ends count, hence the + 1 in the divisor; x1 must not be smaller than x0.
    int sum = 0;
    for (int x = x0; x <= x1; ++x) sum += Grey(x, y);
    return sum / (x1 - x0 + 1);
  }
};

ControlPixels ReadControl(HWND control) {
  ControlPixels pixels;
  RECT client{};
  GetClientRect(control, &client);
  pixels.width = client.right;
  pixels.height = client.bottom;
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so row 0 is the control's top row. At 32 bits a
  // pixel the rows have no padding, which is why y * width + x finds a pixel.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(control);
  tanz::UniqueBitmap dib(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  tanz::UniqueCreatedDc memory(CreateCompatibleDC(screen));
  // If either object could not be made, bits stays empty although width and height are already
  // set.
  if (dib && memory) {
    HGDIOBJ old = SelectObject(memory.get(), dib.get());
    BitBlt(memory.get(), 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
    // GDI may batch its calls, so the copy has to be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    pixels.bits.assign(first, first + static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
    // back before the handles are released.
    SelectObject(memory.get(), old);
  }
  ReleaseDC(control, screen);
  return pixels;
}

TEST_F(CoverPageTest, PreviewShowsTheTemplatesTitleBoxAndLinesWhereTheLayoutPutsThem) {
  WriteTemplate(
      "[DEFINE]\r\nCOUNT=1\r\n[STYLE1]\r\nTITLE_STRING=FAX\r\nTITLE_FONTSIZE=24\r\nTITLE_X=12\r\nTITLE_Y=6\r\n"
      "RECTANGLE=1\r\nLINE_COUNT=1\r\nLINE1_SX=10\r\nLINE1_SY=70\r\nLINE1_EX=-10\r\nLINE1_EY=70\r\n");
  ControlPixels pixels;
  const INT_PTR result = RunCoverPage([&](CoverUser& user) {
    user.ChooseStyle(1);
    RedrawWindow(user.sheet.dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pixels = ReadControl(user.page.Control(IDC_COVER_PREVIEW));
    user.page.SavePicture("CoverPageTest", "template-preview");
    user.sheet.Click(IDOK);
  });
  EXPECT_GT(result, 0);
  ASSERT_FALSE(pixels.bits.empty());
  const CoverPageSettings stored = StoredCover();
  const CoverRect outline{stored.previewPaper[0], stored.previewPaper[1], stored.previewPaper[2], stored.previewPaper[3]};
  const CoverRect paper = PreviewCanvasPaper(outline);
  // With more than 100 rows the bottom line, 20 above the paper's end, lies at 81 or lower, well
  // clear of the style's line at 70.
  ASSERT_GT(paper.height(), 100);
  // A canvas pixel's place in the control: the canvas paper is shrunk into the outline
  // less one pixel on the left and top.
  const auto X = [&](int x) { return outline.left + 1 + x * (outline.width() - 1) / paper.width(); };
  // For an outline with top 10 and height 100 and a canvas paper 200 high, y 70 lands on row 10 +
  // 1 + 70 * 99 / 200 = 45, the division dropping its remainder.
  const auto Y = [&](int y) { return outline.top + 1 + y * (outline.height() - 1) / paper.height(); };
  // Shrinking can move a thin line by a row, so the darkest of three neighbouring rows counts.
  const auto darkestRowNear = [&](int y, int x0, int x1) {
    int darkest = 255;
    for (int row = Y(y) - 1; row <= Y(y) + 1; ++row) darkest = std::min(darkest, pixels.RowMean(row, X(x0), X(x1)));
    return darkest;
  };
  const int lineRow = darkestRowNear(70, 20, paper.width() - 20);
  const int bottomRow = darkestRowNear(paper.height() - 20, 25, paper.width() - 25);
  // Row 45 lies between the title box, which ends at 30, and the line at 70.
  const int emptyRow = pixels.RowMean(Y(45), X(20), X(paper.width() - 20));
  // A thin black line may mix with the white around it when shrunk, so anything below 200 counts
  // as a line, while blank paper must stay above 230.
  EXPECT_LT(lineRow, 200) << "the style's line across the page";
  EXPECT_LT(bottomRow, 200) << "the bottom line";
  EXPECT_GT(emptyRow, 230) << "nothing between the title and the line";
  // The title's black box, 24 pixels high from y 6, starting one pixel left of x 12.
  EXPECT_LT(pixels.RowMean(Y(8), X(12), X(20)), 128);
  EXPECT_GT(pixels.RowMean(Y(8), X(paper.width() - 30), X(paper.width() - 20)), 230) << "right of the title";
}

TEST_F(CoverPageTest, TheTemplateCanvasIsFreedWhenTheLibraryUnloads) {
  WriteTemplate("[DEFINE]\r\nCOUNT=1\r\n[STYLE1]\r\nTITLE_STRING=FAX\r\nTITLE_FONTSIZE=20\r\n");
  // Held here, the library stays loaded after the sheet until this test lets it go.
  HMODULE held = LoadLibraryW(library_.c_str());
  ASSERT_NE(held, nullptr);
  ASSERT_GT(RunCoverPage([&](CoverUser& user) {
    user.ChooseStyle(1);
    RedrawWindow(user.sheet.dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    user.sheet.Click(IDOK);
  }), 0);
  using CanvasDcProc = HDC(WINAPI*)();
  const auto canvasDc =
      reinterpret_cast<CanvasDcProc>(reinterpret_cast<void*>(GetProcAddress(held, "TanzTemplateCanvasDc")));
  ASSERT_NE(canvasDc, nullptr);
  const HDC dc = canvasDc();
  ASSERT_NE(dc, nullptr);
  // Both handles are fetched while the library is loaded, so that they can be tested again after
  // it has gone.
  const HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  BITMAP size{};
  GetObjectW(bitmap, sizeof size, &size);
  EXPECT_EQ(size.bmWidth, GetSystemMetrics(SM_CXSCREEN));  // the screen's size, not the control's
  EXPECT_EQ(size.bmHeight, GetSystemMetrics(SM_CYSCREEN));
  // The same canvas serves every sheet of the process.
  EXPECT_EQ(canvasDc(), dc);
  // RunCoverPage has already returned its own reference, so this one lets the library unload.
  // canvasDc points into the library and must not be called from here on.
  FreeLibrary(held);
  // GetObjectType returns 0 for a handle that no longer names a GDI object; the type checks above
  // show that both were valid before.
  EXPECT_EQ(GetObjectType(dc), 0u);
  EXPECT_EQ(GetObjectType(bitmap), 0u);
}

TEST_F(CoverPageTest, HelpButtonOpensTheCoverTopicAndF1OrARightClickShowsAControlsPopup) {
  // The popups are expected at the top left corner of their control, so the screen positions are
  // taken while the page is open.
  RECT styleBox{};
  RECT subjectBox{};
  RunCoverPage([&](CoverUser& user) {
    user.sheet.Click(IDHELP);
    HWND style = user.page.Control(IDC_COVER_STYLE);
    GetWindowRect(style, &styleBox);
    HELPINFO help{};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = IDC_COVER_STYLE;
    help.hItemHandle = style;
    SendMessageW(user.page.dialog(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    help.iCtrlId = IDC_COVER_PREVIEW;  // the preview has no help
    help.hItemHandle = user.page.Control(IDC_COVER_PREVIEW);
    SendMessageW(user.page.dialog(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    HWND subject = user.page.Control(IDC_COVER_SUBJECT);
    GetWindowRect(subject, &subjectBox);
    // The click point 5,5 differs from the corner expected in the log: the popup is placed by the
    // control, not by the mouse.
    SendMessageW(user.page.dialog(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(subject), MAKELPARAM(5, 5));
  });
  const std::string file = std::string(temp_.begin(), temp_.end()) + "CPGML.CHM";
  // The expected font follows the system's ANSI code page: 1252, for example, gives "Tahoma, 8,
  // 1252, ".
  const std::string font = (GetACP() == 932 ? "MS Gothic, 8, " : "Tahoma, 8, ") + std::to_string(GetACP()) + ", ";
  const auto popup = [&](int id, const RECT& box) {
    return "popup|" + file + "::/POPTEXT.txt|" + std::to_string(id) + "|" + std::to_string(box.left) + "," +
           std::to_string(box.top) + "|" + font + "\n";
  };
  // The whole log is compared, so the order of the three entries counts and a popup for the
  // preview would show up as an extra line.
  EXPECT_EQ(ReadLog(helpLog_), "context|" + file + "|600\n" + popup(601, styleBox) + popup(606, subjectBox));
}

TEST_F(CoverPageTest, CancellingTheLogoChooserEmptiesThePath) {
  // Only the path text matters here; the test creates no such file.
  CopyToField(inputs_.coverUi.logoPath, std::u16string_view(u"C:\\earlier.bmp"));
  inputs_.coverUi.logoOn = 1;
  inputs_.coverUi.style = 1;
  StoreCover(inputs_.coverUi);
  std::string before, after;
  bool chooserOpened = false;
  const INT_PTR result = RunCoverPage([&](CoverUser& user) {
    before = user.page.Text(IDC_COVER_LOGO_PATH);
    // Posted: the chooser is modal and runs on the page's thread.
    PostMessageW(user.page.dialog(), WM_COMMAND, MAKEWPARAM(IDC_COVER_LOGO_BROWSE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(user.page.Control(IDC_COVER_LOGO_BROWSE)));
    HWND chooser = user.watch->WaitForDialog(testbed::kUiStepTimeoutMs);
    chooserOpened = chooser != nullptr;
    ASSERT_NE(chooser, nullptr);
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Lets the page's thread finish with the closed chooser before the path is read.
    user.watch->Settle(user.page.dialog(), testbed::kUiStepTimeoutMs);
    user.watch->Settle(user.page.dialog(), testbed::kUiStepTimeoutMs);
    after = user.page.Text(IDC_COVER_LOGO_PATH);
    user.sheet.Click(IDOK);
  });
  EXPECT_TRUE(chooserOpened);
  EXPECT_EQ(before, "C:\\earlier.bmp");
  EXPECT_EQ(after, "");
  EXPECT_GT(result, 0);
  // A first character of 0 means an empty path: the cancelled choice replaced the earlier one in
  // the stored settings too.
  EXPECT_EQ(StoredCover().logoPath[0], 0);
}

// A logo of one colour shows that colour at the middle of the place the preview stored for
// it (a stretch of one colour stays that colour, whatever halftoning does to its edges).
TEST_F(CoverPageTest, AOneColourLogoShowsItsColourAtTheMiddleOfItsPlace) {
  ASSERT_TRUE(StoreStyleOneWithLogo(L"one-colour.bmp"));
  ControlPixels pixels;
  ASSERT_GT(RunCoverPage([&](CoverUser& user) {
              RedrawWindow(user.sheet.dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
              // The pixels must be copied before OK, because the control is gone once the sheet
              // closes.
              pixels = ReadControl(user.page.Control(IDC_COVER_PREVIEW));
              user.sheet.Click(IDOK);
            }),
            0);
  const CoverPageSettings placed = StoredCover();
  const int x = (placed.previewLogo[0] + placed.previewLogo[2]) / 2;
  const int y = (placed.previewLogo[1] + placed.previewLogo[3]) / 2;
  // Settings without a placed logo hold an empty rectangle, whose middle would say nothing about
  // the logo's colour.
  ASSERT_LT(placed.previewLogo[0], placed.previewLogo[2]);
  ASSERT_TRUE(x > 0 && x < pixels.width && y > 0 && y < pixels.height) << x << "," << y;
  const std::uint32_t p = pixels.bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) +
                                      static_cast<std::size_t>(x)];
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 200, 8);          // blue
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 80, 8);    // green
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0, 8);    // red
}

// Dragging the logo to the paper's edges sets X to 0 and to 100. The logo's and the
// paper's places on the preview are those a first, accepted run stored.
TEST_F(CoverPageTest, DraggingTheLogoToThePapersEdgesSetsXToItsEnds) {
  ASSERT_TRUE(StoreStyleOneWithLogo(L"logo.bmp"));
  auto redrawAndAccept = [](CoverUser& user) {
    RedrawWindow(user.sheet.dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    user.page.SavePicture("CoverPageTest", "logo");
    user.sheet.Click(IDOK);
  };
  // This run stores where the logo and paper were drawn. The second run starts from the same
  // stored settings, so those places still hold when the mouse is moved.
  ASSERT_GT(RunCoverPage(redrawAndAccept), 0);
  const CoverPageSettings placed = StoredCover();
  const RECT logo{placed.previewLogo[0], placed.previewLogo[1], placed.previewLogo[2], placed.previewLogo[3]};
  const RECT paper{placed.previewPaper[0], placed.previewPaper[1], placed.previewPaper[2], placed.previewPaper[3]};
  ASSERT_LT(logo.left, logo.right);
  ASSERT_LT(paper.left, paper.right);

  std::string leftmost, rightmost;
  RunCoverPage([&](CoverUser& user) {
    RECT origin{};
    GetWindowRect(user.page.Control(IDC_COVER_PREVIEW), &origin);
    // The mouse messages go to the page and not to the preview control, so positions inside the
    // preview are shifted by the control's place in the page's client area.
    MapWindowPoints(nullptr, user.page.dialog(), reinterpret_cast<POINT*>(&origin), 2);
    auto at = [&](LONG x, LONG y) { return MAKELPARAM(origin.left + x, origin.top + y); };
    const LONG middleY = (logo.top + logo.bottom) / 2;
    HWND page = user.page.dialog();
    // Pressed at the logo's middle, since the drag has to begin on the logo itself.
    SendMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, at((logo.left + logo.right) / 2, middleY));
    SendMessageW(page, WM_MOUSEMOVE, MK_LBUTTON, at(paper.left + 1, middleY));
    // Read with the button still down: the X box has to follow each move, not just the release.
    leftmost = user.page.Text(IDC_COVER_X);
    SendMessageW(page, WM_MOUSEMOVE, MK_LBUTTON, at(paper.right - 1, middleY));
    rightmost = user.page.Text(IDC_COVER_X);
    SendMessageW(page, WM_LBUTTONUP, 0, at(paper.right - 1, middleY));
  });
  EXPECT_EQ(leftmost, "0");
  EXPECT_EQ(rightmost, "100");
}

}  // namespace
}  // namespace fax
