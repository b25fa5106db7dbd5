// Pages through the device back end: the image of every pixel type from the glass and
// from the feeder, and the way each device condition and broken answer ends a page.
#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

#include "tests/native/device/scanner_rig.h"

namespace {

using devicesim::Command;
using devicesim::Fault;
using devtest::PageParams;
using devtest::Rig;
using tanzelot::ScanParameters;

constexpr uint32_t kHalftone = 0x4D4E5048;

struct PageCase {
  const char* name;
  int type;
  uint32_t format;
  int dpi;
  double width, height;
  int sheets;
  int32_t duplex;
  int pages;  // pages scanned in a row
};

const PageCase kPages[] = {
    {"colour glass", 240, 24, 150, 40.0, 30.0, 0, 0, 1},
    {"grey glass", 240, 8, 300, 33.3, 20.0, 0, 0, 1},
    {"black and white glass", 240, 1, 300, 21.1, 15.0, 0, 0, 1},
    {"halftone glass", 240, kHalftone, 600, 10.3, 8.0, 0, 0, 1},
    {"colour feeder", 240, 24, 300, 30.0, 20.0, 2, 0, 2},
    {"grey feeder duplex", 241, 8, 150, 100.0, 80.0, 1, 1, 2},
    {"black and white network", 241, 1, 600, 15.0, 10.0, 0, 0, 1},
    {"halftone older feeder", 242, kHalftone, 150, 50.0, 40.0, 1, 0, 1},
    {"colour older glass", 242, 24, 300, 25.0, 25.0, 0, 0, 1},
    {"colour page over 2 MB", 240, 24, 600, 40.0, 50.0, 0, 0, 1},
    {"grey paper code A5", 240, 8, 150, 0.0, 0.0, 0, 0, 1},
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class DevicePages : public testing::TestWithParam<PageCase> {};

TEST_P(DevicePages, EveryPixelAsTheDeviceScannedIt) {
  const PageCase& c = GetParam();
  Rig rig(c.type, c.sheets);
  ASSERT_EQ(rig.Open(), 0);
  ASSERT_EQ(rig.scanner.BeginSession(nullptr), 0);
  for (int page = 0; page < c.pages; ++page) {
    SCOPED_TRACE(page);
    ScanParameters p = PageParams(c.format, c.dpi, c.width, c.height);
    if (c.width == 0.0) p.paperCode = 3;
    p.duplexMode = c.duplex;
    p.scanWidth = p.scanHeight = -1;
    ASSERT_EQ(rig.scanner.StartPage(&p), 0);
    ASSERT_GT(p.scanWidth, 0);
    ASSERT_GT(p.scanHeight, 0);
    const int pageNumber = rig.device.CurrentPageNumber();
    EXPECT_EQ(pageNumber, c.sheets > 0 ? page + 1 : 0);
    const devicesim::Window window = rig.device.LastWindow();
    if (c.sheets > 0) {
      EXPECT_EQ(window.left, 0);
    }
    if (c.type != 242) {
      EXPECT_EQ(window.feed, c.sheets == 0 ? 0 : (c.duplex ? 2 : 1));
    }
    EXPECT_EQ(rig.ReadPage(p, pageNumber), 0);
    // Past the page: no stale data.
    std::vector<uint8_t> line(70000, 0x5A);
    EXPECT_EQ(rig.scanner.ReadLine(line.data()), 3);
    EXPECT_EQ(line[0], 0x5A);
    EXPECT_EQ(rig.scanner.EndPage(0), 0);
    EXPECT_FALSE(rig.device.PageActive());
  }
  EXPECT_EQ(rig.device.PagesCompleted(), c.pages);
  EXPECT_EQ(rig.scanner.pageCount(), c.pages);
  EXPECT_EQ(rig.scanner.EndSession(), 0);
  EXPECT_EQ(rig.scanner.CloseScanner(), 0);
  rig.ExpectCleanWire();
}

INSTANTIATE_TEST_SUITE_P(Kinds, DevicePages, testing::ValuesIn(kPages), devtest::CaseName<PageCase>);

// Host queries between lines (the message pump of the host may ask while the next block
// is on its way): the block arrives first, nothing is lost or mixed.
TEST(DevicePageTraffic, QueriesBetweenLinesDoNotCutIntoABlock) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  ScanParameters p = PageParams(24, 300, 60.0, 60.0);
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  const devicesim::Window window = rig.device.LastWindow();
  std::vector<uint8_t> line(3 * p.scanWidth);
  for (int y = 0; y < p.scanHeight; ++y) {
    ASSERT_EQ(rig.scanner.ReadLine(line.data()), 0) << y;
    ASSERT_EQ(line, devicesim::DeviceSimulator::ExpectedHostLine(window, 0, y, p.scanWidth)) << y;
    if (y % 7 == 0) {
      int32_t answer = 0;
      EXPECT_EQ(rig.scanner.Query(25, 0, &answer, 4), 0);
      EXPECT_EQ(rig.scanner.Query(5, 0, nullptr, 0), 0);
      EXPECT_EQ(rig.scanner.Query(2, 0, &answer, 4), 0);
      EXPECT_EQ(answer, 5);
    }
  }
  EXPECT_EQ(rig.scanner.EndPage(0), 0);
  rig.ExpectCleanWire();
}

// Another thread's queries (the keep-alive, the dialog's feeder check) run between whole
// operations of the page: the lock keeps commands and replies of the two apart.
TEST(DevicePageTraffic, QueriesFromAnotherThreadWaitForTheirTurn) {
  Rig rig(240, 1);
  ASSERT_EQ(rig.Open(), 0);
  ScanParameters p = PageParams(24, 300, 60.0, 80.0);
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  const int pageNumber = rig.device.CurrentPageNumber();
  std::atomic<bool> done{false};
  std::atomic<int> asked{0}, wrong{0};
  std::thread other([&] {
    while (!done) {
      int32_t answer = 0;
      // The sheet leaves the feeder once its last block was sent.
      if (rig.scanner.Query(25, 0, &answer, 4) != 0 || (answer != -1 && answer != 0)) ++wrong;
      if (rig.scanner.Query(5, 0, nullptr, 0) != 0) ++wrong;
      ++asked;
    }
  });
  // Let the other thread get going before the page, so its queries meet the page's reads.
  for (int i = 0; i < 10000 && asked.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int result = rig.ReadPage(p, pageNumber);
  done = true;
  other.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rig.scanner.EndPage(0), 0);
  EXPECT_GT(asked.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  rig.ExpectCleanWire();
}

// A page cancelled while a block is on its way, then a new page on the same link.
TEST(DevicePageTraffic, CancelInTheMiddleThenScanAgain) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  ScanParameters p = PageParams(24, 300, 80.0, 80.0);
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  std::vector<uint8_t> line(3 * p.scanWidth);
  for (int y = 0; y < 30; ++y) ASSERT_EQ(rig.scanner.ReadLine(line.data()), 0);
  EXPECT_EQ(rig.scanner.EndPage(11), 11);
  EXPECT_FALSE(rig.device.PageActive());
  EXPECT_EQ(rig.scanner.ReadLine(line.data()), 3);

  ScanParameters again = PageParams(8, 150, 30.0, 30.0);
  ASSERT_EQ(rig.scanner.StartPage(&again), 0);
  EXPECT_EQ(rig.ReadPage(again, 0), 0);
  EXPECT_EQ(rig.scanner.EndPage(0), 0);
  rig.ExpectCleanWire();
}

// Closing or destroying the scanner with a block on its way: the transfer ends before its
// buffer is freed (the fake transport writes the buffer when it is closed).
TEST(DevicePageTraffic, CloseAndDestroyWithABlockOnItsWay) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    auto rig = std::make_unique<Rig>(240);
    ASSERT_EQ(rig->Open(), 0);
    ScanParameters p = PageParams(24, 300, 80.0, 80.0);
    ASSERT_EQ(rig->scanner.StartPage(&p), 0);
    std::vector<uint8_t> line(3 * p.scanWidth);
    ASSERT_EQ(rig->scanner.ReadLine(line.data()), 0);  // the second block is now on its way
    if (destroy) {
      rig.reset();
    } else {
      EXPECT_EQ(rig->scanner.CloseScanner(), 0);
      EXPECT_EQ(rig->scanner.ReadLine(line.data()), 3);
    }
  }
}

