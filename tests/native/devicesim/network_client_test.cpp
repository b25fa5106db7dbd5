// The TCP connection exchange: greeting, hello and acceptance, commands, goodbye, the
// refusal of a second client, and faults in the exchange.
#include <gtest/gtest.h>

#include <memory>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/network_client.h"
#include "tests/native/devicesim/host_commands.h"

namespace {

using devicesim::Command;
using devicesim::DeviceSimulator;
using devicesim::DeviceType;
using devicesim::Fault;
using devicesim::FaultRule;
using devicesim::NetworkClient;
using devicesim::SimulatorOptions;
using namespace devicesim_test;

// The third byte carries the verdict: 0 offers the device, while the 1 in kBusyGreeting turns the
// client away. kAcceptance has the same shape, and there a third byte of 1 refuses the hello.
const Bytes kGreeting = {0x04, 0x00, 0x00};
const Bytes kBusyGreeting = {0x04, 0x00, 0x01};
// The fourth byte is the model code: 'y' is 0x79, the value the trace prints as model=0x79. A
// hello is five bytes long, where the other messages have three.
const Bytes kHello = {0x04, 0x01, 0x00, 'y', 0x20};
const Bytes kAcceptance = {0x04, 0x02, 0x00};
const Bytes kGoodbye = {0x04, 0x03, 0x00};

SimulatorOptions Network() {
  SimulatorOptions o;
  o.type = DeviceType::kNetwork;
  return o;
}

// Keeps the chunk borders instead of joining the bytes, so a test can tell an answer that was
// split from one that came whole. No output gives an empty vector.
std::vector<Bytes> Drain(NetworkClient& client) {
  std::vector<Bytes> chunks;
  while (client.HasOutput()) chunks.push_back(client.NextChunk());
  return chunks;
}

// Hands over all bytes in one call, then drains. The result also holds whatever was queued
// earlier, so a test that compares it must drain the greeting first.
std::vector<Bytes> Send(NetworkClient& client, const Bytes& bytes) {
  client.FromHost(bytes.data(), bytes.size());
  return Drain(client);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(NetworkExchange, GreetingHelloCommandsGoodbye) {
  DeviceSimulator sim(Network());
  NetworkClient client(sim);
  EXPECT_FALSE(client.Refused());
  EXPECT_EQ(Drain(client), std::vector<Bytes>{kGreeting});
  EXPECT_FALSE(client.Accepted());
  EXPECT_EQ(Send(client, kHello), std::vector<Bytes>{kAcceptance});
  EXPECT_TRUE(client.Accepted());
  EXPECT_EQ(Send(client, StatusCommand()), std::vector<Bytes>{{0}});
  EXPECT_EQ(Send(client, StatusBlockCommand()).at(0).size(), 11u);
  EXPECT_FALSE(client.ShouldClose());
  EXPECT_TRUE(Send(client, kGoodbye).empty());
  EXPECT_TRUE(client.ShouldClose());

  const std::vector<devicesim::TraceEntry> t = sim.Trace();
  // Four entries for the four things the client sent. The greeting is the device's own message and
  // gets no entry.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].command, Command::kHello);
  EXPECT_EQ(t[0].modelCode, 'y');
  EXPECT_EQ(t[0].bytes, kHello);
  EXPECT_EQ(t[0].replyBytes, 3u);
  EXPECT_EQ(t[1].command, Command::kStatus);
  EXPECT_EQ(t[2].command, Command::kStatusBlock);
  EXPECT_EQ(t[3].command, Command::kGoodbye);
  EXPECT_TRUE(sim.Violations().empty());
  EXPECT_EQ(devicesim::FormatTraceEntry(t[0]), "hello#1 model=0x79 reply=3");
}

TEST(NetworkExchange, MessagesAndBlocksMayBeSplitOrJoined) {
  const Bytes stream = Join({kHello, StatusCommand(), StatusBlockCommand(), kGoodbye});
  // The steps move the cuts: 1 delivers single bytes, 4 cuts the five-byte hello before its last
  // byte, 5 ends exactly with it, and 64 brings the hello together with bytes of what follows.
  for (size_t step : {1u, 2u, 4u, 5u, 64u, 200u}) {
    SCOPED_TRACE(step);
    DeviceSimulator sim(Network());
    NetworkClient client(sim);
    std::vector<Bytes> chunks = Drain(client);
    for (size_t at = 0; at < stream.size(); at += step) {
      client.FromHost(stream.data() + at, std::min(step, stream.size() - at));
      for (Bytes& c : Drain(client)) chunks.push_back(std::move(c));
    }
    // However the stream was cut, the count stays the same: greeting, acceptance, one status byte
    // and the status block. The goodbye adds no chunk.
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0], kGreeting);
    EXPECT_EQ(chunks[1], kAcceptance);
    EXPECT_EQ(chunks[2], Bytes{0});
    EXPECT_EQ(chunks[3].size(), 11u);
    EXPECT_TRUE(client.ShouldClose());
    EXPECT_EQ(sim.Trace().size(), 4u);
    EXPECT_TRUE(sim.Violations().empty());
  }
}

