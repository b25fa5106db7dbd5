// The named-pipe front end (the USB path under Wine), opened the way the data source
// opens a device: CreateFile with overlapped I/O, one ReadFile per answer or data block.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testbed/devicesim/device_simulator.h"
#include "tests/native/devicesim/host_commands.h"

namespace {

using namespace devicesim_test;

// Keeps the trailing separator so that a file name can be appended directly. GetModuleFileNameA
// returns the full buffer size when the path is cut off, so that case, like a failure, gives an
// empty string and the caller is left with a bare file name.
std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n < MAX_PATH ? n : 0);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

// The process id keeps parallel runs apart and the serial keeps the tests of one run apart, so no
// test can connect to the simulator of another.
std::string FreshPipeName() {
  static int serial = 0;
  return "\\\\.\\pipe\\tanz-devicesim-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
}

// GetTempPathA ends its path with a backslash, so the name is added as it is. When the path does
// not fit, the result is the bare name.
std::string TempPath(const std::string& name) {
  char dir[MAX_PATH] = {};
  const DWORD n = GetTempPathA(MAX_PATH, dir);
  return std::string(dir, n < MAX_PATH ? n : 0) + name;
}

class PipeSimulator {
 public:
  // The tests declare the simulator before its client, so the client's handle is closed first. The
  // program then has five seconds to end by itself before it is killed, and the second wait lets
  // the kill take effect.
  ~PipeSimulator() {
    if (process_ == nullptr) return;
    if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 99);
    WaitForSingleObject(process_, 5000);
    CloseHandle(process_);
  }

  bool Start(const std::string& pipe, const std::string& args) {
    const std::string program = ProgramDirectory() + "devicesim_pipe.exe";
    // The program path is quoted because its directory may contain spaces. The arguments are
    // passed on as they are, so a caller must quote its own paths.
    std::string command = "\"" + program + "\" --pipe " + pipe + " " + args;
    // CreateProcessA takes the command line through a non-const pointer, hence the writable,
    // null-terminated copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      return false;
    }
    // Only the process handle is kept; WaitForExit and the destructor need it.
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    return true;
  }

  // The exit code, or -1 when the program did not end within the time.
  int WaitForExit(DWORD ms) {
    if (process_ == nullptr || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }

 private:
  HANDLE process_ = nullptr;
};

struct ReadResult {
  bool completed = false;
  bool ok = false;
  DWORD error = 0;
  Bytes data;
};

