#pragma once
// What the preview and record-file tests share: a scratch folder that goes away with
// the test, a scanner stand-in that answers the preview defaults and records the other
// calls, and the preview cache as records that a test can change before writing.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/session/scan_session.h"

namespace tanzelot::test {

// A fresh folder under the system's temporary folder; removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string PathOf(const char* name) const;

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Geometry the stand-in gives for the preview (mode 1).
constexpr int32_t kPreviewScanWidth = 400;
constexpr int32_t kPreviewScanHeight = 300;
constexpr int32_t kPreviewOutDpi = 50;

class PreviewScanner : public WqScanner_BaseScanner {
 public:
  int GetDefaultParameters(ScanParameters* params, int mode) override;
  int Query(int code, int index, void* buffer, int size) override;
  int SetString(int kind, int index, const char* text, int size) override;

  int defaultsStatus = 0;
  int queryAnswer = 0;
  std::vector<int> defaultModes;
  struct Call {
    int code;
    int index;
    const void* buffer;
    int size;
    std::string text;
  };
  std::vector<Call> queries;
  std::vector<Call> strings;
};

// The record the session's reset leaves: built-in defaults, then the stand-in's.
ScanParameters PreviewDefaults();

// A session of device 240 on `scanner`, nothing else set.
void InitSession(ScanSession* session, PreviewScanner* scanner);

// Byte of the preview test pattern at (x, y, channel).
uint8_t PreviewPatternByte(int32_t x, int32_t y, int32_t channel);

// Gives the session a width x height preview of the pattern, preview parameters that
// match the stand-in's geometry, a histogram and a preview state.
void FillPatternPreview(ScanSession* session, int32_t width, int32_t height);

// Everything a preview cache holds, and the records a cache file is written from.
struct CacheContent {
  int32_t device = 240;
  ScanParameters previewParams{};
  ScanParameters reloadParams{};
  int32_t state = 0;
  std::array<uint32_t, 256> histogram{};
  std::vector<uint8_t> bits;
};

struct NamedRecord {
  std::string name;
  std::vector<uint8_t> data;
};

// A cache the session of InitSession accepts: width x height pattern pixels.
CacheContent GoodCache(int32_t width, int32_t height);
std::vector<NamedRecord> RecordsOf(const CacheContent& content);
void WriteRecords(const std::string& path, const std::vector<NamedRecord>& records);

}  // namespace tanzelot::test
