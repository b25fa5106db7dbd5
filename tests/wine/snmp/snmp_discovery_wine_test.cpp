// The discovery over real Windows Sockets under Wine, against simulated agents on
// loopback addresses and against a real net-snmp agent. Only loopback addresses are used.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/win/socket_startup.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery_seams.h"
#include "testbed/snmp/loopback_address_win.h"
#include "testbed/snmp/net_snmp_agent_win.h"
#include "testbed/snmp/responder_process_win.h"
#include "tests/native/snmp/snmp_test_bytes.h"

namespace {

using snmp_testbed::ReplyKind;
using snmp_testbed::ResponderOptions;
using snmp_testbed::ResponderProcess;
using snmp_testbed::ResponderScript;
using tanzelot::Ipv4Bytes;
using tanzelot::SnmpDeviceRecord;

constexpr char kModelOid[] = "1.3.6.1.4.1.54321.2.7310";
constexpr Ipv4Bytes kLoopbackBroadcast = {127, 255, 255, 255};

// Gives a device that matches kModelOid unless the caller changes it. An empty reply list makes a
// peer that takes the request and stays silent.
ResponderScript Device(const std::string& description, std::vector<ReplyKind> replies) {
  ResponderScript script;
  script.device.sysDescr = description;
  script.device.sysObjectId = kModelOid;
  script.device.physAddress = {0x00, 0x80, 0x92, 0xAB, 0xCD, 0xEF};
  script.replies = std::move(replies);
  return script;
}

// The responders are separate processes and their answers come in no fixed order. The sort is by
// text, which is enough for comparing with a list written in the same order.
std::vector<std::string> SortedIps(const std::vector<SnmpDeviceRecord>& records) {
  std::vector<std::string> ips;
  for (const SnmpDeviceRecord& r : records) ips.push_back(r.ip);
  std::sort(ips.begin(), ips.end());
  return ips;
}

// The result points into the vector and is valid only while the vector lives unchanged. With
// several records of one address the first is returned.
const SnmpDeviceRecord* FindByIp(const std::vector<SnmpDeviceRecord>& records, const char* ip) {
  for (const SnmpDeviceRecord& r : records) {
    if (std::strcmp(r.ip, ip) == 0) return &r;
  }
  return nullptr;
}

// Old content for the output vector: a search that added to it, or left it alone on failure, would
// show two extra records filled with 0x5A.
std::vector<SnmpDeviceRecord> PoisonedResult() {
  SnmpDeviceRecord poison;
  std::memset(&poison, 0x5A, sizeof(poison));
  return std::vector<SnmpDeviceRecord>(2, poison);
}

// Runs one search and measures how long it took.
struct TimedSearch {
  // A start value that no test expects, so a result that was not set cannot pass for 0 or -1.
  int rc = 12345;
  DWORD elapsedMs = 0;
  std::vector<SnmpDeviceRecord> records = PoisonedResult();
};

TimedSearch Discover(const char* filter) {
  TimedSearch search;
  const DWORD begin = GetTickCount();
  search.rc = tanzelot::DiscoverSnmpDevices(&search.records, filter);
  // Unsigned subtraction stays right when the tick counter wraps. The counter advances in steps of
  // several milliseconds, so time limits need some slack.
  search.elapsedMs = GetTickCount() - begin;
  return search;
}

class SnmpDiscoveryWine : public testing::Test {
 protected:
  // Sockets have to be running before a port can be tried. The responders and the search share
  // this one free port, so the standard agent port stays out of the tests.
  void SetUp() override {
    ASSERT_TRUE(sockets_.Start());
    port_ = snmp_testbed::PickFreeUdpPort({127, 0, 0, 1});
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    // The destination is shared by the whole process and would otherwise carry over into the next
    // test.
    tanzelot::ResetSnmpDiscoveryDestination();
    for (auto& responder : responders_) EXPECT_EQ(responder->Stop(), "");
  }

  // A simulated agent listening on `listen` (its own address, or the shared broadcast
  // address) and answering from `reply`.
  ResponderProcess* AddResponder(const Ipv4Bytes& listen, const Ipv4Bytes& reply, const ResponderScript& script) {
    ResponderOptions options;
    options.listenAddress = listen;
    options.port = port_;
    options.replyAddress = reply;
    options.script = script;
    // Holding the responders by pointer keeps the returned address valid while the vector grows.
    responders_.push_back(std::make_unique<ResponderProcess>());
    // ASSERT cannot be used in a function that returns a value. A failed start is therefore just
    // recorded, and the tests check HasFailure() before they search.
    EXPECT_EQ(responders_.back()->Start(options), "");
    return responders_.back().get();
  }
  ResponderProcess* AddBroadcastResponder(const Ipv4Bytes& reply, const ResponderScript& script) {
    // All such responders hear the same datagram, and the reply address is what tells them apart
    // in the records.
    return AddResponder(kLoopbackBroadcast, reply, script);
  }

