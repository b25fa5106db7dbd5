// The front ends' command line: fault rules in text form, the scenario options, and the
// rule that only loopback addresses are served.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbed/devicesim/front_end_options.h"

namespace {

using devicesim::Command;
using devicesim::Fault;
using devicesim::FaultRule;

// Checks the text parsers behind the front ends: fault rules, the whole argument list and the
// loopback test for addresses. Valid input must fill the caller's struct; bad input must return
// false, give an error text and leave the struct as it was. To prove that, the tests put an
// unlikely value into a field first and look at it afterwards. The accepted forms are listed in
// tables, one row to a rule, so a new form needs only a new row.
struct RuleCase {
  const char* text;
  Command command;
  Fault fault;
  // Counted from 1, which is also the value when the text has no @ part.
  int occurrence;
  // 1 unless the text says otherwise; 0 stands for the open-ended + form. A written x0 is
  // rejected, so it cannot be mistaken for that.
  int times;
  // The numbers after the fault's name, in order; those not given are 0. In patch:10:0x23 this is
  // 10 and value2 is 0x23, so hexadecimal is accepted.
  uint32_t value;
  uint32_t value2;
};

TEST(FaultRuleText, ParsesEveryForm) {
  // The parts combine freely: status@2x4=jam starts at the second occurrence and lasts for 4,
  // while statusx2=machine leaves out the @ and starts at the first.
  const RuleCase kCases[] = {
      {"status=busy", Command::kStatus, Fault::kBusy, 1, 1, 0, 0},
      {"status@3=busy", Command::kStatus, Fault::kBusy, 3, 1, 0, 0},
      {"status@2x4=jam", Command::kStatus, Fault::kJam, 2, 4, 0, 0},
      {"statusx2=machine", Command::kStatus, Fault::kMachineError, 1, 2, 0, 0},
      {"statusblock@1+=cover", Command::kStatusBlock, Fault::kCoverOpen, 1, 0, 0, 0},
      {"infoblock+=cover", Command::kInfoBlock, Fault::kCoverOpen, 1, 0, 0, 0},
      {"state@5=cancelled", Command::kState, Fault::kCancelled, 5, 1, 0, 0},
      {"state=value:7", Command::kState, Fault::kStatusValue, 1, 1, 7, 0},
      {"readblock@2=disconnect:1000", Command::kReadBlock, Fault::kDisconnect, 2, 1, 1000, 0},
      {"geometry=geometry:0:100", Command::kGeometry, Fault::kGeometry, 1, 1, 0, 100},
      {"statusblock=patch:10:0x23", Command::kStatusBlock, Fault::kPatchByte, 1, 1, 10, 0x23},
      {"greeting=split:1", Command::kGreeting, Fault::kSplitReply, 1, 1, 1, 0},
      {"hello=garbage", Command::kHello, Fault::kGarbage, 1, 1, 0, 0},
      {"start=extra:3", Command::kStartScan, Fault::kExtraBytes, 1, 1, 3, 0},
      {"window=disconnect", Command::kSetWindow, Fault::kDisconnect, 1, 1, 0, 0},
      {"stop=extra:1", Command::kStop, Fault::kExtraBytes, 1, 1, 1, 0},
      {"geometry=short:3", Command::kGeometry, Fault::kShortReply, 1, 1, 3, 0},
      {"status=silence", Command::kStatus, Fault::kSilence, 1, 1, 0, 0},
      {"goodbye=extra:2", Command::kGoodbye, Fault::kExtraBytes, 1, 1, 2, 0},
  };
  for (const RuleCase& c : kCases) {
    SCOPED_TRACE(c.text);
    FaultRule r;
    // The parser has to write the default itself: if it skipped the field when there is no @, the
    // -99 would remain.
    r.occurrence = -99;  // poison
    std::string error;
    ASSERT_TRUE(devicesim::ParseFaultRule(c.text, &r, &error)) << error;
    EXPECT_EQ(r.command, c.command);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.occurrence, c.occurrence);
    EXPECT_EQ(r.times, c.times);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.value2, c.value2);
  }
}

