// Dialog templates of the stand-in resource library T7310RES.dll: every
// control the driver's dialogs reach by id is there, of the kind the code
// drives, and the adjustment panel's stacked pages scroll into view whole.
// clang-format off: <windows.h> comes first, the other Windows headers need it.
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/dialog_template_reader.h"
#include "testing/stand_in_files.h"

namespace {

using testbed::DialogItem;
using testbed::DialogTemplate;

// Dialog numbers and control numbers are separate sets: 2000 is the main dialog and also a radio
// button in it. Control ids are unique only within a dialog, as 2059 is a list in the main dialog
// but a number edit in the panel, so each lookup needs both numbers.
constexpr int kMainDialog = 2000;
constexpr int kProgressDialog = 2003;
constexpr int kAdjustPanel = 2004;
constexpr int kAboutBox = 1012;
constexpr int kConnectionDialog = 3000;

struct TemplateControls {
  int dialog;
  const char* name;
  std::vector<int32_t> controls;
};

// Every control id the code of each dialog binds, labels, moves or scales.
const TemplateControls kTemplates[] = {
    {kMainDialog,
     "main",
     {// settings boxes, scale edit, radios, check box, buttons
      2059, 2013, 2008, 2009, 2010, 2090, 2060, 2000, 2001, 2146, 2002, 2073, 2074, 1000, 1001,
      1003, 1004, 2162,
      // tab strip, tool bar slots, preview pane and orientation placeholders
      2023, 1009, 1011, 1005, 2144,
      // read-outs: favourite name, colour before and after, size
      2161, 2067, 2068, 2069, 2070, 2071, 2072, 2011, 2149, 2150,
      // labels and group boxes
      2104, 2105, 2106, 2107, 2108, 2109, 2110, 2111, 2160, 2123, 2124, 2125, 2126, 2127, 2128,
      2129, 2130}},
    {kAdjustPanel,
     "adjust",
     {// page anchors
      2029, 2030, 2028, 2031, 2032, 2033,
      // sliders and their edits
      2025, 2050, 2075, 2051, 2076, 2052, 2077, 2053, 2027, 2059, 2078, 2061, 2079, 2062, 2080,
      2063, 2134, 2131, 2135, 2132, 2136, 2133, 2140, 2137, 2141, 2138, 2142, 2139, 2081, 2064,
      2082, 2065, 2083, 2066,
      // the other controls of the pages
      2088, 1014, 2041, 2090, 2026, 2089, 2047, 2143, 2048, 2049, 2037, 2036, 2054, 2055, 2056,
      2113, 2035, 2057, 2058, 2114, 2115, 2116, 2105, 2106, 2107, 2108, 2111, 2112, 2024,
      // labels
      2084, 2085, 2086, 2087, 2091, 2092, 2093, 2094, 2159, 2095, 2096, 2097, 2098, 2099, 2100,
      2101, 2102, 2103, 2117, 2118, 2119, 2120, 2121, 2122}},
    {kProgressDialog, "progress", {2019, 2020, 2021}},
    {kAboutBox, "about", {2144, 2145, 2146, 2147, IDOK}},
    {kConnectionDialog, "connection", {3001, 3003, 3004, 2148, IDOK, IDCANCEL}},
};

// What the tests tell apart is the window class plus, where the class alone is not enough, its
// style bits.
enum class Kind {
  PushButton,
  CheckBox,
  Radio,
  OwnerDrawnList,  // drop-down list, owner-drawn, texts kept (CB_GETLBTEXT)
  NumberEdit,
  ReadOnlyEdit,
  Trackbar,
  TabStrip,  // with its own tool tips, renewed per tab
  ProgressBar,
  Static,
  OwnerDrawnStatic,  // painted by the dialog on WM_DRAWITEM
};

// Compares class names in lower case, the form in which windowClass holds them; the window test
// below lowers the real class names for the same reason.
bool IsKind(const DialogItem& item, Kind kind) {
  const std::string& cls = item.windowClass;
  // The button type is a number in the low bits, not a set of flags. BS_AUTOCHECKBOX is 3 and
  // shares bits with BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2), so the masked value has to be
  // compared whole.
  uint32_t buttonType = item.style & BS_TYPEMASK;
  switch (kind) {
    case Kind::PushButton:
      return cls == "button" && (buttonType == BS_PUSHBUTTON || buttonType == BS_DEFPUSHBUTTON);
    case Kind::CheckBox:
      return cls == "button" && (buttonType == BS_CHECKBOX || buttonType == BS_AUTOCHECKBOX);
    case Kind::Radio:
      return cls == "button" && (buttonType == BS_RADIOBUTTON || buttonType == BS_AUTORADIOBUTTON);
    case Kind::OwnerDrawnList:
      // The low two bits hold the combo box type: 1 simple, 2 drop-down, 3 drop-down list. Testing
      // for a non-zero result would accept all three. CBS_HASSTRINGS is required because an
      // owner-drawn box without it stores only item data, and CB_GETLBTEXT would then return that
      // instead of the text.
      return cls == "combobox" && (item.style & 3) == CBS_DROPDOWNLIST &&
             (item.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0 &&
             (item.style & CBS_HASSTRINGS) != 0;
    case Kind::NumberEdit:
      return cls == "edit" && (item.style & (ES_READONLY | ES_MULTILINE)) == 0;
    case Kind::ReadOnlyEdit:
      return cls == "edit" && (item.style & ES_READONLY) != 0;
    case Kind::Trackbar:
      return cls == "msctls_trackbar32";
    case Kind::TabStrip:
      return cls == "systabcontrol32" && (item.style & TCS_TOOLTIPS) != 0;
    case Kind::ProgressBar:
      return cls == "msctls_progress32";
    // Accepts every static control, whether text, icon or owner-drawn; OwnerDrawnStatic below is
    // the stricter check.
    case Kind::Static:
      return cls == "static";
    case Kind::OwnerDrawnStatic:
      // The static type is again a number in the low bits, so it is masked out and compared for
      // equality.
      return cls == "static" && (item.style & SS_TYPEMASK) == SS_OWNERDRAW;
  }
  return false;
}

// One row of expectations; a dialog has several rows, one for each kind of control checked in it.
struct ControlKind {
  int dialog;
  std::vector<int32_t> controls;
  Kind kind;
};

// Covers fewer controls than kTemplates: plain labels such as 2104 of the main dialog are checked
// for presence only.
const ControlKind kKinds[] = {
    // main dialog
    {kMainDialog, {2059, 2013, 2008, 2009, 2010, 2090}, Kind::OwnerDrawnList},
    {kMainDialog, {2023}, Kind::TabStrip},
    {kMainDialog, {2060}, Kind::NumberEdit},
    {kMainDialog, {2161, 2067, 2068, 2069, 2070, 2071, 2072}, Kind::ReadOnlyEdit},
    {kMainDialog, {2000, 2001}, Kind::Radio},
    {kMainDialog, {2146}, Kind::CheckBox},
    {kMainDialog, {2002, 2073, 2074, 2162, 1000, 1001, 1003, 1004}, Kind::PushButton},
    {kMainDialog, {1005, 2011, 2149, 2150}, Kind::Static},
    // adjustment panel
    {kAdjustPanel,
     {2025, 2075, 2076, 2077, 2027, 2078, 2079, 2080, 2134, 2135, 2136, 2140, 2141, 2142, 2081,
      2082, 2083},
     Kind::Trackbar},
    {kAdjustPanel,
     {2050, 2051, 2052, 2053, 2054, 2055, 2056, 2057, 2058, 2059, 2061,
      2062, 2063, 2131, 2132, 2133, 2137, 2138, 2139, 2064, 2065, 2066},
     Kind::NumberEdit},
    {kAdjustPanel, {2041, 2047}, Kind::OwnerDrawnList},
    {kAdjustPanel, {2114, 2115, 2116}, Kind::Radio},
    {kAdjustPanel, {2024}, Kind::PushButton},
    {kAdjustPanel, {2037, 2089, 2113, 2105, 2106, 2107, 2108, 2111, 2112}, Kind::OwnerDrawnStatic},
    {kAdjustPanel, {2048, 2049}, Kind::Static},
    // progress dialog
    {kProgressDialog, {2019}, Kind::ProgressBar},
    {kProgressDialog, {2020}, Kind::PushButton},
    {kProgressDialog, {2021}, Kind::Static},
    // about box
    {kAboutBox, {2144, 2145, 2146, 2147}, Kind::Static},
    {kAboutBox, {IDOK}, Kind::PushButton},
    // connection choice
    {kConnectionDialog, {3001}, Kind::Static},
    {kConnectionDialog, {3003, 3004}, Kind::Radio},
    {kConnectionDialog, {2148}, Kind::CheckBox},
    {kConnectionDialog, {IDOK, IDCANCEL}, Kind::PushButton},
};

// The raw template of one dialog, as the dialog functions receive it.
struct RawTemplate {
  // Points into the loaded module, so it is valid only while the module stays loaded and is not
  // freed separately.
  const DLGTEMPLATE* data = nullptr;
  DWORD size = 0;
};

// Gives an empty RawTemplate when the module has no such dialog. LockResource only turns the
// handle into a pointer, so there is nothing to unlock afterwards.
RawTemplate FindTemplate(HMODULE module, int dialog) {
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(dialog), RT_DIALOG);
  HGLOBAL loaded = info != nullptr ? LoadResource(module, info) : nullptr;
  if (loaded == nullptr) return {};
  return {static_cast<const DLGTEMPLATE*>(LockResource(loaded)), SizeofResource(module, info)};
}

// Returns nullopt when the dialog is not in the module, which lets callers tell a missing template
// from an empty one.
std::optional<DialogTemplate> ReadTemplate(HMODULE module, int dialog) {
  RawTemplate raw = FindTemplate(module, dialog);
  if (raw.data == nullptr) return std::nullopt;
  return testbed::ReadDialogTemplate(raw.data, raw.size);
}

// Loads the library once for all tests of a suite, as a data file, since these tests only read the
// templates. A derived fixture is a suite of its own, so it runs the load and the unload again
// around its tests.
class ResourceDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Ownership passes from the handle to the plain static pointer; TearDownTestSuite has to take
    // it back or the module stays loaded.
    library_ = testbed::LoadStandInResourceLibrary(LOAD_LIBRARY_AS_DATAFILE).release();
  }
  static void TearDownTestSuite() {
    // Wraps the pointer in a handle again so that the handle's own deleter unloads the module.
    testbed::ModuleHandle(library_).reset();
    library_ = nullptr;
  }

  // A fatal failure in SetUp makes the framework skip the test body, so no test runs without the
  // library.
  void SetUp() override { ASSERT_NE(library_, nullptr) << "T7310RES.dll beside the test program"; }

  // Returns a value, where the ASSERT macros cannot be used. A missing template is therefore
  // recorded as a failure and the caller continues with an empty one.
  static DialogTemplate Read(int dialog) {
    std::optional<DialogTemplate> dlg = ReadTemplate(library_, dialog);
    EXPECT_TRUE(dlg.has_value()) << "dialog template " << dialog;
    return dlg.value_or(DialogTemplate{});
  }

  static HMODULE library_;
};

