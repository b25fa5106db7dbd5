// Cache files the preview_cache fuzz target found, fed as they are to the load service
// of a session whose scanner answers the fuzz target's preview geometry: each is
// refused and leaves no preview behind.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "scanner/tanzelot/engine/session/scan_session.h"
#include "tests/native/fuzz_corpus_file.h"
#include "tests/native/preview/preview_test_support.h"

namespace tanzelot::test {
namespace {

// The preview geometry of fuzz/targets/preview_cache.cpp, which the found files carry.
class FuzzGeometryScanner : public PreviewScanner {
 public:
  int GetDefaultParameters(ScanParameters* params, int mode) override {
    const int status = PreviewScanner::GetDefaultParameters(params, mode);
    if (mode == defaults::kPreview) {
      params->scanWidth = 40;
      params->scanHeight = 30;
    }
    return status;
  }
};

struct FoundInput {
  const char* file;
  int status;
};

void PrintTo(const FoundInput& input, std::ostream* os) { *os << input.file; }

const FoundInput kFoundInputs[] = {
    // PrevParam asks for 1986359888 x 1634885968 pixels: the image size overflowed the
    // 64-bit product while the load checked it.
    {"found_out_size_overflows_64_bits", 2},
};

class PreviewCacheFoundInputTest : public ::testing::TestWithParam<FoundInput> {};

TEST_P(PreviewCacheFoundInputTest, IsRefusedAndLeavesNoPreview) {
  const std::string path = FuzzCorpusFile("preview_cache", GetParam().file);
  ASSERT_FALSE(ReadWholeFile(path).empty()) << path;
  FuzzGeometryScanner scanner;
  ScanSession session;
  InitSession(&session, &scanner);
  FillPatternPreview(&session, 4, 3);

  EXPECT_EQ(PreviewService(&session, preview_service::kLoad, const_cast<char*>(path.c_str()), 0),
            GetParam().status);
  EXPECT_EQ(session.preview.image.pixels, nullptr);
  EXPECT_TRUE(session.previewPixels.empty());
  EXPECT_EQ(session.preview.previewState, 0);
}

INSTANTIATE_TEST_SUITE_P(Found, PreviewCacheFoundInputTest, ::testing::ValuesIn(kFoundInputs),
                         [](const ::testing::TestParamInfo<FoundInput>& p) { return std::string(p.param.file); });

}  // namespace
}  // namespace tanzelot::test
