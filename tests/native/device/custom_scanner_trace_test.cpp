// Wire traces of the device back end: which commands each operation sends, in order.
#include <functional>

#include "tests/native/device/scanner_rig.h"

namespace {

using devicesim::Command;
using devtest::PageParams;
using devtest::Rig;
using tanzelot::ScanParameters;

// These texts are compared with everything a row's action puts on the wire, so an extra, missing
// or reordered command fails the row.
constexpr const char* kOpen = "status statusblock status";
constexpr const char* kStartPage = "status status statusblock status status window geometry start";
// The five commands before readblock are the full status re-check; LargePageBlocksAndRechecks
// looks for the same five in its trace.
constexpr const char* kFirstBlock = "status infoblock status status state readblock";
constexpr const char* kFirstBlockOlder = "status status state readblock";
constexpr const char* kPageEnd = "infoblock status status state";
constexpr const char* kEndPage = "status status statusblock";
// The stop pair that query 29 sends by itself, followed by the whole of kEndPage.
constexpr const char* kCancel = "status stop status status statusblock";

// A page of one block: 20 x 10 mm grey at 150 dpi.
ScanParameters SmallPage() { return PageParams(8, 150, 20.0, 10.0); }

// One row: `before` brings a fresh rig into the wanted state, and `action` is the single operation
// whose commands are compared.
struct Case {
  const char* name;
  int type;
  // Runs before the trace is marked; false stops the case.
  std::function<void(Rig&)> before;
  std::function<int(Rig&)> action;
  int result;
  // An empty text is a demand as well: the operation must send nothing.
  const char* trace;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void OpenIt(Rig& r) { ASSERT_EQ(r.Open(), 0); }

void OpenAndStart(Rig& r) {
  OpenIt(r);
  ScanParameters p = SmallPage();
  ASSERT_EQ(r.scanner.StartPage(&p), 0);
}

// `p` is a copy, so the height StartPage fills in is seen by this loop and not by the caller. The
// loop stops one line short: the 10 mm of SmallPage are 59 lines at 150 dpi, and 58 are read. A
// failing line ends it early with that line's status.
int ReadAllButLast(Rig& r, ScanParameters p) {
  std::vector<uint8_t> line(4096);
  r.scanner.StartPage(&p);
  for (int y = 0; y + 1 < p.scanHeight; ++y) {
    if (int result = r.scanner.ReadLine(line.data())) return result;
  }
  return 0;
}

// The answer is dropped, since a row compares just status and commands. Codes 5 and 29 are asked
// without a buffer and call the scanner directly.
int Query(Rig& r, int code) {
  int32_t answer = 0;
  return r.scanner.Query(code, 0, &answer, sizeof(answer));
}

const Case kCases[] = {
    // opening and closing
    {"open usb", 240, nullptr, [](Rig& r) { return r.Open(); }, 0, kOpen},
    {"open older usb", 242, nullptr, [](Rig& r) { return r.Open(); }, 0, kOpen},
    {"open network", 241, nullptr, [](Rig& r) { return r.Open(); }, 0, "hello status statusblock status"},
    {"close usb", 240, OpenIt, [](Rig& r) { return r.scanner.CloseScanner(); }, 0, ""},
    {"close network", 241, OpenIt, [](Rig& r) { return r.scanner.CloseScanner(); }, 0, "goodbye"},
    {"close in a session", 240,
     [](Rig& r) {
       // An open session is enough to make closing send the stop sequence, though no page was
       // started; without one, "close usb" expects silence.
       OpenIt(r);
       r.scanner.BeginSession(nullptr);
     },
     [](Rig& r) { return r.scanner.CloseScanner(); }, 0, kCancel},
    // a page
    {"start page", 240, OpenIt,
     [](Rig& r) {
       ScanParameters p = SmallPage();
       return r.scanner.StartPage(&p);
     },
     0, kStartPage},
    {"start page older", 242, OpenIt,
     [](Rig& r) {
       ScanParameters p = SmallPage();
       return r.scanner.StartPage(&p);
     },
     0, kStartPage},
    {"first line", 240, OpenAndStart,
     [](Rig& r) {
       // A line here is 118 grey pixels (20 mm at 150 dpi), one byte each, well inside 4096. The
       // block is requested by this first ReadLine, not by StartPage.
       std::vector<uint8_t> line(4096);
       return r.scanner.ReadLine(line.data());
     },
     0, kFirstBlock},
    {"first line older", 242, OpenAndStart,
     [](Rig& r) {
       std::vector<uint8_t> line(4096);
       return r.scanner.ReadLine(line.data());
     },
     0, kFirstBlockOlder},
    {"last line", 240,
     [](Rig& r) {
       OpenIt(r);
       // Read before the mark, so that the trace holds only what the last line causes.
       ASSERT_EQ(ReadAllButLast(r, SmallPage()), 0);
     },
     [](Rig& r) {
       std::vector<uint8_t> line(4096);
       return r.scanner.ReadLine(line.data());
     },
     0, kPageEnd},
    {"last line older", 242,
     [](Rig& r) {
       OpenIt(r);
       ASSERT_EQ(ReadAllButLast(r, SmallPage()), 0);
     },
     [](Rig& r) {
       std::vector<uint8_t> line(4096);
       return r.scanner.ReadLine(line.data());
     },
     0, "status status state"},
    {"end of page", 240,
     [](Rig& r) {
       OpenIt(r);
       ScanParameters p = SmallPage();
       ASSERT_EQ(ReadAllButLast(r, p), 0);
       std::vector<uint8_t> line(4096);
       // The last line sends kPageEnd itself; reading it before the mark leaves EndPage with
       // kEndPage alone.
       ASSERT_EQ(r.scanner.ReadLine(line.data()), 0);
     },
     [](Rig& r) { return r.scanner.EndPage(0); }, 0, kEndPage},
    {"cancel in the middle", 240,
     [](Rig& r) {
       OpenAndStart(r);
       std::vector<uint8_t> line(4096);
       // Lines are still unread and EndPage gets 11, so the stop pair is expected; "end of page",
       // with its lines read and status 0, has none.
       ASSERT_EQ(r.scanner.ReadLine(line.data()), 0);
     },
     [](Rig& r) { return r.scanner.EndPage(11); }, 11, kCancel},
    {"cancel before the first line", 241, OpenAndStart, [](Rig& r) { return r.scanner.EndPage(11); }, 11, kCancel},
    // queries
    {"query 2", 240, OpenIt, [](Rig& r) { return Query(r, 2); }, 0, "status"},
    {"query 5", 241, OpenIt, [](Rig& r) { return r.scanner.Query(5, 0, nullptr, 0); }, 0, "status"},
    {"query 20", 240, OpenIt, [](Rig& r) { return Query(r, 20); }, 0, ""},
    {"query 21", 240, OpenIt, [](Rig& r) { return Query(r, 21); }, 0, ""},
    {"query 22", 240, OpenIt, [](Rig& r) { return Query(r, 22); }, 0, ""},
    {"query 23", 240, OpenIt, [](Rig& r) { return Query(r, 23); }, 0, ""},
    {"query 25", 240, OpenIt, [](Rig& r) { return Query(r, 25); }, 0, "status statusblock"},
    {"query 25 older", 242, OpenIt, [](Rig& r) { return Query(r, 25); }, 0, "status statusblock"},
    {"query 27", 240, OpenIt, [](Rig& r) { return Query(r, 27); }, 0, ""},
    {"query 28", 240, OpenIt, [](Rig& r) { return Query(r, 28); }, 0, ""},
    {"query 29", 240, OpenIt, [](Rig& r) { return r.scanner.Query(29, 0, nullptr, 0); }, 0, "status stop"},
    {"query 99", 240, OpenIt, [](Rig& r) { return Query(r, 99); }, 0, ""},
};

class DeviceWireTrace : public testing::TestWithParam<Case> {};

TEST_P(DeviceWireTrace, MatchesTheProtocol) {
  const Case& c = GetParam();
  Rig rig(c.type);
  if (c.before) c.before(rig);
  // An ASSERT inside `before` returns from that helper, not from this test. Without this check the
  // action would run on a half-prepared rig and report a second, misleading failure.
  if (testing::Test::HasFatalFailure()) return;
  const size_t mark = rig.Mark();
  EXPECT_EQ(c.action(rig), c.result);
  EXPECT_EQ(rig.Since(mark), c.trace);
  rig.ExpectCleanWire();
}

INSTANTIATE_TEST_SUITE_P(Operations, DeviceWireTrace, testing::ValuesIn(kCases),
                         devtest::CaseName<Case>);

// Parameters of the blocks: the status block is ten bytes for the older devices.
TEST(DeviceWireTraceDetails, StatusBlockAndWindowParameters) {
  for (int type : {240, 241, 242}) {
    SCOPED_TRACE(type);
    Rig rig(type);
    ASSERT_EQ(rig.Open(), 0);
    ScanParameters p = SmallPage();
    ASSERT_EQ(rig.scanner.StartPage(&p), 0);
    // The trace is taken from the start of the rig, so the status blocks of both Open and
    // StartPage are looked at. This loop checks parameters; that the commands are sent at all is
    // demanded by the rows of kCases.
    for (const auto& e : rig.device.Trace()) {
      if (e.command == Command::kStatusBlock) {
        EXPECT_EQ(e.parameter, type == 242 ? 10 : 11);
      }
      if (e.command == Command::kSetWindow) {
        EXPECT_EQ(e.parameter, type == 242 ? 0x0D : 0x11);
      }
      // Reached for type 241 only, as the USB types open without a hello.
      if (e.command == Command::kHello) {
        EXPECT_EQ(e.modelCode, 'y');
      }
    }
    rig.ExpectCleanWire();
  }
}

// A page over 2 MB: blocks of whole lines, one on its way at a time, each as long as
// what is still unrequested allows, and the status looked at again once per 2 MB.
TEST(DeviceWireTraceDetails, LargePageBlocksAndRechecks) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  // About 1181 pixels by 1417 lines at three bytes a pixel, some 5 MB: past two of the 2 MB steps
  // and short of the third.
  ScanParameters p = PageParams(24, 600, 50.0, 60.0);
  const size_t mark = rig.Mark();
  ASSERT_EQ(rig.scanner.StartPage(&p), 0);
  ASSERT_EQ(rig.ReadPage(p, 0), 0);
  EXPECT_EQ(rig.scanner.EndPage(0), 0);