HMODULE ResourceDialogs::library_ = nullptr;

TEST_F(ResourceDialogs, EveryTemplateHoldsEachOfItsControlsExactlyOnce) {
  for (const TemplateControls& t : kTemplates) {
    SCOPED_TRACE(std::string(t.name) + " dialog " + std::to_string(t.dialog));
    DialogTemplate dlg = Read(t.dialog);
    for (int32_t id : t.controls) EXPECT_NE(dlg.Find(id), nullptr) << "control " << id;
    // Counts all items of the template, not just the listed ones. GetDlgItem finds only the first
    // control with a given id, so a second one would be out of reach. Items with id -1 are left
    // out, as labels that no code addresses share that id.
    std::map<int32_t, int> seen;
    for (const DialogItem& item : dlg.items)
      if (item.id != -1) ++seen[item.id];
    for (const auto& [id, count] : seen)
      EXPECT_EQ(count, 1) << "control id " << id << " used more than once";
  }
}

TEST_F(ResourceDialogs, ControlsAreOfTheKindTheirDialogDrives) {
  for (const ControlKind& row : kKinds) {
    DialogTemplate dlg = Read(row.dialog);
    for (int32_t id : row.controls) {
      SCOPED_TRACE("dialog " + std::to_string(row.dialog) + " control " + std::to_string(id));
      const DialogItem* item = dlg.Find(id);
      // Fatal because the item is dereferenced next; the first missing control ends the whole
      // test.
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(IsKind(*item, row.kind))
          << "class " << item->windowClass << ", style 0x" << std::hex << item->style;
    }
  }
}

