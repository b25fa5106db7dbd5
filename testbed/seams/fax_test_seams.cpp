// Linked only into the test build of the PC-FAX recipient library. Installs, when the
// library loads, the recorders the test environment asks for:
//   TANZ_MSGBOX_LOG=<file>     every message box is appended as "style|caption|text"
//                              (UTF-8), not shown; read at each box, so a test that
//                              clears it sees the real box
//   TANZ_MSGBOX_ANSWER=<id>    the button the recorded boxes answer (default IDOK)
//   TANZ_HELP_LOG=<file>       every help call is appended, not made (Wine shows no popups):
//                              "context|<file>|<topic>"
//                              "popup|<file>|<popup id>|<x>,<y>|<font>"
//                              "table|<file>|<control>=<popup>,...": the pairs up to {0, 0}
// It also exports TanzTemplateCanvasDc, the DC of the cover preview's process canvas, so
// that a test host can see the canvas freed when the library unloads.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/win/html_help.h"
#include "common/win/message_box.h"
#include "fax/recipients/template_canvas_win.h"
#include "testbed/seams/seam_environment.h"

namespace {

using tanz_test::EnvValue;

std::string Utf8(const wchar_t* text) {
  if (text == nullptr || *text == L'\0') return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

void AppendLine(const char* variable, const std::string& line) {
  const std::string path = EnvValue(variable);
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

int RecordMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  if (EnvValue("TANZ_MSGBOX_LOG").empty()) return MessageBoxW(owner, text, caption, style);
  AppendLine("TANZ_MSGBOX_LOG", std::to_string(style) + "|" + Utf8(caption) + "|" + Utf8(text));
  const std::string answer = EnvValue("TANZ_MSGBOX_ANSWER");
  return answer.empty() ? IDOK : std::atoi(answer.c_str());
}

HWND RecordHelp(HWND, const wchar_t* file, UINT command, uintptr_t data) {
  std::string line;
  if (command == tanz::kHelpContext) {
    line = "context|" + Utf8(file) + "|" + std::to_string(data);
  } else if (command == tanz::kHelpDisplayTextPopup) {
    const auto* popup = reinterpret_cast<const tanz::HtmlHelpPopupW*>(data);
    line = "popup|" + Utf8(file) + "|" + std::to_string(popup->idString) + "|" + std::to_string(popup->pt.x) + "," +
           std::to_string(popup->pt.y) + "|" + Utf8(popup->pszFont);
  } else if (command == tanz::kHelpTableForWmHelp) {
    line = "table|" + Utf8(file) + "|";
    const auto* pairs = reinterpret_cast<const DWORD*>(data);
    for (int i = 0; pairs[i] != 0 || pairs[i + 1] != 0; i += 2) {
      if (i != 0) line += ",";
      line += std::to_string(pairs[i]) + "=" + std::to_string(pairs[i + 1]);
    }
  } else {
    line = "command " + std::to_string(command) + "|" + Utf8(file);
  }
  AppendLine("TANZ_HELP_LOG", line);
  return nullptr;
}

struct InstallRecorders {
  InstallRecorders() {
    tanz::SetWideMessageBoxHandler(RecordMessageBox);
    if (!EnvValue("TANZ_HELP_LOG").empty()) tanz::SetWideHtmlHelpHandler(RecordHelp);
  }
} g_installRecorders;

}  // namespace

// Made on first use like the preview makes it; after a preview it is that one.
extern "C" __declspec(dllexport) HDC TanzTemplateCanvasDc() {
  HDC screen = GetDC(nullptr);
  const fax::TemplateCanvas* canvas = fax::ProcessTemplateCanvas(screen);
  ReleaseDC(nullptr, screen);
  return canvas != nullptr ? canvas->dc : nullptr;
}