  tanz::SocketStartup sockets_;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<ResponderProcess>> responders_;
};

TEST_F(SnmpDiscoveryWine, RequestOnTheWireAndTheRecordOfOneDevice) {
  ResponderProcess* responder = AddResponder({127, 0, 0, 21}, {127, 0, 0, 21}, Device("tessaline 7310MF", {ReplyKind::kResponse}));
  ASSERT_FALSE(HasFailure());
  tanzelot::SetSnmpDiscoveryDestination({{127, 0, 0, 21}, port_});

  const TimedSearch search = Discover(kModelOid);
  EXPECT_EQ(search.rc, 0);
  const auto received = responder->ReceivedDatagrams();
  // One datagram for the whole search: the request is not repeated during the wait.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], snmp_test::kGoldenDiscoveryRequest);

  ASSERT_EQ(search.records.size(), 1u);
  const SnmpDeviceRecord& r = search.records[0];
  EXPECT_EQ(r.reserved, 0);
  EXPECT_STREQ(r.sysDescr, "tessaline 7310MF");
  EXPECT_STREQ(r.sysObjectId, kModelOid);
  EXPECT_STREQ(r.ip, "127.0.0.21");
  EXPECT_STREQ(r.mac, "00:80:92:AB:CD:EF");
  // One answer, then a second of silence after the 100 ms pause.
  EXPECT_GE(search.elapsedMs, 1150u);
  EXPECT_LT(search.elapsedMs, 10000u);  // generous: a loaded machine stretches the waits
}

// Eight peers hear one request and three remain: 31, 35 and 36. Silence, garbage, a request
// instead of a response, another model and another community must each drop a peer without ending
// the search for the rest.
TEST_F(SnmpDiscoveryWine, BroadcastReachesEveryDeviceAndKeepsTheRightOnes) {
  ResponderScript noAddress = Device("tessaline no interface", {ReplyKind::kResponse});
  noAddress.device.hasPhysAddress = false;
  ResponderScript otherModel = Device("a printer", {ReplyKind::kResponse});
  otherModel.device.sysObjectId = "1.3.6.1.4.1.54321.2.9999";
  ResponderScript otherCommunity = Device("public agent", {ReplyKind::kResponse});
  otherCommunity.device.community = "public";
  // Two datagrams 150 ms apart. The first is too big to be accepted, and the search has to go on
  // receiving to get the proper answer behind it.
  ResponderScript oversizedFirst = Device("big talker", {ReplyKind::kOversized, ReplyKind::kResponse});
  oversizedFirst.intervalMs = 150;

  AddBroadcastResponder({127, 0, 0, 31}, Device("tessaline 7310MF", {ReplyKind::kResponse}));
  AddBroadcastResponder({127, 0, 0, 32}, Device("silent", {}));
  AddBroadcastResponder({127, 0, 0, 33}, Device("noise", {ReplyKind::kGarbage}));
  AddBroadcastResponder({127, 0, 0, 34}, Device("confused", {ReplyKind::kGetRequest}));
  AddBroadcastResponder({127, 0, 0, 35}, oversizedFirst);
  AddBroadcastResponder({127, 0, 0, 36}, noAddress);
  AddBroadcastResponder({127, 0, 0, 37}, otherModel);
  AddBroadcastResponder({127, 0, 0, 38}, otherCommunity);
  ASSERT_FALSE(HasFailure());
  tanzelot::SetSnmpDiscoveryDestination({kLoopbackBroadcast, port_});

  const TimedSearch search = Discover(kModelOid);
  EXPECT_EQ(search.rc, 0);
  for (const auto& responder : responders_) {
    const auto received = responder->ReceivedDatagrams();
    ASSERT_EQ(received.size(), 1u) << "every responder gets the one broadcast";
    EXPECT_EQ(received[0], snmp_test::kGoldenDiscoveryRequest);
  }
  EXPECT_EQ(responders_[4]->DatagramsSent(), 2) << "the oversized datagram and the answer behind it";

  EXPECT_EQ(SortedIps(search.records), (std::vector<std::string>{"127.0.0.31", "127.0.0.35", "127.0.0.36"}));
  const SnmpDeviceRecord* big = FindByIp(search.records, "127.0.0.35");
  ASSERT_NE(big, nullptr);
  EXPECT_STREQ(big->sysDescr, "big talker");
  const SnmpDeviceRecord* bare = FindByIp(search.records, "127.0.0.36");
  ASSERT_NE(bare, nullptr);
  // A device without a physical address is kept, with an empty mac.
  EXPECT_STREQ(bare->mac, "");
  EXPECT_STREQ(bare->sysObjectId, kModelOid);
}

// With an answer each 200 ms there is no second of silence to end the search, so the overall bound
// of about five seconds has to. Answers collected until then still count, and the call returns 0.
TEST_F(SnmpDiscoveryWine, ChattyPeerIsCutOffByTheOverallBound) {
  ResponderScript chatty = Device("chatty", {ReplyKind::kResponse});
  chatty.repeat = 100;  // 20 s of answers, far past the bound
  chatty.intervalMs = 200;
  AddBroadcastResponder({127, 0, 0, 41}, chatty);
  AddBroadcastResponder({127, 0, 0, 42}, Device("quiet one", {ReplyKind::kResponse}));
  ASSERT_FALSE(HasFailure());
  tanzelot::SetSnmpDiscoveryDestination({kLoopbackBroadcast, port_});

  const TimedSearch search = Discover(kModelOid);
  EXPECT_EQ(search.rc, 0);
  EXPECT_GE(search.elapsedMs, 4900u);
  EXPECT_LT(search.elapsedMs, 15000u);
  // The talker must not crowd out a device that answers once.
  ASSERT_NE(FindByIp(search.records, "127.0.0.42"), nullptr);
  const auto chattyRecords = std::count_if(search.records.begin(), search.records.end(),
                                           [](const SnmpDeviceRecord& r) { return std::strcmp(r.ip, "127.0.0.41") == 0; });
  // Repeated answers are not merged: the same address gives one record per answer. About five a
  // second for five seconds would be near 25, so 10 leaves room for a slow machine.
  EXPECT_GE(chattyRecords, 10);
  EXPECT_LT(responders_[0]->DatagramsSent(), 100) << "the peer was still talking when the search ended";
}

TEST_F(SnmpDiscoveryWine, NothingAnswersGivesAnEmptyResultAfterAboutASecond) {
  // A listener that never answers, rather than an unused address, so the test can also prove that
  // the request went out.
  ResponderProcess* silent = AddResponder({127, 0, 0, 22}, {127, 0, 0, 22}, Device("silent", {}));
  ASSERT_FALSE(HasFailure());
  tanzelot::SetSnmpDiscoveryDestination({{127, 0, 0, 22}, port_});

  const TimedSearch search = Discover(kModelOid);
  EXPECT_EQ(search.rc, 0);
  EXPECT_TRUE(search.records.empty());
  EXPECT_EQ(silent->ReceivedDatagrams().size(), 1u);
  EXPECT_GE(search.elapsedMs, 1050u);
  EXPECT_LT(search.elapsedMs, 10000u);
}

TEST_F(SnmpDiscoveryWine, DefaultDestinationIsTheBroadcastToTheAgentPort) {
  // Another destination is set first, otherwise the checks would pass even if the reset did
  // nothing. No datagram is sent here.
  tanzelot::SetSnmpDiscoveryDestination({{127, 0, 0, 9}, 1234});
  tanzelot::ResetSnmpDiscoveryDestination();
  const tanzelot::SnmpDestination d = tanzelot::CurrentSnmpDiscoveryDestination();
  EXPECT_EQ(d.address, (Ipv4Bytes{255, 255, 255, 255}));
  EXPECT_EQ(d.port, 161);
}

// A plain TEST, because the fixture would start the sockets. It relies on nothing else in the
// process having them running at that moment. The poisoned vector shows that a failure empties the
// result too.
TEST(SnmpDiscoveryWineNoSockets, SocketFailureGivesMinusOneAndAnEmptyResult) {
  // Windows Sockets not started in this test: the socket cannot be created.
  tanzelot::SetSnmpDiscoveryDestination({{127, 0, 0, 23}, 9});
  std::vector<SnmpDeviceRecord> records = PoisonedResult();
  EXPECT_EQ(tanzelot::DiscoverSnmpDevices(&records, kModelOid), -1);
  EXPECT_TRUE(records.empty());
  // There is no fixture here to put the destination back.
  tanzelot::ResetSnmpDiscoveryDestination();
}

TEST_F(SnmpDiscoveryWine, RealNetSnmpAgentGivesTheSameRecord) {
  ASSERT_NE(snmp_testbed::NetSnmpAgent::FindSnmpd(), "")
      << "snmpd (net-snmp) is not installed; tools/install-packages.sh installs it";
  snmp_testbed::NetSnmpAgent agent;
  const std::string started = agent.Start({{127, 0, 0, 51}, port_, "tamber", "tessaline 7310MF agent", kModelOid});
  ASSERT_EQ(started, "");
  tanzelot::SetSnmpDiscoveryDestination({{127, 0, 0, 51}, port_});

  const TimedSearch matching = Discover(kModelOid);
  EXPECT_EQ(matching.rc, 0);
  ASSERT_EQ(matching.records.size(), 1u);
  const SnmpDeviceRecord& r = matching.records[0];
  EXPECT_STREQ(r.sysDescr, "tessaline 7310MF agent");
  EXPECT_STREQ(r.sysObjectId, kModelOid);
  EXPECT_STREQ(r.ip, "127.0.0.51");
  EXPECT_STREQ(r.mac, "") << "ifIndex 1 is the loopback interface, which has no physical address";

  // Differs from the agent's object id in the last number alone, so a comparison of prefixes would
  // wrongly let the agent through.
  const TimedSearch otherModel = Discover("1.3.6.1.4.1.54321.2.7315");
  EXPECT_EQ(otherModel.rc, 0);
  EXPECT_TRUE(otherModel.records.empty());

  // The filter may also be the device's description, not just its object id.
  const TimedSearch byDescription = Discover("tessaline 7310MF agent");
  EXPECT_EQ(byDescription.records.size(), 1u);

  EXPECT_EQ(agent.Stop(), "");
}

}  // namespace
