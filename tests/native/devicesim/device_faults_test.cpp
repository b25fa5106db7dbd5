// Scripted faults: what each does to the answer of each command it fits, which
// occurrences it hits, and which scripts are refused.
#include <gtest/gtest.h>

#include "testbed/devicesim/device_simulator.h"
#include "tests/native/devicesim/host_commands.h"

namespace {

using devicesim::Command;
using devicesim::DeviceSimulator;
using devicesim::DeviceType;
using devicesim::Fault;
using devicesim::FaultRule;
using devicesim::SimulatorOptions;
using namespace devicesim_test;

// Scripts faults into a simulated device and checks what the host then receives. A rule names a
// command and a fault, with two values whose meaning depends on the fault, and Script either
// accepts it or returns false. The simulator counts occurrences per command, applies a matching
// rule when it answers, and notes the fault in the trace. Rules have to be scripted before the
// command they are to hit. Most faults touch single answers, but a disconnect lasts until
// ResetLink and a scripted geometry until the next window.
FaultRule Rule(Command command, Fault fault, uint32_t value = 0, uint32_t value2 = 0) {
  FaultRule r;
  r.command = command;
  r.fault = fault;
  r.value = value;
  r.value2 = value2;
  return r;
}

// Grey at 150 dpi, one byte a pixel, so a line is 100 bytes. The page totals, block lengths and
// line numbers in the tests below are worked out from this.
WindowArgs GreyWindow() {
  WindowArgs w;
  w.resolution = 0;
  w.colour = 2;
  w.width = 400;  // 100 pixels
  w.height = 40;  // 10 lines: 1000 bytes
  return w;
}

struct FaultCase {
  const char* name;
  DeviceType type;
  FaultRule rule;
  Bytes command;
  // An empty list means silence. Two entries mean one answer that arrives in two writes, as for
  // the split geometry: 3 bytes, then the other 5.
  std::vector<Bytes> chunks;  // the device writes, in order
};

// Some rows leave the answer unchanged on purpose: a patch at byte 4 of a one-byte status, or a
// split after byte 8 of an 8-byte geometry. The cover shows in a different place by type, as 0x20
// in byte 10 of the long block and as 0x40 in byte 4 of the sibling's.
TEST(DeviceFaults, EachFaultShapesTheAnswer) {
  const Bytes geometry100x10 = {100, 0, 10, 0, 0, 0, 0, 0};
  const FaultCase kCases[] = {
      // status values
      {"status busy", DeviceType::kUsb, Rule(Command::kStatus, Fault::kBusy), StatusCommand(), {{3}}},
      {"status jam", DeviceType::kUsb, Rule(Command::kStatus, Fault::kJam), StatusCommand(), {{1}}},
      {"status machine", DeviceType::kUsb, Rule(Command::kStatus, Fault::kMachineError), StatusCommand(), {{2}}},
      {"status value", DeviceType::kUsb, Rule(Command::kStatus, Fault::kStatusValue, 7), StatusCommand(), {{7}}},
      {"state cancelled", DeviceType::kUsb, Rule(Command::kState, Fault::kCancelled), StateCommand(), {{3}}},
      {"state value", DeviceType::kUsb, Rule(Command::kState, Fault::kStatusValue, 5), StateCommand(), {{5}}},
      // status and info block bits
      {"cover 240", DeviceType::kUsb, Rule(Command::kStatusBlock, Fault::kCoverOpen), StatusBlockCommand(),
       {{0, 0, 0, 0, 0x44, 0, 0, 0, 0, 0, 0x20}}},
      {"cover 242", DeviceType::kSibling, Rule(Command::kStatusBlock, Fault::kCoverOpen), StatusBlockCommand(true),
       {{0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0}}},
      {"jam bit", DeviceType::kUsb, Rule(Command::kStatusBlock, Fault::kJam), StatusBlockCommand(),
       {{0, 0x02, 0, 0, 0x44, 0, 0, 0, 0, 0, 0}}},
      {"info cover", DeviceType::kNetwork, Rule(Command::kInfoBlock, Fault::kCoverOpen), InfoBlockCommand(),
       {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20}}},
      {"patch", DeviceType::kUsb, Rule(Command::kStatusBlock, Fault::kPatchByte, 10, 0x03), StatusBlockCommand(),
       {{0, 0, 0, 0, 0x44, 0, 0, 0, 0, 0, 0x03}}},
      {"patch past the end", DeviceType::kUsb, Rule(Command::kStatus, Fault::kPatchByte, 4, 9), StatusCommand(),
       {{0}}},
      // delivery
      {"short", DeviceType::kUsb, Rule(Command::kStatusBlock, Fault::kShortReply, 4), StatusBlockCommand(),
       {{0, 0, 0, 0}}},
      {"short to nothing", DeviceType::kUsb, Rule(Command::kStatus, Fault::kShortReply, 0), StatusCommand(), {}},
      {"silence", DeviceType::kUsb, Rule(Command::kGeometry, Fault::kSilence), GeometryCommand(), {}},
      {"garbage", DeviceType::kUsb, Rule(Command::kStatus, Fault::kGarbage), StatusCommand(), {{0xA5}}},
      {"split", DeviceType::kUsb, Rule(Command::kGeometry, Fault::kSplitReply, 3), GeometryCommand(),
       {{100, 0, 10}, {0, 0, 0, 0, 0}}},
      {"split at the end is whole", DeviceType::kUsb, Rule(Command::kGeometry, Fault::kSplitReply, 8),
       GeometryCommand(), {geometry100x10}},
      {"extra", DeviceType::kUsb, Rule(Command::kStatus, Fault::kExtraBytes, 2), StatusCommand(), {{0, 0xEE, 0xEE}}},
      {"extra without answer", DeviceType::kUsb, Rule(Command::kStop, Fault::kExtraBytes, 1), StopCommand(),
       {{0xEE}}},
      {"geometry", DeviceType::kUsb, Rule(Command::kGeometry, Fault::kGeometry, 0x1234, 0), GeometryCommand(),
       {{0x34, 0x12, 0, 0, 0, 0, 0, 0}}},
      {"late", DeviceType::kUsb, Rule(Command::kStatus, Fault::kLate, 400), StatusCommand(), {{0}}},
      {"late block", DeviceType::kUsb, Rule(Command::kStatusBlock, Fault::kLate, 50), StatusBlockCommand(),
       {{0, 0, 0, 0, 0x44, 0, 0, 0, 0, 0, 0}}},
  };
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SimulatorOptions o;
    o.type = c.type;
    DeviceSimulator sim(o);
    // The window gives the device a geometry to report, which the geometry rows need. The sibling
    // takes its own form of the command.
    Exchange(sim, WindowCommand(GreyWindow(), c.type == DeviceType::kSibling));
    ASSERT_TRUE(sim.Script(c.rule));
    std::vector<Bytes> chunks;
    // The chunks are collected by hand because Exchange returns only their bytes, and the delay
    // and continuation marks are checked too.
    sim.FromHost(c.command.data(), c.command.size());
    std::vector<bool> continuation;
    std::vector<int> delays;
    while (sim.HasOutput()) {
      // Both marks describe the chunk at the front of the queue, so they must be read before
      // NextChunk removes it.
      continuation.push_back(sim.NextChunkIsContinuation());
      delays.push_back(sim.NextChunkDelayMs());
      chunks.push_back(sim.NextChunk());
    }
    EXPECT_EQ(chunks, c.chunks);
    // The first chunk starts the answer and any later one continues it, which lets a reader tell a
    // split answer from two answers.
    for (size_t i = 0; i < continuation.size(); ++i) EXPECT_EQ(continuation[i], i > 0) << i;
    // Only a late answer waits, and it waits as a whole.
    const int delay = c.rule.fault == Fault::kLate ? static_cast<int>(c.rule.value) : 0;
    for (size_t i = 0; i < delays.size(); ++i) EXPECT_EQ(delays[i], i == 0 ? delay : 0) << i;
    // The trace names the fault even when the bytes came out unchanged, so a test can tell that
    // its rule was reached.
    EXPECT_EQ(sim.Trace().back().fault, c.rule.fault);
    EXPECT_FALSE(sim.Disconnected());
    // The fault hit one occurrence; the next answer is the device's own again.
    if (c.rule.fault != Fault::kGeometry) {
      const std::vector<Bytes> again = Exchange(sim, c.command);
      EXPECT_EQ(sim.Trace().back().fault, Fault::kNone);
      if (c.command == GeometryCommand()) {
        EXPECT_EQ(again, std::vector<Bytes>{geometry100x10});
      }
    }
  }
}

