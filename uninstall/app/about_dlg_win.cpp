/*
 * Fills a two-column list with the program's version, build time, platform and memory figures when
 * the dialog opens. WM_INITDIALOG loads the labels from the window's module, creates the columns,
 * adds the rows through AddRow and finally fits the widths. The values are read once, so they do
 * not change while the dialog stays open.
 */
#include "uninstall/app/about_dlg_win.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/win/centre_window.h"
#include "uninstall/res/resource.h"

namespace uninstall {
namespace {

constexpr int kStringCaption = 165;
constexpr int kStringLegal = 167;
constexpr int kStringVersion = 195;
constexpr int kStringBuilt = 196;
constexpr int kStringPlatform = 197;

// Reads the version resource of the running program and returns an empty string when there is
// none. Each 32-bit half holds two numbers, high word first: 0x00010002 and 0x00030004 give
// 1.02.03.04.
std::string FileVersion() {
  char path[MAX_PATH] = {};
  if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0) return {};
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return {};
  std::vector<BYTE> data(size);
  // Will point into data, not to a copy, so data has to live until the text is formatted.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(path, 0, size, data.data()) ||
      !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) {
    return {};
  }
  char text[64] = {};
  std::snprintf(text, sizeof text, "%u.%02u.%02u.%02u", static_cast<unsigned>(HIWORD(info->dwFileVersionMS)),
                static_cast<unsigned>(LOWORD(info->dwFileVersionMS)),
                static_cast<unsigned>(HIWORD(info->dwFileVersionLS)),
                static_cast<unsigned>(LOWORD(info->dwFileVersionLS)));
  return text;
}

const char* PlatformName() {
  OSVERSIONINFOA version = {};
  // GetVersionExA needs the size to tell which record it was given, and fails without it.
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&version);
#pragma GCC diagnostic pop
  switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32s: return "Win32s";
    case VER_PLATFORM_WIN32_WINDOWS: return "Win9x";
    case VER_PLATFORM_WIN32_NT: return "WinNT";
    case 3: return "WinCE";
    default: return "Windows";
  }
}

// The whole count: a 64-bit address space holds more kilobytes than an int.
std::string Kilobytes(DWORDLONG bytes) {
  // Division drops the remainder, so 1536 bytes show as 1 kb. The largest 64-bit count leaves 17
  // digits, which fit with the unit.
  char text[32] = {};
  std::snprintf(text, sizeof text, "%llu kb", static_cast<unsigned long long>(bytes / 1024));
  return text;
}

}  // namespace

// Appends a row with the label in column 0 and the value in column 1. The control copies both
// texts, so callers may pass temporaries; the casts only satisfy a structure that is also used for
// reading text back.
void CAboutDlg::AddRow(const char* label, const std::string& value) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list_);
  item.pszText = const_cast<char*>(label);
  const int row = ListView_InsertItem(list_, &item);
  // Uses the index returned by the insertion, because a sorting list may place the row elsewhere
  // than asked.
  ListView_SetItemText(list_, row, 1, const_cast<char*>(value.c_str()));
}

INT_PTR CAboutDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      strings_.SetModule(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)));
      strings_.SetWindowTextFromId(window, kStringCaption);
      strings_.SetItemTextFromId(window, IDC_ABOUT_LEGAL, kStringLegal);
      list_ = GetDlgItem(window, IDC_ABOUT_LIST);
      for (const char* title : {".", ".."}) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 200;
        column.pszText = const_cast<char*>(title);
        ListView_InsertColumn(list_, columnCount_++, &column);
      }
      // Kept in a local so that the pointer from c_str() stays valid during the call; the other
      // labels follow the same pattern.
      const std::string version = strings_.Load(kStringVersion);
      AddRow(version.c_str(), FileVersion());
      const std::string built = strings_.Load(kStringBuilt);
      // The moment this source file was compiled; rebuilding other files alone does not change it.
      AddRow(built.c_str(), std::string(__DATE__) + " " + __TIME__);
      const std::string platform = strings_.Load(kStringPlatform);
      AddRow(platform.c_str(), PlatformName());
      MEMORYSTATUSEX memory = {};
      // GlobalMemoryStatusEx fails unless the size is set first.
      memory.dwLength = sizeof memory;
      GlobalMemoryStatusEx(&memory);
      AddRow("Free Physical RAM", Kilobytes(memory.ullAvailPhys));
      AddRow("Free Virtual RAM", Kilobytes(memory.ullAvailVirtual));
      AddRow("Swap File Size", Kilobytes(memory.ullTotalPageFile));
      tanz::CentreWindowOnOwner(nullptr, window);
      // Comes after the rows because the widths are measured from the texts present. This replaces
      // the initial 200 pixels.
      for (int i = 0; i < columnCount_; ++i) ListView_SetColumnWidth(list_, i, LVSCW_AUTOSIZE_USEHEADER);
      return TRUE;
    }
    case WM_COMMAND:
      // All three ids end the dialog with the same result, so the caller cannot tell them apart.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 1052) EndDialog(window, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace uninstall