TEST_F(ResourceDialogs, WindowStylesSuitHowEachDialogIsShown) {
  struct Case {
    int dialog;
    uint32_t required;
    uint32_t forbidden;
    const char* why;
  } const kCases[] = {
      {kMainDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_VISIBLE | WS_CHILD,
       "top-level, system menu gets the connection command, hidden without user interface"},
      {kProgressDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_VISIBLE | WS_CHILD,
       "close box cancels, shown only when the host wants indicators"},
      {kAdjustPanel, WS_CHILD, WS_VISIBLE | WS_POPUP | WS_CAPTION,
       "child of the main dialog, shown with the adjustment mode"},
      {kAboutBox, WS_POPUP | WS_CAPTION, WS_CHILD, "modal box"},
      {kConnectionDialog, WS_POPUP | WS_CAPTION, WS_CHILD, "modal box"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.dialog) + ": " + c.why);
    DialogTemplate dlg = Read(c.dialog);
    // All required bits must be present, so the result is compared with the mask and not with 0.
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, and a window with only a border
    // would pass a test for non-zero.
    EXPECT_EQ(dlg.style & c.required, c.required) << std::hex << dlg.style;
    // Not one of the forbidden bits may be set. Forbidding WS_CAPTION on the adjustment panel thus
    // also rules out a plain border.
    EXPECT_EQ(dlg.style & c.forbidden, 0u) << std::hex << dlg.style;
  }
}

