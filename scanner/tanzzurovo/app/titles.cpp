/*
 * Joins the caption parts with single spaces; an empty part still leaves its space behind.
 */
#include "scanner/tanzzurovo/app/titles.h"

namespace tanzzurovo {

std::string DeviceTitle(const std::string& deviceName) { return "NORVEL TASCOMI " + deviceName; }

std::string WindowTitle(const std::string& deviceTitle, const std::string& applicationName) {
  return deviceTitle + " " + applicationName;
}

}  // namespace tanzzurovo
