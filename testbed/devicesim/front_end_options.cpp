/*
 * Turns a front end's command line into a FrontEndOptions and fault scripts into FaultRule values,
 * and builds the matching usage text. ParseFrontEndArguments walks the arguments once and hands
 * addresses to IsLoopbackAddress, fault texts to ParseFaultRule and numbers to ParseNumber. The
 * parsers that fill a result work on a local copy and store it only on success, so a failed parse
 * leaves the caller's object as it was and puts a message in the error string. Nothing here keeps
 * state between calls.
 */
#include "testbed/devicesim/front_end_options.h"

#include <cerrno>
#include <cstdlib>

namespace devicesim {
namespace {

// Succeeds only if strtol consumes the whole text and the result lies in low..high. With the
// default base 0 the prefix picks the base: "16" and "0x10" both give 16, and "010" gives 8. On
// failure `value` is not written.
bool ParseNumber(const std::string& text, long low, long high, long* value, int base = 0) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, base);
  if (errno != 0 || end == nullptr || *end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

// Empty parts are kept, so "a::b" gives three parts and an empty text gives one empty part. The
// result therefore has at least one element, which lets ParseFaultRule read what[0] unchecked.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

bool IsLoopbackAddress(const std::string& text) {
  const std::vector<std::string> parts = Split(text, '.');
  if (parts.size() != 4) return false;
  for (const std::string& p : parts) {
    long v = 0;
    // strtol would accept a leading sign or blank, so digits are checked first.
    if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    // Base 10 is explicit so that a part such as "010" is read as ten, not as octal eight.
    if (!ParseNumber(p, 0, 255, &v, 10)) return false;
  }
  return parts[0] == "127";
}

// Takes the suffixes off the part before '=' from right to left, leaving the bare command name.
// "status@3x2=busy" first gives times 2, then occurrence 3, then the command "status"; fault
// values that are not given stay 0.
bool ParseFaultRule(const std::string& text, FaultRule* rule, std::string* error) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    *error = "fault '" + text + "': expected COMMAND[@N][xT|+]=FAULT[:V[:V2]]";
    return false;
  }
  FaultRule r;
  std::string target = text.substr(0, eq);
  if (!target.empty() && target.back() == '+') {
    // Zero means every occurrence from the given one on.
    r.times = 0;
    target.pop_back();
  }
  const size_t x = target.find('x');  // no command name holds an x
  // A count and '+' exclude each other: after '+' an 'x' stays in the target, and a later step
  // rejects it.
  if (x != std::string::npos && r.times != 0) {
    long t = 0;
    if (!ParseNumber(target.substr(x + 1), 1, 1000000, &t)) {
      *error = "fault '" + text + "': bad count";
      return false;
    }
    r.times = static_cast<int>(t);
    // The count must go before '@' is handled, or "3x2" would be parsed as the occurrence.
    target.erase(x);
  }
  const size_t at = target.find('@');
  if (at != std::string::npos) {
    long n = 0;
    if (!ParseNumber(target.substr(at + 1), 1, 1000000, &n)) {
      *error = "fault '" + text + "': bad occurrence";
      return false;
    }
    r.occurrence = static_cast<int>(n);
    target.erase(at);
  }
  if (!CommandFromName(target, &r.command)) {
    *error = "fault '" + text + "': unknown command '" + target + "'";
    return false;
  }
  const std::vector<std::string> what = Split(text.substr(eq + 1), ':');
  if (!FaultFromName(what[0], &r.fault)) {
    *error = "fault '" + text + "': unknown fault '" + what[0] + "'";
    return false;
  }
  if (what.size() > 3) {
    *error = "fault '" + text + "': too many values";
    return false;
  }
  long v = 0;
  if (what.size() > 1) {
    // The upper limit fits a 32-bit signed long, so the range check also works where long is that
    // small.
    if (!ParseNumber(what[1], 0, 0x7FFFFFFF, &v)) {
      *error = "fault '" + text + "': bad value";
      return false;
    }
    r.value = static_cast<uint32_t>(v);
  }
  if (what.size() > 2) {
    if (!ParseNumber(what[2], 0, 0x7FFFFFFF, &v)) {
      *error = "fault '" + text + "': bad second value";
      return false;
    }
    r.value2 = static_cast<uint32_t>(v);
  }
  *rule = r;
  return true;
}

