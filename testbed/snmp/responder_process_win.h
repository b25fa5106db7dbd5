#pragma once
// The simulated SNMP agent program (a Linux program, see responder_main_posix.cpp)
// started from a test program under Wine, with what it received read back from its log.
#include <cstdint>
#include <string>
#include <vector>

#include "testbed/snmp/responder_options.h"
#include "testbed/snmp/unix_program_win.h"

namespace snmp_testbed {

class ResponderProcess {
 public:
  // The program beside the test program, as a Unix path; empty when it is missing.
  static std::string ProgramPath();

  // Starts the agent and waits until its sockets are bound. The log and ready files of
  // `options` are set here. Empty on success, else what failed.
  std::string Start(ResponderOptions options);
  std::string Stop() { return program_.Stop(); }

  std::vector<std::vector<uint8_t>> ReceivedDatagrams() const;
  int DatagramsSent() const;

 private:
  UnixProgram program_;
};

}  // namespace snmp_testbed
