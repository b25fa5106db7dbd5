// Arbitrary bytes as a preview cache file, loaded into a session whose scanner answers
// a small preview geometry; then every preview service over whatever the load left.
// A load either restores a preview that is whole and consistent or leaves the preview
// reset; nothing reads or writes outside the image. A restored preview saves and loads
// again unchanged.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"
#include "scanner/tanzelot/engine/session/preview_image.h"
#include "scanner/tanzelot/engine/session/record_file.h"
#include "scanner/tanzelot/engine/session/scan_session.h"

namespace {

using namespace tanzelot;

// Writes the input to a scratch file, looks up its records directly, then loads it into a session
// that already holds an older preview. The load's status decides which state the session must be
// in, and the presence of an image decides the status each later service must return. After a
// successful load the session is saved to a second file and read into a fresh session for
// comparison. Both sessions share one scanner and one device id.
constexpr int32_t kDevice = 240;

class SmallPreviewScanner : public WqScanner_BaseScanner {
 public:
  int GetDefaultParameters(ScanParameters* params, int mode) override {
    if (mode == defaults::kPreview) {
      // Only the preview mode gets a size; in other modes params keeps its values and the call
      // still succeeds.
      params->scanWidth = 40;
      params->scanHeight = 30;
    }
    return 0;
  }
};

std::string ScratchPath(const char* what) {
  // The process id keeps fuzzers running side by side from overwriting each other's files; the
  // suffix tells the two files of one process apart.
  return (std::filesystem::temp_directory_path() /
          ("tanz_preview_cache_fuzz_" + std::to_string(getpid()) + "_" + what))
      .string();
}

// The two files each run writes, removed when the fuzzer exits.
struct ScratchFiles {
  std::string input = ScratchPath("in");
  std::string resaved = ScratchPath("again");
  ~ScratchFiles() {
    std::remove(input.c_str());
    std::remove(resaved.c_str());
  }
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  CHECK(file != nullptr);
  // An empty input skips fwrite and leaves an empty file. The close is checked too, because
  // buffered bytes may only be written there.
  CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
  CHECK(std::fclose(file) == 0);
}

// Lookups on the raw file end with a known status, inside the file.
void WalkRecords(const std::string& path, size_t fileSize) {
  RecordFile file;
  CHECK(file.OpenForReading(path.c_str()) == 0);
  for (const char* name : {"PrevDevice", "PrevParam", "ReloadParam", "PrevLine", "PrevHistogram", "PrevBits", "x"}) {
    // Starts at -1 so that a lookup reporting success without setting a size fails the check
    // below.
    int64_t dataSize = -1;
    const int status = FindRecord(file.stream(), name, &dataSize);
    CHECK(status == 0 || status == 3 || status == 25 || status == 26);
    if (status != 0) continue;
    const long at = std::ftell(file.stream());
    // The data must end inside the file: at offset 60 of a 100-byte file it may be at most 40
    // bytes. The sign tests come first because the sum is unsigned.
    CHECK(at >= 0 && dataSize >= 0 && static_cast<uint64_t>(at) + static_cast<uint64_t>(dataSize) <= fileSize);
  }
}

void CheckRestored(const ScanSession& session) {
  const PreviewImage& image = session.preview.image;
  const ScanParameters& params = session.preview.previewParams;
  CHECK(image.pixels != nullptr && image.pixels == session.previewPixels.data());
  CHECK(image.width == params.outWidth && image.height == params.outHeight && image.bits == 24);
  // Rows are packed without padding: a 40 by 30 image has a stride of 120 and 3600 bytes.
  CHECK(image.stride == image.width * 3);
  CHECK(session.previewPixels.size() == static_cast<size_t>(image.stride) * static_cast<size_t>(image.height));
  CHECK(session.preview.previewState >= 0 && session.preview.previewState <= image.height);
  for (int c = 0; c < kChannels; ++c) {
    CHECK(params.toneCurvePointCount[c] >= 0 && params.toneCurvePointCount[c] <= kMaxCurvePoints);
    const int32_t reload = session.preview.reloadParams.toneCurvePointCount[c];
    CHECK(reload >= 0 && reload <= kMaxCurvePoints);
  }
}

void CheckReset(const ScanSession& session) {
  const PreviewImage& image = session.preview.image;
  CHECK(image.pixels == nullptr && image.width == 0 && image.height == 0 && image.bits == 0);
  CHECK(session.previewPixels.empty());
  CHECK(session.preview.previewState == 0);
}

void RunServices(ScanSession* session, const uint8_t* data, size_t size) {
  const bool hasImage = session->preview.image.pixels != nullptr;
  const int32_t width = session->preview.image.width;
  const int32_t height = session->preview.image.height;

  uint8_t bars[256];
  CHECK(PreviewService(session, preview_service::kHistogramBars, bars, sizeof bars) == (hasImage ? 0 : 3));

  int32_t fromInput[2] = {0, 0};
  std::memcpy(fromInput, data, std::min(size, sizeof fromInput));
  // The first and last pixels, then positions just past the right, bottom and top left edges, and
  // one point taken from the input.
  const int32_t points[][2] = {{0, 0}, {width - 1, height - 1}, {width, 0}, {0, height}, {-1, -1},
                               {fromInput[0], fromInput[1]}};
  for (const auto& point : points) {
    int32_t record[10] = {point[0], point[1], 7, 7, 7, 7, 7, 7, 7, 7};
    const int status = PreviewService(session, preview_service::kPixelColour, record, sizeof record);
    const bool inside = point[0] >= 0 && point[0] < width && point[1] >= 0 && point[1] < height;
    CHECK(status == (!hasImage ? 3 : inside ? 0 : 2));
    // Entries 5 to 9 must lose their 7s whatever the status, so a refused point clears them too.
    // Entries 2 to 4 are not checked.
    for (int i = 5; i < 10; ++i) CHECK(record[i] == 0);
  }

  ContentBox box;
  const int boxStatus = PreviewService(session, preview_service::kContentBox, &box, sizeof box);
  CHECK(hasImage ? (boxStatus == 0 || boxStatus == kContentNotFound) : boxStatus == 3);

  ScanParameters levels{};
  const int levelsStatus = PreviewService(session, preview_service::kAutoLevels, &levels, sizeof levels);
  CHECK(levelsStatus == (hasImage ? 0 : 3));

  // Exactly one stride, so a longer write leaves the heap block. Without an image a single byte
  // keeps data() from being null.
  std::vector<uint8_t> row(hasImage ? static_cast<size_t>(session->preview.image.stride) : 1);
  // Lines -1 and height are the nearest ones outside the image and must give 2. Without an image
  // height is 0, and both passes must give 3.
  for (int32_t line = -1; line <= height; ++line) {
    const int status = PreviewLineOut(session, line, row.data());
    CHECK(status == (!hasImage ? 3 : (line >= 0 && line < height) ? 0 : 2));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFiles files;
  const std::string& path = files.input;
  const std::string& again = files.resaved;
  WriteFile(path, data, size);
  WalkRecords(path, size);

  // Declared before the session that points to it, so it is destroyed after the session.
  SmallPreviewScanner scanner;
  ScanSession session;
  session.scanner = &scanner;
  session.deviceId = kDevice;
  // A preview from before the load, which must not survive a refusal.
  CHECK(MakePreviewImage(&session, 5, 5, 0x80) == 0);
  session.preview.previewState = 3;

  const int status = PreviewService(&session, preview_service::kLoad, const_cast<char*>(path.c_str()), 0);
  if (status == 0) {
    CheckRestored(session);
  } else {
    CheckReset(session);
  }
  RunServices(&session, data, size);

  if (status == 0) {
    // Copied after the services have run, so the comparison below covers the save and the load
    // alone.
    const std::vector<uint8_t> pixels = session.previewPixels;
    CHECK(PreviewService(&session, preview_service::kSave, const_cast<char*>(again.c_str()), 0) == 0);
    ScanSession reloaded;
    reloaded.scanner = &scanner;
    reloaded.deviceId = kDevice;
    CHECK(PreviewService(&reloaded, preview_service::kLoad, const_cast<char*>(again.c_str()), 0) == 0);
    CHECK(reloaded.previewPixels == pixels);
    // Compares raw bytes, so padding between fields, if there is any, has to match as well.
    CHECK(std::memcmp(&reloaded.preview.previewParams, &session.preview.previewParams, sizeof(ScanParameters)) == 0);
  }
  return 0;
}
