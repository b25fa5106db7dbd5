#pragma once
// Command line shared by the simulator's front ends (TCP on Linux, named pipe under Wine).
#include <string>
#include <vector>

#include "testbed/devicesim/device_simulator.h"

namespace devicesim {

struct FrontEndOptions {
  SimulatorOptions device;
  std::vector<FaultRule> faults;
  std::string address = "127.0.0.2";  // TCP: the loopback address to listen on (port fixed)
  std::string pipeName;               // named pipe: \\.\pipe\NAME
  std::string traceFile;              // one line per message received, appended as they come
  int timeLimitSeconds = 60;          // the front end ends by itself after this
  int splitPauseMs = 200;             // pause between the two parts of a split answer
  bool ignoreStdin = false;           // TCP: do not end when standard input closes
  int clients = 0;                    // end after this many clients have gone; 0: no limit
  int idleLimitSeconds = 0;           // TCP: end the session of a host silent this long; 0: never
};

// A fault rule in the form COMMAND[@N][xT|+]=FAULT[:V[:V2]], for example "status@3=busy",
// "readblock@2=disconnect:1000", "statusblock@1+=cover", "geometry=geometry:0:100",
// "greeting=busy", "hello=garbage". @N: from the N-th occurrence (default 1); xT: for
// T occurrences (default 1); +: for every occurrence from N on.
bool ParseFaultRule(const std::string& text, FaultRule* rule, std::string* error);

// Parses argv[1..argc-1]; on failure `error` says why.
bool ParseFrontEndArguments(int argc, const char* const* argv, FrontEndOptions* options, std::string* error);

std::string FrontEndUsage(const char* program, bool pipe);

// True for a dotted IPv4 address in 127.0.0.0/8.
bool IsLoopbackAddress(const std::string& text);

}  // namespace devicesim
