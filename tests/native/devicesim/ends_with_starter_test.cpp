// The simulators that tests start on loopback end with the process that started them, also
// when that process is killed outright (a test script at its time-out, whose own clean-up
// then never runs): the address is free again for the next test, or another tree's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef DEVICESIM_PROGRAM
#error "DEVICESIM_PROGRAM must name the devicesim program"
#endif
#ifndef SNMP_RESPONDER_PROGRAM
#error "SNMP_RESPONDER_PROGRAM must name the snmp_responder program"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDevicePort = 4567;

// A loopback address of this run's own (native tests pick from 127.50.0.0 upwards).
std::string FreshAddress() {
  static int serial = 0;
  const int pid = static_cast<int>(getpid());
  return "127." + std::to_string(pid / 200 % 200 + 50) + "." + std::to_string(pid % 200 + 20) + "." +
         std::to_string(200 + serial++);
}

// Gone, or a zombie that only waits for its new parent to collect it.
bool ProcessGone(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!stat) return true;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof(line), stat) != nullptr;
  std::fclose(stat);
  const char* afterName = read ? std::strrchr(line, ')') : nullptr;
  return afterName && afterName[1] == ' ' && afterName[2] == 'Z';
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Whether a listener can take ADDRESS:PORT (with SO_REUSEADDR, as the simulator does).
bool CanListenOn(const std::string& address, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0 && listen(fd, 1) == 0;
  close(fd);
  return ok;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// A starter process (standing in for a test script) that starts PROGRAM ARGS and then
// waits to be killed. Returns the starter's pid and the program's.
struct Started {
  pid_t starter = -1;
  pid_t program = -1;
};

Started StartThroughStarter(const char* program, const std::vector<std::string>& args) {
  Started started;
  int report[2];
  if (pipe(report) != 0) return started;
  started.starter = fork();
  if (started.starter == 0) {
    close(report[0]);
    const pid_t child = fork();
    if (child == 0) {
      std::vector<char*> argv{const_cast<char*>(program)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program, argv.data());
      _exit(127);
    }
    const ssize_t written = write(report[1], &child, sizeof(child));
    (void)written;
    for (;;) pause();
  }
  close(report[1]);
  if (started.starter > 0 && read(report[0], &started.program, sizeof(started.program)) != sizeof(started.program)) {
    started.program = -1;
  }
  close(report[0]);
  return started;
}

struct Case {
  const char* name;
  const char* program;
  // The program's arguments for ADDRESS and a scratch folder; whether it is ready.
  std::function<std::vector<std::string>(const std::string& address, const std::string& folder)> args;
  std::function<bool(const std::string& address, const std::string& folder)> ready;
};

const Case kCases[] = {
    {"device simulator", DEVICESIM_PROGRAM,
     [](const std::string& address, const std::string&) {
       // Not ended by its standard input, nor by a time limit within the test.
       return std::vector<std::string>{"--address", address, "--ignore-stdin", "--time-limit", "600"};
     },
     [](const std::string& address, const std::string&) { return !CanListenOn(address, kDevicePort); }},
    {"SNMP agent", SNMP_RESPONDER_PROGRAM,
     [](const std::string& address, const std::string& folder) {
       return std::vector<std::string>{"--listen", address, "--port", "16161", "--reply-from", address,
                                       "--log", folder + "/agent.log", "--ready", folder + "/agent.ready"};
     },
     [](const std::string&, const std::string& folder) { return FileExists(folder + "/agent.ready"); }},
};

TEST(SimulatorsEndWithTheirStarter, AStarterKilledOutrightTakesItsSimulatorWithIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char folderTemplate[] = "/tmp/tanz-ends-with-starter.XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::string address = FreshAddress();

    const Started started = StartThroughStarter(c.program, c.args(address, folder));
    ASSERT_GT(started.starter, 0);
    ASSERT_GT(started.program, 0);
    EXPECT_TRUE(WaitUntil([&] { return c.ready(address, folder); }, 5000)) << "the program did not start";

    // As CTest ends a test script at its time-out: no chance to clean up.
    kill(started.starter, SIGKILL);
    waitpid(started.starter, nullptr, 0);

    const bool gone = WaitUntil([&] { return ProcessGone(started.program); }, 5000);
    EXPECT_TRUE(gone) << "the program outlived the process that started it";
    if (!gone) kill(started.program, SIGKILL);
    if (c.program == std::string(DEVICESIM_PROGRAM)) {
      EXPECT_TRUE(CanListenOn(address, kDevicePort)) << "the device's address is still taken";
    }
    std::remove((folder + "/agent.log").c_str());
    std::remove((folder + "/agent.ready").c_str());
    rmdir(folder.c_str());
  }
}

}  // namespace
