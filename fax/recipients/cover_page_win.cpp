/*
 * Runs the cover-sheet page of a property sheet, keeping its controls, the working
 * CoverPageSettings and the painted preview in step. OnInit stores the shared context in the
 * window and fills the controls; later messages fetch it from there. Scrolling and dragging the
 * logo write into the number edits, whose EN_CHANGE stores the value and repaints. Painting in
 * turn stores the paper and logo rectangles that the mouse handlers test against. OnApply clamps
 * and checks the settings before saving them.
 */
#include "fax/recipients/cover_page_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "common/win/message_box.h"
#include "fax/coverprint/cover_clamps.h"
#include "fax/coverprint/cover_page_rules.h"
#include "fax/coverprint/logo_preview.h"
#include "fax/coverprint/cover_template.h"
#include "fax/coverprint/private_profile_reader_win.h"
#include "fax/coverprint/template_path.h"
#include "fax/recipients/context_help_win.h"
#include "fax/recipients/data_files_win.h"
#include "fax/recipients/edit_filter_win.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/help_table.h"
#include "fax/recipients/recipient_ids.h"
#include "fax/recipients/send_options_context_win.h"
#include "fax/recipients/sender_dialog_win.h"
#include "fax/recipients/utf16_view_win.h"
#include "fax/recipients/cover_preview_win.h"