TEST(NetworkExchange, ASecondClientIsRefusedWhileTheFirstHoldsTheDevice) {
  DeviceSimulator sim(Network());
  // Held by pointer so that the test can end this client at a chosen moment, with reset() below,
  // while the simulator lives on.
  auto first = std::make_unique<NetworkClient>(sim);
  Drain(*first);
  Send(*first, kHello);
  {
    // The inner scope destroys the refused client before NetworkClientAttached is checked, which
    // shows that its going does not release the first client's hold.
    NetworkClient second(sim);
    EXPECT_TRUE(second.Refused());
    EXPECT_EQ(Drain(second), std::vector<Bytes>{kBusyGreeting});
    EXPECT_TRUE(second.ShouldClose());
    // What it sends does not reach the device.
    EXPECT_TRUE(Send(second, Join({kHello, StatusCommand()})).empty());
  }
  EXPECT_TRUE(sim.NetworkClientAttached());
  EXPECT_EQ(Send(*first, StatusCommand()), std::vector<Bytes>{{0}});

  first.reset();
  EXPECT_FALSE(sim.NetworkClientAttached());
  NetworkClient third(sim);
  EXPECT_FALSE(third.Refused());
  EXPECT_EQ(Drain(third), std::vector<Bytes>{kGreeting});
}

TEST(NetworkExchange, AClientThatGoesEndsItsPage) {
  SimulatorOptions o = Network();
  o.feederSheets = 1;
  DeviceSimulator sim(o);
  {
    NetworkClient client(sim);
    Send(client, kHello);
    // At resolution 0 four units make a pixel, so 40 by 40 is 10 pixels by 10 lines. With one byte
    // per grey pixel that is the 100 bytes given to StartCommand.
    WindowArgs w;
    w.resolution = 0;
    w.colour = 2;
    w.width = 40;
    w.height = 40;
    w.feed = 1;
    Send(client, WindowCommand(w));
    Send(client, StartCommand(100));
    // No data is read, so the page is still under way when the scope ends and the client is
    // destroyed. Afterwards the page is over and its sheet stays used up: the feeder goes from 1
    // to 0.
    EXPECT_TRUE(sim.PageActive());
  }
  EXPECT_FALSE(sim.PageActive());
  EXPECT_EQ(sim.SheetsInFeeder(), 0);
}

struct ExchangeFaultCase {
  const char* name;
  FaultRule rule;
  std::vector<Bytes> greeting;    // chunks before the hello
  std::vector<Bytes> acceptance;  // chunks after the hello
  bool closes;                    // the device closes the link by itself
};

// What value means depends on the fault: the status byte to send, the place of the split, or the
// number of bytes that go out before a short reply or a disconnect stops.
FaultRule Rule(Command command, Fault fault, uint32_t value = 0) {
  FaultRule r;
  r.command = command;
  r.fault = fault;
  r.value = value;
  return r;
}

TEST(NetworkExchange, FaultsInTheExchange) {
  // Garbage keeps the length and flips each byte with 0xA5: the greeting 04 00 00 becomes A1 A5
  // A5, and the acceptance 04 02 00 becomes A1 A7 A5. Apart from the disconnect, a spoilt greeting
  // does not keep a later hello from being accepted.
  const ExchangeFaultCase kCases[] = {
      {"greeting busy", Rule(Command::kGreeting, Fault::kBusy), {kBusyGreeting}, {kAcceptance}, false},
      {"greeting value", Rule(Command::kGreeting, Fault::kStatusValue, 9), {{0x04, 0x00, 0x09}}, {kAcceptance}, false},
      {"greeting garbage", Rule(Command::kGreeting, Fault::kGarbage), {{0xA1, 0xA5, 0xA5}}, {kAcceptance}, false},
      {"greeting split", Rule(Command::kGreeting, Fault::kSplitReply, 1), {{0x04}, {0x00, 0x00}}, {kAcceptance},
       false},
      {"greeting short", Rule(Command::kGreeting, Fault::kShortReply, 2), {{0x04, 0x00}}, {kAcceptance}, false},
      {"greeting silence", Rule(Command::kGreeting, Fault::kSilence), {}, {kAcceptance}, false},
      {"greeting disconnect", Rule(Command::kGreeting, Fault::kDisconnect, 0), {}, {}, true},
      {"acceptance garbage", Rule(Command::kHello, Fault::kGarbage), {kGreeting}, {{0xA1, 0xA7, 0xA5}}, false},
      {"acceptance refused", Rule(Command::kHello, Fault::kStatusValue, 1), {kGreeting}, {{0x04, 0x02, 0x01}},
       false},
      {"acceptance split", Rule(Command::kHello, Fault::kSplitReply, 2), {kGreeting}, {{0x04, 0x02}, {0x00}},
       false},
      {"acceptance silence", Rule(Command::kHello, Fault::kSilence), {kGreeting}, {}, false},
      {"acceptance disconnect", Rule(Command::kHello, Fault::kDisconnect, 1), {kGreeting}, {{0x04}}, true},
  };
  for (const ExchangeFaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DeviceSimulator sim(Network());
    // The rule must be in place before the client exists, since the greeting waits for no input
    // and is drained right after construction.
    ASSERT_TRUE(sim.Script(c.rule));
    NetworkClient client(sim);
    EXPECT_EQ(Drain(client), c.greeting);
    EXPECT_EQ(Send(client, kHello), c.acceptance);
    EXPECT_EQ(client.ShouldClose(), c.closes);
  }
}