TEST(DeviceFaults, OccurrencesAndCountsSelectTheAnswersHit) {
  // Occurrences count from 1 and times is how many answers in a row are hit, with 0 for no end.
  // Occurrence 2 with times 2 hits the second and third query, giving 0, 3, 3, 0, 0, 0.
  struct Case {
    const char* name;
    int occurrence;
    int times;
    Bytes answers;  // of six status queries
  };
  const Case kCases[] = {
      {"first", 1, 1, {3, 0, 0, 0, 0, 0}},
      {"third", 3, 1, {0, 0, 3, 0, 0, 0}},
      {"second for two", 2, 2, {0, 3, 3, 0, 0, 0}},
      {"from the fourth on", 4, 0, {0, 0, 0, 3, 3, 3}},
      {"always", 1, 0, {3, 3, 3, 3, 3, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DeviceSimulator sim;
    FaultRule r = Rule(Command::kStatus, Fault::kBusy);
    r.occurrence = c.occurrence;
    r.times = c.times;
    ASSERT_TRUE(sim.Script(r));
    Bytes answers;
    for (int i = 0; i < 6; ++i) {
      // If the count ran over all commands, the first status query would already be number two and
      // the rows would come out shifted.
      Exchange(sim, StatusBlockCommand());  // other commands do not count
      const Bytes a = Answer(sim, StatusCommand());
      ASSERT_EQ(a.size(), 1u);
      answers.push_back(a[0]);
    }
    EXPECT_EQ(answers, c.answers);
  }
}

// Both rules fit the first two queries, and the one scripted earlier answers them with 3. Once its
// two uses are spent it no longer matches, so the third query falls through to the endless jam
// rule and gets 1.
TEST(DeviceFaults, TheFirstMatchingRuleWins) {
  DeviceSimulator sim;
  FaultRule busy = Rule(Command::kStatus, Fault::kBusy);
  busy.times = 2;
  ASSERT_TRUE(sim.Script(busy));
  FaultRule jam = Rule(Command::kStatus, Fault::kJam);
  jam.times = 0;
  ASSERT_TRUE(sim.Script(jam));
  EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{3});
  EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{3});
  EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{1});
}

