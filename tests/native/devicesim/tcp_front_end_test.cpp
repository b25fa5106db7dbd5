// The TCP front end as a program: started on its own loopback address, driven by a small
// socket client, and stopped in each of the ways a test relies on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testbed/devicesim/device_simulator.h"
#include "tests/native/devicesim/host_commands.h"

#ifndef DEVICESIM_PROGRAM
#error "DEVICESIM_PROGRAM must name the devicesim program"
#endif

namespace {

using namespace devicesim_test;
using Clock = std::chrono::steady_clock;

const Bytes kGreeting = {0x04, 0x00, 0x00};
const Bytes kHello = {0x04, 0x01, 0x00, 'y', 0x20};
const Bytes kAcceptance = {0x04, 0x02, 0x00};
const Bytes kGoodbye = {0x04, 0x03, 0x00};

// Each test listens on an address of its own, so tests may run side by side.
std::string FreshAddress() {
  // The serial separates addresses within one process, and the pid separates processes.
  static int serial = 0;
  const int pid = static_cast<int>(getpid());
  // The additions keep the second number within 50 to 249 and the third within 20 to 219. Pid
  // 12345 gives 12345 / 200 % 200 + 50 = 111 and 12345 % 200 + 20 = 165, and the last number
  // counts up from 10. All of 127/8 is loopback on Linux, so no interface has to be set up.
  return "127." + std::to_string(pid / 200 % 200 + 50) + "." + std::to_string(pid % 200 + 20) + "." +
         std::to_string(10 + serial++);
}

// Owns one child process and the parent's ends of two pipes, to its standard input and from its
// standard output. A pid_ of -1 means that there is no child to signal or wait for, and a
// descriptor of -1 means closed. The destructor stops the child, so a test that fails early leaves
// none running.
class SimulatorProcess {
 public:
  ~SimulatorProcess() { Stop(); }

