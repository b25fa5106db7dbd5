/*
 * Runs saving and loading of a favourite as straight sequences that stop at a cancelled dialog, a
 * failed write or a refused file. Both start from the folder remembered in the settings and store
 * a new one only near the end, so an attempt that stops early leaves it alone. Loading decodes and
 * checks the record before it writes a setting.
 */
#include "scanner/tanzelot/ui/favorites/favorites_flow.h"

#include <cctype>

#include "common/text/checked_format.h"
#include "scanner/tanzelot/engine/settings/setting_definitions.h"

namespace tanzelot {
namespace {

std::string InitialFolder(const FavoriteContext& context, SettingsBackend& settings, FolderSystem& fs) {
  std::string remembered;
  settings.ReadString(setting::kSettingFolderPath, "", &remembered);
  return ChooseFavoriteFolder(fs, remembered, context.appDataFolder, context.deviceName);
}

}  // namespace

bool HasFavoriteExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('\\');
  // In "C:\a.dat\scan" the last dot lies before the last backslash, so it belongs to a folder and
  // the file has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot + 1);
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
  // hence the unsigned step.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "dat";
}

FavoriteOutcome SaveFavorite(const FavoriteContext& context, SettingsBackend& settings, FolderSystem& fs,
                             FavoriteUi& ui, FavoriteFiles& files, const FavoriteCrop& crop) {
  const std::optional<std::string> path = ui.AskSavePath(InitialFolder(context, settings, fs));
  if (!path) return FavoriteOutcome::kCancelled;
  const FavoriteRecord record = BuildFavoriteRecord(context.modelIndex, settings, crop);
  if (!files.WriteRecord(*path, EncodeFavoriteRecord(record))) {
    ui.Warn(tanz::FormatChecked(context.diskAccessText, {}));
    return FavoriteOutcome::kFailed;
  }
  settings.WriteString(setting::kSettingFolderPath, FolderOfFile(*path));
  return FavoriteOutcome::kDone;
}

FavoriteOutcome LoadFavorite(const FavoriteContext& context, SettingsBackend& settings, FolderSystem& fs,
                             FavoriteUi& ui, FavoriteFiles& files, FavoriteRecord* loaded, std::string* path) {
  const std::optional<std::string> chosen = ui.AskOpenPath(InitialFolder(context, settings, fs));
  if (!chosen) return FavoriteOutcome::kCancelled;
  const auto refuse = [&] {
    ui.Warn(tanz::FormatChecked(context.invalidFileText, {context.deviceName}));
    return FavoriteOutcome::kRefused;
  };
  if (!HasFavoriteExtension(*chosen)) return refuse();
  const std::optional<FavoriteBytes> bytes = files.ReadRecord(*chosen);
  FavoriteRecord record;
  // The order matters: `bytes` is dereferenced only when present, and `record` is uninitialised
  // until decoding succeeds, so the check must come last.
  if (!bytes || !DecodeFavoriteRecord(bytes->data(), bytes->size(), &record) ||
      CheckFavoriteRecord(record, context.modelIndex) != FavoriteCheck::kOk) {
    return refuse();
  }
  ApplyFavoriteSettings(record, settings);
  settings.WriteString(setting::kSettingFolderPath, FolderOfFile(*chosen));
  // Both outputs may be null and are set only on success.
  if (loaded) *loaded = record;
  if (path) *path = *chosen;
  return FavoriteOutcome::kDone;
}

}  // namespace tanzelot
