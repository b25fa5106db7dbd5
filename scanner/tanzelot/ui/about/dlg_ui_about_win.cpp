#include "scanner/tanzelot/ui/about/dlg_ui_about_win.h"

#include "common/framework/dialog_scaling.h"
#include "common/text/checked_format.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/about/file_version_win.h"
#include "scanner/tanzelot/ui/dialog_strings_win.h"

namespace tanzelot {
namespace {

const tanz::DialogTextRow kTexts[] = {
    {0, "STR_UI_ABOUT"},
    {about_ids::kTitle, "STR_ERR_TITLE"},
    {about_ids::kVersion, "STR_TXT_ABOUT_VERSION"},
    {about_ids::kCopyright, "STR_TXT_ABOUT_COPYRIGHT"},
    {about_ids::kReserved, "STR_TXT_ABOUT_RESERVED"},
    {IDOK, "STR_OK"},
};

}  // namespace

CDlgUiAbout::CDlgUiAbout(AboutBoxSite& site) : CDialog(about_ids::kTemplate), site_(site) {}

BOOL CDlgUiAbout::OnInitDialog() {
  HWND window = GetSafeHwnd();
  tanz::SetDialogTextsByKey(window, kTexts);
  const tanz::StringTable& table = tanz::TheStringTable();
  std::string text;
  // Texts from the table are formats only for what is named here: a "%s" in the title
  // takes the device name, and in the version line the resource library's FileVersion.
  if (table.FindString("STR_ERR_TITLE", &text)) {
    SetDlgItemText(about_ids::kTitle, tanz::FormatChecked(text, {site_.DeviceName()}).c_str());
  }
  if (table.FindString("STR_TXT_ABOUT_VERSION", &text)) {
    // The module the template came from holds the version block.
    const auto module = reinterpret_cast<HMODULE>(::GetWindowLongPtrA(window, GWLP_HINSTANCE));
    SetDlgItemText(about_ids::kVersion, tanz::FormatChecked(text, {ReadFileVersionText(module)}).c_str());
  }
  const double factor = site_.Scale();
  if (factor != 1.0) tanz::ScaleDialogChildren(window, factor);
  return TRUE;
}

}  // namespace tanzelot
