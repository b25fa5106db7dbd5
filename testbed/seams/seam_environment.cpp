/*
 * Reads seam settings from the process environment and, if a log is named at installation, diverts
 * message boxes to a recorder that looks up log and answer afresh each time.
 */
#include "testbed/seams/seam_environment.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "common/win/message_box.h"

namespace tanz_test {
namespace {

int RecordMessageBox(HWND, const char* text, const char* caption, UINT style) {
  const std::string path = EnvValue("TANZ_MSGBOX_LOG");
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::string line = std::to_string(style) + "|" + (caption ? caption : "") + "|";
    // CR is dropped and LF becomes a backslash and an n, so "a\r\nb" adds four characters.
    for (const char* p = text ? text : ""; *p; ++p) {
      if (*p == '\n') line += "\\n";
      else if (*p != '\r') line += *p;
    }
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
  const std::string answer = EnvValue("TANZ_MSGBOX_ANSWER");
  return answer.empty() ? IDOK : std::atoi(answer.c_str());
}

}  // namespace

std::string EnvValue(const char* name) {
  char value[1024];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof(value));
  // A value of 1023 characters gives n = 1023; one of 1024 gives the needed size, 1025, and so
  // counts as empty.
  return (n == 0 || n >= sizeof(value)) ? std::string() : std::string(value, n);
}

void InstallMessageBoxRecorderFromEnvironment() {
  if (!EnvValue("TANZ_MSGBOX_LOG").empty()) tanz::SetMessageBoxHandler(RecordMessageBox);
}

}  // namespace tanz_test
