// Every command's answer, the geometry for a table of windows, and the trace of what the
// host sent, including the ways a host can break the protocol.
#include <gtest/gtest.h>

#include <string>

#include "testbed/devicesim/device_simulator.h"
#include "tests/native/devicesim/host_commands.h"

namespace {

using devicesim::DeviceSimulator;
using devicesim::DeviceType;
using devicesim::SimulatorOptions;
using namespace devicesim_test;

// Sends 64-byte command blocks to a simulated device and compares its answers, page geometry and
// trace with fixed expectations. Exchange passes bytes to the simulator and returns the chunks it
// writes back, while Answer gives the reply as one byte string. Window, geometry, start and read
// block depend on state kept in the simulator: a window fixes the geometry, a start opens a page
// of that size, and reads use it up. Each test or table row therefore builds its own simulator.
// Protocol mistakes are recorded in the trace rather than thrown, so the tests look there for
// them.
SimulatorOptions Options(DeviceType type, int sheets = 0) {
  SimulatorOptions o;
  o.type = type;
  o.feederSheets = sheets;
  return o;
}

// The small page most tests share. Sizes are in 600-dpi units and resolution code 0 is 150 dpi, so
// 120 x 40 becomes 30 pixels by 10 lines. Colour code 2 is grey at one byte a pixel, which makes
// the page 300 bytes. The start and read block lengths written out in the tests rest on these
// numbers, so a change here must be carried into them.
WindowArgs SmallWindow() {
  WindowArgs w;
  w.resolution = 0;
  w.colour = 2;
  w.width = 120;
  w.height = 40;
  return w;
}

// ---------------------------------------------------------------------------------------
// Answers

struct AnswerCase {
  // An empty answer means that the device must write nothing at all for the command, not that it
  // writes a chunk of length zero.
  const char* name;
  DeviceType type;
  int sheets;
  Bytes command;
  Bytes answer;
};

TEST(DeviceCommands, AnswersHaveTheProtocolLengthAndBytes) {
  // The device type decides the layout. The sibling's status block has 10 bytes against 11 for the
  // others, and its byte 4 stays 0. Loaded sheets show as 0x01 in byte 1, whether there is one
  // sheet or three. Commands with an empty answer include ones the device rejects, such as an
  // unknown opcode.
  const AnswerCase kCases[] = {
      {"status", DeviceType::kUsb, 0, StatusCommand(), {0x00}},
      {"state idle", DeviceType::kUsb, 0, StateCommand(), {0x00}},
      // Byte 4 carries set bits the host of this type must not test.
      {"status block", DeviceType::kUsb, 0, StatusBlockCommand(), {0, 0, 0, 0, 0x44, 0, 0, 0, 0, 0, 0}},
      {"status block paper", DeviceType::kNetwork, 3, StatusBlockCommand(),
       {0, 0x01, 0, 0, 0x44, 0, 0, 0, 0, 0, 0}},
      {"status block sibling", DeviceType::kSibling, 0, StatusBlockCommand(true), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"status block sibling paper", DeviceType::kSibling, 1, StatusBlockCommand(true),
       {0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"info block", DeviceType::kUsb, 0, InfoBlockCommand(), Bytes(11, 0)},
      {"info block sibling", DeviceType::kSibling, 0, InfoBlockCommand(), {}},
      {"stop", DeviceType::kUsb, 0, StopCommand(), {}},
      {"window", DeviceType::kUsb, 0, WindowCommand(SmallWindow()), {}},
      {"unknown opcode", DeviceType::kUsb, 0, Block(0x10, 0), {}},
  };
  for (const AnswerCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DeviceSimulator sim(Options(c.type, c.sheets));
    const std::vector<Bytes> chunks = Exchange(sim, c.command);
    if (c.answer.empty()) {
      EXPECT_TRUE(chunks.empty());
    } else {
      // The assertion must come before chunks[0] is read. It also pins that an answer leaves as
      // one device write, which a comparison of joined bytes would not notice.
      ASSERT_EQ(chunks.size(), 1u) << "one answer, one device write";
      EXPECT_EQ(chunks[0], c.answer);
    }
    EXPECT_FALSE(sim.HasOutput());
  }
}

TEST(DeviceCommands, GeometryAnswerIsPixelsLinesAndFourUnusedBytes) {
  DeviceSimulator sim;
  WindowArgs w = SmallWindow();
  // Code 1 is 300 dpi, so window units are halved: 1000 gives 500 pixels (0x01F4) and 602 gives
  // 301 lines (0x012D). Both go out low byte first, hence F4 01 2D 01. Values above 255 are needed
  // here, since smaller ones would leave the high bytes at 0.
  w.resolution = 1;
  w.width = 1000;  // 500 pixels at 300 dpi
  w.height = 602;  // 301 lines
  Exchange(sim, WindowCommand(w));
  const std::vector<Bytes> chunks = Exchange(sim, GeometryCommand());
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], (Bytes{0xF4, 0x01, 0x2D, 0x01, 0, 0, 0, 0}));
}

