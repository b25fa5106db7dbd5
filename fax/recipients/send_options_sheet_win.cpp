/*
 * Runs the two-page sheet over one heap context. The stored values and files are read into it
 * first, both pages receive its address through lParam, and the results are written once neither
 * page has a pending mark. A failed write is kept as a flag in the context and turned into -1 only
 * after the modal call returns.
 */
#include "fax/recipients/send_options_sheet_win.h"

#include <commctrl.h>
#include <prsht.h>

#include <memory>
#include <optional>
#include <vector>

#include "fax/recipients/cover_page_win.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/recipient_ids.h"
#include "fax/recipients/recipients_page_win.h"
#include "fax/recipients/send_options_context_win.h"
#include "fax/recipients/send_options_store_win.h"

namespace fax {
namespace {

std::wstring AnsiToWide(std::string_view text) {
  if (text.empty()) return {};
  // The length is passed explicitly, so n counts no terminator and the string comes out exactly n
  // units long.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// Bitmap 3900: a strip of 16-pixel images without a mask.
HIMAGELIST LoadRowImages(HINSTANCE module) {
  HBITMAP strip = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(IDB_RECIPIENT_IMAGES), IMAGE_BITMAP, 0, 0, 0));
  if (strip == nullptr) return nullptr;
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 5, 0);
  if (images != nullptr) ImageList_Add(images, strip, nullptr);
  // ImageList_Add copies the pixels, so the strip can be freed whether or not the list was made.
  DeleteObject(strip);
  return images;
}

// Declared after the context in the function below, so the list is destroyed first; by then the
// modal sheet has closed and no page draws from it.
struct ImageListOwner {
  HIMAGELIST images;
  ~ImageListOwner() {
    if (images != nullptr) ImageList_Destroy(images);
  }
};

}  // namespace

std::wstring LoadText(HINSTANCE module, UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the read-only resource instead of
  // copying. That text need not end in a zero, so the returned length bounds it.
  const int n = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 && text != nullptr ? std::wstring(text, static_cast<std::size_t>(n)) : std::wstring();
}

void SaveSendOptions(SendOptionsContext* context, SheetPage page) {
  // With both marks set, the first call clears its own and returns; the second finds both clear
  // and writes the results of both pages together.
  context->pending[page] = 0;
  if (context->pending[kRecipientsPage] != 0 || context->pending[kCoverSheetPage] != 0) return;
  if (!WriteSavedOutputs(context->prefix, BuildSavedOutputs(context->data))) context->saveFailed = true;
}

INT_PTR ShowSendOptionsSheet(HWND owner, HINSTANCE module) {
  // A name that gives no prefix would read and write another install's records.
  const std::optional<std::wstring> prefix = PrefixOfModule(module);
  if (!prefix) return -1;

  auto context = std::make_unique<SendOptionsContext>();
  context->module = module;
  context->prefix = *prefix;
  context->data = LoadSendOptionsData(ReadStoredInputs(context->prefix));
  context->driverFolder = AnsiToWide(FieldText(context->data.driverPath.driverFolder));
  context->images = LoadRowImages(module);
  const ImageListOwner imagesOwner{context->images};

  // The page and header structures hold bare pointers into these strings, so they must live until
  // PropertySheetW returns.
  const std::wstring pageTitle = LoadText(module, IDS_SHEET_TITLE);
  const std::wstring caption = LoadText(module, IDS_SHEET_TITLE);
  // A page never created (the cover-sheet page when it is not opened) holds up no save.
  const std::wstring coverTitle = LoadText(module, IDS_COVER_TITLE);
  PROPSHEETPAGEW pages[2] = {};
  pages[0].dwSize = sizeof(PROPSHEETPAGEW);
  pages[0].dwFlags = PSP_USETITLE | PSP_HASHELP;
  pages[0].hInstance = module;
  pages[0].pszTemplate = MAKEINTRESOURCEW(IDD_RECIPIENTS_PAGE);
  pages[0].pfnDlgProc = RecipientsPageProc;
  pages[0].pszTitle = pageTitle.c_str();
  pages[0].lParam = reinterpret_cast<LPARAM>(context.get());
  // Flags, module and context are taken over from the first page; only template, procedure and
  // title differ.
  pages[1] = pages[0];
  pages[1].pszTemplate = MAKEINTRESOURCEW(IDD_COVER_PAGE);
  pages[1].pfnDlgProc = CoverPageProc;
  pages[1].pszTitle = coverTitle.c_str();

  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
  header.hwndParent = owner;
  header.hInstance = module;
  header.pszCaption = caption.c_str();
  header.nPages = 2;
  header.nStartPage = 0;
  header.ppsp = pages;
  const INT_PTR result = PropertySheetW(&header);
  // Only a positive result is replaced: a cancelled sheet still gives 0.
  if (result > 0 && context->saveFailed) return -1;
  return result;
}

}  // namespace fax
