/*
 * Converts between ResponderOptions and a command line in both directions. The test side calls
 * ResponderArguments() to build the words and the agent program calls ParseResponderOptions() to
 * read them back, so a flag added to one must be added to the other. Small parsers handle the
 * single values and return false on text they refuse, and kKindNames serves both directions for
 * the reply kinds.
 */
#include "testbed/snmp/responder_options.h"

#include <cstdio>
#include <cstdlib>

namespace snmp_testbed {
namespace {

struct KindName {
  ReplyKind kind;
  const char* name;
};
// A new ReplyKind needs a row here: without one ParseKinds() rejects its name and
// ResponderArguments() leaves it out without an error.
constexpr KindName kKindNames[] = {
    {ReplyKind::kResponse, "response"},
    {ReplyKind::kGetRequest, "getrequest"},
    {ReplyKind::kGarbage, "garbage"},
    {ReplyKind::kOversized, "oversized"},
};

bool ParseAddress(const std::string& text, tanzelot::Ipv4Bytes* address) {
  unsigned a, b, c, d;
  char tail;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
  if (a > 255 || b > 255 || c > 255 || d > 255) return false;
  *address = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c), static_cast<uint8_t>(d)};
  return true;
}

std::string FormatAddress(const tanzelot::Ipv4Bytes& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

bool ParseNumber(const std::string& text, unsigned long max, unsigned long* value) {
  // Nine digits at most keep the value below 10^9, which fits a 32-bit unsigned long, so strtoul()
  // cannot overflow. Signs and blanks fail the digit check.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = std::strtoul(text.c_str(), nullptr, 10);
  return *value <= max;
}

// Two digits make one byte, so "001B" gives 00 1B; an odd length is refused and empty text gives
// no bytes.
bool ParseHex(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value;
    if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1) return false;
    bytes->push_back(static_cast<uint8_t>(value));
  }
  return true;
}

// Turns "response,garbage" into two kinds in that order, duplicates included. An empty name is
// unknown, so "", "response," and "response,,garbage" fail; silence has to be spelled "none".
bool ParseKinds(const std::string& text, std::vector<ReplyKind>* kinds) {
  kinds->clear();
  if (text == "none") return true;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bool known = false;
    for (const KindName& k : kKindNames) {
      if (name == k.name) {
        kinds->push_back(k.kind);
        known = true;
      }
    }
    if (!known) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

// Fills a local copy and assigns it only at the end, so *options is untouched on error. A flag
// given twice keeps its last value.
std::string ParseResponderOptions(const std::vector<std::string>& args, ResponderOptions* options) {
  ResponderOptions o;
  bool haveListen = false, haveReply = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // The one flag without a value, so it is handled before the next word is demanded.
    if (flag == "--no-mac") {
      o.script.device.hasPhysAddress = false;
      continue;
    }
    if (i + 1 >= args.size()) return "missing value for " + flag;
    // The next word is taken whatever it looks like, so a description beginning with "--" survives
    // the round trip.
    const std::string& value = args[++i];
    unsigned long number = 0;
    if (flag == "--listen") {
      if (!ParseAddress(value, &o.listenAddress)) return "bad address " + value;
      haveListen = true;
    } else if (flag == "--reply-from") {
      if (!ParseAddress(value, &o.replyAddress)) return "bad address " + value;
      haveReply = true;
    } else if (flag == "--port") {
      // 0 is refused because it marks a missing port in the check at the end.
      if (!ParseNumber(value, 65535, &number) || number == 0) return "bad port " + value;
      o.port = static_cast<uint16_t>(number);
    } else if (flag == "--log") {
      o.logFile = value;
    } else if (flag == "--ready") {
      o.readyFile = value;
    } else if (flag == "--community") {
      o.script.device.community = value;
    } else if (flag == "--descr") {
      o.script.device.sysDescr = value;
    } else if (flag == "--oid") {
      o.script.device.sysObjectId = value;
    } else if (flag == "--mac") {
      if (!ParseHex(value, &o.script.device.physAddress)) return "bad hex " + value;
    } else if (flag == "--replies") {
      if (!ParseKinds(value, &o.script.replies)) return "bad reply list " + value;
    } else if (flag == "--repeat") {
      if (!ParseNumber(value, 100000, &number)) return "bad repeat " + value;
      o.script.repeat = static_cast<int>(number);
    } else if (flag == "--interval") {
      if (!ParseNumber(value, 600000, &number)) return "bad interval " + value;
      o.script.intervalMs = static_cast<uint32_t>(number);
    } else {
      return "unknown option " + flag;
    }
  }
  if (!haveListen || !haveReply || o.port == 0 || o.logFile.empty() || o.readyFile.empty()) {
    return "--listen, --port, --reply-from, --log and --ready are required";
  }
  *options = o;
  return std::string();
}

std::vector<std::string> ResponderArguments(const ResponderOptions& o) {
  std::vector<std::string> args = {"--listen", FormatAddress(o.listenAddress), "--port", std::to_string(o.port),
                                   "--reply-from", FormatAddress(o.replyAddress), "--log", o.logFile,
                                   "--ready", o.readyFile, "--community", o.script.device.community,
                                   "--descr", o.script.device.sysDescr, "--oid", o.script.device.sysObjectId};
  // An address that is present but empty goes out as --mac with an empty word, which ParseHex()
  // reads back as no bytes; --no-mac stays distinct from it.
  if (o.script.device.hasPhysAddress) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t b : o.script.device.physAddress) {
      hex.push_back(kHex[b >> 4]);
      hex.push_back(kHex[b & 0x0F]);
    }
    args.insert(args.end(), {"--mac", hex});
  } else {
    args.push_back("--no-mac");
  }
  std::string kinds;
  for (ReplyKind kind : o.script.replies) {
    for (const KindName& k : kKindNames) {
      if (k.kind == kind) kinds += (kinds.empty() ? "" : ",") + std::string(k.name);
    }
  }
  args.insert(args.end(), {"--replies", kinds.empty() ? "none" : kinds, "--repeat", std::to_string(o.script.repeat),
                           "--interval", std::to_string(o.script.intervalMs)});
  return args;
}

}  // namespace snmp_testbed