// The host's side: one device handle with overlapped transfers; a read may stay posted
// while commands are written, so each direction has its own record and event.
class PipeClient {
 public:
  // Both events are manual-reset, so a completed transfer stays signalled until the next one
  // resets its event.
  PipeClient()
      : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), writeEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~PipeClient() {
    // A posted read still writes to buffer_ and ov_, so it has to be over before these members go
    // away.
    if (reading_) CancelRead();
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    if (event_) CloseHandle(event_);
    if (writeEvent_) CloseHandle(writeEvent_);
  }
  PipeClient(const PipeClient&) = delete;
  PipeClient& operator=(const PipeClient&) = delete;

  bool Open(const std::string& pipe) {
    // The simulator has just been launched and its pipe may not exist yet. 200 attempts with 50 ms
    // between them give it at least 10 seconds.
    for (int attempt = 0; attempt < 200; ++attempt) {
      file_ = CreateFileA(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_SYSTEM, nullptr);
      if (file_ != INVALID_HANDLE_VALUE) return true;
      if (GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeA(pipe.c_str(), 100);
      Sleep(50);
    }
    return false;
  }

  void Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

  bool Write(const Bytes& bytes) {
    OVERLAPPED ov{};
    ov.hEvent = writeEvent_;
    ResetEvent(writeEvent_);
    DWORD n = 0;
    if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &ov) &&
        GetLastError() != ERROR_IO_PENDING) {
      return false;
    }
    // Waits for the end of the write, because ov lives on this stack frame. A write of fewer bytes
    // than asked counts as a failure.
    return GetOverlappedResult(file_, &ov, &n, TRUE) && n == bytes.size();
  }

  // Returns without waiting for data. One read at a time: the buffer and ov_ belong to the system
  // until FinishRead reports completion or CancelRead returns.
  bool BeginRead(size_t size) {
    buffer_.assign(size, 0xCD);  // poison
    Begin();
    reading_ = true;
    if (ReadFile(file_, buffer_.data(), static_cast<DWORD>(size), nullptr, &ov_)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) return true;
    // A read that fails at once never signals the event. The error is stored and the event set by
    // hand, so FinishRead reports it like any other completed read.
    readError_ = error;
    SetEvent(event_);
    return true;
  }

  // On a timeout completed stays false and the read stays posted; the caller may wait again or
  // must call CancelRead before the next BeginRead.
  ReadResult FinishRead(DWORD ms) {
    ReadResult r;
    if (WaitForSingleObject(event_, ms) != WAIT_OBJECT_0) return r;
    r.completed = true;
    reading_ = false;
    if (readError_ != 0) {
      r.error = readError_;
      readError_ = 0;
      return r;
    }
    // The event is already set, so the result is fetched without waiting. Only the n bytes that
    // arrived are handed on, which makes a short answer visible as a short data size.
    DWORD n = 0;
    r.ok = GetOverlappedResult(file_, &ov_, &n, FALSE) != FALSE;
    if (!r.ok) r.error = GetLastError();
    r.data.assign(buffer_.begin(), buffer_.begin() + n);
    return r;
  }

  void CancelRead() {
    DWORD n = 0;
    CancelIoEx(file_, &ov_);
    // CancelIoEx only asks for the cancellation. This wait makes sure the system has finished with
    // buffer_ and ov_ before either is used again.
    GetOverlappedResult(file_, &ov_, &n, TRUE);
    reading_ = false;
  }

  ReadResult ReadOnce(size_t size, DWORD ms = 5000) {
    BeginRead(size);
    ReadResult r = FinishRead(ms);
    if (!r.completed) CancelRead();
    return r;
  }

 private:
  void Begin() {
    ZeroMemory(&ov_, sizeof(ov_));
    ov_.hEvent = event_;
    ResetEvent(event_);
  }

  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE event_;
  HANDLE writeEvent_;
  OVERLAPPED ov_{};
  Bytes buffer_;
  bool reading_ = false;
  DWORD readError_ = 0;
};

TEST(PipeFrontEnd, EachAnswerArrivesAsOneRead) {
  const std::string pipe = FreshPipeName();
  PipeSimulator sim;
  ASSERT_TRUE(sim.Start(pipe, "--type 240 --sheets 1 --time-limit 30 --once"));
  PipeClient host;
  ASSERT_TRUE(host.Open(pipe));

  struct Case {
    const char* name;
    Bytes command;
    size_t length;
  };
  // Resolution 1 halves the window's units here: 600 x 600 gives 300 x 300 pixels. The window
  // command must precede the geometry command, whose answer depends on it.
  WindowArgs w;
  w.resolution = 1;
  w.colour = 3;
  w.width = 600;
  w.height = 600;
  const Case kCases[] = {
      {"status", StatusCommand(), 1},
      {"status block", StatusBlockCommand(), 11},
      {"info block", InfoBlockCommand(), 11},
      {"state", StateCommand(), 1},
      {"window", WindowCommand(w), 0},
      {"geometry", GeometryCommand(), 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(host.Write(c.command));
    // A length of 0 marks a command that sends no answer; a read would only run into its timeout.
    if (c.length == 0) continue;
    // A read larger than the answer still ends with exactly the answer.
    const ReadResult r = host.ReadOnce(64);
    ASSERT_TRUE(r.completed);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.data.size(), c.length);
    if (c.command == StatusBlockCommand()) {
      EXPECT_EQ(r.data[1], 0x01) << "paper in the feeder";
    }
    if (c.length == 8) {
      // Sizes are little-endian: 44 + 1 * 256 = 300.
      EXPECT_EQ(r.data, (Bytes{44, 1, 44, 1, 0, 0, 0, 0})) << "300 x 300 pixels";
    }
  }
}

