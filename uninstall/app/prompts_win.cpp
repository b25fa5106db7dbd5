/*
 * Shows a numbered string as a message box, with buttons, icon and caption chosen by the prompt
 * kind, and turns the button pressed into an Answer.
 */
#include "uninstall/app/prompts_win.h"

#include <string>

#include "common/win/message_box.h"

namespace uninstall {

Answer MessageBoxPrompts::Show(int stringId, PromptKind kind) {
  // Copied into a string, so loading the caption later cannot affect it.
  const std::string message = strings_.Load(stringId);
  int captionId = text::kCaption;
  UINT style = MB_OK;
  switch (kind) {
    case PromptKind::kError: style = MB_OK | MB_ICONERROR; break;
    case PromptKind::kInformation: style = MB_OK | MB_ICONINFORMATION; break;
    case PromptKind::kPlain: style = MB_OK | MB_SETFOREGROUND; break;
    case PromptKind::kYesNo: style = MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND; break;
    // The second button is the default, so Enter answers No.
    case PromptKind::kYesNoDefaultNo: style = MB_YESNO | MB_DEFBUTTON2; break;
    case PromptKind::kProductFailure:
      style = MB_OK | MB_ICONWARNING | MB_SETFOREGROUND;
      captionId = text::kProductFailureCaption;
      break;
  }
  const std::string caption = strings_.Load(captionId);
  const int answer = tanz::ShowMessageBox(owner_, message.c_str(), caption.c_str(), style);
  if (answer == IDYES) return Answer::kYes;
  if (answer == IDNO) return Answer::kNo;
  // A box that could not be shown returns 0 and ends here too, so a caller testing for kYes does
  // not take it as consent.
  return Answer::kOk;
}

}  // namespace uninstall
