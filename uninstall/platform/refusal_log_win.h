#pragma once
// What a script asked for and was refused (a protected folder, a guarded key, the Spooler
// service): one line to the debugger, and to a sink when one is set, so that a run can
// be audited afterwards.
#include <string>

namespace uninstall {

using RefusalSink = void (*)(const std::string& line);

// The line "drvremove: left alone: <what> (<reason>)".
void LogRefusal(const std::string& what, const char* reason);

// Null (the default) sends the lines to the debugger only.
void SetRefusalSink(RefusalSink sink);

}  // namespace uninstall
