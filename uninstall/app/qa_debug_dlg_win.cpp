/*
 * Shows one category of a removal profile at a time in a list view. The category buttons and the
 * one-profile box only change category_ and oneProfile_; Fill then rebuilds title, columns and
 * rows from scratch. Categories 1 to 11 are rows of kCategories and 12 is a fixed table of
 * directories. What is listed comes either from the database's combined removeSet or from the
 * profile of a single printer.
 */
#include "uninstall/app/qa_debug_dlg_win.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "common/win/centre_window.h"
#include "common/win/wait_cursor.h"
#include "uninstall/platform/path_parts.h"
#include "uninstall/platform/special_directory_win.h"
#include "uninstall/res/resource.h"
#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

struct Category {
  int button;
  ListKind list;
  std::vector<const char*> columns;
};

// The order counts: category_ n reads entry n - 1, so the rows must follow the control ids upwards
// from IDC_QA_FIRST_CATEGORY.
const Category kCategories[] = {
    {1097, ListKind::DeleteIni, {"file", "section", "entry"}},
    {1098, ListKind::DeleteLoadRun, {"Display", "File Name"}},
    {1099, ListKind::Drivers, {"driver"}},
    {1100, ListKind::Files, {"file"}},
    {1101, ListKind::Hooks, {"file", "export"}},
    {1102, ListKind::Monitors, {"Monitor Name"}},
    {1103, ListKind::RegistryKeys, {"Base Key", "Sub Key", "Value Name", "Deltree"}},
    {1104, ListKind::PrintProcessors, {"Print Processor Name"}},
    {1105, ListKind::Services, {"NT Service Name"}},
    {1106, ListKind::Shortcuts, {"Program Group", "Shortcut Description", "Special Location"}},
    {1107, ListKind::UnSelfRegister, {"FileName", "Function Export"}},
};
constexpr int kDirectoryCategory = 12;

// The width of 100 is only a start; Fill sizes the columns once the rows are in.
void AddColumn(HWND list, int index, const char* title) {
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 100;
  column.pszText = const_cast<char*>(title);
  ListView_InsertColumn(list, index, &column);
}

// Adds a row at the end. The other cells go to the index that the insertion returned, which need
// not be the one asked for if the list sorts. An empty cells vector gives a blank row.
void AddRow(HWND list, const std::vector<std::string>& cells) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list);
  item.pszText = const_cast<char*>(cells.empty() ? "" : cells[0].c_str());
  const int row = ListView_InsertItem(list, &item);
  for (std::size_t i = 1; i < cells.size(); ++i) {
    ListView_SetItemText(list, row, static_cast<int>(i), const_cast<char*>(cells[i].c_str()));
  }
}

}  // namespace

INT_PTR CQaDebugDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      list_ = GetDlgItem(window, IDC_QA_LIST);
      CheckRadioButton(window, IDC_QA_FIRST_CATEGORY, IDC_QA_DIRECTORIES, IDC_QA_FIRST_CATEGORY);
      Fill();
      // One profile makes sense only for a single selected printer, because Fill keeps just one
      // driver name.
      EnableWindow(GetDlgItem(window, IDC_QA_ONE_PROFILE), selectedCount_ == 1);
      tanz::CentreWindowOnOwner(nullptr, window);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL || id == 1052) {
        EndDialog(window, id);
      } else if (id == IDC_QA_ONE_PROFILE) {
        oneProfile_ = IsDlgButtonChecked(window, IDC_QA_ONE_PROFILE) == BST_CHECKED && selectedCount_ == 1;
        Fill();
      } else if (id >= IDC_QA_FIRST_CATEGORY && id <= IDC_QA_DIRECTORIES && id != IDC_QA_LIST) {
        // IDC_QA_FIRST_CATEGORY + 2 gives category 3, which reads kCategories[2], the Drivers row.
        // The list control's own id is excluded above so that it cannot pass for a category.
        category_ = id == IDC_QA_DIRECTORIES ? kDirectoryCategory : id - IDC_QA_FIRST_CATEGORY + 1;
        Fill();
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void CQaDebugDlg::Fill() {
  tanz::WaitCursor wait;
  while (columnCount_ > 0) ListView_DeleteColumn(list_, --columnCount_);
  // Rebuilt on each call, so removeSet is up to date before shown points at it.
  database_->BuildRemovalSet();
  ListView_DeleteAllItems(list_);
  const Profile* shown = &database_->removeSet;
  // Declared out here because shown may point to it until the rows have been added.
  Profile found;
  if (oneProfile_) {
    std::string driver;
    // The last printer not marked keep supplies the driver name; with none, the name stays empty.
    for (const InstalledPrinter& p : database_->printers) {
      if (!p.keep) driver = p.driver;
    }
    // A profile for the driver itself wins over one for its manufacturer. If neither is found,
    // shown still points at removeSet and only the title tells.
    if (database_->FindProfileByName(driver, found)) {
      SetWindowTextA(Window(), ("Extra Info - Printer: " + found.name).c_str());
      shown = &found;
    } else if (database_->FindManufacturerProfile(driver, found)) {
      SetWindowTextA(Window(), ("Extra Info - Mfg: " + found.name).c_str());
      shown = &found;
    } else {
      SetWindowTextA(Window(), "Extra Info - EMPTY AND UNKNOWN SETTINGS!!!");
    }
  } else {
    SetWindowTextA(Window(), "Extra Info - Multiple Printers");
  }
  if (category_ == kDirectoryCategory) {
    AddColumn(list_, 0, "Dir Variable");
    AddColumn(list_, 1, "Dir Location");
    columnCount_ = 2;
    const struct {
      const char* name;
      int id;
    } rows[] = {{"WINDIR", 3},         {"SYSDIR", 4},         {"COLORDIR", 33},          {"PRINTPROCDIR", 28},
                {"PRINTPROCDIR_W40", 29}, {"PRINTDRIVERDIR", 26}, {"PRINTDRIVERDIR_W40", 27}};
    for (const auto& row : rows) {
      PathParts parts;
      SpecialDirectory(parts, row.id, database_->osInfo);
      AddRow(list_, {row.name, FolderPath(parts)});
    }
  } else if (category_ >= 1 && category_ <= 11) {
    const Category& category = kCategories[category_ - 1];
    // columnCount_ grows with each column, so the next Fill knows how many to delete.
    for (const char* title : category.columns) AddColumn(list_, columnCount_++, title);
    const EntryList& entries = shown->List(category.list);
    if (entries.empty()) AddRow(list_, {"(empty)"});
    for (const std::string& entry : entries) AddRow(list_, SplitAtFirst(entry, ',', category.columns.size()));
  } else {
    // Reached only with a category_ outside 1 to 12, where kCategories must not be indexed.
    AddColumn(list_, columnCount_++, "");
    AddRow(list_, {"(Huh? - what button did YOU push?!?!)"});
  }
  // Done last because the automatic width takes the rows' text into account as well as the header.
  for (int i = 0; i < columnCount_; ++i) ListView_SetColumnWidth(list_, i, LVSCW_AUTOSIZE_USEHEADER);
}

}  // namespace uninstall
