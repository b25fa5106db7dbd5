/*
 * Builds what the preview tests work on: a temporary folder, a scanner double that logs its calls,
 * and matching preview data for a session or a cache file. Parameters start from PreviewDefaults
 * and pass through PatternParameters, so a filled session and a GoodCache of one size share
 * geometry and pixels. For a cache file, a CacheContent goes through RecordsOf, where a test can
 * alter the list, and then WriteRecords. An ASSERT in these helpers ends only the helper, so the
 * calling test runs on.
 */
#include "tests/native/preview/preview_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "scanner/tanzelot/engine/session/preview_image.h"
#include "scanner/tanzelot/engine/session/record_file.h"

namespace tanzelot::test {

ScratchFolder::ScratchFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name() : "preview";
  for (char& c : name) {
    // Parameterized tests have slashes in their names: "Files/RecordLookupTest" would otherwise
    // become nested folders.
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
  std::random_device random;
  const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = std::filesystem::temp_directory_path() /
          ("tanz_" + name + "_" + std::to_string(random()) + "_" + std::to_string(tick));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the whole test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::PathOf(const char* name) const { return (path_ / name).string(); }

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

int PreviewScanner::GetDefaultParameters(ScanParameters* params, int mode) {
  // Logged before the status check, so calls that are made to fail are counted too; those leave
  // params untouched.
  defaultModes.push_back(mode);
  if (defaultsStatus != 0) return defaultsStatus;
  if (mode == defaults::kPreview) {
    params->scanWidth = kPreviewScanWidth;
    params->scanHeight = kPreviewScanHeight;
    params->outDpi = kPreviewOutDpi;
  }
  params->reserved6 = 1000 + mode;  // marks the record as seen by the scanner
  return 0;
}

int PreviewScanner::Query(int code, int index, void* buffer, int size) {
  // Only the buffer's address is kept and nothing is written to it; compare it, but don't read
  // through it later.
  queries.push_back({code, index, buffer, size, {}});
  return queryAnswer;
}

int PreviewScanner::SetString(int kind, int index, const char* text, int size) {
  // The text is copied up to its terminator, whatever size says. Null needs the substitute because
  // a std::string cannot be built from it.
  strings.push_back({kind, index, nullptr, size, text != nullptr ? text : "(null)"});
  return 0;
}

ScanParameters PreviewDefaults() {
  // A scanner of its own keeps this call out of the defaultModes of the test's scanner.
  PreviewScanner scanner;
  ScanParameters params;
  SetDefaultScanParameters(&params);
  scanner.GetDefaultParameters(&params, defaults::kPreview);
  return params;
}

void InitSession(ScanSession* session, PreviewScanner* scanner) {
  session->scanner = scanner;
  session->deviceId = 240;
}

uint8_t PreviewPatternByte(int32_t x, int32_t y, int32_t channel) {
  // At (20, 10) in channel 2 the sum is 100 + 170 + 160 + 30 = 460, stored as 204. Neighbouring
  // channels differ by 80, so swapped channels show up.
  return static_cast<uint8_t>((x * 5 + y * 17 + channel * 80 + (x ^ y)) & 0xFF);
}

namespace {

ScanParameters PatternParameters(int32_t width, int32_t height) {
  ScanParameters params = PreviewDefaults();
  params.outWidth = width;
  params.outHeight = height;
  params.brightness[0] = 12;
  params.toneCurvePointCount[1] = 16;
  return params;
}

std::vector<uint8_t> PatternPixels(int32_t width, int32_t height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Rows are packed without padding, three bytes to a pixel: at width 4, pixel (1, 2) starts
      // at byte 27.
      for (int c = 0; c < 3; ++c) pixels[(static_cast<size_t>(y) * width + x) * 3 + c] = PreviewPatternByte(x, y, c);
    }
  }
  return pixels;
}

template <typename T>
std::vector<uint8_t> BytesOf(const T& value) {
  // Copies the object's memory as it stands, so T must be trivially copyable; a vector such as
  // bits has to be passed on directly.
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

}  // namespace

void FillPatternPreview(ScanSession* session, int32_t width, int32_t height) {
  ASSERT_EQ(MakePreviewImage(session, width, height, 0), 0);
  const std::vector<uint8_t> pixels = PatternPixels(width, height);
  ASSERT_EQ(session->previewPixels.size(), pixels.size());
  session->previewPixels = pixels;
  // The assignment may move the buffer, so the image's pointer is taken again afterwards.
  session->preview.image.pixels = session->previewPixels.data();
  session->preview.previewParams = PatternParameters(width, height);
  session->preview.reloadParams = PatternParameters(width, height);
  session->preview.reloadParams.contrast[2] = -7;
  session->preview.previewState = height / 2;
  for (int i = 0; i < 256; ++i) session->preview.histogram[i] = static_cast<uint32_t>(i * 3 + 1);
}

CacheContent GoodCache(int32_t width, int32_t height) {
  CacheContent content;
  content.previewParams = PatternParameters(width, height);
  content.reloadParams = PatternParameters(width, height);
  content.reloadParams.colorReverse = 1;
  content.state = height;
  // Runs from 1000 down to 745 and differs in every entry from the histogram of
  // FillPatternPreview, so the two sources can be told apart.
  for (int i = 0; i < 256; ++i) content.histogram[i] = static_cast<uint32_t>(1000 - i);
  content.bits = PatternPixels(width, height);
  return content;
}

std::vector<NamedRecord> RecordsOf(const CacheContent& content) {
  return {
      {"PrevDevice", BytesOf(content.device)},
      {"PrevParam", BytesOf(content.previewParams)},
      {"ReloadParam", BytesOf(content.reloadParams)},
      {"PrevLine", BytesOf(content.state)},
      {"PrevHistogram", BytesOf(content.histogram)},
      {"PrevBits", content.bits},
  };
}

void WriteRecords(const std::string& path, const std::vector<NamedRecord>& records) {
  RecordFile file;
  ASSERT_EQ(file.OpenForWriting(path.c_str()), 0) << path;
  for (const NamedRecord& record : records) {
    ASSERT_EQ(WriteRecord(file.stream(), static_cast<int32_t>(record.data.size()), record.name.c_str(),
                          record.data.data()),
              0);
  }
  // Closing is checked as well, since buffered bytes may fail to reach the disk only then.
  ASSERT_EQ(file.Close(), 0);
}

}  // namespace tanzelot::test
