#pragma once
// Captions of the utility's boxes and dialogs.
#include <string>

namespace tanzzurovo {

// "NORVEL TASCOMI <device name>": caption of the USB and unfinished-setting boxes.
std::string DeviceTitle(const std::string& deviceName);

// "<device title> <application name>": caption of the dialogs and the other boxes.
std::string WindowTitle(const std::string& deviceTitle, const std::string& applicationName);

}  // namespace tanzzurovo
