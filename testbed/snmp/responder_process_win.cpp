/*
 * Runs the simulated agent as a child program and turns its log back into data. Start() picks the
 * log and ready paths in a fresh folder, passes the options as arguments and waits for the ready
 * file; the two readers then parse the "rx" and "tx" lines the agent appends. Read the results
 * before Stop(), which deletes the folder with the log in it.
 */
#include "testbed/snmp/responder_process_win.h"

#include <sstream>

namespace snmp_testbed {
namespace {

// Returns the rest of each line that starts with the prefix: with "tx ", the line "tx 45" gives
// "45".
std::vector<std::string> LogLines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

std::string ResponderProcess::ProgramPath() {
  const std::string path = UnixPathOf(ProgramFolder() + "snmp_responder");
  return !path.empty() && UnixFileExists(path) ? path : std::string();
}

std::string ResponderProcess::Start(ResponderOptions options) {
  const std::string program = ProgramPath();
  if (program.empty()) return "the simulated agent program snmp_responder is not built beside " + ProgramFolder();
  std::string problem = program_.PrepareFolder("tanz-snmp-responder");
  if (!problem.empty()) return problem;
  options.logFile = program_.unixFolder() + "datagrams.log";
  options.readyFile = program_.unixFolder() + "ready";
  std::vector<std::string> argv = {program};
  for (const std::string& arg : ResponderArguments(options)) argv.push_back(arg);
  problem = program_.Start(argv);
  if (!problem.empty()) return problem;
  // WaitForFile() also gives up once the program has ended, so a failed bind is reported without
  // the full wait, with its message from program.out.
  if (!program_.WaitForFile("ready", 60000)) return "the simulated agent did not start: " + program_.ReadText("program.out");
  return std::string();
}

std::vector<std::vector<uint8_t>> ResponderProcess::ReceivedDatagrams() const {
  std::vector<std::vector<uint8_t>> datagrams;
  for (const std::string& hex : LogLines(program_.ReadText("datagrams.log"), "rx ")) datagrams.push_back(FromHex(hex));
  return datagrams;
}

int ResponderProcess::DatagramsSent() const {
  int sent = 0;
  // A sent datagram is logged with its byte count, a failed one with the word "failed", which is
  // not counted.
  for (const std::string& line : LogLines(program_.ReadText("datagrams.log"), "tx ")) {
    if (line != "failed") ++sent;
  }
  return sent;
}

}  // namespace snmp_testbed
