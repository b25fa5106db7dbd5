// The preview services of the scan session (reset, save, load, histogram bars, pixel
// colour, content box, automatic levels) and the row copies of the preview image.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"
#include "scanner/tanzelot/engine/filters/lut/auto_levels.h"
#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"
#include "scanner/tanzelot/engine/session/preview_image.h"
#include "scanner/tanzelot/engine/session/record_file.h"
#include "scanner/tanzelot/engine/session/scan_session.h"

namespace tanzelot {
namespace {

constexpr int kOk = 0;
constexpr int kBadArgument = 2;
constexpr int kWrongState = 3;

constexpr int kHistogramBins = 256;
constexpr int kPreviewPixelBytes = 3;

// Record names and order of the preview cache; the dialogs' files rely on both.
constexpr char kRecordDevice[] = "PrevDevice";
constexpr char kRecordPreviewParams[] = "PrevParam";
constexpr char kRecordReloadParams[] = "ReloadParam";
constexpr char kRecordState[] = "PrevLine";
constexpr char kRecordHistogram[] = "PrevHistogram";
constexpr char kRecordBits[] = "PrevBits";

// The pixel-colour record: x, y in; three colour bytes and five zero words out.
constexpr int kPixelRecordWords = 10;
constexpr int kPixelOutputFirst = 2;

using Histogram = uint32_t[kHistogramBins];
static_assert(sizeof(Histogram) == 1024, "the cache stores the histogram as 256 uint32");

// The pointer is the sign of a usable image, not the size: a MakePreviewImage that ran out of
// memory leaves width and height set but no pixels.
bool HasPixels(const ScanSession& session) { return session.preview.image.pixels != nullptr; }

// Row `line` of the image, or null when the row is not inside the stored pixels.
uint8_t* PreviewRow(ScanSession& session, int32_t line) {
  const PreviewImage& image = session.preview.image;
  // Negative values are refused before the casts to size_t below, which would turn them into huge
  // offsets.
  if (line < 0 || line >= image.height || image.stride <= 0) return nullptr;
  const size_t offset = static_cast<size_t>(image.stride) * static_cast<size_t>(line);
  if (offset + static_cast<size_t>(image.stride) > session.previewPixels.size()) return nullptr;
  return session.previewPixels.data() + offset;
}

// ---- 1: reset ----------------------------------------------------------------------

int ResetPreview(ScanSession* session) {
  ScanPreviewBlock& preview = session->preview;
  // General defaults go in first, so that a field the session's own defaults leave alone does not
  // keep a value from the previous preview.
  SetDefaultScanParameters(&preview.previewParams);
  SetDefaultScanParameters(&preview.reloadParams);
  int status = SessionDefaultParameters(session, &preview.previewParams, defaults::kPreview);
  const int reloadStatus = SessionDefaultParameters(session, &preview.reloadParams, defaults::kPreview);
  // The first failure is the one reported, but the steps below run either way: a reset always ends
  // without an image.
  if (status == kOk) status = reloadStatus;
  preview.previewState = 0;
  FreePreviewImage(session);
  return status;
}

// ---- 2: save -----------------------------------------------------------------------

int WritePreviewRecords(std::FILE* file, const ScanSession& session, int32_t bitsBytes) {
  const ScanPreviewBlock& preview = session.preview;
  struct Row {
    const char* name;
    int32_t size;
    const void* data;
  };
  const Row rows[] = {
      {kRecordDevice, sizeof session.deviceId, &session.deviceId},
      {kRecordPreviewParams, sizeof(ScanParameters), &preview.previewParams},
      {kRecordReloadParams, sizeof(ScanParameters), &preview.reloadParams},
      {kRecordState, sizeof preview.previewState, &preview.previewState},
      {kRecordHistogram, sizeof preview.histogram, preview.histogram},
      {kRecordBits, bitsBytes, preview.image.pixels},
  };
  // Stops at the first record that fails; SavePreview then removes the incomplete file.
  for (const Row& row : rows) {
    const int status = WriteRecord(file, row.size, row.name, row.data);
    if (status != kOk) return status;
  }
  return kOk;
}

int SavePreview(ScanSession* session, const char* path) {
  if (path == nullptr) return kBadArgument;
  const PreviewImage& image = session->preview.image;
  if (!HasPixels(*session)) return kWrongState;
  // Multiplied in 64 bits and compared with the real storage, so the writer never reads past the
  // pixels. The storage is at most 2^28 bytes, which is why the cast to int32_t below loses
  // nothing.
  const int64_t bitsBytes = int64_t{image.stride} * image.height;
  if (bitsBytes <= 0 || bitsBytes > static_cast<int64_t>(session->previewPixels.size())) return kWrongState;

  RecordFile file;
  if (file.OpenForWriting(path) != kOk) return kWrongState;
  int status = WritePreviewRecords(file.stream(), *session, static_cast<int32_t>(bitsBytes));
  // Closed before the status is judged, because buffered data may fail to reach the disk only now,
  // and because Windows does not normally remove a file that is still open. An earlier write error
  // takes precedence over the close error.
  const int closeStatus = file.Close();
  if (status == kOk) status = closeStatus;
  // A half-written cache is no use to anyone; do not leave it for the next dialog.
  if (status != kOk) std::remove(path);
  return status;
}

// ---- 3: load -----------------------------------------------------------------------

struct StoredPreview {
  int32_t deviceId = 0;
  ScanParameters previewParams{};
  ScanParameters reloadParams{};
  int32_t previewState = 0;
  Histogram histogram = {};
};

// A record of exactly `size` bytes; one of another length marks a foreign file.
int ReadExactRecord(std::FILE* file, const char* name, int32_t size, void* data) {
  int64_t stored = 0;
  const int status = FindRecord(file, name, &stored);
  if (status != kOk) return status;
  // Compared before anything is read, so a record of another length never reaches a buffer of
  // `size` bytes.
  if (stored != size) return kBadArgument;
  return ReadRecord(file, name, size, data);
}

// Fields of a stored record that later code uses as counts.
bool StoredParametersUsable(const ScanParameters& params) {
  for (int32_t count : params.toneCurvePointCount) {
    // Each channel has room for 16 points: a count of 16 passes, 17 would index past the curve.
    if (count < 0 || count > kMaxCurvePoints) return false;
  }
  return true;
}

// Everything of the stored preview that sizes or indexes the image, checked before
// anything is allocated.
bool StoredPreviewUsable(const StoredPreview& stored) {
  if (!StoredParametersUsable(stored.previewParams) || !StoredParametersUsable(stored.reloadParams)) {
    return false;
  }
  const ScanParameters& p = stored.previewParams;
  if (PreviewImageBytes(p.outWidth, p.outHeight) < 0) return false;
  // The state may equal the height but not pass it: with 1000 rows, 1000 is accepted and 1001
  // refused.
  return stored.previewState >= 0 && stored.previewState <= p.outHeight;
}

int LoadPreviewFrom(ScanSession* session, std::FILE* file) {
  // The small records are read into this local copy, so the session's own records change only
  // after every check and the pixels have succeeded.
  StoredPreview stored;
  struct Row {
    const char* name;
    int32_t size;
    void* data;
  };
  const Row rows[] = {
      {kRecordDevice, sizeof stored.deviceId, &stored.deviceId},
      {kRecordPreviewParams, sizeof(ScanParameters), &stored.previewParams},
      {kRecordReloadParams, sizeof(ScanParameters), &stored.reloadParams},
      {kRecordState, sizeof stored.previewState, &stored.previewState},
      {kRecordHistogram, sizeof stored.histogram, stored.histogram},
  };
  // Each record is looked up by name, and one that is absent or has another length ends the load
  // before the image is touched.
  for (const Row& row : rows) {
    const int status = ReadExactRecord(file, row.name, row.size, row.data);
    if (status != kOk) return status;
  }

  ScanParameters defaultsNow{};
  // Asks what a preview would look like on this session now; the stored scan size is compared with
  // that answer.
  const int status = SessionDefaultParameters(session, &defaultsNow, defaults::kPreview);
  if (status != kOk) return status;
  // Another device or another preview geometry: the stored preview does not apply.
  if (stored.deviceId != session->deviceId || stored.previewParams.scanWidth != defaultsNow.scanWidth ||
      stored.previewParams.scanHeight != defaultsNow.scanHeight) {
    return kBadArgument;
  }
  // Must come before the sizes are used: it guarantees that PreviewImageBytes below is not -1, and
  // that the byte count fits the int32_t passed to ReadRecord.
  if (!StoredPreviewUsable(stored)) return kBadArgument;

  const int32_t width = stored.previewParams.outWidth;
  const int32_t height = stored.previewParams.outHeight;
  const int64_t bitsBytes = PreviewImageBytes(width, height);
  int64_t storedBits = 0;
  int result = FindRecord(file, kRecordBits, &storedBits);
  if (result != kOk) return result;
  // The pixel record must match the stored geometry exactly: 100 x 50 pixels need 15000 bytes.
  // Checked before allocation, so a file with a false size costs no memory.
  if (storedBits != bitsBytes) return kBadArgument;

  // From here the previous image is gone. A failure below leaves a blank or partly read one, which
  // LoadPreview drops through ResetPreview.
  result = MakePreviewImage(session, width, height, 0xFF);
  if (result != kOk) return result;
  result = ReadRecord(file, kRecordBits, static_cast<int32_t>(bitsBytes), session->previewPixels.data());
  if (result != kOk) return result;

  // Taken over last, when nothing can fail any more, so the records always describe the pixels
  // just read.
  ScanPreviewBlock& preview = session->preview;
  preview.previewParams = stored.previewParams;
  preview.reloadParams = stored.reloadParams;
  preview.previewState = stored.previewState;
  std::memcpy(preview.histogram, stored.histogram, sizeof preview.histogram);
  return kOk;
}

int LoadPreview(ScanSession* session, const char* path) {
  // A null path keeps this status and so also resets the preview, just as an unreadable file does.
  int status = kBadArgument;
  if (path != nullptr) {
    RecordFile file;
    status = file.OpenForReading(path);
    if (status == kOk) status = LoadPreviewFrom(session, file.stream());
  }
  // A stale or foreign cache never shows: whatever was read is dropped.
  if (status != kOk) ResetPreview(session);
  return status;
}

// ---- 10: histogram bars ------------------------------------------------------------

// The tallest bar is 255; flat histograms are stretched until the bars cover a quarter
// of the 256 x 255 area or the stretch reaches 1000.
int HistogramBars(ScanSession* session, uint8_t* bars) {
  // Cleared before the first return, so the caller gets 256 empty bars even when there is no
  // image.
  std::memset(bars, 0, kHistogramBins);
  if (!HasPixels(*session)) return kWrongState;
  const uint32_t* counts = session->preview.histogram;
  const uint32_t max = *std::max_element(counts, counts + kHistogramBins);
  // An empty histogram has no tallest bar to scale by, and the division by max below would be by
  // zero.
  if (max == 0) return kOk;

  const auto bar = [max](uint32_t count, double stretch) {
    // Worked in double, since count * 255 could overflow 32 bits. The cut at 255 keeps stretched
    // bars within a byte.
    return std::min(255.0, static_cast<double>(count) * 255.0 * stretch / max);
  };
  constexpr double kQuarterArea = 16384.0;
  constexpr double kMaxStretch = 1000.0;
  double stretch = 1.0;
  // Example: one count of 1000 and 255 counts of 10 give a sum of 905.25 at stretch 1. The stretch
  // grows to about 19.1 (sum 12674), then to 25.7 (sum 16960), which is enough; the small bars end
  // at 65 instead of 2.
  for (;;) {
    double sum = 0.0;
    for (int i = 0; i < kHistogramBins; ++i) sum += bar(counts[i], stretch);
    // sum holds at least the tallest bar's 255, so the stretch grows every pass.
    if (sum >= kQuarterArea) break;
    stretch = 1.0 + stretch * kQuarterArea / sum;
    // Needed to end the loop when the sum cannot grow. A single filled bin stays at 255 however
    // far it is stretched: the stretch goes 1, 65.25, then about 4193, and stops here. That last
    // value is used as it is, not cut back to 1000.
    if (stretch >= kMaxStretch) break;
  }
  for (int i = 0; i < kHistogramBins; ++i) bars[i] = static_cast<uint8_t>(bar(counts[i], stretch));
  return kOk;
}

// ---- 11: pixel colour --------------------------------------------------------------

int PixelColour(ScanSession* session, int32_t* record) {
  // Clears words 2 to 9 and leaves x and y alone, so every failure below returns zeros for the
  // colour.
  std::fill(record + kPixelOutputFirst, record + kPixelRecordWords, 0);
  if (!HasPixels(*session)) return kWrongState;
  const PreviewImage& image = session->preview.image;
  const int32_t x = record[0];
  const int32_t y = record[1];
  // Only x is checked here; PreviewRow refuses a y outside the image.
  if (x < 0 || x >= image.width) return kBadArgument;
  const uint8_t* row = PreviewRow(*session, y);
  if (row == nullptr) return kBadArgument;
  // At 24 bits this is 3 * x, as the added 7 never reaches the next byte: x = 10 gives 247 / 8 =
  // 30.
  const size_t offset = (static_cast<size_t>(image.bits) * static_cast<size_t>(x) + 7) / 8;
  if (offset + kPreviewPixelBytes > static_cast<size_t>(image.stride)) return kBadArgument;
  const bool reversed = session->preview.reloadParams.colorReverse == 1;
  for (int c = 0; c < kPreviewPixelBytes; ++c) {
    const int32_t value = row[offset + c];
    // The stored pixels stay unreversed; the reversal is applied only to the answer, so 200 is
    // reported as 55. The bytes are returned in the order the row stores them.
    record[kPixelOutputFirst + c] = reversed ? 255 - value : value;
  }
  return kOk;
}

// ---- 12: content box ---------------------------------------------------------------

int ContentBoxOfPreview(ScanSession* session, ContentBox* box) {
  *box = ContentBox{};
  // The box was already emptied above, so a caller that ignores this status does not see an old
  // box.
  if (!HasPixels(*session)) return kWrongState;
  const PreviewImage& image = session->preview.image;
  const CropImage crop{image.pixels, image.width, image.height, image.bits, image.stride};
  return AutoCropBox(crop, box);
}

// ---- 13: automatic levels ----------------------------------------------------------

int AutoLevelsOfPreview(ScanSession* session, ScanParameters* params) {
  if (!HasPixels(*session)) return kWrongState;
  const PreviewImage& image = session->preview.image;
  LevelsHistogram histogram;
  AutoLevelsRecord record{};
  record.width = image.width;
  record.bytesPerLine = image.stride;
  record.height = image.height;
  // The whole image is handed over in one call, so the number of lines equals the height.
  record.lines = image.height;
  record.compute = 1;
  record.bits = image.bits;
  const int status = MapFilterStatus(ComputeAutoLevels(&histogram, &record, image.pixels));
  // params is written only after success; on failure the caller's levels stay as they were.
  if (status != kOk) return status;
  params->blackPoint[0] = record.black;
  params->whitePoint[0] = record.white;
  // The record keeps gamma in thousandths, where 1000 is neutral. The fraction is cut, not
  // rounded: 1.2345 becomes 1234.
  params->gamma[0] = static_cast<int32_t>(std::trunc(record.gamma * 1000.0));
  return kOk;
}

// ---- dispatch ----------------------------------------------------------------------

using ServiceHandler = int (*)(ScanSession* session, void* data, int size);

// Handlers may rely on a session that is not null, because PreviewService checks it first.
// Checking data and size is left to each handler.
struct ServiceRow {
  int number;
  ServiceHandler handler;
};

// Each lambda turns the untyped data into what its service expects. Save and load ignore the size,
// since their data is a zero-terminated path whose null case the services handle themselves.
constexpr ServiceRow kServices[] = {
    {preview_service::kReset, [](ScanSession* s, void*, int) { return ResetPreview(s); }},
    {preview_service::kSave,
     [](ScanSession* s, void* data, int) { return SavePreview(s, static_cast<const char*>(data)); }},
    {preview_service::kLoad,
     [](ScanSession* s, void* data, int) { return LoadPreview(s, static_cast<const char*>(data)); }},
    {preview_service::kHistogramBars,
     [](ScanSession* s, void* data, int size) {
       // A larger buffer is accepted, but only its first 256 bytes are written.
       if (data == nullptr || size < kHistogramBins) return kBadArgument;
       return HistogramBars(s, static_cast<uint8_t*>(data));
     }},
    {preview_service::kPixelColour,
     [](ScanSession* s, void* data, int size) {
       // Ten 32-bit words, so at least 40 bytes.
       if (data == nullptr || size < static_cast<int>(kPixelRecordWords * sizeof(int32_t))) return kBadArgument;
       return PixelColour(s, static_cast<int32_t*>(data));
     }},
    {preview_service::kContentBox,
     [](ScanSession* s, void* data, int size) {
       // Unlike the other services, this one demands the exact size.
       if (data == nullptr || size != static_cast<int>(sizeof(ContentBox))) return kBadArgument;
       return ContentBoxOfPreview(s, static_cast<ContentBox*>(data));
     }},
    {preview_service::kAutoLevels,
     [](ScanSession* s, void* data, int size) {
       if (data == nullptr || size < static_cast<int>(sizeof(ScanParameters))) return kBadArgument;
       return AutoLevelsOfPreview(s, static_cast<ScanParameters*>(data));
     }},
};

}  // namespace

int PreviewService(ScanSession* session, int number, void* data, int size) {
  for (const ServiceRow& row : kServices) {
    if (row.number != number) continue;
    // Tested only after the number has matched: an unknown number answers kOk even with a null
    // session.
    if (session == nullptr) return kBadArgument;
    return row.handler(session, data, size);
  }
  // The numbers between and beyond the services are accepted and do nothing.
  return kOk;
}

int PreviewLineOut(ScanSession* session, int32_t line, uint8_t* buffer) {
  if (session == nullptr || buffer == nullptr) return kBadArgument;
  if (!HasPixels(*session)) return kWrongState;
  const uint8_t* row = PreviewRow(*session, line);
  if (row == nullptr) return kBadArgument;
  // Copies a whole stride, so the buffer must hold width x 3 bytes; its size is not passed and
  // cannot be checked here.
  std::memcpy(buffer, row, static_cast<size_t>(session->preview.image.stride));
  return kOk;
}

int PreviewLineIn(ScanSession* session, int32_t line, const uint8_t* buffer) {
  if (session == nullptr || buffer == nullptr) return kBadArgument;
  if (!HasPixels(*session)) return kWrongState;
  uint8_t* row = PreviewRow(*session, line);
  if (row == nullptr) return kBadArgument;
  // Replaces the pixels of this row only. The histogram and the preview state do not follow, so a
  // caller that needs them to match must update them itself.
  std::memcpy(row, buffer, static_cast<size_t>(session->preview.image.stride));
  return kOk;
}

}  // namespace tanzelot