// A fault must have something to act on. Stop and window send no answer, so there is nothing to
// garble or withhold, though stop does accept extra bytes and a disconnect. Cancelled is a value
// of the state answer and has no place in the status block.
TEST(DeviceFaults, RefusesFaultsThatDoNotFitTheCommand) {
  const FaultRule kRefused[] = {
      Rule(Command::kGeometry, Fault::kCoverOpen),
      Rule(Command::kReadBlock, Fault::kBusy),
      Rule(Command::kStatusBlock, Fault::kCancelled),
      Rule(Command::kStop, Fault::kGarbage),
      Rule(Command::kSetWindow, Fault::kSilence),
      Rule(Command::kStatus, Fault::kNone),
      Rule(Command::kStatus, Fault::kGeometry),
      Rule(Command::kUnknown, Fault::kDisconnect),
  };
  for (const FaultRule& r : kRefused) {
    SCOPED_TRACE(std::string(devicesim::CommandName(r.command)) + "=" + devicesim::FaultName(r.fault));
    DeviceSimulator sim;
    EXPECT_FALSE(sim.Script(r));
    EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{0}) << "nothing was scripted";
  }
  DeviceSimulator sim;
  // Zero is refused as an occurrence but allowed for times, where it means without end; a negative
  // times is refused.
  FaultRule zero = Rule(Command::kStatus, Fault::kBusy);
  zero.occurrence = 0;
  EXPECT_FALSE(sim.Script(zero));
  FaultRule negative = Rule(Command::kStatus, Fault::kBusy);
  negative.times = -1;
  EXPECT_FALSE(sim.Script(negative));
}

TEST(DeviceFaults, DisconnectMidPageSendsPartOfTheBlockThenDropsTheLink) {
  DeviceSimulator sim;
  // The value is how many bytes of the block still go out before the link drops, here 150 of the
  // 200 asked for.
  FaultRule r = Rule(Command::kReadBlock, Fault::kDisconnect, 150);
  r.occurrence = 2;
  ASSERT_TRUE(sim.Script(r));
  Exchange(sim, WindowCommand(GreyWindow()));
  Exchange(sim, StartCommand(1000));
  EXPECT_EQ(Answer(sim, ReadBlockCommand(500)).size(), 500u);
  const std::vector<Bytes> chunks = Exchange(sim, ReadBlockCommand(200));
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].size(), 150u);
  EXPECT_EQ(Bytes(chunks[0].begin(), chunks[0].begin() + 100),
            DeviceSimulator::ExpectedDeviceLine(ToWindow(GreyWindow()), 0, 5));
  EXPECT_TRUE(sim.Disconnected());
  // The page moves on by the 200 bytes requested, not the 150 delivered: 1000 - 500 - 200 leaves
  // 300 bytes.
  EXPECT_TRUE(sim.PageActive()) << "three lines of the page are still to come";
  // A dead link takes nothing more.
  EXPECT_TRUE(Exchange(sim, StatusCommand()).empty());
  // Window, start and two read blocks. The status sent after the drop is not even recorded.
  EXPECT_EQ(sim.Trace().size(), 4u);

  sim.ResetLink();
  EXPECT_FALSE(sim.Disconnected());
  EXPECT_FALSE(sim.PageActive()) << "the page went with the link";
  EXPECT_EQ(Answer(sim, StatusCommand()), Bytes{0});
}