// A new page started over one whose next block is still on its way.
TEST(DevicePageTraffic, NewPageOverAnUnfinishedOne) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  ScanParameters p = PageParams(24, 300, 80.0, 80.0);
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  std::vector<uint8_t> line(3 * p.scanWidth);
  ASSERT_EQ(rig.scanner.ReadLine(line.data()), 0);
  ScanParameters again = PageParams(8, 150, 30.0, 30.0);
  EXPECT_EQ(rig.scanner.StartPage(&again), 0);
  EXPECT_EQ(rig.scanner.EndPage(11), 11);
  EXPECT_EQ(rig.site.violations, std::vector<std::string>());
}

// Opening again in the middle of a page drops the page and its block on the way.
TEST(DevicePageTraffic, OpenAgainInTheMiddleOfAPage) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  ScanParameters p = PageParams(24, 300, 80.0, 80.0);
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  std::vector<uint8_t> line(3 * p.scanWidth);
  ASSERT_EQ(rig.scanner.ReadLine(line.data()), 0);
  ASSERT_EQ(rig.Open(), 0);
  EXPECT_EQ(rig.scanner.ReadLine(line.data()), 3);
  EXPECT_EQ(rig.site.channelsOpen, 1);
  EXPECT_EQ(rig.site.violations, std::vector<std::string>());
}