// Windows takes a group to run from a control with WS_GROUP up to the next one that has it, in
// template order. Automatic radio buttons clear the others of their group, so both the order and
// the flags decide which buttons exclude each other.
TEST_F(ResourceDialogs, RadioButtonsFormOneGroupEach) {
  struct Case {
    int dialog;
    std::vector<int32_t> radios;
  } const kCases[] = {
      {kMainDialog, {2000, 2001}},
      {kAdjustPanel, {2114, 2115, 2116}},
      {kConnectionDialog, {3003, 3004}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("dialog " + std::to_string(c.dialog));
    DialogTemplate dlg = Read(c.dialog);
    auto first = std::find_if(dlg.items.begin(), dlg.items.end(),
                              [&](const DialogItem& i) { return i.id == c.radios.front(); });
    ASSERT_NE(first, dlg.items.end());
    // Keeps first[k] inside the item list when the group stands near its end.
    ASSERT_GE(static_cast<size_t>(dlg.items.end() - first), c.radios.size());
    EXPECT_NE(first->style & WS_GROUP, 0u) << "the first radio starts the group";
    for (size_t k = 1; k < c.radios.size(); ++k) {
      EXPECT_EQ(first[k].id, c.radios[k]) << "radios follow one another";
      EXPECT_EQ(first[k].style & WS_GROUP, 0u) << "radio " << c.radios[k];
    }
    // For 2114, 2115 and 2116 this is the item three places after 2114. Without WS_GROUP it would
    // belong to the radio group too. When the radios are the last items, there is nothing to
    // check.
    auto after = first + static_cast<std::ptrdiff_t>(c.radios.size());
    if (after != dlg.items.end()) {
      EXPECT_NE(after->style & WS_GROUP, 0u) << "control " << after->id << " ends the group";
    }
  }
}

// ---- adjustment panel: pages one below the other

struct Page {
  // Control whose top edge marks where the page begins; the panel is scrolled to it.
  int32_t anchor;
  std::vector<int32_t> controls;
};

// Listed from top to bottom, which is not the order of the ids: 2028 is the third page. The
// overlap test compares each anchor with the one before it and so depends on this order.
const Page kPages[] = {
    {2029, {2025, 2075, 2050, 2051, 2088, 1014}},
    {2030, {2041, 2090, 2076, 2077, 2052, 2053}},
    {2028, {2026, 2089, 2047, 2027, 2059, 2143, 2048, 2049}},
    {2031, {2037, 2036, 2054, 2055, 2056, 2113, 2035, 2057, 2058}},
    {2032, {2114, 2115, 2116, 2078, 2061, 2079, 2062, 2080, 2063, 2134, 2131,
            2135, 2132, 2136, 2133, 2140, 2137, 2141, 2138, 2142, 2139}},
    {2033, {2081, 2082, 2083, 2064, 2065, 2066, 2105, 2106, 2107, 2108, 2111, 2112}},
};

constexpr int32_t kPanelDefault = 2024;
// Anchor of the page on which the template places the default button; the button's offset from it
// is applied to the other pages.
constexpr int32_t kDefaultReference = 2028;

// Converts position and size to edges, in dialog units. Right and bottom are exclusive: x 10 with
// cx 50 gives 10 to 60.
RECT Bounds(const DialogItem& item) {
  return RECT{item.x, item.y, item.x + item.cx, item.y + item.cy};
}

// Strict comparisons let rectangles touch: one that ends at 50 does not overlap one that starts at
// 50.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Reads the panel template afresh for each test. The panel's size and its controls' positions are
// all in dialog units, so they can be compared without a window or a font.
class AdjustPanelLayout : public ResourceDialogs {
 protected:
  void SetUp() override {
    ResourceDialogs::SetUp();
    panel_ = Read(kAdjustPanel);
    ASSERT_GT(panel_.cx, 0);
    // With a height of 0 the page distance check would hold even for anchors on the same line.
    ASSERT_GT(panel_.cy, 0);
  }

  // A missing control is recorded as a failure and replaced by an all-zero item, so the test can
  // go on to the others. That item is static because the function returns a reference.
  const DialogItem& Item(int32_t id) {
    const DialogItem* item = panel_.Find(id);
    if (item == nullptr) {
      ADD_FAILURE() << "control " << id << " missing";
      static const DialogItem kNone{};
      return kNone;
    }
    return *item;
  }

  DialogTemplate panel_;
};

TEST_F(AdjustPanelLayout, PagesStartAtTheLeftEdgeAndDoNotOverlap) {
  // Negative until the first page has been seen, as that page has no predecessor to compare with.
  int previousTop = -1;
  for (const Page& page : kPages) {
    SCOPED_TRACE("anchor " + std::to_string(page.anchor));
    const DialogItem& anchor = Item(page.anchor);
    EXPECT_EQ(anchor.x, 0);
    if (previousTop >= 0) {
      // Anchors closer than one panel height would let the next page show at the bottom. With a
      // height of 200, tops at 0 and 200 pass, while 0 and 190 fail.
      EXPECT_GE(anchor.y - previousTop, panel_.cy);
    }
    previousTop = anchor.y;
  }
}

TEST_F(AdjustPanelLayout, EachPageFitsTheClientAreaOnceScrolledToItsAnchor) {
  for (const Page& page : kPages) {
    const DialogItem& anchor = Item(page.anchor);
    // The part of the template visible after scrolling down by anchor.y. With a panel height of
    // 200 and an anchor at 400 it spans 400 to 600, so a control at 580 with height 14 ends at 594
    // and fits.
    const RECT client{0, anchor.y, panel_.cx, anchor.y + panel_.cy};
    for (int32_t id : page.controls) {
      SCOPED_TRACE("anchor " + std::to_string(page.anchor) + " control " + std::to_string(id));
      const RECT r = Bounds(Item(id));
      EXPECT_GE(r.left, client.left);
      EXPECT_GE(r.top, client.top);
      EXPECT_LE(r.right, client.right);
      EXPECT_LE(r.bottom, client.bottom);
    }
  }
}

TEST_F(AdjustPanelLayout, DefaultButtonFitsEveryPageWithoutCoveringItsControls) {
  const DialogItem& button = Item(kPanelDefault);
  const DialogItem& reference = Item(kDefaultReference);
  // Offset of the button within its own page. If the reference is at (0, 400) and the button at
  // (150, 580), the offset is (150, 180).
  const LONG dx = button.x - reference.x;
  const LONG dy = button.y - reference.y;
  EXPECT_GE(dx, 0);
  EXPECT_GE(dy, 0);
  EXPECT_LE(dx + button.cx, panel_.cx);
  EXPECT_LE(dy + button.cy, panel_.cy);
  for (const Page& page : kPages) {
    const DialogItem& anchor = Item(page.anchor);
    // The button as it would lie on this page, at the same offset from the anchor: with (150, 180)
    // and an anchor at (0, 200) its corner is (150, 380). The button's own id is in no page list,
    // so it is not compared with itself.
    const RECT moved{anchor.x + dx, anchor.y + dy, anchor.x + dx + button.cx,
                     anchor.y + dy + button.cy};
    for (int32_t id : page.controls) {
      SCOPED_TRACE("anchor " + std::to_string(page.anchor) + " control " + std::to_string(id));
      EXPECT_FALSE(Overlap(moved, Bounds(Item(id))));
    }
  }
}

TEST_F(AdjustPanelLayout, SwatchesLieBetweenTheFirstAndTheLast) {
  const RECT first = Bounds(Item(2105));
  const RECT last = Bounds(Item(2112));
  // Smallest rectangle around both swatches. Taking minimum and maximum makes the check
  // independent of which one lies further left or higher.
  const RECT span{std::min(first.left, last.left), std::min(first.top, last.top),
                  std::max(first.right, last.right), std::max(first.bottom, last.bottom)};
  for (int32_t id : {2106, 2107, 2108, 2111}) {
    SCOPED_TRACE("swatch " + std::to_string(id));
    const RECT r = Bounds(Item(id));
    EXPECT_TRUE(r.left >= span.left && r.right <= span.right && r.top >= span.top &&
                r.bottom <= span.bottom);
  }
}

// ---- the templates as real windows

struct WindowDestroy {
  // Destroying a window also destroys its children and the windows it owns. The tests declare the
  // main dialog first, so the other handles, released in reverse order, are gone before it.
  void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroy>;

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE leaves the other messages to
// the default dialog handling.
INT_PTR CALLBACK SilentDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

class ResourceDialogWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registers the tab, trackbar and progress bar classes. Dialog creation fails when a template
    // names a class that is not registered.
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
  }

  void SetUp() override {
    // Loaded as the driver loads it, so that icon controls find their icons.
    library_ = testbed::LoadStandInResourceLibrary(0);
    ASSERT_NE(library_, nullptr) << "error " << GetLastError();
  }

  // Creates a modeless dialog from the raw template and returns null if the template is missing or
  // creation fails. The library is passed as the instance, which is where icon controls look up
  // their icons.
  WindowHandle Create(int dialog, HWND parent) {
    RawTemplate raw = FindTemplate(library_.get(), dialog);
    if (raw.data == nullptr) return nullptr;
    return WindowHandle(
        CreateDialogIndirectParamA(library_.get(), raw.data, parent, SilentDialogProc, 0));
  }

  // Loaded for each test. The window handles are locals of the test body, so the windows are
  // destroyed before the module is released.
  testbed::ModuleHandle library_;
};