TEST(DeviceFaults, DisconnectBeforeAnyAnswerWaitsForPendingOutput) {
  DeviceSimulator sim;
  ASSERT_TRUE(sim.Script(Rule(Command::kStop, Fault::kDisconnect, 0)));
  const Bytes status = StatusCommand();
  const Bytes stop = StopCommand();
  sim.FromHost(status.data(), status.size());
  // The stop is handled while the status answer is still queued. The link drops once that chunk is
  // collected, so a host does not lose an answer given before the fault.
  sim.FromHost(stop.data(), stop.size());
  EXPECT_FALSE(sim.Disconnected()) << "the status answer still goes out";
  EXPECT_EQ(sim.NextChunk(), Bytes{0});
  EXPECT_TRUE(sim.Disconnected());
  EXPECT_FALSE(sim.HasOutput());

  // With nothing queued there is no chunk to wait for, and the link is down as soon as the stop
  // has been handled.
  DeviceSimulator idle;
  ASSERT_TRUE(idle.Script(Rule(Command::kStop, Fault::kDisconnect, 0)));
  Exchange(idle, StopCommand());
  EXPECT_TRUE(idle.Disconnected());
}

TEST(DeviceFaults, GarbageDataDiffersFromThePageInEveryByte) {
  DeviceSimulator clean, dirty;
  ASSERT_TRUE(dirty.Script(Rule(Command::kReadBlock, Fault::kGarbage)));
  Bytes pages[2];
  DeviceSimulator* sims[2] = {&clean, &dirty};
  for (int i = 0; i < 2; ++i) {
    Exchange(*sims[i], WindowCommand(GreyWindow()));
    Exchange(*sims[i], StartCommand(1000));
    pages[i] = Answer(*sims[i], ReadBlockCommand(1000));
    // Guards the comparison below, which indexes both pages up to 999. The two simulators get the
    // same commands, so the scripted fault is the only source of a difference.
    ASSERT_EQ(pages[i].size(), 1000u);
  }
  for (size_t i = 0; i < 1000; ++i) ASSERT_NE(pages[0][i], pages[1][i]) << i;
}

TEST(DeviceFaults, ScriptedGeometryIsTheGeometryOfTheNextPage) {
  // A line of 30000 colour pixels is 90000 bytes: more than a block can hold.
  DeviceSimulator sim;
  // The values are pixels and lines. The rule is scripted before the window and is still there
  // when the geometry is asked for, since a window command does not use it up.
  ASSERT_TRUE(sim.Script(Rule(Command::kGeometry, Fault::kGeometry, 30000, 2)));
  WindowArgs w = GreyWindow();
  w.colour = 3;
  Exchange(sim, WindowCommand(w));
  const Bytes g = Answer(sim, GeometryCommand());
  // 30000 is 0x7530, sent low byte first as 30 75.
  EXPECT_EQ(g, (Bytes{0x30, 0x75, 2, 0, 0, 0, 0, 0}));
  // Two lines of 90000 bytes. The start is checked against the scripted size and not the window's,
  // so a host that believes the answer is not reported for a wrong total.
  Exchange(sim, StartCommand(180000));
  EXPECT_TRUE(sim.Violations().empty()) << "the device scans what it reported";
  EXPECT_EQ(Answer(sim, ReadBlockCommand(90000)).size(), 90000u);

  // A new window brings the device's own geometry back.
  Exchange(sim, WindowCommand(GreyWindow()));
  EXPECT_EQ(Answer(sim, GeometryCommand()), (Bytes{100, 0, 10, 0, 0, 0, 0, 0}));
}

}  // namespace
