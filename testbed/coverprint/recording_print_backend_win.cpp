/*
 * Stands in for the printing system in tests: each call adds its name to `calls`, keeps its
 * arguments in public members and answers from values the test has set. OpenByName chooses the
 * entry of `printers` that DeviceSettings and PortName report until Close. CreatePrinterDc hands
 * out a metafile device context, so drawing is captured instead of printed, and DeleteDc turns it
 * into `page`, which is available only from then on.
 */
#include "testbed/coverprint/recording_print_backend_win.h"

#include <cstring>

#include "fax/coverprint/print_layout.h"

namespace testbed {

std::vector<std::uint8_t> DriverSettings(DWORD fields) {
  constexpr WORD kDriverExtra = 16;
  std::vector<std::uint8_t> bytes(sizeof(DEVMODEW) + kDriverExtra, 0);
  DEVMODEW mode{};
  wcscpy_s(mode.dmDeviceName, L"Recorded Fax");
  mode.dmSpecVersion = DM_SPECVERSION;
  mode.dmSize = sizeof(DEVMODEW);
  mode.dmDriverExtra = kDriverExtra;
  mode.dmFields = fields;
  // Landscape and Letter differ from an upright A4 page, so a test can see whether the code under
  // test changed them.
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  mode.dmPaperSize = DMPAPER_LETTER;
  mode.dmPrintQuality = 300;
  mode.dmYResolution = 300;
  mode.dmColor = DMCOLOR_MONOCHROME;
  std::memcpy(bytes.data(), &mode, sizeof mode);
  // The driver's own part follows the structure directly and holds A0 to AF, a pattern by which a
  // test can tell whether it was carried along whole.
  for (WORD i = 0; i < kDriverExtra; ++i) bytes[sizeof mode + i] = static_cast<std::uint8_t>(0xA0 + i);
  return bytes;
}

RECT MetafileFrame(HDC reference, int width, int height) {
  // .01 mm per reference pixel, from the reference device's own size.
  const int mmWide = GetDeviceCaps(reference, HORZSIZE);
  const int mmHigh = GetDeviceCaps(reference, VERTSIZE);
  const int pixelsWide = GetDeviceCaps(reference, HORZRES);
  const int pixelsHigh = GetDeviceCaps(reference, VERTRES);
  // On a reference of 320 mm and 1280 pixels, 1000 pixels give 1000 * 32000 / 1280 = 25000 units,
  // or 250 mm. MulDiv keeps the product in 64 bits and rounds.
  return {0, 0, MulDiv(width, mmWide * 100, pixelsWide), MulDiv(height, mmHigh * 100, pixelsHigh)};
}

RecordingPrintBackend::~RecordingPrintBackend() {
  if (page != nullptr) DeleteEnhMetaFile(page);
}

bool RecordingPrintBackend::OpenByName(const std::wstring& name) {
  calls.push_back("OpenPrinter");
  openedName = name;
  const auto found = printers.find(name);
  // Points into the map: adding printers leaves it valid, but erasing the open one before Close
  // would not.
  open_ = found == printers.end() ? nullptr : &found->second;
  return open_ != nullptr;
}

std::vector<std::uint8_t> RecordingPrintBackend::DeviceSettings() {
  calls.push_back("DocumentProperties(out)");
  return open_ != nullptr ? open_->settings : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> RecordingPrintBackend::MergeDeviceSettings(const std::vector<std::uint8_t>& changed) {
  calls.push_back("DocumentProperties(in, out)");
  mergeInput = changed;
  // Behaves like a driver that accepts each setting unchanged.
  return changed;
}

std::wstring RecordingPrintBackend::PortName() {
  calls.push_back("GetPrinter(2)");
  return open_ != nullptr ? open_->port : std::wstring();
}

void RecordingPrintBackend::Close() {
  calls.push_back("ClosePrinter");
  open_ = nullptr;
}

std::wstring RecordingPrintBackend::CreateTempFile(const std::wstring& folder, const wchar_t* prefix) {
  calls.push_back("GetTempFileName");
  wchar_t name[MAX_PATH];
  // With 0 as the unique number, Windows picks a free name and creates the file. A failure gives
  // an empty name and is not listed in tempFiles.
  if (GetTempFileNameW(folder.c_str(), prefix, 0, name) == 0) return {};
  tempFiles.push_back(name);
  return name;
}

void RecordingPrintBackend::DeleteTempFile(const std::wstring& path) {
  calls.push_back("DeleteFile");
  deletedFiles.push_back(path);
  DeleteFileW(path.c_str());
}

HDC RecordingPrintBackend::CreatePrinterDc(const std::wstring& name, const DEVMODEW* settings) {
  calls.push_back("CreateDC");
  dcName = name;
  if (settings != nullptr) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(settings);
    // The length comes from the structure itself, so a caller must have set dmSize and
    // dmDriverExtra correctly. Without settings, dcSettings keeps what an earlier call stored.
    dcSettings.assign(bytes, bytes + settings->dmSize + settings->dmDriverExtra);
  }
  HDC screen = GetDC(nullptr);
  const fax::PrintPage a4 = fax::A4PrintPage(1);
  // The frame is a square on the A4 height, so the page fits upright or sideways.
  const int longSide = a4.height;
  const RECT frame = MetafileFrame(screen, longSide, longSide);
  // Without a file name the metafile lives in memory. The description needs two closing NULs, the
  // written one and the literal's own.
  HDC dc = CreateEnhMetaFileW(screen, nullptr, &frame, L"coverprint\0page\0");
  ReleaseDC(nullptr, screen);
  return dc;
}

void RecordingPrintBackend::DeleteDc(HDC dc) {
  calls.push_back("DeleteDC");
  // Only the last page is kept; the one before it is freed here, because closing the new metafile
  // overwrites the handle.
  if (page != nullptr) DeleteEnhMetaFile(page);
  page = CloseEnhMetaFile(dc);
}

int RecordingPrintBackend::BeginDoc(HDC, const DOCINFOW& info) {
  calls.push_back("StartDoc");
  documentName = info.lpszDocName != nullptr ? info.lpszDocName : L"";
  // Tells a missing output name from an empty one, which `output` alone cannot.
  hasOutput = info.lpszOutput != nullptr;
  output = hasOutput ? info.lpszOutput : L"";
  return startDocFails ? SP_ERROR : 1;
}

int RecordingPrintBackend::Escape(HDC, int code, const void* input, int inputSize) {
  calls.push_back("ExtEscape");
  escapeCode = code;
  const auto* bytes = static_cast<const std::uint8_t*>(input);
  escapeBytes.assign(bytes, bytes + inputSize);
  return escapeResult;
}

int RecordingPrintBackend::StartPage(HDC) {
  calls.push_back("StartPage");
  return 1;
}

int RecordingPrintBackend::EndPage(HDC) {
  calls.push_back("EndPage");
  return 1;
}

int RecordingPrintBackend::EndDoc(HDC) {
  calls.push_back("EndDoc");
  return 1;
}

}  // namespace testbed
