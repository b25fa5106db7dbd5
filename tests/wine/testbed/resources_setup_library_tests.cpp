// The stand-in resource library T7310RS6.dll of the network set-up utility: a module
// of the test program's architecture without code, whose two dialog templates hold every control the utility's
// dialogs reach, of the class and style its code drives, and which carries the
// dialog icon and the start-up string.
// clang-format off: <windows.h> comes first, the other Windows headers need it.
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "testing/dialog_template_reader.h"
#include "testing/stand_in_files.h"

namespace {

using testbed::DialogItem;
using testbed::DialogTemplate;

// The module name goes to LoadStandInResourceLibrary. The dialog numbers are integer resource ids
// and also the keys that tie each kKinds row to its template.
constexpr char kLibrary[] = "T7310RS6.dll";
constexpr int kConnectionDialog = 3000;
constexpr int kAddressDialog = 3005;

// A borrowed view into the module's resource data: it owns nothing and is valid only while the
// module stays loaded. Null data means the lookup failed.
struct ResourceBytes {
  const uint8_t* data = nullptr;
  DWORD size = 0;
};

// A missing resource and a failed load both give the empty view. Nothing is released afterwards,
// because LoadResource and LockResource hand out memory that belongs to the module.
ResourceBytes FindBytes(HMODULE module, int id, LPCSTR type) {
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = info != nullptr ? LoadResource(module, info) : nullptr;
  if (loaded == nullptr) return {};
  return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module, info)};
}

std::optional<DialogTemplate> ReadTemplate(HMODULE module, int dialog) {
  const ResourceBytes raw = FindBytes(module, dialog, RT_DIALOG);
  if (raw.data == nullptr) return std::nullopt;
  return testbed::ReadDialogTemplate(raw.data, raw.size);
}

enum class Kind { PushButton, CheckBox, Radio, Label, StaticOrGroup, ReportList, OwnerDrawnList, Edit };

bool IsKind(const DialogItem& item, Kind kind) {
  const std::string& cls = item.windowClass;
  // The button type is a number in the low bits, not a set of flags, so it is masked and compared
  // whole. Testing for the bit of BS_DEFPUSHBUTTON (1) would also match BS_AUTOCHECKBOX (3) and
  // BS_GROUPBOX (7).
  const uint32_t buttonType = item.style & BS_TYPEMASK;
  switch (kind) {
    case Kind::PushButton:
      return cls == "button" && (buttonType == BS_PUSHBUTTON || buttonType == BS_DEFPUSHBUTTON);
    case Kind::CheckBox:
      return cls == "button" && (buttonType == BS_CHECKBOX || buttonType == BS_AUTOCHECKBOX);
    case Kind::Radio:
      return cls == "button" && (buttonType == BS_RADIOBUTTON || buttonType == BS_AUTORADIOBUTTON);
    case Kind::Label:
      // SS_LEFT, SS_CENTER and SS_RIGHT are 0, 1 and 2, so the comparison admits the three plain
      // text types and rejects SS_ICON, which is 3.
      return cls == "static" && (item.style & SS_TYPEMASK) <= SS_RIGHT;
    case Kind::StaticOrGroup:
      return cls == "static" || (cls == "button" && buttonType == BS_GROUPBOX);
    case Kind::ReportList:
      // One selected index: the dialog keeps a single chosen device.
      return cls == "syslistview32" && (item.style & LVS_TYPEMASK) == LVS_REPORT && (item.style & LVS_SINGLESEL) != 0;
    case Kind::OwnerDrawnList:
      // The mask 3 covers the combo box type: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
      // 3, hence the equality. Without CBS_HASSTRINGS an owner-drawn box would keep only the
      // pointer passed for each item, not its text.
      return cls == "combobox" && (item.style & 3) == CBS_DROPDOWNLIST && (item.style & CBS_OWNERDRAWFIXED) != 0 &&
             (item.style & CBS_HASSTRINGS) != 0;
    case Kind::Edit:
      return cls == "edit" && (item.style & (ES_READONLY | ES_MULTILINE | ES_NUMBER)) == 0 &&
             (item.style & ES_AUTOHSCROLL) != 0;
  }
  return false;
}

struct ControlKind {
  int dialog;
  std::vector<int32_t> controls;
  Kind kind;
};

