/*
 * Points the TANZ_MSGBOX_LOG environment variable at a log file in the temporary folder, named
 * after the process id, and parses that file back into records on request. The variable belongs to
 * the whole process, so one instance at a time can use it, and it must exist before the first box
 * to be recorded.
 */
#pragma once
// The message boxes the test build of the data source recorded instead of showing.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

struct RecordedBox {
  unsigned style;
  std::string caption;
  std::string text;
};

class MessageLog {
 public:
  explicit MessageLog(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    path_ = std::string(dir) + name + "-" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA("TANZ_MSGBOX_LOG", path_.c_str());
  }
  ~MessageLog() {
    SetEnvironmentVariableA("TANZ_MSGBOX_LOG", nullptr);
    DeleteFileA(path_.c_str());
  }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::vector<RecordedBox> Read() const {
    std::vector<RecordedBox> boxes;
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
      // Only the first two bars separate fields: "16|Error|a|b" gives style 16, caption "Error"
      // and text "a|b". A line with fewer bars is skipped.
      const size_t a = line.find('|');
      const size_t b = a == std::string::npos ? a : line.find('|', a + 1);
      if (b == std::string::npos) continue;
      boxes.push_back({static_cast<unsigned>(std::stoul(line.substr(0, a))), line.substr(a + 1, b - a - 1),
                       line.substr(b + 1)});
    }
    return boxes;
  }

  void Clear() { DeleteFileA(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