namespace fax {
namespace {

// EM_LIMITTEXT restricts typing, not text set by the program, so a longer stored subject can still
// be in the edit. Reading therefore allows more characters than typing does.
constexpr int kSubjectLimitChars = 32;
constexpr int kSubjectReadChars = 65;

struct ControlText {
  int control;
  UINT text;
};

constexpr ControlText kTexts[] = {
    {IDC_COVER_STYLE_GROUP, IDS_STYLE_GROUP}, {IDC_COVER_LOGO, IDS_LOGO_ON},
    {IDC_COVER_LOGO_PATH_LABEL, IDS_LOGO_PATH_LABEL}, {IDC_COVER_ZOOM_LABEL, IDS_ZOOM_LABEL},
    {IDC_COVER_X_LABEL, IDS_X_LABEL}, {IDC_COVER_Y_LABEL, IDS_Y_LABEL},
    {IDC_COVER_INFO_GROUP, IDS_INFO_GROUP}, {IDC_COVER_SUBJECT_ON, IDS_SUBJECT_ON},
    {IDC_COVER_RECIPIENTS_ON, IDS_RECIPIENT_LABEL}, {IDC_COVER_SENDER_ON, IDS_SENDER_ON},
    {IDC_COVER_SENDER_EDIT, IDS_SENDER_EDIT}, {IDC_COVER_DATE_ON, IDS_DATE_ON},
};

constexpr int kSwitchControls[] = {IDC_COVER_LOGO, IDC_COVER_SUBJECT_ON, IDC_COVER_SENDER_ON, IDC_COVER_DATE_ON,
                                   IDC_COVER_RECIPIENTS_ON};
constexpr int kLogoControls[] = {IDC_COVER_LOGO_PATH, IDC_COVER_LOGO_BROWSE, IDC_COVER_ZOOM, IDC_COVER_X, IDC_COVER_Y,
                                 IDC_COVER_ZOOM_SCROLL, IDC_COVER_X_SCROLL, IDC_COVER_Y_SCROLL};

// The number edits: which scroll bar belongs to which, and their ranges.
struct NumberEdit {
  int edit;
  int scroll;
  int low;
  int high;
};

// The low bound is used for scrolling only. Typed text is capped at the high bound alone, so a
// zoom below kMinZoom can stand until the edit loses the focus.
constexpr NumberEdit kNumbers[] = {
    {IDC_COVER_ZOOM, IDC_COVER_ZOOM_SCROLL, kMinZoom, kMaxZoom},
    {IDC_COVER_X, IDC_COVER_X_SCROLL, 0, kMaxPercent},
    {IDC_COVER_Y, IDC_COVER_Y_SCROLL, 0, kMaxPercent},
};

// The pointer's grab of the logo while it is dragged (one page per process).
struct LogoDrag {
  bool active = false;
  // Distance from the logo's top-left corner to the point where it was grabbed, in preview pixels.
  int offsetX = 0;
  int offsetY = 0;
} g_drag;

// Null until OnInit has stored the context.
SendOptionsContext* ContextOf(HWND page) {
  return reinterpret_cast<SendOptionsContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

bool Ticked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Invalidates without erasing, because the paint covers the whole rectangle from an off-screen
// picture and erasing would flicker. UpdateWindow makes a visible page paint before this returns,
// so the stored preview rectangles are then up to date.
void RepaintPreview(HWND page) {
  RECT place{};
  GetWindowRect(GetDlgItem(page, IDC_COVER_PREVIEW), &place);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
  InvalidateRect(page, &place, FALSE);
  UpdateWindow(page);
}

// Passes the three ticks and the settings to the rule, enables the controls by its answer and
// repaints. The ticks are read from the page, so the check boxes must be set before the first
// call.
void ApplyEnabling(HWND page, SendOptionsContext* context) {
  const PageEnabling enabled = ApplyEnablingRule(
      context->data.cover, {Ticked(page, IDC_COVER_LOGO), Ticked(page, IDC_COVER_SUBJECT_ON), Ticked(page, IDC_COVER_SENDER_ON)});
  for (int id : kSwitchControls) EnableWindow(GetDlgItem(page, id), enabled.switches);
  for (int id : kLogoControls) EnableWindow(GetDlgItem(page, id), enabled.logoControls);
  EnableWindow(GetDlgItem(page, IDC_COVER_SUBJECT), enabled.subjectEdit);
  EnableWindow(GetDlgItem(page, IDC_COVER_SENDER_EDIT), enabled.senderButton);
  RepaintPreview(page);
}

// The template's number of styles: the driver folder + prefix + "CP.INI".
int StyleCount(const SendOptionsContext& context) {
  const std::optional<std::u16string> path = LibraryTemplatePath(AsU16(context.driverFolder), AsU16(context.prefix));
  // With no path the list offers just the "no style" entry.
  if (!path) return 0;
  return ReadTemplateDefine(PrivateProfileReader(AsWide(*path))).styleCount;
}

// Drops the old logo and its zoom limit first, so an empty path or an unsuitable file leaves no
// logo rather than the previous one. Callers load again whenever the logo is missing, so a file
// that failed is retried at a later style change or tick.
void LoadLogo(SendOptionsContext* context) {
  context->logo.reset();
  context->largestZoom = 0;
  const std::u16string_view path = FieldText(context->data.cover.logoPath);
  if (path.empty()) return;
  const std::vector<std::uint8_t> file = ReadWholeFile(AsWide(path));
  context->logo = CheckLogoBitmap(file.data(), file.size());
}

void OnInit(HWND page, const PROPSHEETPAGEW* sheetPage) {
  auto* context = reinterpret_cast<SendOptionsContext*>(sheetPage->lParam);
  // This must precede filling the controls: setting an edit's text sends EN_CHANGE, and
  // HandleMessage drops messages as long as the page has no context.
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  context->pages[kCoverSheetPage] = page;
  context->pending[kCoverSheetPage] = 1;
  for (const ControlText& t : kTexts) SetDlgItemTextW(page, t.control, LoadText(context->module, t.text).c_str());

  const int styles = StyleCount(*context);
  CoverPageSettings& settings = context->data.cover;
  // Clamping needs the style count, and it comes before any control is filled so that the list
  // selection and the numbers start in range.
  ClampCoverSettings(settings, styles);
  HWND styleList = GetDlgItem(page, IDC_COVER_STYLE);
  SendMessageW(styleList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(context->module, IDS_STYLE_NONE).c_str()));
  // Entry 0 is "no style", so a style's number equals its list index. With 3 styles the list has
  // entries 0 to 3, and style 2 shows the text IDS_STYLE_FIRST + 1.
  for (int i = 0; i < styles; ++i) {
    const std::wstring name = LoadText(context->module, IDS_STYLE_FIRST + static_cast<UINT>(i));
    SendMessageW(styleList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendMessageW(styleList, CB_SETCURSEL, static_cast<WPARAM>(settings.style), 0);

  CheckDlgButton(page, IDC_COVER_LOGO, settings.logoOn == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, IDC_COVER_SUBJECT_ON, settings.subjectOn == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, IDC_COVER_SENDER_ON, settings.senderOn == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, IDC_COVER_DATE_ON, settings.dateOn == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, IDC_COVER_RECIPIENTS_ON, settings.recipientListOn == 1 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextW(page, IDC_COVER_LOGO_PATH, AsWide(FieldText(settings.logoPath)).c_str());
  // The stored values are in range already: setting them stores them unchanged.
  const int zoom = settings.logoZoom, x = settings.logoX, y = settings.logoY;
  SetDlgItemInt(page, IDC_COVER_ZOOM, static_cast<UINT>(zoom), FALSE);
  SetDlgItemInt(page, IDC_COVER_X, static_cast<UINT>(x), FALSE);
  SetDlgItemInt(page, IDC_COVER_Y, static_cast<UINT>(y), FALSE);
  SendDlgItemMessageW(page, IDC_COVER_SUBJECT, EM_LIMITTEXT, kSubjectLimitChars, 0);
  SetDlgItemTextW(page, IDC_COVER_SUBJECT, AsWide(FieldText(settings.subject)).c_str());
  // The file is read only when the logo is switched on; ticking the switch later loads it then.
  // Loading comes before ApplyEnabling because that call repaints.
  if (settings.logoOn == 1) LoadLogo(context);
  ApplyEnabling(page, context);
}

// The text of a number edit brought to the decimal form of its value, capped; the value.
int NormaliseNumber(HWND page, const NumberEdit& number) {
  wchar_t text[32] = L"";
  GetDlgItemTextW(page, number.edit, text, 32);
  const EditNumber normal = NormaliseEditNumber(AsU16(text), number.high);
  // Rewriting the text sends EN_CHANGE, which comes back here in a nested call. Writing only when
  // the text differs is what ends that recursion.
  if (AsWide(normal.text) != text) {
    SetDlgItemTextW(page, number.edit, AsWide(normal.text).c_str());
    // Setting the text moves the caret to the start. Position 3 puts it behind a number of up to
    // three digits, so typing can go on.
    SendDlgItemMessageW(page, number.edit, EM_SETSEL, 3, 3);
  }
  return normal.value;
}

// Reached for typing, scrolling and dragging alike, since they all change the edit's text. This is
// where the number gets into the settings.
void OnNumberChange(HWND page, SendOptionsContext* context, const NumberEdit& number) {
  const int value = NormaliseNumber(page, number);
  CoverPageSettings& settings = context->data.cover;
  if (number.edit == IDC_COVER_ZOOM) settings.logoZoom = static_cast<std::int16_t>(value);
  if (number.edit == IDC_COVER_X) settings.logoX = static_cast<std::int16_t>(value);
  if (number.edit == IDC_COVER_Y) settings.logoY = static_cast<std::int16_t>(value);
  RepaintPreview(page);
}

// The lower bound waits until the focus leaves, because a number being typed passes through
// smaller values: 50 begins as 5. Raising it at each key would make such numbers impossible to
// enter.
void OnZoomLeft(HWND page, SendOptionsContext* context) {
  if (context->data.cover.logoZoom >= kMinZoom) return;
  SetDlgItemInt(page, IDC_COVER_ZOOM, kMinZoom, FALSE);  // its change handling stores it
}

void OnChooseLogo(HWND page, SendOptionsContext* context) {
  wchar_t path[kLogoPathChars] = L"*.BMP";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = page;
  dialog.lpstrFilter = L"BMP FILE(*.BMP)\0*.BMP\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = kLogoPathChars;
  dialog.lpstrDefExt = L"BMP";
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_LONGNAMES;
  // A path too long for the buffer also makes the call fail and so is treated like Cancel.
  if (!GetOpenFileNameW(&dialog)) path[0] = L'\0';  // Cancel empties the path
  // The settings must hold the new path before LoadLogo, which reads it from there and not from
  // the edit.
  CopyToField(context->data.cover.logoPath, AsU16(path));
  SetDlgItemTextW(page, IDC_COVER_LOGO_PATH, path);
  LoadLogo(context);
  RepaintPreview(page);
}

void OnSubjectChange(HWND page, SendOptionsContext* context, HWND edit) {
  if (!FilterEdit(edit, InputFilter::kSeparators)) return;  // the next change stores it
  // One element more than is read, so the text is null-terminated even at full length.
  std::vector<wchar_t> text(kSubjectReadChars + 1, L'\0');
  GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  CopyToField(context->data.cover.subject, AsU16(text.data()));
  RepaintPreview(page);
}

INT_PTR OnCommand(HWND page, SendOptionsContext* context, int id, int code, HWND control) {
  CoverPageSettings& settings = context->data.cover;
  switch (id) {
    case IDC_COVER_STYLE:
      if (code != CBN_SELCHANGE) return FALSE;
      settings.style = static_cast<std::int16_t>(SendMessageW(control, CB_GETCURSEL, 0, 0));
      // CB_GETCURSEL answers -1 when nothing is selected; that becomes "no style".
      if (settings.style < 0) settings.style = 0;
      // Loaded before ApplyEnabling, so that its repaint already shows the logo.
      if (settings.logoOn == 1 && !context->logo) LoadLogo(context);
      ApplyEnabling(page, context);
      return TRUE;
    case IDC_COVER_LOGO:
    case IDC_COVER_SUBJECT_ON:
    case IDC_COVER_SENDER_ON:
      if (code != BN_CLICKED) return FALSE;
      // Here the order is reversed: logoOn is tested only after the rule has been given the new
      // ticks. A logo loaded afterwards therefore needs a repaint of its own. Unticking keeps the
      // bitmap, so ticking again does not read the file a second time.
      ApplyEnabling(page, context);
      if (id == IDC_COVER_LOGO && settings.logoOn == 1 && !context->logo) {
        LoadLogo(context);
        RepaintPreview(page);
      }
      return TRUE;
    case IDC_COVER_DATE_ON:
      if (code != BN_CLICKED) return FALSE;
      settings.dateOn = Ticked(page, id) ? 1 : 0;
      RepaintPreview(page);
      return TRUE;
    case IDC_COVER_RECIPIENTS_ON:
      if (code != BN_CLICKED) return FALSE;
      settings.recipientListOn = Ticked(page, id) ? 1 : 0;
      RepaintPreview(page);
      return TRUE;
    case IDC_COVER_ZOOM:
    case IDC_COVER_X:
    case IDC_COVER_Y:
      for (const NumberEdit& number : kNumbers) {
        if (number.edit != id) continue;
        if (code == EN_CHANGE) OnNumberChange(page, context, number);
        if (code == EN_KILLFOCUS && id == IDC_COVER_ZOOM) OnZoomLeft(page, context);
      }
      return TRUE;
    case IDC_COVER_LOGO_BROWSE:
      if (code == BN_CLICKED) OnChooseLogo(page, context);
      return TRUE;
    case IDC_COVER_SUBJECT:
      if (code == EN_CHANGE) OnSubjectChange(page, context, control);
      return TRUE;
    case IDC_COVER_SENDER_EDIT:
      if (code == BN_CLICKED) SenderDialog(page, context);
      return TRUE;
    default:
      return FALSE;
  }
}

// Finds the edit that belongs to the bar, steps its number and writes it back; the edit's
// EN_CHANGE then stores it and repaints. Text that is not a number reads as 0.
void OnScroll(HWND page, HWND bar, int code) {
  for (const NumberEdit& number : kNumbers) {
    if (GetDlgItem(page, number.scroll) != bar) continue;
    const int value = static_cast<int>(GetDlgItemInt(page, number.edit, nullptr, FALSE));
    const ScrollStep step = code == SB_LINEUP ? ScrollStep::kUp : code == SB_LINEDOWN ? ScrollStep::kDown : ScrollStep::kOther;
    SetDlgItemInt(page, number.edit, static_cast<UINT>(ScrollNumber(value, step, number.low, number.high)), FALSE);
  }
}

INT_PTR OnApply(HWND page, SendOptionsContext* context) {
  // Enter accepts the sheet before the zoom edit loses the focus: apply its range here.
  ClampCoverSettings(context->data.cover, static_cast<int>(SendDlgItemMessageW(page, IDC_COVER_STYLE, CB_GETCOUNT, 0, 0)) - 1);
  if (!SubjectAcceptable(context->data.cover)) {
    tanz::ShowMessageBox(page, LoadText(context->module, IDS_SUBJECT_MISSING).c_str(),
                         LoadText(context->module, IDS_ERROR_CAPTION).c_str(), MB_OK);
    // Posted, not sent, so the focus moves only after the sheet has finished handling the refused
    // apply.
    PostMessageW(page, kFocusSubjectMessage, 0, 0);
    // A dialog procedure returns a notification's result through DWLP_MSGRESULT; returning TRUE
    // makes it count. This value keeps the sheet open on this page.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    return TRUE;
  }
  SaveSendOptions(context, kCoverSheetPage);
  SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
  return TRUE;
}

// Pointer positions relative to the preview control's top-left corner.
POINT PreviewPoint(HWND page, LPARAM lParam) {
  // The casts to short keep the sign: 0xFFFB means -5, not 65531. The result shares its origin
  // with the preview's off-screen picture, so it compares directly with the stored rectangles.
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  RECT place{};
  GetWindowRect(GetDlgItem(page, IDC_COVER_PREVIEW), &place);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
  return {point.x - place.left, point.y - place.top};
}

CoverRect Stored(const std::int16_t (&field)[4]) { return {field[0], field[1], field[2], field[3]}; }

// Starts a drag only when the press is strictly inside the logo as last painted. With the logo's
// corner at (40, 60), a press at (55, 70) stores the offsets 15 and 10, which let the logo follow
// the pointer without jumping to it.
void OnButtonDown(HWND page, SendOptionsContext* context, LPARAM lParam) {
  const CoverPageSettings& settings = context->data.cover;
  if (settings.logoOn != 1) return;
  const POINT at = PreviewPoint(page, lParam);
  const CoverRect logo = Stored(settings.previewLogo);
  if (!StrictlyInside(logo, at.x, at.y)) return;
  SetCursor(LoadCursorA(nullptr, IDC_HAND));
  g_drag.active = true;
  g_drag.offsetX = at.x - logo.left;
  g_drag.offsetY = at.y - logo.top;
}

void OnMouseMove(HWND page, SendOptionsContext* context, WPARAM keys, LPARAM lParam) {
  const CoverPageSettings& settings = context->data.cover;
  if (settings.logoOn != 1) return;
  const POINT at = PreviewPoint(page, lParam);
  // Both rectangles are copies. Writing the X edit below can repaint at once and store a new logo
  // rectangle, while the Y step still works with the one this move began with.
  const CoverRect paper = Stored(settings.previewPaper);
  const CoverRect logo = Stored(settings.previewLogo);
  // The exact comparison means that a drag pauses while Shift, Ctrl or another mouse button is
  // also held.
  if (g_drag.active && keys == MK_LBUTTON && StrictlyInside(paper, at.x, at.y)) {
    // An empty answer leaves that axis unchanged, so the two axes move independently.
    if (auto x = DragPercent(at.x, paper.left, paper.width(), logo.width(), g_drag.offsetX)) {
      SetDlgItemInt(page, IDC_COVER_X, static_cast<UINT>(*x), FALSE);
    }
    if (auto y = DragPercent(at.y, paper.top, paper.height(), logo.height(), g_drag.offsetY)) {
      SetDlgItemInt(page, IDC_COVER_Y, static_cast<UINT>(*y), FALSE);
    }
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return;
  }
  if (StrictlyInside(logo, at.x, at.y)) {
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
  } else {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Leaving the logo without a valid drag step ends the drag, for instance when the pointer goes
    // off the paper. Coming back with the button still down does not resume it.
    g_drag.active = false;
  }
}

INT_PTR HandleMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(page, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
    return TRUE;
  }
  SendOptionsContext* context = ContextOf(page);
  // Windows sends a dialog some messages before WM_INITDIALOG, such as WM_SETFONT; these get the
  // default handling.
  if (context == nullptr) return FALSE;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(page, &paint);
      PaintCoverPreview(page, dc, context);
      EndPaint(page, &paint);
      return TRUE;
    }
    case WM_COMMAND:
      return OnCommand(page, context, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_VSCROLL:
      OnScroll(page, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return TRUE;
    case WM_LBUTTONDOWN:
      OnButtonDown(page, context, lParam);
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(page, context, wParam, lParam);
      return TRUE;
    case WM_LBUTTONUP:
      // Reset without looking at the position, since a release anywhere on the page ends the drag.
      g_drag.active = false;
      return TRUE;
    case kFocusSubjectMessage: {
      HWND subject = GetDlgItem(page, IDC_COVER_SUBJECT);
      SetFocus(subject);
      SendMessageW(subject, EM_SETSEL, 0, 0);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == PSN_APPLY) return OnApply(page, context);
      if (header->code == PSN_HELP) {
        ShowPageHelp(page, *context, kCoverSheetHelpTopic);
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return HandleControlHelpMessage(page, message, wParam, lParam, *context) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Keeps C++ exceptions from crossing the Windows callback; a message that failed is reported as
// not handled.
INT_PTR CALLBACK CoverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleMessage(page, message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace fax
