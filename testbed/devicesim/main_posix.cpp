// devicesim: the TCP front end of the device simulator, a Linux program that runs beside
// Wine. It listens on one loopback address at the device's fixed port (one address per
// simulator), serves one client at a time with the connection exchange and refuses any
// other with a busy greeting. It ends after its time limit, on SIGTERM or SIGINT, when its
// standard input closes and when the process that started it ends, so a test can always
// stop it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/front_end_options.h"
#include "testbed/devicesim/network_client.h"
#include "testbed/devicesim/trace_writer.h"
#include "testbed/posix/end_with_parent.h"

namespace {

using Clock = std::chrono::steady_clock;
using devicesim::DeviceSimulator;
using devicesim::NetworkClient;

int g_wakePipe[2] = {-1, -1};
volatile sig_atomic_t g_signalled = 0;

void OnSignal(int) {
  g_signalled = 1;
  const char c = 's';
  const ssize_t ignored = write(g_wakePipe[1], &c, 1);
  (void)ignored;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Client {
  FileDescriptor socket;
  std::unique_ptr<NetworkClient> link;
  bool closed = false;
  Clock::time_point lastHeard = Clock::now();
};

bool Expired(Clock::time_point deadline) { return Clock::now() >= deadline; }

// Sends one chunk with one send where the socket takes it; a host that stops reading
// cannot hold the front end past its deadline.
bool SendAll(int fd, const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (g_signalled || Expired(deadline)) return false;
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Pauses before a chunk the device sends late; never past the front end's deadline.
void PauseUntilDue(int delayMs, Clock::time_point deadline) {
  if (delayMs <= 0) return;
  std::this_thread::sleep_until(std::min(deadline, Clock::now() + std::chrono::milliseconds(delayMs)));
}

void Flush(Client* client, int splitPauseMs, Clock::time_point deadline) {
  while (!client->closed && client->link->HasOutput()) {
    if (client->link->NextChunkIsContinuation()) std::this_thread::sleep_for(std::chrono::milliseconds(splitPauseMs));
    PauseUntilDue(client->link->NextChunkDelayMs(), deadline);
    if (!SendAll(client->socket.get(), client->link->NextChunk(), deadline)) client->closed = true;
  }
  if (client->link->ShouldClose()) client->closed = true;
}

FileDescriptor Listen(const std::string& address, std::string* error) {
  FileDescriptor fd(socket(AF_INET, SOCK_STREAM, 0));
  if (fd.get() < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return FileDescriptor();
  }
  const int one = 1;
  setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(devicesim::kDevicePort);
  if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    *error = "bad address " + address;
    return FileDescriptor();
  }
  if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) != 0) {
    *error = "bind " + address + ":" + std::to_string(devicesim::kDevicePort) + ": " + std::strerror(errno);
    return FileDescriptor();
  }
  if (listen(fd.get(), 8) != 0) {
    *error = std::string("listen: ") + std::strerror(errno);
    return FileDescriptor();
  }
  return fd;
}

