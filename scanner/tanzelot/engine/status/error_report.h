#pragma once
// Decides what a failure report shows or records. The Windows side (ReportScanError)
// only carries the decision out: a message box, or two settings values.
#include <cstdint>
#include <functional>
#include <string>

namespace tanzelot {

struct ErrorReportInputs {
  // Looks a message up in the string table; false when missing.
  std::function<bool(const char* key, std::string* text)> lookup;
  // Reads a DWORD setting of the open model, with its default when missing.
  std::function<uint32_t(const char* name, uint32_t fallback)> readSetting;
  bool userInterfaceShown = false;
  std::string productName;
  std::string deviceName;
};

struct ErrorReport {
  enum class Action { kNothing, kRecord, kShow };
  Action action = Action::kNothing;
  std::string text;
};

// Codes 0 and 11 report nothing. The text is the code's message (format keys filled
// with the checked formatter), else the text of "STR_ERR_INVALID_ERROR". With the
// setting "UiDispError" = 0, a fatal code, or any code while the host shows no user
// interface, is recorded in the settings instead of shown.
ErrorReport PlanErrorReport(int code, const ErrorReportInputs& in);

}  // namespace tanzelot
