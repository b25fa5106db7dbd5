#pragma once
// The UI driver's steps as text, shared by the driver program (another process's
// dialogs) and the test host's driver thread (its own dialogs):
//   click:<id>            BM_CLICK on the control
//   settext:<id>=<text>   WM_SETTEXT (typing a text)
//   select:<id>=<data>    chooses the combo box item with that item data
//   expect:<id>=<text>    the control's text (WM_GETTEXT) must be exactly this
//   text:<id>             prints "text <id>=<text>"
//   changed:<id>=<text>   waits until the control's text is no longer this
//   disabled:<id>         waits until the control is disabled, the dialog still open
//   close                 WM_CLOSE posted to the dialog (its close box)
//   centred               the dialog's centre lies on its owner's (half sizes rounded down)
//   size                  prints "size <width> <height>" of the dialog's window
//   key:<virtual key>     WM_KEYDOWN and WM_KEYUP posted to the dialog (13 presses the
//                         default button)
//   press:<id>=<vk>       the control gets the focus and the key, posted to it
//   drag:<x0>,<y0>,<x1>,<y1>  a left-button drag between two client points of the dialog
//   shot:<name>           TANZ_SCREENSHOT_DIR/<test name>/<name>.png; prints "shot <path>"
//   closed                the dialog must be gone within the time-out
//   shown                 waits until the dialog is visible (a hidden dialog that comes
//                         back); prints "shown after-ms=<ms>"
#include <windows.h>

#include <functional>
#include <string>

#include "testbed/uidriver/ui_driver_win.h"

namespace testbed {

// Time-out of the steps that wait.
constexpr DWORD kUiStepWaitMs = 20000;

// Runs one step on the driver's dialog. `print` takes the lines a step prints; `why`
// says what went wrong when the step fails. False for a failed or unknown step.
bool RunUiStep(UiDriver& driver, const std::string& test, const std::string& step,
               const std::function<void(const std::string&)>& print, std::string* why);

}  // namespace testbed
