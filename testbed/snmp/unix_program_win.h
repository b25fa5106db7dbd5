#pragma once
// Runs a Linux program from a test program under Wine (Wine starts Unix programs
// directly) and makes sure it ends: it is stopped on request, when this process ends
// (however it ends), and after a time limit at the latest. Wine gives such programs no
// process handle and no standard input from the caller, so a small bash script holds a
// loopback connection to this process and ends the program when it closes.
#include <string>
#include <vector>

#include "common/win/socket_startup.h"
#include "scanner/tanzelot/engine/snmp/scoped_socket_win.h"

namespace snmp_testbed {

// Unix path for a Windows path, or empty (not Wine, or no mapping).
std::string UnixPathOf(const std::string& windowsPath);
// Whether the Unix path names an existing file.
bool UnixFileExists(const std::string& unixPath);
// The folder of this test program, with a trailing backslash.
std::string ProgramFolder();

class UnixProgram {
 public:
  UnixProgram() = default;
  UnixProgram(const UnixProgram&) = delete;
  UnixProgram& operator=(const UnixProgram&) = delete;
  ~UnixProgram() { Stop(); }

  // Creates a fresh working folder; its paths are then available below.
  std::string PrepareFolder(const std::string& name);
  const std::string& folder() const { return folder_; }          // Windows, trailing backslash
  const std::string& unixFolder() const { return unixFolder_; }  // Unix, trailing slash

  // Starts `argv` (argv[0] a Unix path) with its output in program.out of the folder.
  // Empty on success, else what failed.
  std::string Start(const std::vector<std::string>& argv, int timeLimitSeconds = 300);

  // Waits until `file` exists in the folder or the program has ended.
  bool WaitForFile(const std::string& file, unsigned timeoutMs) const;
  bool Exists(const std::string& file) const;
  std::string ReadText(const std::string& file) const;
  bool WriteText(const std::string& file, const std::string& text) const;
  bool Ended() const { return Exists("ended"); }

  // Ends the program and waits until it is gone, then removes the folder. Empty when it
  // ended (or never ran), else what went wrong; the folder is then kept for a look.
  std::string Stop();

 private:
  std::string folder_;
  std::string unixFolder_;
  bool running_ = false;
  tanz::SocketStartup sockets_;
  tanzelot::ScopedSocket lifeline_;
};

}  // namespace snmp_testbed