// The table serves both as the kind check and as the complete list of ids per dialog: seven for
// the connection dialog, ten for the address dialog. A control added to a template with an id
// other than -1 needs an entry here, and an id listed twice for one dialog breaks the count
// comparison.
const ControlKind kKinds[] = {
    // connection choice
    {kConnectionDialog, {3001}, Kind::Label},
    {kConnectionDialog, {3003, 3004}, Kind::Radio},
    {kConnectionDialog, {2148}, Kind::CheckBox},
    {kConnectionDialog, {2151}, Kind::StaticOrGroup},
    {kConnectionDialog, {IDOK, IDCANCEL}, Kind::PushButton},
    // IP address dialog
    {kAddressDialog, {3006, 3007}, Kind::Radio},
    {kAddressDialog, {3009}, Kind::ReportList},
    {kAddressDialog, {3010, IDOK, IDCANCEL}, Kind::PushButton},
    {kAddressDialog, {2152}, Kind::OwnerDrawnList},
    {kAddressDialog, {2153, 2154}, Kind::Label},
    {kAddressDialog, {3008}, Kind::Edit},
};

class SetupResourceLibrary : public ::testing::Test {
 protected:
  // The fatal assertion keeps the test body from running without a module, so the tests use
  // library_ without checking it again.
  void SetUp() override {
    library_ = testbed::LoadStandInResourceLibrary(0, kLibrary);
    ASSERT_NE(library_, nullptr) << kLibrary << " beside the test program, error " << GetLastError();
  }

  // A missing template is recorded as a failure and replaced by an empty one. ASSERT_ macros
  // cannot be used here because they need a function returning void, so callers must cope with a
  // template that has no items.
  DialogTemplate Read(int dialog) {
    std::optional<DialogTemplate> dlg = ReadTemplate(library_.get(), dialog);
    EXPECT_TRUE(dlg.has_value()) << "dialog template " << dialog;
    return dlg.value_or(DialogTemplate{});
  }

  testbed::ModuleHandle library_;
};

TEST_F(SetupResourceLibrary, IsAModuleOfTheProgramsArchitectureWithoutCodeOrImports) {
  // A module handle from an ordinary load is the address of the mapped image, so header offsets
  // and relative virtual addresses can be added to it directly. A handle loaded as a data file
  // does not allow this.
  auto base = reinterpret_cast<const uint8_t*>(library_.get());
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  // IMAGE_NT_HEADERS is the layout of the test program's own architecture.
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  if (sizeof(void*) == 8) {
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    ASSERT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC) << "PE32+";
  } else {
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    ASSERT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC) << "PE32";
  }
  EXPECT_EQ(nt->OptionalHeader.AddressOfEntryPoint, 0u);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // A directory of nonzero size may still import nothing, since the descriptor list ends with a
  // zeroed entry. A first descriptor whose Name is 0 is therefore an empty list.
  if (imports.Size != 0) {
    auto first = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    EXPECT_EQ(first->Name, 0u) << "imports " << reinterpret_cast<const char*>(base + first->Name);
  }
  testbed::ModuleHandle data = testbed::LoadStandInResourceLibrary(LOAD_LIBRARY_AS_DATAFILE, kLibrary);
  ASSERT_NE(data, nullptr) << "error " << GetLastError();
  EXPECT_NE(FindResourceA(data.get(), MAKEINTRESOURCEA(kAddressDialog), RT_DIALOG), nullptr);
}

TEST_F(SetupResourceLibrary, EveryTemplateHoldsEachOfItsControlsOnceOfItsKind) {
  std::map<int, std::vector<int32_t>> expected;
  for (const ControlKind& row : kKinds) {
    DialogTemplate dlg = Read(row.dialog);
    for (int32_t id : row.controls) {
      SCOPED_TRACE("dialog " + std::to_string(row.dialog) + " control " + std::to_string(id));
      expected[row.dialog].push_back(id);
      const DialogItem* item = dlg.Find(id);
      // Leaving the whole test here means the count below is compared only when every expected
      // control was found.
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(IsKind(*item, row.kind)) << "class " << item->windowClass << ", style 0x" << std::hex << item->style;
      EXPECT_NE(item->style & WS_VISIBLE, 0u);
      EXPECT_EQ(item->style & WS_DISABLED, 0u);
    }
  }
  for (const auto& [dialog, ids] : expected) {
    SCOPED_TRACE("dialog " + std::to_string(dialog));
    std::map<int32_t, int> seen;
    for (const DialogItem& item : Read(dialog).items) {
      // The id -1 is the customary one for controls that no code looks up, so it may occur
      // repeatedly and is left out of the count.
      if (item.id != -1) ++seen[item.id];
    }
    // The map holds distinct ids, and the first pass proved all expected ones present, so equal
    // sizes rule out extras. An eighth id in the connection dialog would give 8 against 7; a
    // repeated id shows only in the counts below.
    EXPECT_EQ(seen.size(), ids.size()) << "controls the code does not know";
    for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << "control id " << id << " used more than once";
  }
}

