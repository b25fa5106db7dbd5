/*
 * Draws the chosen cover template at full size on the shared off-screen canvas, then shrinks it
 * into the paper outline of the preview. The settings, recipients and template file are gathered
 * into one content record first, so the drawing step depends on nothing else. The canvas is reused
 * between calls and must be painted white before each drawing.
 */
#include "fax/recipients/template_preview_win.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/win/gdi_scope.h"
#include "fax/coverprint/gdi_cover_canvas_win.h"
#include "fax/coverprint/preview_template.h"
#include "fax/coverprint/private_profile_reader_win.h"
#include "fax/coverprint/template_path.h"
#include "fax/recipients/recipient_model.h"
#include "fax/recipients/template_canvas_win.h"
#include "fax/recipients/utf16_view_win.h"

namespace fax {
namespace {

constexpr int kPortraitRecipients = 10;
constexpr int kLandscapeRecipients = 5;
constexpr UINT kLocaleWordText = 7999;  // "JAPAN" in a Japanese string table

// Date and time come from one clock reading, so they cannot straddle a change of second or day.
std::u16string Now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return PreviewDateLine(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

}  // namespace

void DrawTemplatePreview(HDC preview, SendOptionsContext* context, SheetKind kind) {
  const CoverPageSettings& settings = context->data.cover;
  const CoverRect outline{settings.previewPaper[0], settings.previewPaper[1], settings.previewPaper[2],
                          settings.previewPaper[3]};
  const CoverRect paper = PreviewCanvasPaper(outline);
  const TemplateCanvas* canvas = ProcessTemplateCanvas(preview);
  // A paper without area would leave nothing to scale from, so the preview is left untouched.
  if (canvas == nullptr || paper.width() <= 0 || paper.height() <= 0) return;

  PreviewTemplateContent content;
  // The page is drawn from the canvas's corner; what falls outside the canvas is lost,
  // as it would be outside a screen-sized paper.
  content.width = std::min(paper.width(), canvas->width);
  // A paper 1400 units high on a canvas 1080 pixels high gives 1080.
  content.height = std::min(paper.height(), canvas->height);
  // An overlong path reads as a missing file: every key takes its default.
  const std::optional<std::u16string> path =
      LibraryTemplatePath(AsU16(context->driverFolder), AsU16(context->prefix));
  if (path) {
    const PrivateProfileReader profile(AsWide(*path));
    content.define = ReadTemplateDefine(profile);
    content.style = ReadTemplateStyle(profile, settings.style);
  }
  content.settings = settings;
  content.dateLine = Now();
  // The resource language is probed through its string table; a missing string loads as empty and
  // counts as not Japanese.
  content.japanese = LoadText(context->module, kLocaleWordText) == L"JAPAN";
  // Only the limit depends on the sheet kind; the recipient list is handed over without being cut
  // here.
  content.maxRecipients = kind == SheetKind::kPortrait ? kPortraitRecipients : kLandscapeRecipients;
  PreviewRecipientList recipients = PreviewRecipients(context->data.blocks);
  content.recipients = std::move(recipients.entries);
  content.firstChosenPerson = recipients.firstChosenPerson;

  {
    // Rectangle draws its border with the pen, so the pen must be white too or a frame would be
    // left on the page.
    const tanz::ScopedSelectObject pen(canvas->dc, GetStockObject(WHITE_PEN));
    const tanz::ScopedSelectObject brush(canvas->dc, GetStockObject(WHITE_BRUSH));
    Rectangle(canvas->dc, 0, 0, content.width, content.height);
  }
  {
    GdiCoverCanvas drawing(canvas->dc);
    DrawPreviewTemplate(drawing, content);
  }
  SetStretchBltMode(preview, HALFTONE);
  // HALFTONE stretching requires the brush origin to be set again after the mode, or the brush
  // pattern can be misaligned.
  SetBrushOrgEx(preview, 0, 0, nullptr);
  // The copy stays inside the outline's border: with left 10 and width 100 it covers 11 to 109,
  // leaving 10 and 110 as drawn.
  StretchBlt(preview, outline.left + 1, outline.top + 1, outline.width() - 1, outline.height() - 1, canvas->dc, 0, 0,
             content.width, content.height, SRCCOPY);
}

}  // namespace fax
