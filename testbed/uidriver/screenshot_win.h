#pragma once
// Pictures of dialogs for the test record: the window's rectangle copied from the
// screen (under Wine, PrintWindow draws only a dialog's background) into a PNG file.
#include <windows.h>

#include <string>

namespace testbed {

// false when the window cannot be captured or the file not written.
bool CaptureWindowPng(HWND window, const std::string& path);

// Saves the picture as <folder>/<test>/<name>.png, making the folders, where <folder>
// is the environment's TANZ_SCREENSHOT_DIR; false (and nothing written) without it.
bool SaveDialogPicture(HWND window, const std::string& test, const std::string& name);
// Where SaveDialogPicture puts <test>/<name>; empty without TANZ_SCREENSHOT_DIR.
std::string DialogPicturePath(const std::string& test, const std::string& name);

}  // namespace testbed
