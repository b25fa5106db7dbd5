#pragma once
// Save and Load of a favourite as the main dialog runs them: the file dialog, the file,
// the checks and the messages, over seams so that the same steps run natively with
// fakes and under Wine with the real calls. The dialog itself then updates its controls
// and crop from a loaded record and asks the preview to re-process.
#include <cstdint>
#include <optional>
#include <string>

#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/ui/favorites/favorite_folder.h"
#include "scanner/tanzelot/ui/favorites/favorite_record.h"

namespace tanzelot {

// The file dialogs and the warning box.
class FavoriteUi {
 public:
  virtual ~FavoriteUi() = default;
  // The chosen file, or empty when the user cancelled.
  virtual std::optional<std::string> AskSavePath(const std::string& initialFolder) = 0;
  virtual std::optional<std::string> AskOpenPath(const std::string& initialFolder) = 0;
  virtual void Warn(const std::string& text) = 0;
};

// The favourites file itself.
class FavoriteFiles {
 public:
  virtual ~FavoriteFiles() = default;
  // The first record of the file; empty when the file cannot be read or is shorter.
  virtual std::optional<FavoriteBytes> ReadRecord(const std::string& path) = 0;
  // The whole file or nothing: false leaves no file (and no partial one) behind.
  virtual bool WriteRecord(const std::string& path, const FavoriteBytes& bytes) = 0;
};

struct FavoriteContext {
  int32_t modelIndex = 0;
  std::string deviceName;     // names the default folder and fills the invalid-file message
  std::string appDataFolder;  // the user's application-data folder
  std::string invalidFileText;  // "STR_ERR_INVALID_DAT_FILE": one text argument
  std::string diskAccessText;   // "STR_ERR_DISK_ACCESS"
};

enum class FavoriteOutcome { kCancelled, kDone, kRefused, kFailed };

// Writes the current settings and crop to a file the user chooses. A file that cannot
// be written completely gives the disk-access message and keeps "SettingFolderPath".
FavoriteOutcome SaveFavorite(const FavoriteContext& context, SettingsBackend& settings, FolderSystem& fs,
                             FavoriteUi& ui, FavoriteFiles& files, const FavoriteCrop& crop);

// Reads a favourite the user chooses: only a ".dat" file (any case) is read; a short,
// foreign or damaged record gives the invalid-file message and changes no setting.
// kDone: the settings hold the record (*loaded gets it, *path the file).
FavoriteOutcome LoadFavorite(const FavoriteContext& context, SettingsBackend& settings, FolderSystem& fs,
                             FavoriteUi& ui, FavoriteFiles& files, FavoriteRecord* loaded, std::string* path);

// Whether a file name has the favourites extension.
bool HasFavoriteExtension(const std::string& path);

}  // namespace tanzelot
