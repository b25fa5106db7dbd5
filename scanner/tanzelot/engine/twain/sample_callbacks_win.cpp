/*
 * Supplies stand-alone default callbacks, with a small dialog built in memory instead of loaded
 * from a resource. TemplateWriter collects the template as 16-bit words, and Finish copies them
 * into aligned storage for the dialog manager. One window handle is shared by the event codes: 5
 * creates the window, 7 passes messages to it and 6 destroys it and clears the handle.
 */
#include "scanner/tanzelot/engine/twain/sample_callbacks.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

// Lays a dialog template out in memory: header, then DWORD-aligned items.
class TemplateWriter {
 public:
  // Call once, before any Item. `items` must equal the number of Item calls that follow, since the
  // dialog manager reads that many entries.
  void Header(const char* caption, WORD items, short cx, short cy) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    Dword(style);
    Dword(0);
    Word(items);
    Word(0);
    Word(0);
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // default class
    Text(caption);
    // DS_SETFONT in the style makes the dialog manager expect a point size and a typeface name
    // here; the flag and these two writes belong together.
    Word(8);
    Text("MS Shell Dlg");
  }

  void Item(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id, const char* text) {
    // Each item must start on a DWORD boundary. The "Dialog" header takes 32 words, so the first
    // item needs no padding; that item takes 21, ending at 53, and one zero word moves the next to
    // 54.
    Align();
    Dword(WS_CHILD | WS_VISIBLE | style);
    Dword(0);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(id);
    // 0xFFFF announces that a predefined class number follows instead of a class name.
    Word(0xFFFF);
    Word(atom);
    Text(text);
    Word(0);  // no creation data
  }

  // Valid only after Finish, and only while this writer lives.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(dwords_.data()); }

  void Finish() {
    // Rounds up to whole DWORDs: 53 words need 27, with the spare half left zero.
    dwords_.assign((words_.size() + 1) / 2, 0);
    std::memcpy(dwords_.data(), words_.data(), words_.size() * sizeof(WORD));
  }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    // Low word first, as a DWORD lies in memory on Windows.
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const char* text) {
    // Widens byte by byte, which is correct for the ASCII texts used here; the unsigned cast
    // prevents sign extension.
    for (const char* p = text; *p; ++p) Word(static_cast<WORD>(static_cast<unsigned char>(*p)));
    Word(0);
  }
  void Align() {
    if (words_.size() % 2 != 0) Word(0);
  }

  std::vector<WORD> words_;
  std::vector<DWORD> dwords_;  // DWORD-aligned copy handed to the dialog manager
};

INT_PTR CALLBACK SampleDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND g_sampleDialog = nullptr;

int ShowSampleDialog(const twain::TW_USERINTERFACE* ui) {
  // An existing dialog is kept as it is, and the new `ui` is ignored.
  if (g_sampleDialog != nullptr) return status::kOk;
  TemplateWriter t;
  t.Header("Dialog", 6, 186, 90);
  t.Item(kStaticAtom, SS_LEFT, 7, 10, 60, 10, 1001, "&Color :");
  t.Item(kStaticAtom, SS_LEFT, 7, 28, 60, 10, 1002, "&Resolution :");
  t.Item(kStaticAtom, SS_LEFT, 7, 46, 60, 10, 1003, "&Direction :");
  t.Item(kButtonAtom, BS_PUSHBUTTON | WS_TABSTOP, 129, 7, 50, 14, 1004, "&Preview");
  t.Item(kButtonAtom, BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 25, 50, 14, IDOK, "&Scan");
  t.Item(kButtonAtom, BS_PUSHBUTTON | WS_TABSTOP, 129, 43, 50, 14, IDCANCEL, "E&xit");
  t.Finish();
  HWND parent = ui ? static_cast<HWND>(ui->hParent) : nullptr;
  g_sampleDialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), parent, SampleDialogProc, 0);
  if (g_sampleDialog == nullptr) return status::kBadArgument;
  // The template has no WS_VISIBLE, so the window stays hidden until this call. A missing `ui`
  // counts as a wish to show it.
  if (ui == nullptr || ui->ShowUI) ShowWindow(g_sampleDialog, SW_SHOW);
  return status::kOk;
}

}  // namespace

int SampleEventCallback(void*, int code, CallbackRecord* record) {
  switch (code) {
    case 5:
      return ShowSampleDialog(static_cast<const twain::TW_USERINTERFACE*>(record ? record->data : nullptr));
    case 6:
      if (g_sampleDialog != nullptr) {
        // Windows lets only the creating thread destroy a window, so code 6 must come on the
        // thread that sent code 5.
        DestroyWindow(g_sampleDialog);
        g_sampleDialog = nullptr;
      }
      return status::kOk;
    case 7: {
      if (record == nullptr || record->data == nullptr || record->output == nullptr) return status::kBadArgument;
      // `data` points to a pointer to the message, not to the message itself.
      const MSG* msg = *static_cast<MSG* const*>(record->data);
      // IsDialogMessageA also dispatches what it handles, so after an answer of 1 the message must
      // not be dispatched again.
      const BOOL consumed = g_sampleDialog != nullptr && msg != nullptr && IsDialogMessageA(g_sampleDialog, const_cast<MSG*>(msg));
      *static_cast<int*>(record->output) = consumed ? 1 : 0;
      return status::kOk;
    }
    case 10: {
      if (record == nullptr || record->output == nullptr || record->outputSize < 8) return status::kBadArgument;
      int* out = static_cast<int*>(record->output);
      out[0] = 1;     // the file scanner
      out[1] = 7140;  // the full processing stage
      return status::kOk;
    }
    case 13: {
      if (record == nullptr || record->output == nullptr || record->outputSize < static_cast<int>(sizeof(ScanParameters))) {
        return status::kBadArgument;
      }
      SetDefaultScanParameters(static_cast<ScanParameters*>(record->output));
      return status::kOk;
    }
    default:
      return status::kWrongState;
  }
}

int UnavailableScanCallback(void*, int, CallbackRecord*) { return status::kBadArgument; }

}  // namespace tanzelot