TEST(NetworkExchange, ABrokenHelloIsRefusedAndClosed) {
  struct Case {
    const char* name;
    Bytes hello;
    bool accepted;
    const char* violation;
  };
  // An unknown model is accepted and yet traced as a violation, so acceptance and violation are
  // separate columns. The codes 'z' and '{' are 0x7A and 0x7B, the two that follow 'y'.
  const Case kCases[] = {
      {"command instead of hello", {0x03, 0x09, 0x01, 0x00, 0x00}, false, "not a hello"},
      {"wrong message code", {0x04, 0x03, 0x00, 'y', 0x20}, false, "not a hello"},
      {"unknown model", {0x04, 0x01, 0x00, 0x00, 0x00}, true, "unknown model"},
      {"second model", {0x04, 0x01, 0x00, 'z', 0x20}, true, ""},
      {"third model", {0x04, 0x01, 0x00, '{', 0x20}, true, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DeviceSimulator sim(Network());
    NetworkClient client(sim);
    Drain(client);
    const std::vector<Bytes> answer = Send(client, c.hello);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0], c.accepted ? kAcceptance : Bytes({0x04, 0x02, 0x01}));
    EXPECT_EQ(client.Accepted(), c.accepted);
    EXPECT_EQ(client.ShouldClose(), !c.accepted);
    ASSERT_EQ(sim.Trace().size(), 1u);
    EXPECT_NE(sim.Trace()[0].violation.find(c.violation), std::string::npos);
    // Searching for an empty text succeeds in any string, so the check above cannot prove that a
    // violation is absent. This one ties an empty violation to an empty expectation.
    EXPECT_EQ(sim.Trace()[0].violation.empty(), c.violation[0] == '\0');
  }
}

TEST(NetworkExchange, ConnectionMessagesOutOfPlaceAreTraced) {
  DeviceSimulator sim(Network());
  NetworkClient client(sim);
  Send(client, kHello);
  // A second hello gets no answer and does not end the session; the trace is the one place where
  // it shows.
  EXPECT_TRUE(Send(client, kHello).empty());
  EXPECT_NE(sim.Trace().back().violation.find("hello after the exchange"), std::string::npos);
  EXPECT_TRUE(Send(client, {0x04, 0x07, 0x00}).empty());
  EXPECT_NE(sim.Trace().back().violation.find("unknown connection message"), std::string::npos);
  EXPECT_FALSE(client.ShouldClose());
  // The answered status query shows that both stray messages were consumed to their last byte, so
  // the next command is read from its true start.
  EXPECT_EQ(Send(client, StatusCommand()), std::vector<Bytes>{{0}});
}

TEST(NetworkExchange, AScriptedDisconnectClosesAfterThePartialAnswer) {
  DeviceSimulator sim(Network());
  ASSERT_TRUE(sim.Script(Rule(Command::kStatusBlock, Fault::kDisconnect, 5)));
  NetworkClient client(sim);
  Send(client, kHello);
  // Calls FromHost directly because Send would drain at once and hide the state in between. The
  // fault lets 5 of the 11 reply bytes out, and ShouldClose must hold back until they are taken,
  // or the partial answer would be lost.
  client.FromHost(StatusBlockCommand().data(), 64);
  EXPECT_FALSE(client.ShouldClose()) << "five bytes are still to go";
  EXPECT_EQ(client.NextChunk().size(), 5u);
  EXPECT_TRUE(client.ShouldClose());
}

}  // namespace
