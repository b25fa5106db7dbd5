/*
 * Runs RunSnmpSearch against a scripted socket and clock, so timeouts of seconds are checked to
 * the millisecond without waiting. The search sends one request, then repeats a pause, a wait and
 * a receive until silence, the overall bound or a failure ends it. FakeSearchIo moves its clock
 * only in Pause and WaitReadable, and hands out its arrivals in list order. Tests then compare the
 * end reason, counters, records and elapsed time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/snmp/snmp_search.h"
#include "tests/native/snmp/snmp_test_bytes.h"

namespace {

using snmp_test::Bytes;
using snmp_test::Cat;
using snmp_test::Message;
using snmp_test::Text;
using snmp_test::VarBind;
using tanzelot::SnmpDeviceRecord;
using tanzelot::SnmpSearchEnd;
using tanzelot::SnmpSearchIo;
using tanzelot::SnmpSearchOutcome;

// Dotted text of the identifier in ModelResponse, and the filter that Search uses by default.
constexpr char kModelOid[] = "1.3.6.1.4.1.54321.2.7310";

// A socket and a clock in virtual time: datagrams arrive at set times after the send.
class FakeSearchIo : public SnmpSearchIo {
 public:
  // One scripted event, listed in order of atMs. An entry with a failure flag stands for an error
  // at that point of the sequence and needs no bytes or sender.
  struct Arrival {
    uint32_t atMs;  // after the send
    Bytes bytes;
    tanzelot::Ipv4Bytes sender;
    bool receiveFails = false;
    bool waitFails = false;
  };

  // clockStart lets a test begin near the top of the 32-bit range, so that the clock wraps during
  // the search.
  explicit FakeSearchIo(std::vector<Arrival> arrivals, uint32_t clockStart = 1000)
      : arrivals_(std::move(arrivals)), now_(clockStart), start_(clockStart) {}

  bool Send(tanzelot::ByteSpan datagram) override {
    // Copies the bytes, since the span only points at the caller's buffer. The attempt is recorded
    // even when the send is set to fail.
    sent.emplace_back(datagram.data, datagram.data + datagram.size);
    return !sendFails;
  }
  Wait WaitReadable(uint32_t timeoutMs) override {
    waits.push_back(timeoutMs);
    // A scripted wait failure strikes as soon as its entry is next, whatever its atMs says.
    if (next_ < arrivals_.size() && arrivals_[next_].waitFails) return Wait::kFailed;
    // An arrival exactly at the end of the wait still counts: with 200 ms elapsed and a timeout of
    // 1000, one at 1200 is readable, while one at 1201 gives a timeout with the clock at 1200.
    if (next_ < arrivals_.size() && arrivals_[next_].atMs <= Elapsed() + timeoutMs) {
      // max keeps the clock from running backwards when the datagram came in during an earlier
      // pause; it is then readable at once and costs no time.
      now_ = start_ + std::max(Elapsed(), arrivals_[next_].atMs);
      return Wait::kReadable;
    }
    now_ += timeoutMs;
    return Wait::kTimeout;
  }
  Receive ReceiveDatagram(uint8_t* buffer, size_t capacity, size_t* size, tanzelot::Ipv4Bytes* sender) override {
    // The entry is consumed before its outcome is decided, so a failed or oversized datagram is
    // gone and the next wait sees the one behind it. at() throws if the search receives with
    // nothing left.
    const Arrival& a = arrivals_.at(next_++);
    if (a.receiveFails) return Receive::kFailed;
    // Windows Sockets: a datagram longer than the buffer fails with WSAEMSGSIZE.
    if (a.bytes.size() > capacity) return Receive::kTooLarge;
    std::copy(a.bytes.begin(), a.bytes.end(), buffer);
    *size = a.bytes.size();
    *sender = a.sender;
    return Receive::kDatagram;
  }
  void Pause(uint32_t ms) override { now_ += ms; }
  uint32_t NowMs() override { return now_; }

  // Unsigned subtraction stays right across a wrap: from 0xFFFFF000 to 0x00000010 it gives 0x1010,
  // or 4112 ms.
  uint32_t Elapsed() const { return now_ - start_; }

  bool sendFails = false;
  std::vector<Bytes> sent;
  // Timeouts the search asked for, in order; empty means that it never got as far as waiting.
  std::vector<uint32_t> waits;

 private:
  std::vector<Arrival> arrivals_;
  // Index of the first arrival not yet received.
  size_t next_ = 0;
  uint32_t now_;
  uint32_t start_;
};

Bytes Response(const std::string& description, const Bytes& objectId, const Bytes& mac = {0x00, 0x80, 0x92, 1, 2, 3}) {
  return Message(0xA2, Cat({VarBind(snmp_test::kSysDescrName, 0x04, Text(description)),
                            VarBind(snmp_test::kSysObjectIdName, 0x06, objectId),
                            VarBind(snmp_test::kIfPhysAddressName, 0x04, mac)}));
}

Bytes ModelResponse() { return Response("scanner", snmp_test::kModelObjectId); }

// A well-formed model response of exactly `size` bytes, its description padded.
Bytes ModelResponseOfSize(size_t size) {
  std::string description;
  Bytes bytes = Response(description, snmp_test::kModelObjectId);
  // Rebuilds the message for each added character because the length fields can widen too. One
  // step may then add more than one byte, so the test that depends on 1024 and 1025 asserts those
  // sizes first.
  while (bytes.size() < size) {
    description.push_back('p');
    bytes = Response(description, snmp_test::kModelObjectId);
  }
  return bytes;
}

// Three junk records, so a search that appends to the caller's vector without clearing it would be
// caught.
std::vector<SnmpDeviceRecord> PoisonedResult() {
  SnmpDeviceRecord poison;
  std::memset(&poison, 0x5A, sizeof(poison));
  return std::vector<SnmpDeviceRecord>(3, poison);
}

std::vector<std::string> Ips(const std::vector<SnmpDeviceRecord>& records) {
  std::vector<std::string> ips;
  for (const SnmpDeviceRecord& r : records) ips.push_back(r.ip);
  return ips;
}

SnmpSearchOutcome Search(FakeSearchIo& io, std::vector<SnmpDeviceRecord>* result, const char* filter = kModelOid) {
  return tanzelot::RunSnmpSearch(io, filter, tanzelot::SnmpSearchTimings(), result);
}

TEST(SnmpSearch, NothingAnswersEndsAfterPauseAndSilence) {
  FakeSearchIo io({});
  std::vector<SnmpDeviceRecord> result = PoisonedResult();
  const SnmpSearchOutcome outcome = Search(io, &result);
  EXPECT_EQ(outcome.end, SnmpSearchEnd::kSilence);
  EXPECT_TRUE(result.empty());
  // 100 ms of pause after the send, then one full wait of 1000 ms without an answer.
  EXPECT_EQ(io.Elapsed(), 1100u);
  ASSERT_EQ(io.sent.size(), 1u);
  EXPECT_EQ(io.sent[0], snmp_test::kGoldenDiscoveryRequest);
}

TEST(SnmpSearch, FailedSendEndsAtOnceWithAnEmptyResult) {
  FakeSearchIo io({{10, ModelResponse(), {10, 0, 0, 2}}});
  io.sendFails = true;
  std::vector<SnmpDeviceRecord> result = PoisonedResult();
  EXPECT_EQ(Search(io, &result).end, SnmpSearchEnd::kSendFailed);
  EXPECT_TRUE(result.empty());
  // An answer is scripted at 10 ms, yet the search must not even wait for it once the send has
  // failed.
  EXPECT_TRUE(io.waits.empty());
}

TEST(SnmpSearch, MatchingDevicesInArrivalOrder) {
  // The filter is compared with both texts: the printer matches in neither and is dropped, while
  // the last device matches through its description alone. The addresses are out of numeric order
  // to show that the result is not sorted.
  FakeSearchIo io({
      {30, ModelResponse(), {10, 0, 0, 9}},
      {40, Response("printer", {0x2B, 0x06, 0x01, 0x04, 0x01, 0x09}), {10, 0, 0, 3}},
      {50, Response("scanner", snmp_test::kModelObjectId, {}), {10, 0, 0, 200}},
      {900, Response(kModelOid, {0x2B, 0x06, 0x01, 0x04, 0x01, 0x09}), {10, 0, 0, 4}},  // description matches
  });
  std::vector<SnmpDeviceRecord> result = PoisonedResult();
  const SnmpSearchOutcome outcome = Search(io, &result);
  EXPECT_EQ(outcome.end, SnmpSearchEnd::kSilence);
  EXPECT_EQ(outcome.datagrams, 4);
  EXPECT_EQ(outcome.filteredOut, 1);
  EXPECT_EQ(Ips(result), (std::vector<std::string>{"10.0.0.9", "10.0.0.200", "10.0.0.4"}));
  EXPECT_STREQ(result[0].mac, "00:80:92:01:02:03");
  EXPECT_STREQ(result[1].mac, "");
  EXPECT_STREQ(result[2].sysDescr, kModelOid);
}

TEST(SnmpSearch, AnswerLaterThanASecondAfterThePreviousIsNotCollected) {
  // First answer taken at 100 ms; the next wait starts at 200 ms and lasts to 1200 ms.
  struct Case {
    uint32_t secondAtMs;
    size_t collected;
  } const kCases[] = {{1150, 2}, {1200, 2}, {1201, 1}, {1500, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.secondAtMs);
    // The first answer comes during the opening pause and is taken when that ends. Silence is
    // measured from there and not from the arrival, and a second pause of 100 ms comes before the
    // next wait.
    FakeSearchIo io({{50, ModelResponse(), {10, 0, 0, 2}}, {c.secondAtMs, ModelResponse(), {10, 0, 0, 3}}});
    std::vector<SnmpDeviceRecord> result;
    EXPECT_EQ(Search(io, &result).end, SnmpSearchEnd::kSilence);
    EXPECT_EQ(result.size(), c.collected);
  }
}

TEST(SnmpSearch, ChattyPeerCannotHoldTheSearchBeyondTheOverallBound) {
  // At one answer every 50 ms a datagram is ready after each pause, so silence never comes. At 900
  // ms the last wait starts at 4610 ms and must be cut to 390 to end at 5000. A clock starting at
  // 0xFFFFF000 wraps after 4096 ms, before the bound is reached.
  struct Case {
    const char* name;
    uint32_t clockStart;
    uint32_t everyMs;
  } const kCases[] = {
      {"answer every 50 ms", 1000, 50},
      {"answer every 900 ms", 1000, 900},
      {"clock wraps during the search", 0xFFFFF000u, 50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<FakeSearchIo::Arrival> arrivals;
    for (uint32_t t = 10; t < 60000; t += c.everyMs) arrivals.push_back({t, ModelResponse(), {10, 0, 0, 7}});
    FakeSearchIo io(arrivals, c.clockStart);
    std::vector<SnmpDeviceRecord> result;
    const SnmpSearchOutcome outcome = Search(io, &result);
    EXPECT_EQ(outcome.end, SnmpSearchEnd::kOverallBound);
    EXPECT_EQ(io.Elapsed(), 5000u);
    EXPECT_GT(result.size(), 1u);
    // The same sender answers again and again, and each answer gives a record: the search does not
    // merge duplicates.
    EXPECT_EQ(static_cast<int>(result.size()), outcome.datagrams);
    for (uint32_t wait : io.waits) EXPECT_LE(wait, 1000u);
  }
}

TEST(SnmpSearch, SkippedDatagramsDoNotEndTheSearch) {
  ASSERT_EQ(ModelResponseOfSize(1024).size(), 1024u);
  ASSERT_EQ(ModelResponseOfSize(1025).size(), 1025u);
  Bytes request = snmp_test::kGoldenDiscoveryRequest;
  FakeSearchIo io({
      {10, ModelResponseOfSize(1025), {10, 0, 0, 2}},
      {20, ModelResponseOfSize(4000), {10, 0, 0, 3}},
      {30, Text("garbage that is no message"), {10, 0, 0, 4}},
      {40, request, {10, 0, 0, 5}},                                  // a request, not an answer
      {50, Message(0xA0, VarBind(snmp_test::kSysObjectIdName, 0x06, snmp_test::kModelObjectId)), {10, 0, 0, 6}},
      {60, Message(0xA4, {}), {10, 0, 0, 7}},                        // SNMPv1 trap
      {70, ModelResponseOfSize(1024), {10, 0, 0, 8}},                // exactly the limit: taken
      {80, ModelResponse(), {10, 0, 0, 9}},
  });
  std::vector<SnmpDeviceRecord> result;
  const SnmpSearchOutcome outcome = Search(io, &result);
  EXPECT_EQ(outcome.end, SnmpSearchEnd::kSilence);
  // Skipped datagrams are counted as well: 2 oversized, 2 undecodable (the garbage and the trap),
  // 2 that are no response, and 2 taken make 8.
  EXPECT_EQ(outcome.datagrams, 8);
  EXPECT_EQ(outcome.oversized, 2);
  EXPECT_EQ(outcome.undecodable, 2);
  EXPECT_EQ(outcome.notResponse, 2);
  EXPECT_EQ(Ips(result), (std::vector<std::string>{"10.0.0.8", "10.0.0.9"}));
}

TEST(SnmpSearch, FailuresWhileReceivingKeepWhatWasFound) {
  struct Case {
    const char* name;
    FakeSearchIo::Arrival failing;
    SnmpSearchEnd end;
  } const kCases[] = {
      {"receive fails", {60, {}, {}, true, false}, SnmpSearchEnd::kReceiveFailed},
      {"wait fails", {60, {}, {}, false, true}, SnmpSearchEnd::kWaitFailed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The failing entry sits between two good answers. The one before it must be kept, and the one
    // after it must not appear, since the failure ends the search.
    FakeSearchIo io({{10, ModelResponse(), {10, 0, 0, 2}}, c.failing, {70, ModelResponse(), {10, 0, 0, 3}}});
    std::vector<SnmpDeviceRecord> result;
    EXPECT_EQ(Search(io, &result).end, c.end);
    EXPECT_EQ(Ips(result), (std::vector<std::string>{"10.0.0.2"}));
  }
}

TEST(SnmpSearch, EmptyFilterKeepsDevicesWithAnEmptyText) {
  // An empty filter is not a wildcard. It matches a device with an empty description or
  // identifier, so the first device, with both texts filled, is dropped. A null filter acts the
  // same way.
  for (const char* filter : {"", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(filter ? "empty filter" : "null filter");
    FakeSearchIo io({
        {10, ModelResponse(), {10, 0, 0, 2}},
        {20, Response("", snmp_test::kModelObjectId), {10, 0, 0, 3}},
        {30, Message(0xA2, VarBind(snmp_test::kSysDescrName, 0x04, Text("only a description"))), {10, 0, 0, 4}},
    });
    std::vector<SnmpDeviceRecord> result;
    Search(io, &result, filter);
    EXPECT_EQ(Ips(result), (std::vector<std::string>{"10.0.0.3", "10.0.0.4"}));
  }
}

TEST(SnmpSearch, ShortenedTimingsAreHonoured) {
  FakeSearchIo io({{5, ModelResponse(), {10, 0, 0, 2}}});
  std::vector<SnmpDeviceRecord> result;
  tanzelot::SnmpSearchTimings timings;
  timings.pauseMs = 10;
  timings.silenceMs = 50;
  timings.overallMs = 200;
  EXPECT_EQ(tanzelot::RunSnmpSearch(io, kModelOid, timings, &result).end, SnmpSearchEnd::kSilence);
  EXPECT_EQ(result.size(), 1u);
  // The answer at 5 ms is taken after the first pause of 10, then come another pause of 10 and a
  // silent wait of 50, which makes 70 ms, well inside the overall 200.
  EXPECT_EQ(io.Elapsed(), 10u + 10u + 50u);
}

}  // namespace
