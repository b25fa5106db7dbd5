#pragma once
// What the test builds share: reading a seam's setting from the environment, and the
// message-box recorder that TANZ_MSGBOX_LOG / TANZ_MSGBOX_ANSWER switch on.
#include <string>

namespace tanz_test {

// The variable's value; empty when it is unset or longer than 1023 characters.
std::string EnvValue(const char* name);

// With TANZ_MSGBOX_LOG set: every box of the program is appended to that file as one
// line "style|caption|text" (line breaks in the text written as \n), not shown, and
// answered with the button TANZ_MSGBOX_ANSWER names (default IDOK).
void InstallMessageBoxRecorderFromEnvironment();

}  // namespace tanz_test