TEST(DevicePageTraffic, ReadLineWithoutAPage) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  std::vector<uint8_t> line(16, 0x5A);
  EXPECT_EQ(rig.scanner.ReadLine(line.data()), 3);
  EXPECT_EQ(rig.scanner.ReadLine(nullptr), 2);
  EXPECT_EQ(line, std::vector<uint8_t>(16, 0x5A));
}

// How conditions of the device and broken answers end a page.
enum class Step { kStart, kRead };
struct FaultCase {
  const char* name;
  int type;
  Command command;
  Fault fault;
  int later;  // occurrences of the command from the start of the step, 0 = the next one
  uint32_t value, value2;
  Step step;
  int result;
};

const FaultCase kFaults[] = {
    // before the page
    {"busy at the first busy check", 240, Command::kStatus, Fault::kBusy, 0, 0, 0, Step::kStart, 22},
    {"busy while the status block is asked", 240, Command::kStatus, Fault::kBusy, 1, 0, 0, Step::kStart, 22},
    {"busy at the last busy check", 240, Command::kStatus, Fault::kBusy, 2, 0, 0, Step::kStart, 22},
    {"busy at the status query", 240, Command::kStatus, Fault::kBusy, 3, 0, 0, Step::kStart, 16},
    {"jam in the status block", 240, Command::kStatusBlock, Fault::kJam, 0, 0, 0, Step::kStart, 10},
    {"jam status byte", 241, Command::kStatus, Fault::kJam, 3, 0, 0, Step::kStart, 10},
    {"machine error status byte", 240, Command::kStatus, Fault::kMachineError, 3, 0, 0, Step::kStart, 15},
    {"cover open", 240, Command::kStatusBlock, Fault::kCoverOpen, 0, 0, 0, Step::kStart, 17},
    {"cover open older", 242, Command::kStatusBlock, Fault::kCoverOpen, 0, 0, 0, Step::kStart, 17},
    {"status block short", 240, Command::kStatusBlock, Fault::kShortReply, 0, 5, 0, Step::kStart, 14},
    {"status silent", 241, Command::kStatus, Fault::kSilence, 3, 0, 0, Step::kStart, 14},
    {"geometry short", 240, Command::kGeometry, Fault::kShortReply, 0, 4, 0, Step::kStart, 14},
    {"geometry without pixels", 240, Command::kGeometry, Fault::kGeometry, 0, 0, 100, Step::kStart, 14},
    {"geometry without lines", 240, Command::kGeometry, Fault::kGeometry, 0, 400, 0, Step::kStart, 14},
    {"geometry line over 65535 bytes", 240, Command::kGeometry, Fault::kGeometry, 0, 21846, 50, Step::kStart, 14},
    {"geometry narrower than the page", 240, Command::kGeometry, Fault::kGeometry, 0, 235, 300, Step::kStart, 14},
    // while reading
    {"cover open at the first block", 240, Command::kInfoBlock, Fault::kCoverOpen, 0, 0, 0, Step::kRead, 17},
    {"cancelled at the device", 241, Command::kState, Fault::kCancelled, 0, 0, 0, Step::kRead, 11},
    {"cancelled at the end of the page", 240, Command::kState, Fault::kCancelled, 1, 0, 0, Step::kRead, 11},
    {"cover open at the end of the page", 240, Command::kInfoBlock, Fault::kCoverOpen, 1, 0, 0, Step::kRead, 17},
    {"jam at the re-check", 242, Command::kStatus, Fault::kJam, 0, 0, 0, Step::kRead, 10},
    {"machine error stays an error", 240, Command::kStatus, Fault::kMachineError, 1, 0, 0, Step::kRead, 15},
    {"machine error at the end of the page", 240, Command::kStatus, Fault::kMachineError, 3, 0, 0, Step::kRead, 15},
    {"block short", 240, Command::kReadBlock, Fault::kShortReply, 1, 1000, 0, Step::kRead, 20},
    {"block silent", 242, Command::kReadBlock, Fault::kSilence, 0, 0, 0, Step::kRead, 20},
    {"disconnect in a block", 241, Command::kReadBlock, Fault::kDisconnect, 1, 100, 0, Step::kRead, 20},
    {"state short", 240, Command::kState, Fault::kShortReply, 0, 0, 0, Step::kRead, 14},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class DevicePageFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(DevicePageFaults, EndWithTheirStatus) {
  const FaultCase& c = GetParam();
  Rig rig(c.type);
  ASSERT_EQ(rig.Open(), 0);
  // 40 x 30 mm grey at 150 dpi: 236 pixels, 177 lines, one block (two for colour).
  ScanParameters p = PageParams(c.fault == Fault::kGeometry && c.value > 20000 ? 24 : 8, 150, 40.0, 30.0);
  if (c.command == Command::kReadBlock) p = PageParams(24, 300, 80.0, 80.0);
  int result = 0;
  if (c.step == Step::kStart) {
    rig.Script(c.command, c.fault, rig.Next(c.command, c.later), c.value, c.value2);
    result = rig.scanner.StartPage(&p);
  } else {
    ASSERT_EQ(rig.scanner.StartPage(&p), 0);
    rig.Script(c.command, c.fault, rig.Next(c.command, c.later), c.value, c.value2);
    result = rig.ReadPage(p, 0);
  }
  EXPECT_EQ(result, c.result);
  if (c.step == Step::kRead) {
    // Nothing more comes of a failed page, and the device is not asked for it.
    const size_t mark = rig.Mark();
    std::vector<uint8_t> more(70000);
    EXPECT_EQ(rig.scanner.ReadLine(more.data()), 3);
    EXPECT_EQ(rig.Since(mark), "");
  }
  // The page is over: the device was stopped and the back end hands out nothing.
  EXPECT_EQ(rig.scanner.EndPage(result), result);
  EXPECT_FALSE(rig.device.PageActive());
  std::vector<uint8_t> line(70000, 0x5A);
  EXPECT_EQ(rig.scanner.ReadLine(line.data()), 3);
  EXPECT_EQ(line[0], 0x5A);
  EXPECT_EQ(rig.site.violations, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Rows, DevicePageFaults, testing::ValuesIn(kFaults),
                         devtest::CaseName<FaultCase>);

// A device that reports fewer lines than the page has: the missing lines are refused,
// not filled from an old block.
TEST(DevicePageGeometry, LinesPastTheDevicePageAreRefused) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  ScanParameters p = PageParams(8, 150, 40.0, 30.0);
  rig.Script(Command::kGeometry, Fault::kGeometry, rig.Next(Command::kGeometry), 240, 150);
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  ASSERT_EQ(p.scanHeight, 177);
  int lines = 0;
  std::vector<uint8_t> line(p.scanWidth);
  int result = 0;
  while ((result = rig.scanner.ReadLine(line.data())) == 0) ++lines;
  EXPECT_EQ(result, 3);
  EXPECT_EQ(lines, 150);
  EXPECT_EQ(rig.scanner.EndPage(3), 3);
}

// Areas the device's window cannot hold end the page with 2 before a window is sent.
TEST(DevicePageGeometry, WindowsThatWouldWrap) {
  struct Case {
    const char* name;
    double left, top, width, height;
    int dpi;
  } const kCases[] = {
      {"left past the glass", 216.6, 0.0, 10.0, 10.0, 300},
      {"top past the glass", 0.0, 356.2, 10.0, 10.0, 300},
      {"negative left", -3.0, 0.0, 10.0, 10.0, 300},
      {"narrower than a pixel", 0.0, 0.0, 0.1, 10.0, 150},
      {"lower than a line", 0.0, 0.0, 10.0, 0.05, 300},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rig rig(240);
    ASSERT_EQ(rig.Open(), 0);
    ScanParameters p = PageParams(24, c.dpi, c.width, c.height);
    p.areaLeft = c.left;
    p.areaTop = c.top;
    p.areaRight = c.left + c.width;
    p.areaBottom = c.top + c.height;
    EXPECT_EQ(rig.scanner.StartPage(&p), 2);
    for (const auto& e : rig.device.Trace()) EXPECT_NE(e.command, Command::kSetWindow);
    EXPECT_EQ(rig.scanner.ReadLine(std::vector<uint8_t>(64).data()), 3);
    rig.ExpectCleanWire();
  }
}

TEST(DevicePageGeometry, CodesTheDeviceDoesNotKnow) {
  struct Case {
    const char* name;
    void (*change)(ScanParameters*);
  } const kCases[] = {
      {"200 dpi", [](ScanParameters* p) { p->scanDpiX = p->scanDpiY = 200; }},
      {"48-bit colour", [](ScanParameters* p) { p->scanFormat = 48; }},
      {"text", [](ScanParameters* p) { p->scanFormat = 0x54455854; }},
      {"paper 9", [](ScanParameters* p) { p->paperCode = 9; }},
      {"no record", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rig rig(240);
    ASSERT_EQ(rig.Open(), 0);
    const size_t mark = rig.Mark();
    ScanParameters p = PageParams(24, 300, 10.0, 10.0);
    if (c.change) c.change(&p);
    EXPECT_EQ(rig.scanner.StartPage(c.change ? &p : nullptr), 2);
    const std::string trace = rig.Since(mark);
    EXPECT_EQ(trace.find("window"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("start"), std::string::npos) << trace;
  }
}

}  // namespace
