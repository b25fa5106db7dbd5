// Throughput of the image pipeline on an A4 page at 600 dpi, single-threaded, in
// memory, with every buffer allocated before the timed runs. Prints input megapixels
// per second, the ratios against libvips and against the table floors, and whether
// each goal is met. Nothing here passes or fails on time; only a refused call, a
// libvips error or a chain output that differs from the kept digest ends the program
// with a non-zero status.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "bench/bench_adjustments.h"
#include "bench/bench_page.h"
#include "bench/bench_timing.h"
#include "bench/chain_golden_digests.h"
#include "bench/full_chain_run.h"
#include "bench/lut_floor_runs.h"
#include "bench/our_resample_lut_sharpen.h"
#include "bench/vips_resample_lut_sharpen.h"
#include "scanner/tanzelot/engine/stages/stage_lut_tables.h"
#include "scanner/tanzelot/engine/twain/frame.h"

namespace tanzelot::bench {
namespace {

constexpr int32_t kA4Width = 4960;  // 210 x 297 mm at 600 dpi
constexpr int32_t kA4Lines = 7016;
constexpr int32_t kSmallWidth = 620;  // the same page at 75 dpi, for a quick run
constexpr int32_t kSmallLines = 877;
constexpr double kScales[] = {0.5, 0.375};
constexpr double kGoalAgainstVips = 1.5;
constexpr double kGoalAgainstLutFloor = 0.5;
constexpr double kGoalFullChain = 100.0;  // MP/s at 50 %
// The glass of the device at its highest resolution, and at 150 dpi for a quick run.
constexpr int32_t kGlassDpi = 1200;
constexpr int32_t kGlassWidth = static_cast<int32_t>(kDeviceWidthInches * kGlassDpi);
constexpr int32_t kGlassLines = static_cast<int32_t>(kDeviceHeightInches * kGlassDpi);
constexpr int32_t kSmallGlassDpi = 150;
constexpr int32_t kSmallGlassWidth = static_cast<int32_t>(kDeviceWidthInches * kSmallGlassDpi);
constexpr int32_t kSmallGlassLines = static_cast<int32_t>(kDeviceHeightInches * kSmallGlassDpi);

struct Options {
  bool small = false;
  int repetitions = 3;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--small") == 0) {
      options->small = true;
      options->repetitions = 1;
    } else if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      options->repetitions = std::atoi(argv[++i]);
      if (options->repetitions < 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

double Rate(double megapixels, double seconds) { return seconds > 0.0 ? megapixels / seconds : 0.0; }

const char* GoalWord(double ratio, double goal) { return ratio >= goal ? "met" : "NOT met"; }

int Fail(const std::string& what) {
  std::fprintf(stderr, "image_pipeline_bench: %s\n", what.c_str());
  return 1;
}

// The full chain on `source` at each scale: one row per scale with the rate, the goal
// at 50 % and, with `checkDigest`, whether the output still has the digest it had
// before the speed work. Fills `rates` when given; with `baseline` prints each rate
// over the baseline's.
bool RunChainRows(const Page& source, int repetitions, bool checkDigest, double* rates, const double* baseline) {
  FullChainRun fullChain(&source, FullChainAdjustments());
  const double inputMp = source.Megapixels();
  for (size_t i = 0; i < std::size(kScales); ++i) {
    const double scale = kScales[i];
    Page out = BlankPage(ScaledLength(source.width, scale), ScaledLength(source.lines, scale));
    const double seconds = BestSeconds(repetitions, [&] { return fullChain.Run(&out); });
    if (seconds < 0) {
      Fail("the full chain refused, status " + std::to_string(fullChain.LastStatus()));
      return false;
    }
    if (!fullChain.WhiteningWasOn() || !fullChain.HslWasOn()) {
      Fail("the full chain left a filter off");
      return false;
    }
    const double rate = Rate(inputMp, seconds);
    if (rates != nullptr) rates[i] = rate;
    char goal[32] = "";
    if (scale == 0.5) std::snprintf(goal, sizeof goal, ">=%.0f %s", kGoalFullChain, GoalWord(rate, kGoalFullChain));
    if (baseline != nullptr && baseline[i] > 0) std::snprintf(goal, sizeof goal, "x%.2f of A4", rate / baseline[i]);
    const uint64_t digest = PageDigest(out);
    // The digests were kept for the benchmark's own pages only; another page of the
    // same size must not be compared with them.
    const ChainGolden* golden = checkDigest ? FindChainGolden(source.width, source.lines, scale, true) : nullptr;
    const char* same = !checkDigest         ? "-"
                       : golden == nullptr  ? "no digest kept"
                       : golden->digest == digest ? "yes"
                                                  : "NO, CHANGED";
    std::printf("    %5d x %5d to %5.1f %%  %5d x %5d  %10.1f %10.1f  %-14s %s\n", source.width, source.lines,
                scale * 100, out.width, out.lines, rate, rate * 3, goal, same);
    if (golden != nullptr && golden->digest != digest) {
      Fail("the chain's output changed: digest " + std::to_string(digest));
      return false;
    }
  }
  return true;
}

int RunAll(const Options& options) {
  const Page source = TestPage(options.small ? kSmallWidth : kA4Width, options.small ? kSmallLines : kA4Lines);
  const double inputMp = source.Megapixels();
  const ScanParameters adjustments = BenchAdjustments();
  std::printf("page %d x %d, 24 bit (%.1f MP); best of %d; one thread (%u hardware threads); libvips %s\n",
              source.width, source.lines, inputMp, options.repetitions, std::thread::hardware_concurrency(),
              VipsVersion().c_str());
  std::printf("rates are input megapixels per second\n\n");

  // (1) resampler + tables + 3x3 sharpness, ours and libvips'.
  std::printf("(1) reduce + tone tables + 3x3 sharpen     ours MP/s  libvips MP/s  ours/libvips  goal >= %.2f\n",
              kGoalAgainstVips);
  OurResampleLutSharpen ours(adjustments);
  VipsResampleLutSharpen vips;
  std::string error;
  if (!vips.Prepare(adjustments, &error)) return Fail("libvips set-up: " + error);
  using Sink = VipsResampleLutSharpen::Sink;
  for (double scale : kScales) {
    Page ourOut = BlankPage(ScaledLength(source.width, scale), ScaledLength(source.lines, scale));
    Page discOut = ourOut;
    Page memoryOut = ourOut;
    Page bandsOut = ourOut;
    // Alternating runs, so a busy machine weighs on every contender alike.
    double ourSeconds = -1.0, discSeconds = -1.0, memorySeconds = -1.0, bandsSeconds = -1.0;
    auto keepBest = [](double* best, double run) { *best = *best < 0 ? run : std::min(*best, run); };
    for (int run = 0; run < options.repetitions; ++run) {
      const double ourRun = BestSeconds(1, [&] { return ours.Run(source, &ourOut); });
      if (ourRun < 0) return Fail("our pipeline refused, status " + std::to_string(ours.LastStatus()));
      const double discRun = BestSeconds(1, [&] { return vips.Run(source, scale, Sink::kOwnDisc, &discOut, &error); });
      const double memoryRun =
          BestSeconds(1, [&] { return vips.Run(source, scale, Sink::kWriteToMemory, &memoryOut, &error); });
      const double bandsRun =
          BestSeconds(1, [&] { return vips.Run(source, scale, Sink::kAskedBands, &bandsOut, &error); });
      if (discRun < 0 || memoryRun < 0 || bandsRun < 0) return Fail("libvips: " + error);
      keepBest(&ourSeconds, ourRun);
      keepBest(&discSeconds, discRun);
      keepBest(&memorySeconds, memoryRun);
      keepBest(&bandsSeconds, bandsRun);
    }
    if (!vips.CopyLastResult(&memoryOut)) return Fail("libvips kept no result");
    // libvips at its best: the faster of its own two sinks.
    const double vipsSeconds = std::min(discSeconds, memorySeconds);
    const double ratio = vipsSeconds / ourSeconds;
    std::printf("    to %5.1f %% (%d x %d)              %10.1f  %12.1f  %12.2f  %s\n", scale * 100, ourOut.width,
                ourOut.lines, Rate(inputMp, ourSeconds), Rate(inputMp, vipsSeconds), ratio,
                GoalWord(ratio, kGoalAgainstVips));
    std::printf("        libvips by sink: vips_sink_disc %.1f, vips_image_write_to_memory %.1f MP/s;\n"
                "        asked for 64-line bands through vips_region_prepare (not counted) %.1f MP/s\n",
                Rate(inputMp, discSeconds), Rate(inputMp, memorySeconds), Rate(inputMp, bandsSeconds));
    if (discOut.pixels != memoryOut.pixels || discOut.pixels != bandsOut.pixels) {
      return Fail("libvips' sinks made different pages");
    }
    std::printf("        mean |ours - libvips| per byte: %.2f (the resize kernels differ, the work is alike)\n",
                MeanAbsoluteDifference(ourOut, discOut));
  }

  // (2) the table stage against its floors, on the whole page.
  Page work = source;
  StageLutTables tables;
  if (BuildStageLutTables(adjustments, &tables) != 0) return Fail("the tone tables were refused");
  const double copySeconds = BestSeconds(options.repetitions, [&] { return CopyPage(source, &work); });
  const double plainSeconds =
      BestSeconds(options.repetitions, [&] { return PlainLutPass(tables.g.get(), &work); });
  LutStageRun lutStage(adjustments);
  const double stageSeconds = BestSeconds(options.repetitions, [&] { return lutStage.Run(&work); });
  if (copySeconds < 0 || plainSeconds < 0 || stageSeconds < 0) return Fail("a table run refused");
  const double lutRatio = plainSeconds / stageSeconds;
  std::printf("\n(2) tone tables on the whole page                MP/s\n");
  std::printf("    memcpy of the page                     %10.1f\n", Rate(inputMp, copySeconds));
  std::printf("    plain 256-entry table (floor)          %10.1f\n", Rate(inputMp, plainSeconds));
  std::printf("    LUT stage (build + three tables)       %10.1f\n", Rate(inputMp, stageSeconds));
  std::printf("    LUT stage / plain table  %.2f  goal >= %.2f  %s\n", lutRatio, kGoalAgainstLutFloor,
              GoalWord(lutRatio, kGoalAgainstLutFloor));

  // (3) the whole stage with whitening and hue/saturation/lightness, and (4) the same
  // on the largest page the device scans, to show the cost grows with the page alone.
  std::printf("\n(3) full chain (WqScan_Type1: reduce, whitening, tables, HSL, sharpen)\n");
  std::printf("    page                      output              MP/s    MB/s in  goal           output as before\n");
  // The hue/saturation/lightness step keeps results by colour, so the rate depends on
  // how often a page repeats its colours: the benchmark page repeats them more than a
  // real scan would, hence the same size with sensor-like noise and with no repeats.
  double a4Rates[std::size(kScales)] = {};
  std::printf("  benchmark page (smooth gradients, fine texture)\n");
  if (!RunChainRows(source, options.repetitions, true, a4Rates, nullptr)) return 1;
  std::printf("  scan-like: the benchmark page with independent noise of +-4 levels per channel\n");
  if (!RunChainRows(ScanLikePage(source), options.repetitions, false, nullptr, nullptr)) return 1;
  std::printf("  worst case: every pixel a random colour\n");
  if (!RunChainRows(RandomPage(source.width, source.lines), options.repetitions, false, nullptr, nullptr)) return 1;
  const Page glass = TestPage(options.small ? kSmallGlassWidth : kGlassWidth,
                              options.small ? kSmallGlassLines : kGlassLines);
  std::printf("\n(4) the same chain on the glass at %d dpi (%.1f MP): cost per pixel as on A4\n",
              options.small ? kSmallGlassDpi : kGlassDpi, glass.Megapixels());
  if (!RunChainRows(glass, options.repetitions, true, nullptr, a4Rates)) return 1;
  return 0;
}

}  // namespace
}  // namespace tanzelot::bench

int main(int argc, char** argv) {
  tanzelot::bench::Options options;
  if (!tanzelot::bench::ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s [--small] [--reps N]\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!tanzelot::bench::StartVipsSingleThreaded(argv[0], &error)) {
    return tanzelot::bench::Fail("libvips did not start: " + error);
  }
  const int status = tanzelot::bench::RunAll(options);
  tanzelot::bench::StopVips();
  return status;
}
