// The set-up utility's entry point: a dialog program with no main window. The
// application object's start-up runs the chosen flow; its dialogs run their own loops.
#include <windows.h>

#include "common/framework/procedure_guard.h"
#include "scanner/tanzzurovo/app/tanzzurovo_app_win.h"

namespace {
tanzzurovo::CTanzZurOvoApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  theApp.setInstanceHandle(instance);
  int exitCode = 0;
  try {
    theApp.InitInstance();
    exitCode = theApp.ExitInstance();
  } catch (...) {
    tanz::ReportCaughtException("T7310NUT start-up");
    exitCode = 1;
  }
  return exitCode;
}