// Starts at 1 to skip the program name. When a single-valued option is repeated the last one wins,
// while each --fault adds a rule.
bool ParseFrontEndArguments(int argc, const char* const* argv, FrontEndOptions* options, std::string* error) {
  FrontEndOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Looks ahead before it is known whether the option takes a value; only the branches that use
    // it advance `i` past it.
    const std::string value = hasValue ? argv[i + 1] : std::string();
    long n = 0;
    const auto needValue = [&]() {
      if (!hasValue) *error = arg + " needs a value";
      return hasValue;
    };
    if (arg == "--address") {
      if (!needValue()) return false;
      if (!IsLoopbackAddress(value)) {
        *error = "--address must be a loopback address 127.x.y.z, not '" + value + "'";
        return false;
      }
      o.address = value;
      ++i;
    } else if (arg == "--pipe") {
      if (!needValue()) return false;
      o.pipeName = value;
      ++i;
    } else if (arg == "--type") {
      if (!needValue()) return false;
      if (!ParseNumber(value, 240, 242, &n)) {
        *error = "--type must be 240, 241 or 242";
        return false;
      }
      // The range check just above admits exactly the three enumerator values, so the cast yields
      // a named type.
      o.device.type = static_cast<DeviceType>(n);
      ++i;
    } else if (arg == "--sheets") {
      if (!needValue()) return false;
      if (!ParseNumber(value, 0, 10000, &n)) {
        *error = "--sheets must be 0 to 10000";
        return false;
      }
      o.device.feederSheets = static_cast<int>(n);
      ++i;
    } else if (arg == "--simplex-only") {
      o.device.duplexCapable = false;
    } else if (arg == "--fault") {
      if (!needValue()) return false;
      FaultRule rule;
      if (!ParseFaultRule(value, &rule, error)) return false;
      // Command-line order is kept, which matters because the first matching rule wins.
      o.faults.push_back(rule);
      ++i;
    } else if (arg == "--trace") {
      if (!needValue()) return false;
      o.traceFile = value;
      ++i;
    } else if (arg == "--time-limit") {
      if (!needValue()) return false;
      if (!ParseNumber(value, 1, 24 * 3600, &n)) {
        *error = "--time-limit must be 1 to 86400 seconds";
        return false;
      }
      o.timeLimitSeconds = static_cast<int>(n);
      ++i;
    } else if (arg == "--split-pause") {
      if (!needValue()) return false;
      if (!ParseNumber(value, 0, 10000, &n)) {
        *error = "--split-pause must be 0 to 10000 ms";
        return false;
      }
      o.splitPauseMs = static_cast<int>(n);
      ++i;
    } else if (arg == "--idle-limit") {
      if (!needValue()) return false;
      if (!ParseNumber(value, 1, 24 * 3600, &n)) {
        *error = "--idle-limit must be 1 to 86400 seconds";
        return false;
      }
      o.idleLimitSeconds = static_cast<int>(n);
      ++i;
    } else if (arg == "--ignore-stdin") {
      o.ignoreStdin = true;
    } else if (arg == "--once") {
      // Same setting as --clients 1, so whichever of the two comes later decides.
      o.clients = 1;
    } else if (arg == "--clients") {
      if (!needValue()) return false;
      if (!ParseNumber(value, 1, 1000000, &n)) {
        *error = "--clients must be at least 1";
        return false;
      }
      o.clients = static_cast<int>(n);
      ++i;
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }
  *options = o;
  return true;
}

// `pipe` selects which front end's options are listed; ParseFrontEndArguments itself accepts both
// sets.
std::string FrontEndUsage(const char* program, bool pipe) {
  std::string text = std::string("usage: ") + program;
  text += pipe ? " --pipe \\\\.\\pipe\\NAME" : " [--address 127.0.0.N]";
  text +=
      " [--type 240|241|242] [--sheets N] [--simplex-only]\n"
      "       [--fault COMMAND[@N][xT|+]=FAULT[:V[:V2]]]... [--trace FILE] [--time-limit S]\n"
      "       [--split-pause MS] [--once | --clients N]";
  if (!pipe) text += " [--ignore-stdin] [--idle-limit S]";
  text +=
      "\ncommands: start status stop geometry window statusblock readblock state infoblock greeting hello goodbye\n"
      "faults: value:V busy jam machine cover cancelled patch:I:V short:N silence disconnect:N garbage\n"
      "        split:N geometry:PIXELS:LINES extra:N late:MS\n";
  return text;
}

}  // namespace devicesim