TEST(PipeFrontEnd, DataBlocksArriveWholeWithTheReadPostedFirst) {
  const std::string pipe = FreshPipeName();
  PipeSimulator sim;
  ASSERT_TRUE(sim.Start(pipe, "--type 240 --time-limit 30 --once"));
  PipeClient host;
  ASSERT_TRUE(host.Open(pipe));

  WindowArgs w;
  w.resolution = 2;
  w.colour = 3;
  w.left = 300;
  w.top = 600;
  w.width = 2000;  // 6000 bytes a line
  w.height = 60;
  ASSERT_TRUE(host.Write(WindowCommand(w)));
  ASSERT_TRUE(host.Write(GeometryCommand()));
  EXPECT_EQ(host.ReadOnce(8).data, (Bytes{0xD0, 0x07, 60, 0, 0, 0, 0, 0}));
  // 6000 bytes a line times 60 lines is 360000 bytes, fetched below as six blocks of 60000, ten
  // lines each.
  ASSERT_TRUE(host.Write(StartCommand(360000)));

  const devicesim::Window window = ToWindow(w);
  for (int block = 0; block < 6; ++block) {
    SCOPED_TRACE(block);
    const bool postedFirst = block % 2 == 0;  // the read-ahead posts its read before the data exists
    if (postedFirst) host.BeginRead(60000);
    ASSERT_TRUE(host.Write(ReadBlockCommand(60000)));
    if (!postedFirst) {
      // Gives the simulator time to put the block into the pipe before the read is posted, so odd
      // blocks cover the opposite order.
      Sleep(100);
      host.BeginRead(60000);
    }
    const ReadResult r = host.FinishRead(5000);
    ASSERT_TRUE(r.completed);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.data.size(), 60000u) << "one block, one read";
    for (int line = 0; line < 10; line += 3) {
      const Bytes got(r.data.begin() + line * 6000, r.data.begin() + (line + 1) * 6000);
      EXPECT_EQ(got, devicesim::DeviceSimulator::ExpectedDeviceLine(window, 0, block * 10 + line));
    }
  }
  ASSERT_TRUE(host.Write(StateCommand()));
  EXPECT_EQ(host.ReadOnce(1).data, Bytes{0}) << "the page is complete";
}

TEST(PipeFrontEnd, ShortAnswersAreShortReadsAndExtraBytesWait) {
  const std::string pipe = FreshPipeName();
  PipeSimulator sim;
  ASSERT_TRUE(sim.Start(pipe,
                        "--time-limit 30 --once --fault statusblock=short:4 --fault state=extra:2"));
  PipeClient host;
  ASSERT_TRUE(host.Open(pipe));
  ASSERT_TRUE(host.Write(StatusBlockCommand()));
  EXPECT_EQ(host.ReadOnce(11).data.size(), 4u);
  ASSERT_TRUE(host.Write(StateCommand()));
  EXPECT_EQ(host.ReadOnce(1).data, Bytes{0});
  // Eight bytes are asked for, but the read ends with the two left over from the state answer.
  EXPECT_EQ(host.ReadOnce(8).data, (Bytes{0xEE, 0xEE})) << "the extra bytes wait in the pipe";
}

TEST(PipeFrontEnd, ASplitGeometryComesAsTwoReads) {
  const std::string pipe = FreshPipeName();
  PipeSimulator sim;
  ASSERT_TRUE(sim.Start(pipe, "--time-limit 30 --once --split-pause 300 --fault geometry=split:3"));
  PipeClient host;
  ASSERT_TRUE(host.Open(pipe));
  WindowArgs w;
  w.resolution = 0;
  w.colour = 2;
  w.width = 400;
  w.height = 400;
  ASSERT_TRUE(host.Write(WindowCommand(w)));
  ASSERT_TRUE(host.Write(GeometryCommand()));
  // 400 units at resolution 0 are 100 pixels, so the whole answer is 100, 0, 100, 0 and four
  // zeros. It is cut after three bytes, and the pause keeps the rest out of the first read.
  EXPECT_EQ(host.ReadOnce(8).data, (Bytes{100, 0, 100}));
  EXPECT_EQ(host.ReadOnce(8).data, (Bytes{0, 0, 0, 0, 0}));
}

TEST(PipeFrontEnd, SilenceLeavesTheReadPending) {
  const std::string pipe = FreshPipeName();
  PipeSimulator sim;
  ASSERT_TRUE(sim.Start(pipe, "--time-limit 30 --once --fault status@1=silence"));
  PipeClient host;
  ASSERT_TRUE(host.Open(pipe));
  ASSERT_TRUE(host.Write(StatusCommand()));
  host.BeginRead(1);
  EXPECT_FALSE(host.FinishRead(700).completed);
  // The unanswered read must go before ReadOnce posts another with the same record and buffer. The
  // fault covers the first status command only, so the second is answered.
  host.CancelRead();
  ASSERT_TRUE(host.Write(StatusCommand()));
  EXPECT_EQ(host.ReadOnce(1).data, Bytes{0});
}

