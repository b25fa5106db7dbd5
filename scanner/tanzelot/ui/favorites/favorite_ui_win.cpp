/*
 * Gives the favourites flow its Windows dialogs: a path question travels from WinFavoriteUi, which
 * adds the owner window and filter text, through the FileDialogs seam to Ask, which runs the
 * system dialog. Save and Open share one OPENFILENAMEA set-up and differ in flags and final call.
 * An empty result means that no path was obtained.
 */
#include "scanner/tanzelot/ui/favorites/favorite_ui_win.h"

#include <commdlg.h>

#include <vector>

#include "common/win/message_box.h"

namespace tanzelot {
namespace {

// The common dialogs take the filter parts separated and ended by NUL characters.
std::vector<char> FilterParts(const std::string& filter) {
  // "Data|*.dat" becomes "Data", NUL, "*.dat", NUL, NUL: the first added NUL ends the last part
  // and the second ends the list.
  std::vector<char> parts(filter.begin(), filter.end());
  for (char& c : parts) {
    if (c == '|') c = '\0';
  }
  parts.push_back('\0');
  parts.push_back('\0');
  return parts;
}

std::optional<std::string> Ask(bool save, HWND owner, const std::string& initialFolder, const std::string& filter) {
  // The structure keeps bare pointers into this buffer and `file`, so both must live until the
  // dialog returns.
  std::vector<char> parts = FilterParts(filter);
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = parts.data();
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = initialFolder.c_str();
  ofn.lpstrDefExt = "dat";
  ofn.Flags = save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  // A path too long for `file` also ends here, and the caller cannot tell it from a cancel.
  if (!chosen) return std::nullopt;
  return std::string(file);
}

}  // namespace

std::optional<std::string> CommonFileDialogs::AskSave(HWND owner, const std::string& initialFolder,
                                                      const std::string& filter) {
  return Ask(true, owner, initialFolder, filter);
}

std::optional<std::string> CommonFileDialogs::AskOpen(HWND owner, const std::string& initialFolder,
                                                      const std::string& filter) {
  return Ask(false, owner, initialFolder, filter);
}

std::optional<std::string> WinFavoriteUi::AskSavePath(const std::string& initialFolder) {
  return dialogs_.AskSave(owner_, initialFolder, filter_);
}

std::optional<std::string> WinFavoriteUi::AskOpenPath(const std::string& initialFolder) {
  return dialogs_.AskOpen(owner_, initialFolder, filter_);
}

void WinFavoriteUi::Warn(const std::string& text) {
  tanz::ShowMessageBox(owner_, text.c_str(), caption_.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace tanzelot
