/*
 * Declares the print backend that talks to the real spooler and owns one open printer at a time.
 * OpenByName replaces the printer held before, and Close or the destructor releases it.
 */
#pragma once
// The printing calls as the system makes them: winspool and GDI.
#include "fax/coverprint/print_backend_win.h"

namespace fax {

class SpoolerPrintBackend : public PrintBackend {
 public:
  SpoolerPrintBackend() = default;
  ~SpoolerPrintBackend() override { Close(); }
  // A copy would hold the same handle, and it would be closed twice.
  SpoolerPrintBackend(const SpoolerPrintBackend&) = delete;
  SpoolerPrintBackend& operator=(const SpoolerPrintBackend&) = delete;

  bool OpenByName(const std::wstring& name) override;
  std::vector<std::uint8_t> DeviceSettings() override;
  std::vector<std::uint8_t> MergeDeviceSettings(const std::vector<std::uint8_t>& changed) override;
  std::wstring PortName() override;
  void Close() override;
  std::wstring CreateTempFile(const std::wstring& folder, const wchar_t* prefix) override;
  void DeleteTempFile(const std::wstring& path) override;
  HDC CreatePrinterDc(const std::wstring& name, const DEVMODEW* settings) override;
  void DeleteDc(HDC dc) override;
  int BeginDoc(HDC dc, const DOCINFOW& info) override;
  int Escape(HDC dc, int code, const void* input, int inputSize) override;
  int StartPage(HDC dc) override;
  int EndPage(HDC dc) override;
  int EndDoc(HDC dc) override;

 private:
  HANDLE printer_ = nullptr;  // owned
  // Set only by a successful OpenByName and passed along with the handle to the driver's settings
  // calls. Close leaves it, so `printer_` tells whether a printer is open.
  std::wstring name_;
};

}  // namespace fax