TEST(DeviceCommands, StateIsOneWhileAPageRuns) {
  DeviceSimulator sim;
  WindowArgs w = SmallWindow();  // 30 x 10 grey
  Exchange(sim, WindowCommand(w));
  Exchange(sim, GeometryCommand());
  // The start opens the page and the state reads 1 until its last byte is taken. One block of 300
  // bytes covers the whole page, so the state falls back to 0 straight after it, without a stop
  // command.
  Exchange(sim, StartCommand(300));
  EXPECT_EQ(Answer(sim, StateCommand()), Bytes{1});
  EXPECT_EQ(Answer(sim, ReadBlockCommand(300)).size(), 300u);
  EXPECT_EQ(Answer(sim, StateCommand()), Bytes{0});
  EXPECT_EQ(sim.PagesCompleted(), 1);
}

// ---------------------------------------------------------------------------------------
// Geometry for the windows the back end sends

struct GeometryCase {
  // The inputs left to height are in 600-dpi units whatever the resolution, while pixels and lines
  // are counted at the resolution chosen.
  const char* name;
  uint8_t resolution;
  uint16_t left, top, width, height;
  uint16_t pixels, lines;
};

// The window is first cut at the glass, 5112 x 8412 units, then divided by 4, 2 or 1 for codes 0,
// 1 and 2, dropping the remainder. For "past bottom", 8412 - 8400 leaves 12 units, and 12 / 4
// gives 3 lines. A4 at 150 dpi has 7027 / 4 = 1756 lines. A left edge beyond the glass gives 0
// pixels and does not wrap around to a huge count.
TEST(DeviceCommands, GeometryFollowsTheWindow) {
  // Widths and heights as the back end computes them: 12 + integer part of mm x 600 / 25.4.
  const GeometryCase kCases[] = {
      // A4 (210 x 297 mm): 12 + 4960, 12 + 7015
      {"A4 600", 2, 0, 0, 4972, 7027, 4972, 7027},
      {"A4 300", 1, 0, 0, 4972, 7027, 2486, 3513},
      {"A4 150", 0, 0, 0, 4972, 7027, 1243, 1756},
      // Legal (215.9 x 355.6 mm): 12 + 5100, 12 + 8400, the whole glass
      {"Legal 600", 2, 0, 0, 5112, 8412, 5112, 8412},
      {"Legal 150", 0, 0, 0, 5112, 8412, 1278, 2103},
      // A crop inside the glass
      {"crop 300", 1, 1181, 2362, 602, 305, 301, 152},
      // Past the right or bottom edge: cut at the glass
      {"past right", 2, 5000, 0, 200, 100, 112, 100},
      {"past bottom", 0, 0, 8400, 100, 100, 25, 3},
      // Degenerate
      {"empty width", 2, 0, 0, 0, 100, 0, 100},
      {"left beyond glass", 2, 6000, 0, 100, 100, 0, 100},
      {"one 600-dpi unit at 150", 0, 0, 0, 3, 3, 0, 0},
  };
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DeviceSimulator sim;
    WindowArgs w;
    w.resolution = c.resolution;
    w.colour = 3;
    w.left = c.left;
    w.top = c.top;
    w.width = c.width;
    w.height = c.height;
    Exchange(sim, WindowCommand(w));
    const Bytes g = Answer(sim, GeometryCommand());
    ASSERT_EQ(g.size(), 8u);
    EXPECT_EQ(g[0] | (g[1] << 8), c.pixels);
    EXPECT_EQ(g[2] | (g[3] << 8), c.lines);
    // The free function must agree with the answer sent over the link, as other code can work out
    // a page size from a window without a simulator.
    const devicesim::Geometry direct = devicesim::GeometryFor(ToWindow(w));
    EXPECT_EQ(direct.pixelsPerLine, c.pixels);
    EXPECT_EQ(direct.lines, c.lines);
  }
}

// ---------------------------------------------------------------------------------------
// Trace

