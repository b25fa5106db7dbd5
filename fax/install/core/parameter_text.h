#pragma once
// The third argument of both exports: fields separated by "/", read without Windows.
#include <array>
#include <string>

namespace faxinstall {

inline constexpr std::size_t kParameterTextChars = 2047;  // characters read at most
inline constexpr std::size_t kParameterFields = 10;       // fields taken at most
inline constexpr std::size_t kParameterFieldChars = 1023; // each field cut here

using ParameterFields = std::array<std::string, kParameterFields>;

// Splits at "/": consecutive separators count as one, leading and trailing ones make no
// field. Each field is cut at 1023 characters, then stripped of leading and trailing
// spaces; missing fields are empty. A null text reads as empty.
ParameterFields SplitParameterText(const char* text);

enum class Connection { kAsk, kUsb, kNetwork };

struct InstallParameters {
  std::string sourceFolder;  // empty when the text names no usable folder
  Connection connection = Connection::kAsk;
  bool skipUsbWait = false;  // field 2 is "OFF"
};

// drvhelpMain: field 0 without its first five characters, field 1 the connection
// ("USB", "NET", anything else asks; case matters), field 2 "OFF".
InstallParameters ParseInstallParameters(const char* text);

// DrvUnInstMain: field 0 whole; the other fields are not used.
std::string ParseUninstallSourceFolder(const char* text);

}  // namespace faxinstall
