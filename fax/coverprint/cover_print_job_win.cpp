#include "fax/coverprint/cover_print_job_win.h"

#include <cstring>
#include <optional>

#include "fax/coverprint/escape_record.h"
#include "fax/coverprint/gdi_cover_canvas_win.h"

namespace fax {
namespace {

constexpr wchar_t kDocumentName[] = L"MAKE COVER PAGE";
constexpr short kPrintDpi392 = 392;

// The printer stays open only while its settings and port are read.
class OpenedPrinter {
 public:
  explicit OpenedPrinter(PrintBackend& backend) : backend_(backend) {}
  ~OpenedPrinter() { backend_.Close(); }
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;

 private:
  PrintBackend& backend_;
};

class TempOutputFile {
 public:
  explicit TempOutputFile(PrintBackend& backend) : backend_(backend) {}
  ~TempOutputFile() {
    if (!path_.empty()) backend_.DeleteTempFile(path_);
  }
  TempOutputFile(const TempOutputFile&) = delete;
  TempOutputFile& operator=(const TempOutputFile&) = delete;
  void Create(const std::wstring& folder) { path_ = backend_.CreateTempFile(folder, L"MWM"); }
  const std::wstring& path() const { return path_; }

 private:
  PrintBackend& backend_;
  std::wstring path_;
};

class PrinterDc {
 public:
  PrinterDc(PrintBackend& backend, HDC dc) : backend_(backend), dc_(dc) {}
  ~PrinterDc() {
    if (dc_ != nullptr) backend_.DeleteDc(dc_);
  }
  PrinterDc(const PrinterDc&) = delete;
  PrinterDc& operator=(const PrinterDc&) = delete;
  HDC get() const { return dc_; }

 private:
  PrintBackend& backend_;
  HDC dc_;
};

// The merged settings and the output file, or nothing when the printer cannot print.
std::optional<std::vector<std::uint8_t>> ReadyPrinter(PrintBackend& backend, const CoverPrintJob& job,
                                                      TempOutputFile& output) {
  if (!backend.OpenByName(job.printerName)) return std::nullopt;
  OpenedPrinter opened(backend);
  std::vector<std::uint8_t> settings = backend.DeviceSettings();
  if (!PrepareDeviceSettings(settings)) return std::nullopt;
  std::vector<std::uint8_t> merged = backend.MergeDeviceSettings(settings);
  if (merged.size() < sizeof(DEVMODEW)) return std::nullopt;
  if (backend.PortName().find(L"FILE:") != std::wstring::npos) {
    output.Create(job.dataFolder);
    // Without an output name the spooler asks the user for one, and this program has no
    // window to ask from: print nothing rather than wait on a prompt nobody sees.
    if (output.path().empty()) return std::nullopt;
  }
  return merged;
}

}  // namespace

bool PrepareDeviceSettings(std::vector<std::uint8_t>& settings) {
  if (settings.size() < sizeof(DEVMODEW)) return false;
  DEVMODEW mode;
  std::memcpy(&mode, settings.data(), sizeof mode);
  if (mode.dmSize < offsetof(DEVMODEW, dmYResolution) + sizeof mode.dmYResolution) return false;
  mode.dmYResolution = kPrintDpi392;
  mode.dmPaperSize = DMPAPER_A4;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  if ((mode.dmFields & DM_COLOR) != 0 && mode.dmColor == DMCOLOR_MONOCHROME) mode.dmColor = DMCOLOR_COLOR;
  std::memcpy(settings.data(), &mode, sizeof mode);
  return true;
}

void PrintCoverPage(PrintBackend& backend, const CoverPrintJob& job) {
  if (job.printerName.empty()) return;
  const std::optional<CoverPageEscapeRecord> escape =
      BuildEscapeRecord(job.content.page.width, job.content.page.height, job.escapePath);
  if (!escape) return;

  TempOutputFile output(backend);
  std::optional<std::vector<std::uint8_t>> settings = ReadyPrinter(backend, job, output);
  if (!settings) return;

  PrinterDc dc(backend,
               backend.CreatePrinterDc(job.printerName, reinterpret_cast<const DEVMODEW*>(settings->data())));
  if (dc.get() == nullptr) return;

  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = kDocumentName;
  info.lpszOutput = output.path().empty() ? nullptr : output.path().c_str();
  if (backend.BeginDoc(dc.get(), info) <= 0) return;
  // A driver that refuses the escape still gets the page: the job goes to the port as
  // a page like any other.
  backend.Escape(dc.get(), kCoverPageEscape, &*escape, sizeof *escape);
  backend.StartPage(dc.get());
  {
    GdiCoverCanvas canvas(dc.get());
    DrawCoverPage(canvas, job.content);
  }
  backend.EndPage(dc.get());
  backend.EndDoc(dc.get());
}

}  // namespace fax