TEST(FaultRuleText, RejectsMalformedRules) {
  // Covers a missing half on either side of the equals sign, misspelt names, counts of zero,
  // numbers that are negative, too large or no numbers, and a third value where two are the limit.
  const char* const kBad[] = {
      "", "status", "=busy", "status=", "stauts=busy", "status=bsy", "status@0=busy", "status@=busy",
      "status@x=busy", "status@2x0=busy", "status=value:abc", "status=value:1:2:3", "status=value:-1",
      "status@99999999=busy", "unknown=busy", "status=none",
  };
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    FaultRule r;
    r.value = 12345;  // must stay untouched
    std::string error;
    EXPECT_FALSE(devicesim::ParseFaultRule(text, &r, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(r.value, 12345u);
  }
}

// Puts a program name in front, as argv has one. The list is taken by value, so the caller's table
// stays unchanged. No null pointer is added at the end, so the parser must go by the count.
bool Parse(std::vector<const char*> args, devicesim::FrontEndOptions* options, std::string* error) {
  args.insert(args.begin(), "devicesim");
  return devicesim::ParseFrontEndArguments(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(FrontEndArguments, ReadsTheScenario) {
  devicesim::FrontEndOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--address", "127.0.0.9", "--type", "241", "--sheets", "3", "--simplex-only", "--fault",
                     "status@2=busy", "--fault", "readblock=disconnect:10", "--trace", "/tmp/t.txt",
                     "--time-limit", "5", "--split-pause", "50", "--ignore-stdin", "--once", "--idle-limit", "7"},
                    &o, &error))
      << error;
  EXPECT_EQ(o.address, "127.0.0.9");
  EXPECT_EQ(o.device.type, devicesim::DeviceType::kNetwork);
  EXPECT_EQ(o.device.feederSheets, 3);
  EXPECT_FALSE(o.device.duplexCapable);
  // A repeated --fault adds a rule instead of replacing the last one, and the rules keep the order
  // of the command line.
  ASSERT_EQ(o.faults.size(), 2u);
  EXPECT_EQ(o.faults[0].occurrence, 2);
  EXPECT_EQ(o.faults[1].fault, Fault::kDisconnect);
  EXPECT_EQ(o.traceFile, "/tmp/t.txt");
  EXPECT_EQ(o.timeLimitSeconds, 5);
  EXPECT_EQ(o.splitPauseMs, 50);
  EXPECT_TRUE(o.ignoreStdin);
  // This comes from --once, which is the short way to ask for one client.
  EXPECT_EQ(o.clients, 1);
  EXPECT_EQ(o.idleLimitSeconds, 7);

  // Only the pipe name is given, so all the other fields compared below show their defaults.
  devicesim::FrontEndOptions defaults;
  ASSERT_TRUE(Parse({"--pipe", "\\\\.\\pipe\\sim"}, &defaults, &error));
  EXPECT_EQ(defaults.pipeName, "\\\\.\\pipe\\sim");
  EXPECT_EQ(defaults.address, "127.0.0.2");
  EXPECT_EQ(defaults.device.type, devicesim::DeviceType::kUsb);
  EXPECT_EQ(defaults.device.feederSheets, 0);
  EXPECT_TRUE(defaults.device.duplexCapable);
  EXPECT_EQ(defaults.timeLimitSeconds, 60);
  // Zero is the default for clients and idle limit, yet typing 0 for either is an error; leaving
  // the option out is how to get it.
  EXPECT_EQ(defaults.clients, 0);
  EXPECT_EQ(defaults.idleLimitSeconds, 0);
}

TEST(FrontEndArguments, RejectsBadOptions) {
  // An option at the end of the list without its value must fail as well, without reading past the
  // last argument.
  const std::vector<std::vector<const char*>> kBad = {
      {"--address", "192.168.1.5"}, {"--address", "127.0.0"}, {"--address"}, {"--type", "243"},
      {"--type", "x"},              {"--sheets", "-1"},       {"--time-limit", "0"}, {"--fault", "nope"},
      {"--bogus"},                  {"--split-pause", "99999"}, {"--clients", "0"},
      {"--idle-limit", "0"},        {"--idle-limit"},
  };
  for (const std::vector<const char*>& args : kBad) {
    SCOPED_TRACE(args[0]);
    devicesim::FrontEndOptions o;
    // Each list fails as a whole, so even a rejected --time-limit may not reach the struct.
    o.timeLimitSeconds = -7;  // must stay untouched
    std::string error;
    EXPECT_FALSE(Parse(args, &o, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(o.timeLimitSeconds, -7);
  }
}

TEST(FrontEndArguments, OnlyLoopbackAddresses) {
  EXPECT_TRUE(devicesim::IsLoopbackAddress("127.0.0.1"));
  EXPECT_TRUE(devicesim::IsLoopbackAddress("127.255.3.200"));
  // The form is strict: exactly four decimal parts from 0 to 255, the first 127, with no blanks,
  // signs, hexadecimal or host names. Even localhost is refused, as names are not looked up.
  for (const char* bad : {"128.0.0.1", "10.0.0.1", "0.0.0.0", "127.0.0.256", "127.0.0.-1", "127.0.0.1.1",
                          "127..0.1", "localhost", "127.0.0.1 ", "", "127.0.0.0x1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(devicesim::IsLoopbackAddress(bad));
  }
}

}  // namespace
