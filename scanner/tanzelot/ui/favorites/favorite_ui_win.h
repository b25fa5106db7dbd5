#pragma once
// The favourites' file dialogs and warning box on Windows. The dialogs sit behind a
// seam of their own so that a test host can script the chosen path; the warning goes
// through the message-box seam.
#include <windows.h>

#include <optional>
#include <string>

#include "scanner/tanzelot/ui/favorites/favorites_flow.h"

namespace tanzelot {

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // filter: the string table's text with '|' between its parts.
  virtual std::optional<std::string> AskSave(HWND owner, const std::string& initialFolder, const std::string& filter) = 0;
  virtual std::optional<std::string> AskOpen(HWND owner, const std::string& initialFolder, const std::string& filter) = 0;
};

// The system's common dialogs: default extension "dat", read-only box hidden; Save
// prompts before overwriting and needs an existing folder, Open an existing file.
class CommonFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> AskSave(HWND owner, const std::string& initialFolder, const std::string& filter) override;
  std::optional<std::string> AskOpen(HWND owner, const std::string& initialFolder, const std::string& filter) override;
};

class WinFavoriteUi : public FavoriteUi {
 public:
  WinFavoriteUi(HWND owner, FileDialogs& dialogs, std::string filter, std::string caption)
      : owner_(owner), dialogs_(dialogs), filter_(std::move(filter)), caption_(std::move(caption)) {}
  std::optional<std::string> AskSavePath(const std::string& initialFolder) override;
  std::optional<std::string> AskOpenPath(const std::string& initialFolder) override;
  // A warning box owned by the dialog, captioned with the product name.
  void Warn(const std::string& text) override;

 private:
  HWND owner_;
  FileDialogs& dialogs_;
  std::string filter_;
  std::string caption_;
};

}  // namespace tanzelot
