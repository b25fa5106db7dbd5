/*
 * Carries the dialog's crop, pane size and preview over from one opening to the next. SaveUiState
 * turns the shown crop into glass coordinates for the settings, writes the pane-size record, and
 * only when that worked has the preview service fill the cache. LoadUiState sets the crop first
 * and asks for the cached preview only if the record matches the present pane. Nothing is
 * remembered in memory in between: the settings and the two files hold it all.
 */
#include "scanner/tanzelot/engine/uistate/ui_state.h"

#include <cstdint>
#include <cstdio>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"

namespace tanzelot {
namespace {

constexpr int kOk = 0;
constexpr int kBadArgument = 2;
constexpr int kFileFailure = 3;

constexpr char kUiInfoRecord[] = "UiInfo";
constexpr char kImageMirror[] = "ImageMirror";

// "UiInfo": int32 16, int32 0, pane width, pane height, little-endian.
constexpr int32_t kUiInfoBytes = 16;
constexpr int32_t kUiInfoTag = 16;

// Shifting the unsigned form gives the same bytes on any host and also suits negative values: 300
// is stored as 2C 01 00 00.
void StoreLittleEndian32(int32_t value, uint8_t* bytes) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t LoadLittleEndian32(const uint8_t* bytes) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

// A null or empty path is skipped, and the result of the removal is ignored, so a file that is
// already gone is no error.
void RemoveFile(const char* path) {
  if (path != nullptr && *path != '\0') std::remove(path);
}

// Just the value 1 counts as on; any other stored number means not mirrored.
bool MirrorOn(SettingsBackend& settings) {
  int32_t mirror = 0;
  settings.ReadDword(kImageMirror, 0, &mirror);
  return mirror == 1;
}

// Mirrored inside the width of the preview area (its own inverse).
CropRect MirroredInside(const CropRect& crop, const PreviewArea& area) {
  // The old right edge yields the new left one, so left stays below right.
  const double width = area.right - area.left;
  return CropRect{width - crop.right, crop.top, width - crop.left, crop.bottom};
}

// The dialog's crop (relative to the preview area, as shown) on the glass, not mirrored.
CropRect CropOnGlass(const CropRect& shown, const PreviewArea& area, bool mirror) {
  CropRect crop = shown;
  // A zero crop must become the whole area before the mirror step: mirrored as it is, it would
  // turn into an empty rectangle at the right edge.
  if (IsCropRectZero(crop)) crop = CropRect{0.0, 0.0, area.right - area.left, area.bottom - area.top};
  // Mirroring works in area coordinates, so it has to precede the offset. With an area from 50 to
  // 150 and a shown crop from 10 to 30, it gives 70 to 90, and the offset then gives 120 to 140.
  if (mirror) crop = MirroredInside(crop, area);
  OffsetCropRect(&crop, area.left, area.top);
  return crop;
}

int WriteUiInfo(const UiStateStores& stores, const PaneSize& pane) {
  RecordFile file(stores.openUiInfo);
  if (file.OpenForWriting(stores.uiInfoPath) != kOk) return kFileFailure;
  uint8_t record[kUiInfoBytes];
  StoreLittleEndian32(kUiInfoTag, record);
  StoreLittleEndian32(0, record + 4);
  StoreLittleEndian32(pane.width, record + 8);
  StoreLittleEndian32(pane.height, record + 12);
  int status = WriteRecord(file.stream(), kUiInfoBytes, kUiInfoRecord, record);
  // The file is closed even after a failed write, and the close's own failure counts, because
  // buffered bytes may reach the disk only then. It also has to come before the removal, as
  // Windows does not delete a file held open this way.
  const int closeStatus = file.Close();
  if (status == kOk) status = closeStatus;
  if (status == kOk) return kOk;
  // A half-written file would only be refused by the next dialog; leave nothing.
  RemoveFile(stores.uiInfoPath);
  return kFileFailure;
}

// A file that cannot be opened gives 3, a record that cannot be read gives ReadRecord's own
// status, and a readable record with any differing field gives 2.
int CheckUiInfo(const UiStateStores& stores, const PaneSize& pane) {
  RecordFile file(stores.openUiInfo);
  if (file.OpenForReading(stores.uiInfoPath) != kOk) return kFileFailure;
  uint8_t record[kUiInfoBytes];
  const int status = ReadRecord(file.stream(), kUiInfoRecord, kUiInfoBytes, record);
  if (status != kOk) return status;
  const bool same = LoadLittleEndian32(record) == kUiInfoTag && LoadLittleEndian32(record + 4) == 0 &&
                    LoadLittleEndian32(record + 8) == pane.width && LoadLittleEndian32(record + 12) == pane.height;
  return same ? kOk : kBadArgument;
}

char* ServicePath(const char* path) { return const_cast<char*>(path); }

}  // namespace

int SaveUiState(UiStateHost& host, const UiStateStores& stores) {
  // Both early returns leave the settings and the files of an earlier save untouched.
  if (!host.DialogWindowsExist()) return kOk;
  if (stores.settings == nullptr) return kBadArgument;
  int first = kOk;
  // Keeps the first failure while the later steps still run, so a crop that was not stored does
  // not stop the pane size from being written.
  const auto note = [&first](int status) {
    if (first == kOk) first = status;
  };

  const PreviewArea area = host.CurrentPreviewArea();
  const CropRect crop = CropOnGlass(host.GetCropRect(), area, MirrorOn(*stores.settings));
  const double values[4] = {crop.left, crop.top, crop.right, crop.bottom};
  if (stores.settings->WriteBinary32(setting::kPreviewCrop, values) != 0) note(kFileFailure);

  const int uiInfoStatus = WriteUiInfo(stores, host.PreviewPaneSize());
  note(uiInfoStatus);

  bool cacheWritten = false;
  // LoadUiState never reads the cache without a matching pane record, so a record that failed
  // makes saving the preview pointless.
  if (uiInfoStatus == kOk && host.PreviewPresent() && !host.PreviewZoomed()) {
    const int status = PreviewService(stores.session, preview_service::kSave, ServicePath(stores.previewCachePath), 0);
    note(status);
    cacheWritten = status == kOk;
  }
  // The cache may still hold the whole-area preview kept while zoomed, or an older one:
  // the next dialog must not bring back a preview that was not shown when this one ended.
  if (!cacheWritten) RemoveFile(stores.previewCachePath);
  return first;
}

int LoadUiState(UiStateHost& host, const UiStateStores& stores) {
  // Stays the result when there is no settings store; the crop is then not set, but both files are
  // still deleted below.
  int status = kBadArgument;
  if (stores.settings != nullptr) {
    double values[4];
    stores.settings->ReadBinary32(setting::kPreviewCrop, values);  // all zero unless usable
    CropRect crop{values[0], values[1], values[2], values[3]};
    // A zero crop is kept as it is, since mirroring would make it non-zero and it would no longer
    // mean "no crop".
    if (!IsCropRectZero(crop) && MirrorOn(*stores.settings)) crop = MirroredInside(crop, host.CurrentPreviewArea());
    host.SetCropRect(crop);

    status = CheckUiInfo(stores, host.PreviewPaneSize());
    if (status == kOk) {
      status = PreviewService(stores.session, preview_service::kLoad, ServicePath(stores.previewCachePath), 0);
      if (status == kOk) {
        // The host hears of a preview only after the service has loaded it; the histogram is
        // updated after that.
        host.MarkPreviewPresent();
        host.UpdateHistogramDisplay();
      }
    }
  }
  RemoveFile(stores.uiInfoPath);
  RemoveFile(stores.previewCachePath);
  return status;
}

}  // namespace tanzelot
