// The full colour chain (reduce, whitening, tone tables, hue/saturation/lightness,
// sharpen) and the chain with tables and sharpening alone, over the benchmark's page at
// 75 dpi, reduced as the benchmark reduces it: every output byte is held by a digest.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "bench/bench_adjustments.h"
#include "bench/bench_page.h"
#include "bench/chain_golden_digests.h"
#include "bench/full_chain_run.h"

namespace tanzelot::test {
namespace {

using bench::Page;

constexpr int32_t kPageWidth = 620;  // A4 at 75 dpi, the benchmark's small page
constexpr int32_t kPageLines = 877;

TEST(ChainDigest, OutputBytesAreUnchanged) {
  const Page source = bench::TestPage(kPageWidth, kPageLines);
  int checked = 0;
  for (const bench::ChainGolden& golden : bench::kChainGoldenDigests) {
    if (golden.width != kPageWidth || golden.lines != kPageLines) continue;
    SCOPED_TRACE(testing::Message() << "scale " << golden.scale << (golden.fullChain ? " full chain" : " tables and sharpness"));
    const ScanParameters params = golden.fullChain ? bench::FullChainAdjustments() : bench::BenchAdjustments();
    bench::FullChainRun run(&source, params);
    Page out = bench::BlankPage(bench::ScaledLength(kPageWidth, golden.scale), bench::ScaledLength(kPageLines, golden.scale));
    ASSERT_TRUE(run.Run(&out)) << "status " << run.LastStatus();
    EXPECT_EQ(run.WhiteningWasOn(), golden.fullChain);
    EXPECT_EQ(run.HslWasOn(), golden.fullChain);
    char actual[32];
    std::snprintf(actual, sizeof actual, "0x%016" PRIx64, bench::PageDigest(out));
    EXPECT_EQ(bench::PageDigest(out), golden.digest) << "digest " << actual;
    ++checked;
  }
  EXPECT_EQ(checked, 5);  // every kept digest of the small page was looked at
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
