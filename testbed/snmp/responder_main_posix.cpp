// A simulated SNMP agent for tests: answers GetRequests on a loopback address and port
// as scripted. It runs as a Linux program beside Wine, because Wine sends every
// datagram of a socket bound to a loopback address from 127.0.0.1, which would make
// several simulated devices indistinguishable. Runs until it is killed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testbed/posix/end_with_parent.h"
#include "testbed/snmp/responder_options.h"

namespace {

using snmp_testbed::ResponderOptions;

// Closes its descriptor at the end of the scope, so the early returns in Serve() leak nothing. A
// negative value from a failed call is held but not closed; copying is barred because two owners
// would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The four address bytes are already in network order and are copied as they are, while the port
// needs htons(): 161 is stored as 00 A1. Port 0 leaves the choice to the kernel.
sockaddr_in Address(const tanzelot::Ipv4Bytes& address, uint16_t port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  std::memcpy(&a.sin_addr, address.data(), 4);
  return a;
}

// Call it straight after the failing call, before anything else changes errno. It returns false so
// that Serve() can report and leave in one statement.
bool Fail(const char* what) {
  std::fprintf(stderr, "snmp_responder: %s: %s\n", what, std::strerror(errno));
  return false;
}

bool AppendLine(int log, const std::string& line) {
  const std::string text = line + "\n";
  return write(log, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string Hex(const uint8_t* bytes, size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex.push_back(kHex[bytes[i] >> 4]);
    hex.push_back(kHex[bytes[i] & 0x0F]);
  }
  return hex;
}

// Returns only on failure. Requests arrive on one socket and answers leave from another, so the
// listening address can be a shared broadcast address while the sender address still tells the
// devices apart.
bool Serve(const ResponderOptions& options) {
  Fd listen(socket(AF_INET, SOCK_DGRAM, 0));
  Fd reply(socket(AF_INET, SOCK_DGRAM, 0));
  if (listen.get() < 0 || reply.get() < 0) return Fail("socket");
  const int on = 1;
  // Every responder on the shared broadcast address sets it, so all of them can bind.
  if (setsockopt(listen.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) return Fail("SO_REUSEADDR");
  const sockaddr_in listenAt = Address(options.listenAddress, options.port);
  if (bind(listen.get(), reinterpret_cast<const sockaddr*>(&listenAt), sizeof(listenAt)) != 0) return Fail("bind listen");
  const sockaddr_in replyFrom = Address(options.replyAddress, 0);
  if (bind(reply.get(), reinterpret_cast<const sockaddr*>(&replyFrom), sizeof(replyFrom)) != 0) return Fail("bind reply");

  Fd log(open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644));
  if (log.get() < 0) return Fail("open log");
  // Created last: whoever waits for this file can send at once, since datagrams queue in the bound
  // socket, and the log already exists.
  Fd ready(open(options.readyFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  if (ready.get() < 0) return Fail("open ready file");

  // Larger than any UDP datagram over IPv4, so recvfrom() cuts nothing off.
  std::vector<uint8_t> buffer(65536);
  for (;;) {
    sockaddr_in from;
    socklen_t fromSize = sizeof(from);
    const ssize_t size = recvfrom(listen.get(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (size < 0) {
      if (errno == EINTR) continue;
      return Fail("recvfrom");
    }
    // Logged before answering, so a client that holds a reply can already find its request in the
    // log.
    AppendLine(log.get(), "rx " + Hex(buffer.data(), static_cast<size_t>(size)));
    for (const std::vector<uint8_t>& answer :
         snmp_testbed::RepliesToRequest(options.script, tanzelot::ByteSpan(buffer.data(), static_cast<size_t>(size)))) {
      const ssize_t sent = sendto(reply.get(), answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), fromSize);
      AppendLine(log.get(), sent == static_cast<ssize_t>(answer.size()) ? "tx " + std::to_string(sent) : "tx failed");
      // The pause also follows the last answer; requests that arrive meanwhile wait in the
      // socket's queue.
      if (options.script.intervalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.script.intervalMs));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ResponderOptions options;
  const std::string problem = snmp_testbed::ParseResponderOptions(std::vector<std::string>(argv + 1, argv + argc), &options);
  // Bad options exit with 2, a failure in Serve() with 1.
  if (!problem.empty()) {
    std::fprintf(stderr, "snmp_responder: %s\n", problem.c_str());
    return 2;
  }
  if (!testbed::EndWithParent()) return 0;
  return Serve(options) ? 0 : 1;
}