  // Starts the program and waits for its "listening" line; false when it did not come.
  bool Start(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      // The child must also close in[1]: if it kept the write end of its own standard input, it
      // would not see the end of input when the parent closes its copy.
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      // The pointers refer to the strings in args, which live until execv replaces the process.
      // execv needs the closing null pointer to find the end of the list.
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(DEVICESIM_PROGRAM));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(DEVICESIM_PROGRAM, argv.data());
      // Reached when execv failed. _exit skips the exit handlers and buffered output the child
      // copied from the test program, which exit would run and write a second time.
      _exit(127);
    }
    // With out[1] still open here, the pipe would not report its end when the child exits, and
    // ReadLine would sit out its whole time limit.
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (pid_ < 0) return false;
    // A program that ends without a word closes the pipe, so a failed start is usually known well
    // before the five seconds are over. The child stays owned after a false return, which lets a
    // test still ask for its exit code.
    line_ = ReadLine(5000);
    return line_.find("listening on") != std::string::npos;
  }

  const std::string& FirstLine() const { return line_; }

  // The end of its input tells the program to finish. Setting -1 makes a second call harmless, and
  // Stop relies on that.
  void CloseStdin() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
  }

  void Signal(int sig) {
    // The guard matters because kill with a pid of -1 addresses every process the caller may
    // signal.
    if (pid_ > 0) kill(pid_, sig);
  }

  // Waits for the program to end by itself; its exit code, or -1 when it did not end.
  int WaitForExit(int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0) {
      int status = 0;
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        // Once waited for, the pid may be given to another process, so it is forgotten at once.
        pid_ = -1;
        // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137. That
        // keeps it apart from a normal exit with a small code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      // The deadline is checked after waitpid, so even a time-out of 0 looks once for a child that
      // has already ended.
      if (Clock::now() >= end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // Asks first and forces later: closing standard input lets the program finish by itself, and
  // SIGKILL follows after three seconds. WaitForExit also returns -1 when there is no child, hence
  // the second look at pid_. Calling Stop again does nothing, so a test may call it before the
  // destructor does.
  void Stop() {
    CloseStdin();
    if (pid_ > 0 && WaitForExit(3000) < 0 && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
  }

 private:
  // Reads single bytes so that nothing after the newline is taken from the pipe. The short polls
  // let the loop notice its deadline. On a time-out or the end of the output it returns what it
  // has so far, without marking the line as incomplete.
  std::string ReadLine(int timeoutMs) {
    std::string text;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      pollfd p{stdout_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char c = 0;
      if (read(stdout_, &c, 1) != 1) break;
      if (c == '\n') break;
      text += c;
    }
    return text;
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string line_;
};

// One TCP client that connects in its constructor and closes in its destructor. Copying is deleted
// because two objects would close the same descriptor. Ending the scope of a Connection is how the
// tests make a host go away.
class Connection {
 public:
  explicit Connection(const std::string& address) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(devicesim::kDevicePort);
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0;
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool connected() const { return connected_; }

  bool Send(const Bytes& bytes) {
    // Without MSG_NOSIGNAL, writing to a connection the device has closed could raise SIGPIPE and
    // end the whole test program. A partly sent message counts as failure.
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // One receive: what has arrived when data is first there (empty on time-out or end).
  Bytes ReceiveOnce(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return {};
    Bytes b(70000);
    const ssize_t n = recv(fd_, b.data(), b.size(), 0);
    b.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n == 0) ended_ = true;
    return b;
  }

  // Up to `size` bytes, as many as arrive before the time-out or the end of the stream.
  Bytes Receive(size_t size, int timeoutMs = 3000) {
    Bytes all;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Asks for no more than is still missing, so bytes of the next answer stay in the socket for
    // the next call. If 11 bytes are wanted and 4 arrive first, the second round asks for 7.
    while (all.size() < size && !ended_) {
      // The remaining time is worked out anew in each round, so many small pieces cannot stretch
      // the wait beyond timeoutMs.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
      std::vector<uint8_t> b(size - all.size());
      const ssize_t n = recv(fd_, b.data(), b.size(), 0);
      // A receive error such as a reset counts as the end too, because after either one nothing
      // more will come.
      if (n <= 0) {
        ended_ = true;
        break;
      }
      all.insert(all.end(), b.begin(), b.begin() + n);
    }
    return all;
  }

  // True when the device closed its side within the time.
  bool EndsWithin(int timeoutMs) {
    // Reads and throws away what still arrives, since the end of a stream shows only after the
    // data before it. Check expected answers before calling this.
    Receive(1u << 20, timeoutMs);
    return ended_;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool ended_ = false;
};

// A missing file gives an empty text, so the searches for expected trace lines fail and print it.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// At resolution 0 four units make a pixel, and this grey takes one byte per pixel: 20 times 10
// gives the 200 bytes that the page tests start and read.
WindowArgs FeederGrey() {
  WindowArgs w;
  w.resolution = 0;
  w.colour = 2;
  w.width = 80;   // 20 pixels
  w.height = 40;  // 10 lines
  w.feed = 1;
  return w;
}

// The connection exchange: the device's greeting, the host's hello, the acceptance.
void ExpectAccepted(Connection& c) {
  EXPECT_EQ(c.Receive(3), kGreeting);
  // An ASSERT leaves only this function, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE to
  // stop as well.
  ASSERT_TRUE(c.Send(kHello));
  EXPECT_EQ(c.Receive(3), kAcceptance);
}

TEST(TcpFrontEnd, ServesAPageBetweenGreetingAndGoodbye) {
  const std::string address = FreshAddress();
  // The pid in the name keeps parallel runs apart, and removing the file first keeps lines of an
  // older run from satisfying the checks.
  const std::string trace = testing::TempDir() + "devicesim_tcp_trace_" + std::to_string(getpid()) + ".txt";
  std::remove(trace.c_str());
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", address, "--type", "241", "--sheets", "1", "--trace", trace,
                         "--time-limit", "30"}))
      << sim.FirstLine();
  EXPECT_NE(sim.FirstLine().find(address + ":4567"), std::string::npos);

  Connection c(address);
  ASSERT_TRUE(c.connected());
  ASSERT_NO_FATAL_FAILURE(ExpectAccepted(c));
  ASSERT_TRUE(c.Send(StatusCommand()));
  EXPECT_EQ(c.Receive(1), Bytes{0});
  ASSERT_TRUE(c.Send(StatusBlockCommand()));
  const Bytes block = c.Receive(11);
  ASSERT_EQ(block.size(), 11u);
  EXPECT_EQ(block[1], 0x01) << "paper in the feeder";
  ASSERT_TRUE(c.Send(WindowCommand(FeederGrey())));
  ASSERT_TRUE(c.Send(GeometryCommand()));
  // The reply opens with the 20 pixels and 10 lines of FeederGrey, low byte first.
  EXPECT_EQ(c.Receive(8), (Bytes{20, 0, 10, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(c.Send(StartCommand(200)));
  ASSERT_TRUE(c.Send(ReadBlockCommand(200)));
  const Bytes data = c.Receive(200);
  ASSERT_EQ(data.size(), 200u);
  const devicesim::Window window = ToWindow(FeederGrey());
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(Bytes(data.begin() + 20 * y, data.begin() + 20 * (y + 1)),
              devicesim::DeviceSimulator::ExpectedDeviceLine(window, 1, y))
        << y;
  }
  ASSERT_TRUE(c.Send(InfoBlockCommand()));
  EXPECT_EQ(c.Receive(11), Bytes(11, 0));
  ASSERT_TRUE(c.Send(StateCommand()));
  EXPECT_EQ(c.Receive(1), Bytes{0});
  ASSERT_TRUE(c.Send(kGoodbye));
  EXPECT_TRUE(c.EndsWithin(3000)) << "the device closes after the goodbye";

  // The program must have ended before its trace is read, or the last lines might not be in the
  // file yet.
  sim.Stop();
  const std::string text = ReadFile(trace);
  EXPECT_NE(text.find("hello#1 model=0x79 reply=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("readblock#1 op=0x0e p=0x04 length=200 reply=200\n"), std::string::npos) << text;
  EXPECT_NE(text.find("goodbye#1"), std::string::npos) << text;
  EXPECT_EQ(text.find("VIOLATION"), std::string::npos) << text;
  std::remove(trace.c_str());
}

TEST(TcpFrontEnd, RefusesASecondClientWhileTheFirstIsConnected) {
  const std::string address = FreshAddress();
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", address, "--time-limit", "30"})) << sim.FirstLine();
  {
    Connection first(address);
    ASSERT_TRUE(first.connected());
    ASSERT_NO_FATAL_FAILURE(ExpectAccepted(first));

    Connection second(address);
    ASSERT_TRUE(second.connected());
    // The TCP connection itself succeeds; the refusal is the 1 in the greeting, followed by the
    // close.
    EXPECT_EQ(second.Receive(3), (Bytes{0x04, 0x00, 0x01}));
    EXPECT_TRUE(second.EndsWithin(3000));

    ASSERT_TRUE(first.Send(StatusCommand()));
    EXPECT_EQ(first.Receive(1), Bytes{0}) << "the first client keeps the device";
  }
  // Once the first has gone the device greets the next one normally.
  for (int attempt = 0; attempt < 50; ++attempt) {
    Connection next(address);
    ASSERT_TRUE(next.connected());
    const Bytes greeting = next.Receive(3);
    if (greeting == kGreeting) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the close may not be seen yet
  }
  ADD_FAILURE() << "no normal greeting after the first client left";
}

// A host that stays silent past the idle limit loses its session and the device greets
// the next host; without the limit the silent host keeps the device.
TEST(TcpFrontEnd, IdleLimitEndsTheSessionOfASilentHost) {
  // The second round is the control: the silent host is still connected after four seconds, so the
  // next host does not get the normal greeting. The 30-second time limit is far enough away not to
  // be what ends the session.
  for (const bool limited : {true, false}) {
    SCOPED_TRACE(limited ? "with --idle-limit 1" : "without an idle limit");
    const std::string address = FreshAddress();
    SimulatorProcess sim;
    std::vector<std::string> args = {"--address", address, "--time-limit", "30"};
    if (limited) args.insert(args.end(), {"--idle-limit", "1"});
    ASSERT_TRUE(sim.Start(args)) << sim.FirstLine();
    Connection silent(address);
    ASSERT_TRUE(silent.connected());
    EXPECT_EQ(silent.Receive(3), kGreeting);
    EXPECT_EQ(silent.EndsWithin(4000), limited) << "the device ends the silent host's session";
    Connection next(address);
    ASSERT_TRUE(next.connected());
    EXPECT_EQ(next.Receive(3) == kGreeting, limited) << "the next host is greeted normally";
  }
}

TEST(TcpFrontEnd, SilenceLeavesTheHostWaiting) {
  const std::string address = FreshAddress();
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", address, "--fault", "status@1=silence", "--time-limit", "30"}));
  Connection c(address);
  ASSERT_TRUE(c.connected());
  ASSERT_NO_FATAL_FAILURE(ExpectAccepted(c));
  ASSERT_TRUE(c.Send(StatusCommand()));
  // An empty result could also mean a closed connection. The second query, answered on the same
  // connection, rules that out.
  EXPECT_TRUE(c.ReceiveOnce(800).empty());
  ASSERT_TRUE(c.Send(StatusCommand()));
  EXPECT_EQ(c.Receive(1), Bytes{0}) << "only the first status query went unanswered";
}

// A late answer comes whole after its pause; the next command is answered after it.
TEST(TcpFrontEnd, ALateAnswerComesAfterItsPause) {
  const std::string address = FreshAddress();
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", address, "--fault", "status@1=late:600", "--time-limit", "30"}));
  Connection c(address);
  ASSERT_TRUE(c.connected());
  ASSERT_NO_FATAL_FAILURE(ExpectAccepted(c));
  ASSERT_TRUE(c.Send(StatusCommand()));
  // Both queries are on their way before the first answer is due. The 200 ms check lies well
  // inside the 600 ms pause, and the second answer must not overtake the first.
  ASSERT_TRUE(c.Send(StatusCommand()));
  EXPECT_TRUE(c.ReceiveOnce(200).empty()) << "the late answer came at once";
  EXPECT_EQ(c.Receive(2), (Bytes{0, 0})) << "both answers, in order";
}

TEST(TcpFrontEnd, DisconnectsMidPage) {
  const std::string address = FreshAddress();
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", address, "--fault", "readblock@1=disconnect:50", "--time-limit", "30"}));
  Connection c(address);
  ASSERT_TRUE(c.connected());
  ASSERT_NO_FATAL_FAILURE(ExpectAccepted(c));
  WindowArgs w = FeederGrey();
  w.feed = 0;
  ASSERT_TRUE(c.Send(WindowCommand(w)));
  ASSERT_TRUE(c.Send(StartCommand(200)));
  ASSERT_TRUE(c.Send(ReadBlockCommand(200)));
  // Asks for all 200 bytes, but the close ends the wait as soon as the 50 have come.
  EXPECT_EQ(c.Receive(200).size(), 50u);
  EXPECT_TRUE(c.EndsWithin(3000));
}

TEST(TcpFrontEnd, ASplitGreetingArrivesInTwoParts) {
  const std::string address = FreshAddress();
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", address, "--fault", "greeting=split:1", "--split-pause", "300",
                         "--time-limit", "30"}));
  Connection c(address);
  ASSERT_TRUE(c.connected());
  // TCP keeps no message borders, so the 300 ms pause is what lets one receive see the first byte
  // alone.
  EXPECT_EQ(c.ReceiveOnce(3000), Bytes{0x04});
  EXPECT_EQ(c.ReceiveOnce(3000), (Bytes{0x00, 0x00}));
}

TEST(TcpFrontEnd, EndsWhenStandardInputCloses) {
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", FreshAddress(), "--time-limit", "60"}));
  // Shows that the program runs on while its input is open, so the exit below is due to the close.
  EXPECT_EQ(sim.WaitForExit(300), -1) << "still running";
  sim.CloseStdin();
  EXPECT_EQ(sim.WaitForExit(3000), 0);
}

TEST(TcpFrontEnd, EndsOnSigterm) {
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", FreshAddress(), "--time-limit", "60"}));
  sim.Signal(SIGTERM);
  // Exit code 0 means the program handled the signal. Death by an unhandled SIGTERM, number 15,
  // would give 143.
  EXPECT_EQ(sim.WaitForExit(3000), 0);
}

TEST(TcpFrontEnd, EndsByItselfAfterItsTimeLimit) {
  const std::string address = FreshAddress();
  SimulatorProcess sim;
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(sim.Start({"--address", address, "--time-limit", "1"}));
  Connection c(address);  // a client that never speaks does not keep it alive
  ASSERT_TRUE(c.connected());
  EXPECT_EQ(sim.WaitForExit(5000), 0);
  // The clock starts before the program does, and 900 ms instead of 1000 leaves some slack for
  // timing.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));
}

TEST(TcpFrontEnd, EndsWhenItsClientsHaveGone) {
  const std::string address = FreshAddress();
  SimulatorProcess sim;
  ASSERT_TRUE(sim.Start({"--address", address, "--clients", "1", "--time-limit", "30"}));
  {
    Connection c(address);
    ASSERT_TRUE(c.connected());
    EXPECT_EQ(c.Receive(3), kGreeting);
    Connection refused(address);  // a refused client does not count
    EXPECT_TRUE(refused.EndsWithin(3000));
    // The refused client has come and gone, yet the program runs on, because its one counted
    // client is still connected until the scope ends.
    EXPECT_EQ(sim.WaitForExit(300), -1);
  }
  EXPECT_EQ(sim.WaitForExit(3000), 0);
}

TEST(TcpFrontEnd, RefusesToStartWhereItCannotServe) {
  const std::string address = FreshAddress();
  SimulatorProcess first;
  ASSERT_TRUE(first.Start({"--address", address, "--time-limit", "30"}));
  SimulatorProcess second;
  EXPECT_FALSE(second.Start({"--address", address, "--time-limit", "30"}));
  // The exit codes tell the causes apart: 3 when the port cannot be taken, 2 when the arguments
  // are rejected, as with the address outside loopback and the fault that does not fit its command
  // below.
  EXPECT_EQ(second.WaitForExit(3000), 3) << "the device port of that address is taken";

  SimulatorProcess remote;
  EXPECT_FALSE(remote.Start({"--address", "10.1.2.3", "--time-limit", "5"}));
  EXPECT_EQ(remote.WaitForExit(3000), 2);

  SimulatorProcess misfit;
  EXPECT_FALSE(misfit.Start({"--address", FreshAddress(), "--fault", "geometry=cover", "--time-limit", "5"}));
  EXPECT_EQ(misfit.WaitForExit(3000), 2);
}

}  // namespace