TEST(PipeFrontEnd, DisconnectMidPageBreaksThePipeAndTheProgramEnds) {
  const std::string pipe = FreshPipeName();
  const std::string trace = TempPath("devicesim_pipe_trace_" + std::to_string(GetCurrentProcessId()) + ".txt");
  // A trace left under the same name could satisfy the searches below.
  DeleteFileA(trace.c_str());
  PipeSimulator sim;
  ASSERT_TRUE(sim.Start(pipe, "--time-limit 30 --once --fault readblock@2=disconnect:1000 --trace \"" + trace + "\""));
  PipeClient host;
  ASSERT_TRUE(host.Open(pipe));
  WindowArgs w;
  w.resolution = 0;
  w.colour = 2;
  w.width = 4000;  // 1000 pixels
  w.height = 40;   // 10 lines
  ASSERT_TRUE(host.Write(WindowCommand(w)));
  // 1000 bytes a line times 10 lines; each block of 5000 holds five lines, and the second is cut
  // after 1000 bytes.
  ASSERT_TRUE(host.Write(StartCommand(10000)));
  ASSERT_TRUE(host.Write(ReadBlockCommand(5000)));
  EXPECT_EQ(host.ReadOnce(5000).data.size(), 5000u);
  ASSERT_TRUE(host.Write(ReadBlockCommand(5000)));
  const ReadResult partial = host.ReadOnce(5000);
  EXPECT_EQ(partial.data.size(), 1000u);
  const ReadResult after = host.ReadOnce(5000);
  ASSERT_TRUE(after.completed);
  EXPECT_FALSE(after.ok && !after.data.empty()) << "nothing follows the cut";
  // The broken pipe may show as an error or as an empty read; both are accepted.
  EXPECT_TRUE(after.error == ERROR_BROKEN_PIPE || after.error == ERROR_PIPE_NOT_CONNECTED || after.data.empty())
      << after.error;
  host.Close();
  EXPECT_EQ(sim.WaitForExit(30000), 0);

  // The trace is read only after the program has ended, when its output is complete.
  std::ifstream f(trace);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_NE(text.str().find("window#1 op=0x0c p=0x11 res=0 colour=2"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("readblock#2 op=0x0e p=0x04 length=5000 reply=1000 fault=disconnect"),
            std::string::npos)
      << text.str();
  // Windows would refuse to delete the file while this stream holds it open.
  f.close();
  DeleteFileA(trace.c_str());
}

TEST(PipeFrontEnd, ServesClientsOneAfterAnother) {
  const std::string pipe = FreshPipeName();
  PipeSimulator sim;
  ASSERT_TRUE(sim.Start(pipe, "--time-limit 30 --clients 3"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Leaving the loop body closes this client's handle, which frees the pipe for the next round;
    // Open retries until the simulator listens again.
    PipeClient host;
    ASSERT_TRUE(host.Open(pipe));
    ASSERT_TRUE(host.Write(StatusCommand()));
    EXPECT_EQ(host.ReadOnce(1).data, Bytes{0});
  }
  EXPECT_EQ(sim.WaitForExit(30000), 0) << "ends after its third client";
}

TEST(PipeFrontEnd, EndsByItselfAfterItsTimeLimit) {
  PipeSimulator sim;
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(sim.Start(FreshPipeName(), "--time-limit 1"));
  EXPECT_EQ(sim.WaitForExit(30000), 0);
  // The limit is one second; 900 ms leaves room for the coarse tick count.
  EXPECT_GE(GetTickCount64() - start, 900u);
}

TEST(PipeFrontEnd, RefusesABadCommandLine) {
  PipeSimulator sim;
  // The process itself starts, so Start succeeds; the refusal shows only in exit code 2, where a
  // normal end gives 0.
  ASSERT_TRUE(sim.Start(FreshPipeName(), "--time-limit 5 --fault geometry=cover"));
  EXPECT_EQ(sim.WaitForExit(30000), 2);
}

}  // namespace
