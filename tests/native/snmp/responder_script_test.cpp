/*
 * Checks the simulated SNMP agent of the testbed, first its replies and then its command line.
 * RepliesToRequest takes a script and a request datagram and returns the datagrams to send back;
 * the tests run these through the engine's own parser, so the simulator and the scanner are held
 * to the same format. The option tests turn options into arguments with ResponderArguments and
 * read them back with ParseResponderOptions, which returns an empty string on success and an error
 * text otherwise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scanner/tanzelot/engine/snmp/discovery_reply.h"
#include "scanner/tanzelot/engine/snmp/discovery_request.h"
#include "scanner/tanzelot/engine/snmp/snmp_message.h"
#include "testbed/snmp/responder_options.h"
#include "testbed/snmp/responder_script.h"
#include "tests/native/snmp/snmp_test_bytes.h"

namespace {

using snmp_testbed::ReplyKind;
using snmp_testbed::ResponderScript;
using tanzelot::ByteSpan;
using tanzelot::DiscoveryReplyVerdict;

// Sets the device texts and the reply list and leaves the community, hasPhysAddress and repeat at
// their defaults. The tests rely on those defaults to answer the discovery request once per listed
// kind, with a physical address.
ResponderScript Script(std::vector<ReplyKind> replies) {
  ResponderScript script;
  script.device.sysDescr = "tessaline 7310MF";
  script.device.sysObjectId = "1.3.6.1.4.1.54321.2.7310";
  script.device.physAddress = {0x00, 0x80, 0x92, 0xAB, 0xCD, 0xEF};
  script.replies = std::move(replies);
  return script;
}

TEST(ResponderScript, AnswersTheDiscoveryRequestLikeAnAgent) {
  const auto replies = snmp_testbed::RepliesToRequest(Script({ReplyKind::kResponse}), tanzelot::BuildDiscoveryRequest());
  ASSERT_EQ(replies.size(), 1u);
  tanzelot::SnmpDeviceRecord record;
  ASSERT_EQ(tanzelot::ParseDiscoveryReply(ByteSpan(replies[0]), {127, 0, 0, 9}, &record), DiscoveryReplyVerdict::kDevice);
  EXPECT_STREQ(record.sysDescr, "tessaline 7310MF");
  EXPECT_STREQ(record.sysObjectId, "1.3.6.1.4.1.54321.2.7310");
  EXPECT_STREQ(record.mac, "00:80:92:AB:CD:EF");
}

TEST(ResponderScript, DeviceWithoutPhysicalAddressDropsThatBinding) {
  ResponderScript script = Script({ReplyKind::kResponse});
  script.device.hasPhysAddress = false;
  const auto replies = snmp_testbed::RepliesToRequest(script, tanzelot::BuildDiscoveryRequest());
  ASSERT_EQ(replies.size(), 1u);
  tanzelot::SnmpMessage message;
  // Decodes the raw message in place of a device record, because a record shows the same empty MAC
  // for a missing binding and for an empty one. Only the count, two in place of three, tells them
  // apart.
  ASSERT_TRUE(tanzelot::DecodeSnmpMessage(ByteSpan(replies[0]), &message));
  EXPECT_EQ(message.bindings.size(), 2u);
}

TEST(ResponderScript, ScriptedMisbehaviour) {
  struct Case {
    const char* name;
    ReplyKind kind;
    DiscoveryReplyVerdict verdict;
    // Whether the reply must exceed 1024 bytes. The oversized reply is still a well-formed
    // response, hence kDevice: its size alone sets it apart, and the parser itself does not limit
    // that.
    bool oversized;
  } const kCases[] = {
      {"get request in place of a response", ReplyKind::kGetRequest, DiscoveryReplyVerdict::kNotAResponse, false},
      {"garbage", ReplyKind::kGarbage, DiscoveryReplyVerdict::kUndecodable, false},
      {"oversized response", ReplyKind::kOversized, DiscoveryReplyVerdict::kDevice, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto replies = snmp_testbed::RepliesToRequest(Script({c.kind}), tanzelot::BuildDiscoveryRequest());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].size() > 1024, c.oversized);
    tanzelot::SnmpDeviceRecord record;
    EXPECT_EQ(tanzelot::ParseDiscoveryReply(ByteSpan(replies[0]), {127, 0, 0, 9}, &record), c.verdict);
  }
}

TEST(ResponderScript, SeriesAreRepeated) {
  ResponderScript script = Script({ReplyKind::kGarbage, ReplyKind::kResponse});
  // The whole list is repeated, not each entry's count alone: 2 kinds * 3 rounds = 6 datagrams.
  // With an empty list the product is 0, which gives an agent that stays silent.
  script.repeat = 3;
  EXPECT_EQ(snmp_testbed::RepliesToRequest(script, tanzelot::BuildDiscoveryRequest()).size(), 6u);
  script.replies.clear();
  EXPECT_TRUE(snmp_testbed::RepliesToRequest(script, tanzelot::BuildDiscoveryRequest()).empty());
}

TEST(ResponderScript, IgnoresWhatAnAgentIgnores) {
  ResponderScript script = Script({ReplyKind::kResponse});
  // The request carries another community, so the agent must stay silent and not send an error
  // reply.
  script.device.community = "public";
  EXPECT_TRUE(snmp_testbed::RepliesToRequest(script, tanzelot::BuildDiscoveryRequest()).empty());
  // Restores the matching community, so the next two datagrams are ignored for what they are: one
  // is a response and not a request, the other does not decode.
  script.device.community = "tamber";
  EXPECT_TRUE(snmp_testbed::RepliesToRequest(script, ByteSpan(snmp_test::kNetSnmpReply)).empty());
  EXPECT_TRUE(snmp_testbed::RepliesToRequest(script, ByteSpan(snmp_test::Text("noise"))).empty());
}

// The Wine tests describe each simulated agent through its command line.
TEST(ResponderOptions, CommandLineCarriesTheWholeScript) {
  // Related fields get different values, such as listen and reply address, so that a mix-up
  // between two flags would show. The spaces in the paths and the quote in the community check
  // that each value travels as one argument, unsplit and unaltered.
  snmp_testbed::ResponderOptions options;
  options.listenAddress = {127, 255, 255, 255};
  options.port = 40161;
  options.replyAddress = {127, 0, 0, 35};
  options.logFile = "/tmp/x y/log";
  options.readyFile = "/tmp/x y/ready";
  options.script = Script({ReplyKind::kOversized, ReplyKind::kResponse, ReplyKind::kGarbage, ReplyKind::kGetRequest});
  options.script.device.community = "it's";
  options.script.repeat = 7;
  options.script.intervalMs = 150;

  // Runs both ways because a device without a physical address must also survive the trip, and not
  // come back with a default one.
  for (bool hasMac : {true, false}) {
    SCOPED_TRACE(hasMac);
    options.script.device.hasPhysAddress = hasMac;
    snmp_testbed::ResponderOptions back;
    // Comparing the returned text with "" prints the parser's own error message when the round
    // trip fails.
    ASSERT_EQ(snmp_testbed::ParseResponderOptions(snmp_testbed::ResponderArguments(options), &back), "");
    EXPECT_EQ(back.listenAddress, options.listenAddress);
    EXPECT_EQ(back.port, options.port);
    EXPECT_EQ(back.replyAddress, options.replyAddress);
    EXPECT_EQ(back.logFile, options.logFile);
    EXPECT_EQ(back.readyFile, options.readyFile);
    EXPECT_EQ(back.script.device.community, "it's");
    EXPECT_EQ(back.script.device.sysDescr, options.script.device.sysDescr);
    EXPECT_EQ(back.script.device.sysObjectId, options.script.device.sysObjectId);
    EXPECT_EQ(back.script.device.hasPhysAddress, hasMac);
    // Without a physical address the stored bytes have no meaning, so they are compared only when
    // the flag is set.
    if (hasMac) {
      EXPECT_EQ(back.script.device.physAddress, options.script.device.physAddress);
    }
    EXPECT_EQ(back.script.replies, options.script.replies);
    EXPECT_EQ(back.script.repeat, 7);
    EXPECT_EQ(back.script.intervalMs, 150u);
  }
}

TEST(ResponderOptions, BadCommandLinesAreRefused) {
  // The smallest command line that is accepted; the "required only" row proves this, so a refusal
  // in another row comes from its extra arguments.
  const std::vector<std::string> required = {"--listen", "127.0.0.2", "--port", "161", "--reply-from", "127.0.0.2",
                                             "--log", "l", "--ready", "r"};
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    bool ok;
  } const kCases[] = {
      {"required only", {}, true},
      {"silent", {"--replies", "none"}, true},
      {"unknown reply kind", {"--replies", "response,shout"}, false},
      {"empty reply kind", {"--replies", "response,"}, false},
      {"odd hex", {"--mac", "ABC"}, false},
      {"not hex", {"--mac", "GG"}, false},
      {"port zero", {"--port", "0"}, false},
      {"port too big", {"--port", "65536"}, false},
      {"address out of range", {"--listen", "127.0.0.256"}, false},
      {"address with a tail", {"--listen", "127.0.0.1x"}, false},
      {"value missing", {"--descr"}, false},
      {"unknown flag", {"--verbose", "1"}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = required;
    // The extras go behind the valid arguments, so a row such as "--port 0" follows a good "--port
    // 161". The bad value must be refused even though the flag was already given properly. It also
    // leaves "--descr" as the last argument, with no value after it.
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    snmp_testbed::ResponderOptions options;
    EXPECT_EQ(snmp_testbed::ParseResponderOptions(args, &options).empty(), c.ok);
  }
  snmp_testbed::ResponderOptions options;
  // Here the given flags are valid but the reply address, log and ready file are absent, which
  // must be an error and not fall back to defaults.
  EXPECT_NE(snmp_testbed::ParseResponderOptions({"--listen", "127.0.0.2", "--port", "161"}, &options), "");
}

}  // namespace
