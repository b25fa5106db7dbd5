#pragma once
// The state of one send-options sheet: one per call of GetReciverInfo, reached by both
// pages through their user data. Lives on the caller's thread for the sheet's life.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "fax/coverprint/logo_bitmap.h"

#include "fax/recipients/list_rows.h"
#include "fax/recipients/send_options_data.h"

namespace fax {

enum SheetPage { kRecipientsPage = 0, kCoverSheetPage = 1 };
enum PageList { kBookList = 0, kRecipientList = 1 };

struct ListState {
  int openGroup = kNoGroup;
  int sortColumn = 0;
  int sortDirection = 1;
  SortDirections directions;
};

struct SendOptionsContext {
  HINSTANCE module = nullptr;   // the library: strings, dialogs, bitmaps
  HWND pages[2] = {nullptr, nullptr};
  int pending[2] = {0, 0};      // 1 from a page's start until its OK was accepted
  std::wstring prefix;
  std::wstring driverFolder;    // from "DriverPath", in UTF-16
  SendOptionsData data;
  int recipientTotal = 0;
  ListState lists[2];
  HIMAGELIST images = nullptr;  // owned; destroyed with the sheet
  bool saveFailed = false;      // OK's results could not all be written
  std::optional<LogoBitmap> logo;  // the cover page's logo picture, when one loads
  int largestZoom = 0;          // largest logo zoom that fits the preview; 0: not known
};

// Clears the page's pending flag; once no created page is pending, compiles the
// recipients and writes everything. A failed write is remembered in saveFailed.
void SaveSendOptions(SendOptionsContext* context, SheetPage page);

// A string resource of the library; empty when it is missing.
std::wstring LoadText(HINSTANCE module, UINT id);

}  // namespace fax