TEST_F(SetupResourceLibrary, DialogsAreModalBoxesWithACloseBox) {
  for (int dialog : {kConnectionDialog, kAddressDialog}) {
    SCOPED_TRACE(dialog);
    const DialogTemplate dlg = Read(dialog);
    // The connection dialog's code removes the system menu itself; the address
    // dialog's close box cancels it.
    const uint32_t required = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Comparing with the full mask demands every bit. WS_CAPTION consists of two bits, so a mere
    // nonzero test would accept a window with only a border.
    EXPECT_EQ(dlg.style & required, required) << std::hex << dlg.style;
    EXPECT_EQ(dlg.style & (WS_CHILD | WS_VISIBLE), 0u) << std::hex << dlg.style;
  }
}

// Windows forms a radio group from template order: it runs from a control with WS_GROUP up to the
// next one that has it. Position and style are therefore checked together, and the address dialog
// lists 3007 before 3006.
TEST_F(SetupResourceLibrary, RadioButtonsFormOneGroupEach) {
  struct Case {
    int dialog;
    std::vector<int32_t> radios;  // in template order
  } const kCases[] = {{kConnectionDialog, {3003, 3004}}, {kAddressDialog, {3007, 3006}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE("dialog " + std::to_string(c.dialog));
    const DialogTemplate dlg = Read(c.dialog);
    size_t first = 0;
    while (first < dlg.items.size() && dlg.items[first].id != c.radios.front()) ++first;
    // If the first radio was not found, first equals the item count and this fails, as it does
    // when the template ends too early. The indexing below relies on it.
    ASSERT_LE(first + c.radios.size(), dlg.items.size());
    EXPECT_NE(dlg.items[first].style & WS_GROUP, 0u) << "the first radio starts the group";
    for (size_t k = 1; k < c.radios.size(); ++k) {
      EXPECT_EQ(dlg.items[first + k].id, c.radios[k]) << "radios follow one another";
      EXPECT_EQ(dlg.items[first + k].style & WS_GROUP, 0u) << "radio " << c.radios[k];
    }
    const size_t after = first + c.radios.size();
    if (after < dlg.items.size()) {
      EXPECT_NE(dlg.items[after].style & WS_GROUP, 0u) << "the next control ends the group";
    }
  }
}

// The connection dialog moves OK to Cancel's place: both have the same size, and
// nothing else lies there once Cancel, the check box and the separator are hidden.
TEST_F(SetupResourceLibrary, OkFitsWhereCancelStands) {
  const DialogTemplate dlg = Read(kConnectionDialog);
  const DialogItem* ok = dlg.Find(IDOK);
  const DialogItem* cancel = dlg.Find(IDCANCEL);
  ASSERT_TRUE(ok != nullptr && cancel != nullptr);
  EXPECT_EQ(ok->cx, cancel->cx);
  EXPECT_EQ(ok->cy, cancel->cy);
  for (const DialogItem& item : dlg.items) {
    if (item.id == IDOK || item.id == IDCANCEL || item.id == 2148 || item.id == 2151) continue;
    SCOPED_TRACE("control " + std::to_string(item.id));
    // Two rectangles overlap only if their ranges cross on both axes. Touching edges do not count:
    // an item that ends at x 50 beside a Cancel that starts at 50 gives 50 < 50, which is false.
    const bool overlap = item.x < cancel->x + cancel->cx && cancel->x < item.x + item.cx &&
                         item.y < cancel->y + cancel->cy && cancel->y < item.y + item.cy;
    EXPECT_FALSE(overlap);
  }
}

// Deleter for icons loaded without LR_SHARED, which the caller must destroy. The unique_ptr does
// not call it for a null handle.
struct IconDestroy {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;

// One image of an icon group (GRPICONDIRENTRY, packed to 14 bytes).
bool GroupHasImage(const ResourceBytes& group, int size) {
  if (group.data == nullptr || group.size < 6) return false;
  const uint16_t count = static_cast<uint16_t>(group.data[4] | (group.data[5] << 8));
  // The bound stops at the last entry that lies wholly inside the resource, whatever the count
  // claims. With 34 bytes, entries 0 and 1 end at 20 and 34 and are read; a third would end at 48.
  for (uint16_t i = 0; i < count && 6u + 14u * (i + 1u) <= group.size; ++i) {
    const uint8_t* entry = group.data + 6 + 14 * i;
    if (entry[0] == size && entry[1] == size) return true;
  }
  return false;
}

TEST_F(SetupResourceLibrary, DialogIconHasTheSmallAndTheLargeSize) {
  for (int size : {16, 32}) {
    SCOPED_TRACE(size);
    // The group directory is inspected as well because LoadImageA scales another image when the
    // requested size is absent, so its success alone would not prove that both sizes exist.
    EXPECT_TRUE(GroupHasImage(FindBytes(library_.get(), 2015, RT_GROUP_ICON), size));
    IconHandle icon(static_cast<HICON>(LoadImageA(library_.get(), MAKEINTRESOURCEA(2015), IMAGE_ICON, size, size, 0)));
    EXPECT_NE(icon, nullptr);
  }
}

TEST_F(SetupResourceLibrary, WindowsSocketsFailureTextLoads) {
  constexpr size_t kGuard = 8;
  char buffer[kGuard + 512 + kGuard];
  // The fill makes any write outside the 512 bytes visible in the guards, and leaves no zero byte
  // that could end the text by chance.
  std::memset(buffer, 0x5A, sizeof(buffer));
  char* text = buffer + kGuard;
  const int length = LoadStringA(library_.get(), 101, text, 512);
  ASSERT_GT(length, 0) << "string resource 101";
  // LoadStringA returns the length without the terminator, so equality shows that the text is
  // terminated and has no embedded zero.
  EXPECT_EQ(std::strlen(text), static_cast<size_t>(length));
  for (size_t i = 0; i < kGuard; ++i) {
    EXPECT_EQ(buffer[i], 0x5A);
    EXPECT_EQ(buffer[kGuard + 512 + i], 0x5A);
  }
}

// ---- the templates as real windows

struct WindowDestroy {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroy>;

INT_PTR CALLBACK SilentDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

TEST_F(SetupResourceLibrary, TemplatesCreateEachControlWithItsClass) {
  // This registers the list view class. Without it the address dialog could not be created, since
  // an unknown control class normally makes the whole dialog fail.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&controls));
  for (int dialog : {kConnectionDialog, kAddressDialog}) {
    SCOPED_TRACE(dialog);
    const ResourceBytes raw = FindBytes(library_.get(), dialog, RT_DIALOG);
    ASSERT_NE(raw.data, nullptr);
    // The modeless form returns at once and needs no message loop. The window stays hidden because
    // the template lacks WS_VISIBLE.
    WindowHandle window(CreateDialogIndirectParamA(library_.get(), reinterpret_cast<const DLGTEMPLATE*>(raw.data),
                                                   nullptr, SilentDialogProc, 0));
    ASSERT_NE(window, nullptr) << "error " << GetLastError()
                               << " (windows need a Wine prefix started with an X display)";
    EXPECT_FALSE(IsWindowVisible(window.get()));
    for (const DialogItem& item : Read(dialog).items) {
      if (item.id == -1) continue;
      SCOPED_TRACE("control " + std::to_string(item.id));
      HWND control = GetDlgItem(window.get(), item.id);
      ASSERT_NE(control, nullptr);
      char cls[64] = {};
      GetClassNameA(control, cls, sizeof(cls) - 1);
      // Windows reports class names in their registered spelling, such as SysListView32, so the
      // name is lowered to match the form the template items use.
      EXPECT_EQ(testbed::dialog_template_detail::Lower(cls), item.windowClass);
    }
    if (dialog == kAddressDialog) {
      // The protocol box keeps the texts it is filled with.
      HWND box = GetDlgItem(window.get(), 2152);
      // The result is the index of the new entry, so 0 also shows that the box started out empty.
      ASSERT_EQ(SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("IPv4")), 0);
      char text[16];
      std::memset(text, 0x5A, sizeof(text));
      // The return value is the text length without its terminator, 4 for IPv4. The poisoned
      // buffer makes sure the text came from the box.
      EXPECT_EQ(SendMessageA(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 4);
      EXPECT_STREQ(text, "IPv4");
      // The device list shows columns: a report view takes them.
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 80;
      column.pszText = const_cast<char*>("Scanner");
      // The message returns the index of the new column, 0 here, or -1 on failure.
      EXPECT_EQ(SendMessageA(GetDlgItem(window.get(), 3009), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
    }
  }
}

}  // namespace