void InstallSignalHandlers() {
  if (pipe(g_wakePipe) == 0) {
    fcntl(g_wakePipe[0], F_SETFL, O_NONBLOCK);
    fcntl(g_wakePipe[1], F_SETFL, O_NONBLOCK);
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  devicesim::FrontEndOptions options;
  std::string error;
  if (!devicesim::ParseFrontEndArguments(argc, argv, &options, &error)) {
    std::fprintf(stderr, "devicesim: %s\n%s", error.c_str(), devicesim::FrontEndUsage("devicesim", false).c_str());
    return 2;
  }
  if (!options.pipeName.empty()) {
    std::fprintf(stderr, "devicesim: --pipe belongs to the Windows front end\n");
    return 2;
  }

  InstallSignalHandlers();
  if (!testbed::EndWithParent()) return 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeLimitSeconds);

  DeviceSimulator device(options.device);
  for (const devicesim::FaultRule& rule : options.faults) {
    if (!device.Script(rule)) {
      std::fprintf(stderr, "devicesim: fault '%s' does not fit command '%s'\n", devicesim::FaultName(rule.fault),
                   devicesim::CommandName(rule.command));
      return 2;
    }
  }
  devicesim::TraceWriter trace(options.traceFile);
  if (!trace.Ok()) {
    std::fprintf(stderr, "devicesim: cannot open trace file %s\n", options.traceFile.c_str());
    return 2;
  }

  FileDescriptor listener = Listen(options.address, &error);
  if (listener.get() < 0) {
    std::fprintf(stderr, "devicesim: %s\n", error.c_str());
    return 3;
  }
  std::printf("devicesim listening on %s:%u type %d\n", options.address.c_str(),
              static_cast<unsigned>(devicesim::kDevicePort), static_cast<int>(options.device.type));
  std::fflush(stdout);

  std::list<Client> clients;
  const char* reason = "time limit";
  int served = 0;
  std::vector<uint8_t> buffer(65536);
  while (!g_signalled && !Expired(deadline)) {
    std::vector<pollfd> fds;
    fds.push_back({listener.get(), POLLIN, 0});
    fds.push_back({g_wakePipe[0], POLLIN, 0});
    fds.push_back({options.ignoreStdin ? -1 : STDIN_FILENO, POLLIN, 0});
    for (Client& c : clients) fds.push_back({c.socket.get(), POLLIN, 0});
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(1, std::min<long long>(left, 1000))));
    if (ready < 0 && errno != EINTR) {
      reason = "poll failed";
      break;
    }
    if (ready < 0) continue;  // on a time-out only the idle limit has work

    if (fds[2].revents != 0) {
      const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
      if (n <= 0) {
        reason = "standard input closed";
        break;
      }
    }
    size_t i = 3;
    for (Client& c : clients) {
      const short events = fds[i++].revents;
      if (events == 0 || c.closed) continue;
      const ssize_t n = recv(c.socket.get(), buffer.data(), buffer.size(), 0);
      if (n <= 0) {
        c.closed = true;
        continue;
      }
      c.lastHeard = Clock::now();
      c.link->FromHost(buffer.data(), static_cast<size_t>(n));
      trace.Append(device);
      Flush(&c, options.splitPauseMs, deadline);
    }
    // A host silent past the idle limit loses its session, as a device drops a peer that
    // went away without closing (Wine has kept the socket of an ended process open).
    if (options.idleLimitSeconds > 0) {
      for (Client& c : clients) {
        if (c.closed || c.link->Refused()) continue;
        if (Clock::now() - c.lastHeard >= std::chrono::seconds(options.idleLimitSeconds)) {
          std::fprintf(stderr, "devicesim: host silent for %d s: session ended\n", options.idleLimitSeconds);
          c.closed = true;
        }
      }
    }
    // A client that has gone frees the device before the next one is greeted.
    const auto eraseClosed = [&]() {
      for (auto it = clients.begin(); it != clients.end();) {
        if (!it->closed) {
          ++it;
          continue;
        }
        if (!it->link->Refused()) ++served;
        it = clients.erase(it);  // the link goes first, then the socket closes
      }
    };
    eraseClosed();
    if (fds[0].revents & POLLIN) {
      FileDescriptor accepted(accept(listener.get(), nullptr, nullptr));
      if (accepted.get() >= 0) {
        const int one = 1;
        setsockopt(accepted.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        clients.push_back(Client{std::move(accepted), std::make_unique<NetworkClient>(device), false});
        std::fprintf(stderr, "devicesim: client connected%s\n", clients.back().link->Refused() ? " (refused: busy)" : "");
        Flush(&clients.back(), options.splitPauseMs, deadline);
        eraseClosed();
      }
    }
    if (options.clients > 0 && served >= options.clients) {
      reason = "clients served";
      break;
    }
  }
  if (g_signalled) reason = "signal";
  clients.clear();
  trace.Append(device);

  const std::vector<std::string> violations = device.Violations();
  std::fprintf(stderr, "devicesim: ended (%s); %zu protocol violations\n", reason, violations.size());
  for (const std::string& v : violations) std::fprintf(stderr, "devicesim: %s\n", v.c_str());
  return 0;
}