TEST_F(ResourceDialogWindows, EveryTemplateCreatesEachControlWithItsClass) {
  // Comes first because the adjustment panel has WS_CHILD and cannot be created without a parent.
  WindowHandle main = Create(kMainDialog, nullptr);
  ASSERT_NE(main, nullptr) << "error " << GetLastError()
                           << " (windows need a Wine prefix started with an X display)";
  for (const TemplateControls& t : kTemplates) {
    SCOPED_TRACE(t.name);
    WindowHandle owned;
    HWND dlg = main.get();
    if (t.dialog != kMainDialog) {
      owned = Create(t.dialog, main.get());
      ASSERT_NE(owned, nullptr) << "error " << GetLastError();
      dlg = owned.get();
    }
    // Creation shows a dialog only if its template has WS_VISIBLE. This also covers the about box
    // and the connection dialog, for which the style test does not forbid that bit.
    EXPECT_FALSE(IsWindowVisible(dlg));
    std::optional<DialogTemplate> parsed = ReadTemplate(library_.get(), t.dialog);
    ASSERT_TRUE(parsed.has_value());
    for (const DialogItem& item : parsed->items) {
      // Several items may share -1, and GetDlgItem would find only the first of them.
      if (item.id == -1) continue;
      SCOPED_TRACE("control " + std::to_string(item.id));
      HWND control = GetDlgItem(dlg, item.id);
      ASSERT_NE(control, nullptr);
      char cls[64] = {};
      // The buffer is zeroed and its last byte is withheld from the call, so the name is
      // terminated in any case.
      GetClassNameA(control, cls, sizeof(cls) - 1);
      EXPECT_EQ(testbed::dialog_template_detail::Lower(cls), item.windowClass);
    }
  }
}

