// Linked only into the test build of the uninstaller. Installs, before the program
// starts, the replacements the test environment asks for:
//   TANZ_MSGBOX_LOG=<file>       every message box is appended to the file, not shown
//   TANZ_MSGBOX_ANSWER=<id>      the button the recorded boxes answer (default IDOK)
//   TANZ_RESTART_LOG=<file>      a restart of Windows is appended to the file instead
//                                (unset: every restart fails, none happens)
//   TANZ_REFUSAL_LOG=<file>      every refused script entry is appended to the file too
//   TANZ_TICK_MS=<ms>            the loading and removal timers tick at this interval
//                                (the waits count ticks; a test prefix's spooler is quick)
#include <windows.h>

#include <cstdlib>
#include <fstream>

#include "testbed/seams/seam_environment.h"
#include "uninstall/app/program_start_win.h"
#include "uninstall/app/remove_dlg_win.h"
#include "uninstall/app/tick_intervals_win.h"
#include "uninstall/platform/refusal_log_win.h"
#include "uninstall/platform/restart_win.h"

namespace uninstall {
namespace {

bool Record(const char* what) {
  const std::string log = tanz_test::EnvValue("TANZ_RESTART_LOG");
  if (log.empty()) return false;
  std::ofstream(log, std::ios::app) << what << "\n";
  return true;
}

bool RecordPrivilege(const char* name) { return Record(name); }
bool RecordExit(unsigned flags) { return Record(flags == EWX_REBOOT ? "reboot" : "exit"); }

const RestartCalls kRecordingCalls = {RecordPrivilege, RecordExit};

void RecordRefusal(const std::string& line) {
  const std::string log = tanz_test::EnvValue("TANZ_REFUSAL_LOG");
  if (!log.empty()) std::ofstream(log, std::ios::app) << line << "\n";
}

void ShortenTicksFromEnvironment() {
  const std::string value = tanz_test::EnvValue("TANZ_TICK_MS");
  const long ms = std::strtol(value.c_str(), nullptr, 10);
  if (ms <= 0 || ms > 10000) return;
  const UINT interval = static_cast<UINT>(ms);
  SetTickIntervals({interval, interval, interval});
}

}  // namespace

void InstallProgramSeams() {
  ShortenTicksFromEnvironment();
  tanz_test::InstallMessageBoxRecorderFromEnvironment();
  CRemoveDlg::SetRestartCalls(&kRecordingCalls);
  SetRefusalSink(RecordRefusal);
}

}  // namespace uninstall