TEST(DeviceTrace, DecodesEveryCommandOfAPage) {
  // One sheet is loaded because the window asks for the feeder with feed = 1. The left edge stays
  // 0, as a feeder window with another left edge is reported as a violation.
  DeviceSimulator sim(Options(DeviceType::kUsb, 1));
  WindowArgs w;
  w.resolution = 2;
  w.colour = 2;
  w.paper = 0x02;
  w.left = 0;
  w.top = 24;
  w.width = 100;
  w.height = 10;
  w.feed = 1;
  Exchange(sim, StatusCommand());
  Exchange(sim, StatusBlockCommand());
  Exchange(sim, WindowCommand(w));
  Exchange(sim, GeometryCommand());
  Exchange(sim, StartCommand(1000));
  Exchange(sim, InfoBlockCommand());
  Exchange(sim, StateCommand());
  Exchange(sim, ReadBlockCommand(1000));
  Exchange(sim, StopCommand());

  const std::vector<devicesim::TraceEntry> t = sim.Trace();
  // Must stop the test on a mismatch, because the loop below uses the trace index to read kOrder,
  // which has nine entries.
  ASSERT_EQ(t.size(), 9u);
  const devicesim::Command kOrder[] = {
      devicesim::Command::kStatus,    devicesim::Command::kStatusBlock, devicesim::Command::kSetWindow,
      devicesim::Command::kGeometry,  devicesim::Command::kStartScan,   devicesim::Command::kInfoBlock,
      devicesim::Command::kState,     devicesim::Command::kReadBlock,   devicesim::Command::kStop,
  };
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].command, kOrder[i]);
    // The enumerators carry the opcode as their value, so changing one changes what the simulator
    // is expected to recognise on the wire.
    EXPECT_EQ(t[i].opcode, static_cast<uint8_t>(kOrder[i]));
    EXPECT_EQ(t[i].occurrence, 1);
    EXPECT_EQ(t[i].bytes.size(), 64u);
    EXPECT_EQ(t[i].violation, "");
  }
  // 0x11 is 17, the window parameter expected of this device type. The sibling form carries 13
  // instead.
  EXPECT_EQ(t[2].parameter, 0x11);
  EXPECT_EQ(t[2].window.resolutionCode, 2);
  EXPECT_EQ(t[2].window.colourCode, 2);
  EXPECT_EQ(t[2].window.paperCode, 0x02);
  EXPECT_EQ(t[2].window.top, 24);
  EXPECT_EQ(t[2].window.width, 100);
  EXPECT_EQ(t[2].window.height, 10);
  EXPECT_EQ(t[2].window.feed, 1);
  // The window is 100 x 10 at 600 dpi in grey, so the page is 1000 bytes. The start has to
  // announce exactly that total, and the single read block fetches all of it.
  EXPECT_EQ(t[4].length, 1000u);
  EXPECT_EQ(t[4].startFlag, 1);
  EXPECT_EQ(t[7].length, 1000u);
  EXPECT_EQ(t[7].replyBytes, 1000u);
  EXPECT_EQ(t[0].replyBytes, 1u);
  EXPECT_EQ(t[1].replyBytes, 11u);
  EXPECT_TRUE(sim.Violations().empty());
  // The text format is pinned character for character, so a new or renamed field in a trace line
  // must be changed here too. The threshold of 5 was not set above; it is the default in
  // WindowArgs.
  EXPECT_EQ(devicesim::FormatTraceEntry(t[2]),
            "window#1 op=0x0c p=0x11 res=2 colour=2 threshold=5 paper=0x02 left=0 top=24 width=100 height=10 "
            "feed=1 reply=0");
  EXPECT_EQ(devicesim::FormatTraceEntry(t[7]), "readblock#1 op=0x0e p=0x04 length=1000 reply=1000");

  // The argument is an index into the trace: from 7, entries 7 and 8 of the nine remain. An index
  // equal to the size is allowed and gives an empty list.
  EXPECT_EQ(sim.TraceFrom(7).size(), 2u);
  EXPECT_TRUE(sim.TraceFrom(9).empty());
  sim.ClearTrace();
  EXPECT_TRUE(sim.Trace().empty());
}

struct ViolationCase {
  const char* name;
  DeviceType type;
  Bytes setup;  // sent first (may be empty)
  Bytes command;
  const char* expected;  // part of the violation text
};

// Takes the block by value, so the caller's bytes stay as they were. The index is not checked and
// must lie inside the block, at most 63 for a command.
Bytes WithByte(Bytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}

