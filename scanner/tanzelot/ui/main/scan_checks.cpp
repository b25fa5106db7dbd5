/*
 * Decides whether a scan or preview may start, returning a status code that the two functions at
 * the end map to a message box style and to clearing the preview. The question and the feeder
 * query come in as callbacks.
 */
#include "scanner/tanzelot/ui/main/scan_checks.h"

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/ui/main/control_settings.h"
#include "scanner/tanzelot/ui/pane/image_size.h"

namespace tanzelot {
namespace {

constexpr uint32_t kBoxStop = 0x10;
constexpr uint32_t kBoxExclamation = 0x30;

// 0 with an empty feeder; `paperCode` with paper; the query's own failure otherwise.
int FeederMustBeEmpty(const FeederQuery& queryFeeder, int paperCode) {
  bool paper = false;
  // A missing query becomes an error code, since calling an empty std::function would throw.
  const int code = queryFeeder ? queryFeeder(&paper) : status::kBadArgument;
  if (code != status::kOk) return code;
  return paper ? paperCode : status::kOk;
}

}  // namespace

int CheckScanStart(SettingsBackend& store, const CropRect& crop, const TooLargeQuestion& askTooLarge,
                   const FeederQuery& queryFeeder) {
  const uint32_t colorMode = static_cast<uint32_t>(StoredSetting(store, "ColorMode"));
  const ImageSize size =
      ComputeImageSize(StoredSetting(store, "Resolution"), StoredSetting(store, "Scale"), colorMode, crop);
  // Without a question callback a too-large image counts as cancelled. This comes first, so a
  // refusal ends the command before the feeder is asked.
  if (ImageTooLarge(colorMode, size) && !(askTooLarge && askTooLarge())) return status::kCancelled;
  // 0 is the custom paper size.
  if (StoredSetting(store, "DocumentSize") == 0)
    return FeederMustBeEmpty(queryFeeder, status::kCustomSizeWithFeeder);
  return status::kOk;
}

int CheckFeederEmptyForPreview(const FeederQuery& queryFeeder) {
  return FeederMustBeEmpty(queryFeeder, status::kPreviewWithFeeder);
}

uint32_t ScanErrorBoxStyle(int code) {
  if (code == status::kOk || code == status::kCancelled) return 0;
  return code == status::kPreviewWithFeeder ? kBoxExclamation : kBoxStop;
}

bool ClearsPreviewAfter(int code) {
  return code == status::kPreviewWithFeeder || code == status::kCustomSizeWithFeeder;
}

}  // namespace tanzelot
