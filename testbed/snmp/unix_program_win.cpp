/*
 * Starts a Linux program through a generated bash script and controls it with marker files and one
 * TCP connection. PrepareFolder() must come first, as the script, its output and the markers live
 * in that folder. Start() listens on loopback, launches the script, accepts its connection as
 * lifeline_ and waits for "started"; closing lifeline_ makes the script kill the program and write
 * "ended". Stop() does that and then deletes the folder, so output has to be read before it.
 */
#include "testbed/snmp/unix_program_win.h"

#include <winsock2.h>
#include <windows.h>

#include <fstream>
#include <sstream>

#include "testbed/snmp/loopback_address_win.h"
#include "testbed/winetest/wine_paths_win.h"

namespace snmp_testbed {
namespace {

// Inside single quotes the shell expands nothing, so just the quote itself needs care: it's
// becomes 'it'\''s', and an empty word stays an argument as ''.
std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The path must end in a backslash and must not be empty, since an empty one would list and delete
// the current directory; the callers here see to both. A missing folder is no error.
void DeleteTree(const std::string& dir) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((dir + "*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(dir + name + "\\");
      } else {
        DeleteFileA((dir + name).c_str());
      }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryA(dir.c_str());
}

}  // namespace

std::string UnixPathOf(const std::string& windowsPath) { return testbed::UnixPathOf(windowsPath); }

bool UnixFileExists(const std::string& unixPath) {
  const std::wstring dos = testbed::DosPathOf(unixPath);
  return !dos.empty() && GetFileAttributesW(dos.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut off. For C:\t\a.exe the last backslash is at index
  // 4, so the first 5 characters, C:\t\, are returned.
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string UnixProgram::PrepareFolder(const std::string& name) {
  // Ends a program left from an earlier use first, since folder_ is about to be replaced and its
  // markers would no longer be found.
  Stop();
  char temp[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return "no temporary folder";
  static LONG serial = 0;
  // The process id and the counter keep folders apart between and within processes; a leftover
  // from an earlier process with the same id is deleted next.
  folder_ = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(InterlockedIncrement(&serial)) + "\\";
  DeleteTree(folder_);
  if (!CreateDirectoryA(folder_.c_str(), nullptr)) return "cannot create " + folder_;
  unixFolder_ = UnixPathOf(folder_);
  if (unixFolder_.empty()) return "no Unix path for " + folder_ + " (not running under Wine?)";
  if (unixFolder_.back() != '/') unixFolder_.push_back('/');
  return std::string();
}

std::string UnixProgram::Start(const std::vector<std::string>& argv, int timeLimitSeconds) {
  if (folder_.empty()) return "no working folder";
  const std::wstring shell = testbed::DosPathOf("/bin/bash");
  if (shell.empty()) return "no /bin/bash reachable from Wine";
  if (!sockets_.Start()) return "Windows Sockets did not start";

  // The lifeline: the script connects back to this listener and runs the program until
  // that connection ends, which it does when Stop() closes it or this process dies.
  tanzelot::ScopedSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  // Port 0 lets Windows choose; getsockname() then stores the chosen port for the script's connect
  // line.
  sockaddr_in at = SocketAddress({127, 0, 0, 1}, 0);
  int atSize = sizeof(at);
  if (!listener || bind(listener.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0 ||
      listen(listener.get(), 1) != 0 || getsockname(listener.get(), reinterpret_cast<sockaddr*>(&at), &atSize) != 0) {
    return "no lifeline listener: error " + std::to_string(WSAGetLastError());
  }

  std::string command = "timeout " + std::to_string(timeLimitSeconds);
  for (const std::string& word : argv) command += " " + ShellQuote(word);
  // The kill reaches timeout, which passes the signal on to the program. A read that times out has
  // a status above 128 and the loop goes on; at end of file the status is lower and the loop
  // breaks. The "ended" marker is written after wait, so it appears only once timeout has exited.
  const std::string script =
      "#!/bin/bash\n"
      "cd " + ShellQuote(unixFolder_) + "\n"
      "exec >run.out 2>&1\n"
      "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(ntohs(at.sin_port)) + " || exit 1\n" +
      command + " </dev/null >program.out 2>&1 &\n"
      "child=$!\n"
      "echo $child >started\n"
      "while kill -0 $child 2>/dev/null; do\n"
      "  read -t 0.2 -u 3 line\n"
      "  [ $? -gt 128 ] || break  # not a time-out: the lifeline ended\n"
      "done\n"
      "kill $child 2>/dev/null\n"
      "wait $child\n"
      "echo $? >ended\n";
  if (!WriteText("run.sh", script)) return "cannot write the start script in " + folder_;

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  const std::string commandText = "/bin/bash \"" + unixFolder_ + "run.sh\"";
  std::wstring commandLine(commandText.begin(), commandText.end());
  // A Unix program gets no process or thread object, so no handles come back. Wine 8.0
  // fills `process` from its own stack all the same: the 32-bit build returns handle
  // values of this process there (closing one ended the program started before, whose
  // lifeline it was). Nothing in it is used, let alone closed.
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(shell.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return "cannot start /bin/bash: error " + std::to_string(GetLastError());
  }
  running_ = true;

  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(listener.get(), &readable);
  timeval wait{10, 0};
  // accept() alone would block for good if the script never connected; select() limits that to 10
  // s.
  if (select(0, &readable, nullptr, nullptr, &wait) <= 0) return "the start script did not connect back";
  lifeline_.reset(accept(listener.get(), nullptr, nullptr));
  if (!lifeline_) return "accept of the lifeline failed: error " + std::to_string(WSAGetLastError());
  if (!WaitForFile("started", 60000)) return "the start script did not start the program";
  return std::string();
}

bool UnixProgram::WaitForFile(const std::string& file, unsigned timeoutMs) const {
  const DWORD begin = GetTickCount();
  for (;;) {
    if (Exists(file)) return true;
    // Once the script has ended nothing more comes; the file may have come with the end
    // (the end itself is a file), so it is looked for once more.
    if (Ended()) return Exists(file);
    // Unsigned subtraction survives the wrap of the tick counter: a begin of 0xFFFFFFF0 and a
    // present value of 0x10 give 32 ms.
    if (GetTickCount() - begin >= timeoutMs) return false;
    Sleep(20);
  }
}

bool UnixProgram::Exists(const std::string& file) const {
  // Without the folder check the name would be looked up in the current directory.
  return !folder_.empty() && GetFileAttributesA((folder_ + file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string UnixProgram::ReadText(const std::string& file) const {
  // A missing file reads as empty text, so callers can append the result to a message without a
  // check.
  std::ifstream in(folder_ + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool UnixProgram::WriteText(const std::string& file, const std::string& text) const {
  // Binary mode keeps "\n" as it is; written as "\r\n", the lines of run.sh would reach bash with
  // a stray carriage return.
  std::ofstream out(folder_ + file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string UnixProgram::Stop() {
  if (folder_.empty()) return std::string();
  if (running_) {
    running_ = false;
    // Looked up before the lifeline closes: without "started" the script has reported no program,
    // and waiting for "ended" could cost the full 60 s.
    const bool started = Exists("started");
    lifeline_.reset();
    if (started) {
      if (!WaitForFile("ended", 60000)) {
        const std::string problem = "the program in " + folder_ + " did not end within 60 s";
        // With folder_ empty, later calls such as the destructor's return at once, so the files
        // stay.
        folder_.clear();  // kept for a look
        return problem;
      }
    }
  }
  DeleteTree(folder_);
  folder_.clear();
  unixFolder_.clear();
  return std::string();
}

}  // namespace snmp_testbed
