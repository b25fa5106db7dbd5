/*
 * Shows help from a compiled help file whose path is built from the driver folder and prefix. Page
 * help opens a topic by number, while control help shows a short popup text chosen by the
 * control's dialog id. HandleControlHelpMessage turns F1 and right clicks into control help.
 * Without a file path, nothing is shown.
 */
#include "fax/recipients/context_help_win.h"

#include <optional>

#include "common/win/html_help.h"
#include "common/win/os_version_query.h"
#include "fax/recipients/help_table.h"
#include "fax/recipients/utf16_view_win.h"

namespace fax {
namespace {

constexpr UINT kJapaneseCodePage = 932;

std::optional<std::wstring> HelpFile(const SendOptionsContext& context) {
  const std::optional<std::u16string> path = DriverFile(AsU16(context.driverFolder), AsU16(context.prefix), u"ML.CHM");
  if (!path) return std::nullopt;
  return AsWide(*path);
}

// Japanese Windows 6.0 reads the popup texts through the whole table.
bool UsesHelpTable() {
  // The cheap code page test comes first, so other systems skip the version query.
  if (GetACP() != kJapaneseCodePage) return false;
  OSVERSIONINFOEXA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  return tanz::QueryOsVersion(&version) && version.dwMajorVersion == 6 && version.dwMinorVersion == 0;
}

}  // namespace

void ShowPageHelp(HWND page, const SendOptionsContext& context, int topic) {
  const std::optional<std::wstring> file = HelpFile(context);
  if (!file) return;
  tanz::CallHtmlHelp(page, file->c_str(), tanz::kHelpContext, static_cast<uintptr_t>(topic));
}

void ShowControlHelp(HWND control, const SendOptionsContext& context) {
  const int id = GetDlgCtrlID(control);
  const std::uint32_t popup = HelpPopupFor(id);
  // Zero means the control has no popup text, so the request ends silently.
  if (popup == 0) return;
  const std::optional<std::wstring> file = HelpFile(context);
  if (!file) return;
  // The part after "::" names a text file inside the compiled help file.
  const std::wstring texts = *file + L"::/POPTEXT.txt";
  if (UsesHelpTable()) {
    // HTML Help reads the table as plain pairs of DWORDs, id then text number, so HelpRow must
    // have exactly that size.
    static_assert(sizeof(HelpRow) == 2 * sizeof(DWORD));
    tanz::CallHtmlHelp(control, texts.c_str(), tanz::kHelpTableForWmHelp, reinterpret_cast<uintptr_t>(kHelpTable));
    return;
  }
  RECT box{};
  GetWindowRect(control, &box);
  const UINT codePage = GetACP();
  // The font's face: MS Gothic shows Japanese; elsewhere Tahoma, the popup font the
  // system dialogs of that time use.
  const std::wstring font = (codePage == kJapaneseCodePage ? std::wstring(L"MS Gothic, 8, ") : std::wstring(L"Tahoma, 8, ")) +
                            std::to_wstring(codePage) + L", ";
  tanz::HtmlHelpPopupW popupText{};
  popupText.cbStruct = sizeof(popupText);
  popupText.idString = popup;
  popupText.pt.x = box.left;
  popupText.pt.y = box.top;
  popupText.clrForeground = RGB(0, 0, 0);
  // -1 asks HTML Help for its default background colour, and -1 in each margin for the default
  // margins.
  popupText.clrBackground = static_cast<COLORREF>(-1);
  popupText.rcMargins = RECT{-1, -1, -1, -1};
  // The structure only points to the string, so font must outlive the call below.
  popupText.pszFont = font.c_str();
  tanz::CallHtmlHelp(control, texts.c_str(), tanz::kHelpDisplayTextPopup, reinterpret_cast<uintptr_t>(&popupText));
}

bool HandleControlHelpMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                              const SendOptionsContext& context) {
  if (message == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    // Help for a menu item shows nothing, yet the message still counts as handled.
    if (info->iContextType == HELPINFO_WINDOW) ShowControlHelp(static_cast<HWND>(info->hItemHandle), context);
    return true;
  }
  if (message == WM_CONTEXTMENU) {
    HWND control = reinterpret_cast<HWND>(wParam);
    // Only direct children of the page get a popup; a click on the page's own background does not.
    if (control != page && GetParent(control) == page) ShowControlHelp(control, context);
    return true;
  }
  return false;
}

}  // namespace fax