  const auto trace = rig.device.TraceFrom(mark);
  uint32_t total = 0, lineBytes = 0;
  std::vector<uint32_t> blocks;
  std::vector<size_t> recheckedBefore;  // block numbers preceded by the status re-check
  for (size_t i = 0; i < trace.size(); ++i) {
    // The start command carries the byte count of the whole page, which the block lengths must add
    // up to.
    if (trace[i].command == Command::kStartScan) total = trace[i].length;
    if (trace[i].command != Command::kReadBlock) continue;
    // `i >= 5` keeps the range inside the trace. The number is stored before the block is added,
    // so it is the zero-based number of this very block.
    if (i >= 5 && devtest::Names({trace.begin() + i - 5, trace.begin() + i}) == "status infoblock status status state") {
      recheckedBefore.push_back(blocks.size());
    }
    blocks.push_back(trace[i].length);
  }
  lineBytes = 3 * rig.device.LastWindow().width;  // 600 dpi: one pixel per window unit
  ASSERT_GT(total, 4u * 1024 * 1024);
  // The most whole lines that fit into 65535 bytes: lines of 3543 bytes, for example, give 18
  // lines or 63774 bytes.
  const uint32_t blockSize = 65535 / lineBytes * lineBytes;
  uint32_t requested = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    // Only the last block may be shorter: 1417 lines of 3543 bytes make 78 full blocks and a last
    // one of 13 lines, 46059 bytes.
    EXPECT_EQ(blocks[b], std::min(blockSize, total - requested)) << b;
    requested += blocks[b];
  }
  EXPECT_EQ(requested, total);
  // Re-checks: the first block, then the first request made after more than 2 MB, 4 MB,
  // ... were handed out. Block b is requested while the first line of block b - 1 is
  // handed out, when (b - 1) x blockSize bytes are gone.
  std::vector<size_t> expected = {0};
  // With blocks of 63774 bytes, 2097152 / 63774 is 32, which gives block 34: it is requested when
  // 33 blocks, 2104542 bytes, are gone, the first count above 2 MB. The 4 MB step gives block 67;
  // 6 MB would give 100, past the 79 blocks, and ends the loop.
  for (uint32_t next = 0x200000; next / blockSize + 2 < blocks.size(); next += 0x200000) {
    expected.push_back(next / blockSize + 2);
  }
  // Keeps the page size honest: a page too small for two later re-checks would leave the
  // comparison below with little to prove.
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(recheckedBefore, expected);
  rig.ExpectCleanWire();
}

}  // namespace
