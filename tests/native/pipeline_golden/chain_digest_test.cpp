// The full colour chain (reduce, whitening, tone tables, hue/saturation/lightness,
// sharpen) and the chain with tables and sharpening alone, over the benchmark's page at
// 75 dpi, reduced as the benchmark reduces it: every output byte is held by a digest.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "bench/bench_adjustments.h"
#include "bench/bench_page.h"
#include "bench/full_chain_run.h"

namespace tanzelot::test {
namespace {

using bench::Page;

constexpr int32_t kPageWidth = 620;  // A4 at 75 dpi, the benchmark's small page
constexpr int32_t kPageLines = 877;

struct GoldenCase {
  const char* name;
  bool fullChain;  // whitening and hue/saturation/lightness on top
  double scale;
  uint64_t digest;
};

constexpr GoldenCase kCases[] = {
    {"full_chain_50", true, 0.5, 0xe6f087e0ee8457f6ull},
    {"full_chain_37_5", true, 0.375, 0x9be3daad7755fd87ull},
    {"tables_sharpen_50", false, 0.5, 0x35108470dd86d863ull},
    {"tables_sharpen_37_5", false, 0.375, 0xbeb951eb6acb10b5ull},
    {"full_chain_same_size", true, 1.0, 0xdeb2659cf3cad125ull},
};

TEST(ChainDigest, OutputBytesAreUnchanged) {
  const Page source = bench::TestPage(kPageWidth, kPageLines);
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ScanParameters params = c.fullChain ? bench::FullChainAdjustments() : bench::BenchAdjustments();
    bench::FullChainRun run(&source, params);
    Page out = bench::BlankPage(bench::ScaledLength(kPageWidth, c.scale), bench::ScaledLength(kPageLines, c.scale));
    ASSERT_TRUE(run.Run(&out)) << "status " << run.LastStatus();
    EXPECT_EQ(run.WhiteningWasOn(), c.fullChain);
    EXPECT_EQ(run.HslWasOn(), c.fullChain);
    char actual[32];
    std::snprintf(actual, sizeof actual, "0x%016" PRIx64, bench::PageDigest(out));
    EXPECT_EQ(bench::PageDigest(out), c.digest) << "digest " << actual;
  }
}

// Two runs of one chain object give the same page: nothing carries over between pages.
TEST(ChainDigest, SecondPageEqualsFirst) {
  const Page source = bench::TestPage(kPageWidth, kPageLines);
  bench::FullChainRun run(&source, bench::FullChainAdjustments());
  Page first = bench::BlankPage(310, 439);
  Page second = first;
  ASSERT_TRUE(run.Run(&first));
  ASSERT_TRUE(run.Run(&second));
  EXPECT_EQ(first.pixels, second.pixels);
}

}  // namespace
}  // namespace tanzelot::test
