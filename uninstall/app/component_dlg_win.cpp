/*
 * Asks which drivers are meant and keeps the answer as a number in choice_. Opening the dialog
 * fills its texts from the string table; a click on a radio button then stores its number at once.
 * Cancel does not undo such a click, so a caller should look at the dialog's result before using
 * Choice().
 */
#include "uninstall/app/component_dlg_win.h"

#include <string>

#include "uninstall/res/resource.h"

namespace uninstall {

INT_PTR CComponentDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      strings_.SetModule(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)));
      strings_.SetWindowTextFromId(window, 217);
      strings_.SetItemTextFromId(window, IDC_COMPONENT_BOTH, 208);
      strings_.SetItemTextFromId(window, IDC_COMPONENT_PRINTER, 209);
      strings_.SetItemTextFromId(window, IDC_COMPONENT_SCANNER, 210);
      const std::string text =
          std::string(strings_.Load(233)) + "NORVEL TASCOMI tessaline 7310MF" + strings_.Load(234);
      SetDlgItemTextA(window, IDC_COMPONENT_TEXT, text.c_str());
      // Unchecks the whole id range from first to last, so the printer button's id has to lie
      // between the other two.
      CheckRadioButton(window, IDC_COMPONENT_BOTH, IDC_COMPONENT_SCANNER, IDC_COMPONENT_BOTH);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: EndDialog(window, IDOK); break;
        case IDCANCEL: EndDialog(window, IDCANCEL); break;
        case IDC_COMPONENT_BOTH: choice_ = 0; break;
        case IDC_COMPONENT_PRINTER: choice_ = 1; break;
        case IDC_COMPONENT_SCANNER: choice_ = 2; break;
        default: break;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace uninstall