TEST_F(ResourceDialogWindows, OwnerDrawnListsKeepTheirTexts) {
  WindowHandle main = Create(kMainDialog, nullptr);
  ASSERT_NE(main, nullptr);
  WindowHandle panel = Create(kAdjustPanel, main.get());
  ASSERT_NE(panel, nullptr);
  struct Case {
    HWND dialog;
    int id;
  } const kCases[] = {{main.get(), 2059},  {main.get(), 2013}, {main.get(), 2008},
                      {main.get(), 2009},  {main.get(), 2010}, {main.get(), 2090},
                      {panel.get(), 2041}, {panel.get(), 2047}};
  for (const Case& c : kCases) {
    SCOPED_TRACE("control " + std::to_string(c.id));
    HWND box = GetDlgItem(c.dialog, c.id);
    ASSERT_NE(box, nullptr);
    // CB_ADDSTRING returns the index of the new entry, so 0 also shows that the list was empty
    // before; an error would be negative.
    ASSERT_EQ(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Letter")), 0);
    char text[16];
    std::memset(text, 0x5A, sizeof(text));  // poison: an unwritten text cannot pass
    // The returned length leaves out the terminator: 6 for "Letter".
    EXPECT_EQ(SendMessageA(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "Letter");
  }
}

TEST_F(ResourceDialogWindows, TabStripOffersToolTipsAndAboutBoxShowsTheIcon) {
  WindowHandle main = Create(kMainDialog, nullptr);
  ASSERT_NE(main, nullptr);
  // Returns the tool tip window of the tab control, or 0 when the control has none.
  EXPECT_NE(SendMessageA(GetDlgItem(main.get(), 2023), TCM_GETTOOLTIPS, 0, 0), 0);

  WindowHandle about = Create(kAboutBox, main.get());
  ASSERT_NE(about, nullptr);
  // Passing the previous match as the second argument continues the search behind it, so the loop
  // visits each static child of the box. The icon's id is not needed for this.
  HWND icon = FindWindowExA(about.get(), nullptr, "Static", nullptr);
  bool found = false;
  for (; icon != nullptr; icon = FindWindowExA(about.get(), icon, "Static", nullptr))
    if ((GetWindowLongA(icon, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      found = found || SendMessageA(icon, STM_GETICON, 0, 0) != 0;
  EXPECT_TRUE(found) << "an icon control showing the program icon";
}

}  // namespace
