/*
 * Runs the simulator as a child process for the life of one object and reads back the trace it
 * writes. The pipe and the trace file share one id, made of the process id and a serial number, so
 * objects do not collide. The destructor deletes the trace, so a test must take its lines while
 * the object lives.
 */
#include "tests/wine/device/pipe_device.h"

#include <cstdio>
#include <fstream>

namespace devwine {

std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  return dir.substr(0, dir.find_last_of("\\/") + 1);
}

PipeDevice::PipeDevice(const std::vector<std::string>& arguments) {
  static int serial = 0;
  const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  pipeName_ = "\\\\.\\pipe\\tanz-device-" + id;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  traceFile_ = std::string(temp) + "tanz-device-" + id + ".trace";
  DeleteFileA(traceFile_.c_str());

  const std::string program = ProgramDirectory() + "devicesim_pipe.exe";
  std::string command = "\"" + program + "\" --pipe " + pipeName_ + " --once --time-limit 120 --trace \"" +
                        traceFile_ + "\"";
  for (const std::string& a : arguments) command += " " + a;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  // CreateProcessA takes the command line as a writable buffer, hence the copy with its own
  // terminator.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_)) {
    return;
  }
  // WaitNamedPipeA fails at once while the pipe does not exist, so the sleep sets the pace: 200
  // rounds of 50 ms give about 10 seconds.
  for (int i = 0; i < 200; ++i) {
    if (WaitNamedPipeA(pipeName_.c_str(), 50)) {
      ok_ = true;
      return;
    }
    // A child that has ended will not create the pipe any more; ok_ stays false.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return;
    Sleep(50);
  }
}

PipeDevice::~PipeDevice() {
  if (process_.hProcess != nullptr) {
    // With --once it ends when its client has gone.
    if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  DeleteFileA(traceFile_.c_str());
}

std::vector<std::string> PipeDevice::TraceLines() const {
  std::vector<std::string> lines;
  std::ifstream in(traceFile_);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string PipeDevice::TraceNames(size_t first) const {
  const std::vector<std::string> lines = TraceLines();
  std::string names;
  for (size_t i = first; i < lines.size(); ++i) {
    if (!names.empty()) names += ' ';
    // A line without '#' is kept whole, since substr cuts the npos length to what is there.
    names += lines[i].substr(0, lines[i].find('#'));
  }
  return names;
}

}  // namespace devwine