TEST(DeviceTrace, FlagsWhatTheHostGetsWrong) {
  WindowArgs feederLeft = SmallWindow();
  feederLeft.feed = 1;
  feederLeft.left = 10;
  // The right edge would be 5100 + 100 = 5200, beyond the glass width of 5112. The geometry would
  // be cut there, yet the window is still reported.
  WindowArgs past = SmallWindow();
  past.left = 5100;
  past.width = 100;
  WindowArgs badRes = SmallWindow();
  badRes.resolution = 3;
  WindowArgs badColour = SmallWindow();
  badColour.colour = 4;
  WindowArgs badThreshold = SmallWindow();
  badThreshold.colour = 0;
  badThreshold.threshold = 0;
  // Grey pages have their threshold code checked too: 3 is reported, while the default of 5 passes
  // in the page trace above.
  WindowArgs greyThreshold = SmallWindow();
  greyThreshold.threshold = 3;
  WindowArgs badPaper = SmallWindow();
  badPaper.paper = 1;
  WindowArgs empty = SmallWindow();
  empty.height = 0;
  WindowArgs badFeed = SmallWindow();
  badFeed.feed = 3;
  // Rows that test the start command send this first. With a window in place the page is known to
  // be 300 bytes, so a start of 300 is right and the one altered byte or total is what gets
  // reported.
  const Bytes smallWindow = WindowCommand(SmallWindow());  // 30 x 10 grey: 300 bytes

  const ViolationCase kCases[] = {
      // framing
      {"marker", DeviceType::kUsb, {}, WithByte(StatusCommand(), 0, 0x02), "not a command block"},
      {"opcode", DeviceType::kUsb, {}, Block(0x11, 0), "unknown opcode 17"},
      {"parameter", DeviceType::kUsb, {}, Block(0x09, 2), "parameter 2, expected 1"},
      {"sibling status block length", DeviceType::kSibling, {}, StatusBlockCommand(false),
       "parameter 11, expected 10"},
      {"window parameter", DeviceType::kUsb, {}, WindowCommand(SmallWindow(), true), "parameter 13, expected 17"},
      {"padding", DeviceType::kUsb, {}, WithByte(StatusCommand(), 63, 1), "byte 63 is 1"},
      {"padding of start", DeviceType::kUsb, smallWindow, WithByte(StartCommand(300), 11, 9), "byte 11 is 9"},
      // window
      {"resolution", DeviceType::kUsb, {}, WindowCommand(badRes), "unknown resolution code 3"},
      {"colour", DeviceType::kUsb, {}, WindowCommand(badColour), "unknown colour code 4"},
      {"threshold", DeviceType::kUsb, {}, WindowCommand(badThreshold), "threshold code 0"},
      {"grey threshold", DeviceType::kUsb, {}, WindowCommand(greyThreshold), "threshold code 3"},
      {"paper", DeviceType::kUsb, {}, WindowCommand(badPaper), "unknown paper code 1"},
      {"empty", DeviceType::kUsb, {}, WindowCommand(empty), "empty window"},
      {"past right", DeviceType::kUsb, {}, WindowCommand(past), "past the right edge"},
      {"feed code", DeviceType::kUsb, {}, WindowCommand(badFeed), "unknown feed code 3"},
      {"feeder left", DeviceType::kUsb, {}, WindowCommand(feederLeft), "left edge not 0"},
      {"feed byte to sibling", DeviceType::kSibling, {}, WithByte(WindowCommand(SmallWindow(), true), 18, 1),
       "feed byte sent to the sibling"},
      // page
      {"no window", DeviceType::kUsb, {}, GeometryCommand(), "no window was set"},
      {"total", DeviceType::kUsb, smallWindow, StartCommand(299), "page total 299, device page 300"},
      {"flag", DeviceType::kUsb, smallWindow, WithByte(StartCommand(300), 10, 0), "start flag 0"},
      {"read without page", DeviceType::kUsb, {}, ReadBlockCommand(30), "read block without a page"},
      {"info block of sibling", DeviceType::kSibling, {}, InfoBlockCommand(), "no info block"},
  };
  for (const ViolationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh simulator for each row keeps a window or violation of one row from reaching the
    // next. "No window was set" can only be reported while none has been sent.
    DeviceSimulator sim(Options(c.type));
    if (!c.setup.empty()) Exchange(sim, c.setup);
    Exchange(sim, c.command);
    const std::vector<devicesim::TraceEntry> t = sim.Trace();
    ASSERT_FALSE(t.empty());
    // The last entry is the command under test, as the setup comes before it. Only part of the
    // text is compared, so other wording around it may change freely.
    EXPECT_NE(t.back().violation.find(c.expected), std::string::npos) << t.back().violation;
    EXPECT_FALSE(sim.Violations().empty());
  }
}

