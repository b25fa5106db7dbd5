/*
 * Carries out the printing calls through winspool and GDI. OpenByName sets the printer handle and
 * name that DeviceSettings, MergeDeviceSettings and PortName work on; without an open printer
 * these return empty results. The DC calls don't use that handle, only the name or DC they are
 * given.
 */
#include "fax/coverprint/spooler_print_backend_win.h"

#include <winspool.h>

namespace fax {

bool SpoolerPrintBackend::OpenByName(const std::wstring& name) {
  // Releases an earlier printer first, so its handle isn't lost; if the open then fails, no
  // printer is open.
  Close();
  // OpenPrinterW takes a non-const string, hence the copy.
  std::wstring writable = name;
  if (!OpenPrinterW(&writable[0], &printer_, nullptr)) {
    printer_ = nullptr;
    return false;
  }
  name_ = name;
  return true;
}

std::vector<std::uint8_t> SpoolerPrintBackend::DeviceSettings() {
  if (printer_ == nullptr) return {};
  // Mode 0 asks only for the size in bytes, which includes the driver's private part and so can
  // exceed sizeof(DEVMODEW).
  const LONG size = DocumentPropertiesW(nullptr, printer_, &name_[0], nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEW))) return {};
  std::vector<std::uint8_t> settings(static_cast<std::size_t>(size));
  if (DocumentPropertiesW(nullptr, printer_, &name_[0], reinterpret_cast<DEVMODEW*>(settings.data()), nullptr,
                          DM_OUT_BUFFER) != IDOK) {
    return {};
  }
  return settings;
}

std::vector<std::uint8_t> SpoolerPrintBackend::MergeDeviceSettings(const std::vector<std::uint8_t>& changed) {
  if (printer_ == nullptr || changed.size() < sizeof(DEVMODEW)) return {};
  // The input parameter is a non-const pointer, so the driver gets a copy and `changed` stays as
  // it was. The output has the same size, so `changed` should be a whole block as DeviceSettings
  // returns it.
  std::vector<std::uint8_t> input = changed;
  std::vector<std::uint8_t> merged(changed.size());
  if (DocumentPropertiesW(nullptr, printer_, &name_[0], reinterpret_cast<DEVMODEW*>(merged.data()),
                          reinterpret_cast<DEVMODEW*>(input.data()), DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK) {
    return {};
  }
  return merged;
}

std::wstring SpoolerPrintBackend::PortName() {
  if (printer_ == nullptr) return {};
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; it only reports the bytes needed.
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  // PRINTER_INFO_2W holds pointers: keep the buffer aligned for them.
  std::vector<std::uint64_t> buffer((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  if (!GetPrinterW(printer_, 2, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  // The port name lies inside `buffer`, so it is copied out before the buffer goes.
  return info->pPortName != nullptr ? std::wstring(info->pPortName) : std::wstring();
}

void SpoolerPrintBackend::Close() {
  if (printer_ != nullptr) ::ClosePrinter(printer_);
  printer_ = nullptr;
}

std::wstring SpoolerPrintBackend::CreateTempFile(const std::wstring& folder, const wchar_t* prefix) {
  wchar_t name[MAX_PATH];
  // The number 0 makes the system pick an unused name and create the file, which then stays until
  // DeleteTempFile.
  if (GetTempFileNameW(folder.c_str(), prefix, 0, name) == 0) return {};
  return name;
}

void SpoolerPrintBackend::DeleteTempFile(const std::wstring& path) { DeleteFileW(path.c_str()); }

HDC SpoolerPrintBackend::CreatePrinterDc(const std::wstring& name, const DEVMODEW* settings) {
  return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, settings);
}

void SpoolerPrintBackend::DeleteDc(HDC dc) { DeleteDC(dc); }
int SpoolerPrintBackend::BeginDoc(HDC dc, const DOCINFOW& info) { return StartDocW(dc, &info); }
int SpoolerPrintBackend::Escape(HDC dc, int code, const void* input, int inputSize) {
  // ExtEscape takes the size before the data; no output is asked for.
  return ExtEscape(dc, code, inputSize, static_cast<LPCSTR>(input), 0, nullptr);
}
// The leading :: is needed here and in the next two methods: without it the member's own name
// would be found and it would call itself.
int SpoolerPrintBackend::StartPage(HDC dc) { return ::StartPage(dc); }
int SpoolerPrintBackend::EndPage(HDC dc) { return ::EndPage(dc); }
int SpoolerPrintBackend::EndDoc(HDC dc) { return ::EndDoc(dc); }

}  // namespace fax
