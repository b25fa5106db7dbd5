// Save and Load of a favourite from the main scan dialog: the flows of favorites_flow.h
// with the system's files and folders and the site's file dialogs; a loaded record is
// then shown in the controls, the crop, the adjustment panel and the preview.
#include <windows.h>

#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/favorites/favorite_files_win.h"
#include "scanner/tanzelot/ui/favorites/favorite_ui_win.h"
#include "scanner/tanzelot/ui/favorites/favorites_flow.h"
#include "scanner/tanzelot/ui/main/control_settings.h"
#include "scanner/tanzelot/ui/main/dlg_ui_main_win.h"

namespace tanzelot {
namespace {

std::string FavoriteText(const char* key) {
  std::string text;
  tanz::TheStringTable().GetString(key, &text);
  return text;
}

FavoriteContext ContextOf(MainDialogSite& site) {
  FavoriteContext context;
  context.modelIndex = site.ModelIndex();
  context.deviceName = site.DeviceName();
  context.appDataFolder = AppDataFolder();
  context.invalidFileText = FavoriteText("STR_ERR_INVALID_DAT_FILE");
  context.diskAccessText = FavoriteText("STR_ERR_DISK_ACCESS");
  return context;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CDlgUiMain::OnSaveFavorite() {
  CommandScope command(*this);
  WinFavoriteUi ui(GetSafeHwnd(), site_.FavoriteFileDialogs(), FavoriteText("STR_DAT_FILE_EXT_LIST"),
                   site_.ProductName());
  WinFolderSystem folders;
  WinFavoriteFiles files;
  const CropRect crop = GetCropRect();
  const PreviewArea area = CurrentPreviewArea();
  FavoriteCrop where;
  where.left = crop.left;
  where.top = crop.top;
  where.right = crop.right;
  where.bottom = crop.bottom;
  where.areaLeft = area.left;
  where.areaTop = area.top;
  SaveFavorite(ContextOf(site_), site_.Settings(), folders, ui, files, where);
  ::UpdateWindow(GetSafeHwnd());
}

void CDlgUiMain::OnLoadFavorite() {
  {
    CommandScope command(*this);
    WinFavoriteUi ui(GetSafeHwnd(), site_.FavoriteFileDialogs(), FavoriteText("STR_DAT_FILE_EXT_LIST"),
                     site_.ProductName());
    WinFolderSystem folders;
    WinFavoriteFiles files;
    FavoriteRecord record{};
    std::string path;
    const FavoriteOutcome outcome =
        LoadFavorite(ContextOf(site_), site_.Settings(), folders, ui, files, &record, &path);
    if (outcome == FavoriteOutcome::kDone) {
      ShowLoadedFavorite(path);
      const FavoriteCropAction action = CropActionOf(record);
      if (action.kind == FavoriteCropAction::kSetCrop) {
        SetCropRect(CropRect{action.left, action.top, action.right, action.bottom});
      } else if (action.kind == FavoriteCropAction::kPaperPreset && pane_) {
        // The preset reads the loaded mirror setting itself.
        pane_->OnPaperSizeChosen(action.paper);
      }
      Invalidate(TRUE);
      ::UpdateWindow(GetSafeHwnd());
      if (panel_.GetSafeHwnd() != nullptr) panel_.RefreshFromSettings();
    }
    if (outcome != FavoriteOutcome::kCancelled) RequestReprocessNow();
  }
  UpdateToolbarState();
}

// The settings already hold the record: the controls, the unit and the readouts follow.
void CDlgUiMain::ShowLoadedFavorite(const std::string& path) {
  LoadControlsFromSettings();
  unit_ = StoredSetting(site_.Settings(), "Unit");
  if (pane_) pane_->SetUnit(unit_);
  if (preview_.zoomDepth() != 0) OnZoomUndo();
  UpdateImageSizeReadout();
  UpdateAdjustTabs();
  UpdateToolbarState();
  UpdateOrientationIcon();
  SetDlgItemText(main_ids::kFavouriteName, FileNameOf(path).c_str());
}

}  // namespace tanzelot