TEST(DeviceTrace, FlagsBlocksThatAreNotWholeLinesOrRunPastThePage) {
  DeviceSimulator sim;
  Exchange(sim, WindowCommand(SmallWindow()));  // 30 x 10 grey
  Exchange(sim, StartCommand(300));
  // 45 bytes are one and a half lines of 30. The block is reported but still answered in full, and
  // the page moves on by 45 bytes.
  EXPECT_EQ(Answer(sim, ReadBlockCommand(45)).size(), 45u);
  EXPECT_NE(sim.Trace().back().violation.find("not whole lines of 30"), std::string::npos);
  // 255 bytes are left; a block of 270 gets them and 15 zero bytes.
  const Bytes tail = Answer(sim, ReadBlockCommand(270));
  // 270 is nine whole lines, so the line check has nothing to report and the overrun stands alone.
  // The full length is still sent, which keeps a host waiting for 270 bytes from hanging, and the
  // page counts as completed.
  ASSERT_EQ(tail.size(), 270u);
  EXPECT_NE(sim.Trace().back().violation.find("past the end of the page"), std::string::npos);
  for (size_t i = 255; i < 270; ++i) EXPECT_EQ(tail[i], 0) << i;
  EXPECT_EQ(sim.PagesCompleted(), 1);
}

TEST(DeviceTrace, RefusesToAnswerAbsurdBlockLengths) {
  DeviceSimulator sim;
  Exchange(sim, WindowCommand(SmallWindow()));
  Exchange(sim, StartCommand(300));
  // Unlike a block that is merely uneven or too long, a length of 0 or 0x7FFFFFFF gets no bytes at
  // all. Both are reported, and the page stays open because nothing was taken from it.
  EXPECT_TRUE(Exchange(sim, ReadBlockCommand(0)).empty());
  EXPECT_TRUE(Exchange(sim, ReadBlockCommand(0x7FFFFFFF)).empty());
  EXPECT_EQ(sim.Violations().size(), 2u);
  EXPECT_TRUE(sim.PageActive());
}

// ---------------------------------------------------------------------------------------
// Framing

TEST(DeviceFraming, BlocksSplitAnywhereOrJoinedGiveTheSameAnswers) {
  Bytes stream;
  for (const Bytes& b : {StatusCommand(), StatusBlockCommand(), WindowCommand(SmallWindow()), GeometryCommand()}) {
    stream.insert(stream.end(), b.begin(), b.end());
  }
  DeviceSimulator whole;
  const std::vector<Bytes> reference = Exchange(whole, stream);
  // Four blocks give three answers, since the window command has none.
  ASSERT_EQ(reference.size(), 3u);

  // The stream is 256 bytes. Steps of 1, 7 and 63 cut blocks into pieces; 65 and 100 carry the end
  // of one block together with the start of the next. With 100 the pieces are 100, 100 and 56
  // bytes, so the last is shorter than the step.
  for (size_t step : {1u, 7u, 63u, 65u, 100u}) {
    SCOPED_TRACE(step);
    DeviceSimulator sim;
    std::vector<Bytes> chunks;
    for (size_t at = 0; at < stream.size(); at += step) {
      const size_t n = std::min(step, stream.size() - at);
      sim.FromHost(stream.data() + at, n);
      while (sim.HasOutput()) chunks.push_back(sim.NextChunk());
    }
    EXPECT_EQ(chunks, reference);
    EXPECT_EQ(sim.Trace().size(), 4u);
  }
}

TEST(DeviceFraming, ResetLinkDropsHalfBlocksPendingAnswersAndThePage) {
  DeviceSimulator sim(Options(DeviceType::kUsb, 2));
  WindowArgs w = SmallWindow();
  w.feed = 1;
  Exchange(sim, WindowCommand(w));
  Exchange(sim, StartCommand(300));
  EXPECT_TRUE(sim.PageActive());
  const Bytes status = StatusCommand();
  sim.FromHost(status.data(), status.size());  // answered, not collected
  // If these 20 bytes outlived the reset, the next command would be joined to them and all later
  // blocks would be read 20 bytes out of step.
  sim.FromHost(status.data(), 20);             // a third of a block
  EXPECT_TRUE(sim.HasOutput());

  sim.ResetLink();
  EXPECT_FALSE(sim.HasOutput());
  EXPECT_FALSE(sim.PageActive());
  // Two sheets were loaded and the start drew one, so one remains. The reset does not put the
  // interrupted sheet back.
  EXPECT_EQ(sim.SheetsInFeeder(), 1) << "the interrupted sheet is ejected";
  // The next block starts clean.
  EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{0});
}

}  // namespace
