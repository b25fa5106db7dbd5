#pragma once
// The printing calls of the cover-sheet program, behind one interface: the program uses
// the spooler and GDI; tests record the calls and draw the page into a metafile (a fax
// driver's private escape cannot be observed on a test printer).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fax {

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;

  // The printer stays open until Close (or the backend ends).
  virtual bool OpenByName(const std::wstring& name) = 0;
  // The driver's current device settings (DEVMODEW with the driver's part); empty on failure.
  virtual std::vector<std::uint8_t> DeviceSettings() = 0;
  // `changed` merged by the driver into a buffer of the same size; empty on failure.
  virtual std::vector<std::uint8_t> MergeDeviceSettings(const std::vector<std::uint8_t>& changed) = 0;
  // The port of the open printer; empty when it cannot be read.
  virtual std::wstring PortName() = 0;
  virtual void Close() = 0;

  // A new empty file named prefix + number + ".tmp" in `folder`; empty on failure.
  virtual std::wstring CreateTempFile(const std::wstring& folder, const wchar_t* prefix) = 0;
  virtual void DeleteTempFile(const std::wstring& path) = 0;

  // A DC for the printer with `settings`; null on failure. Given back with DeleteDc.
  virtual HDC CreatePrinterDc(const std::wstring& name, const DEVMODEW* settings) = 0;
  virtual void DeleteDc(HDC dc) = 0;
  virtual int BeginDoc(HDC dc, const DOCINFOW& info) = 0;
  virtual int Escape(HDC dc, int code, const void* input, int inputSize) = 0;
  virtual int StartPage(HDC dc) = 0;
  virtual int EndPage(HDC dc) = 0;
  virtual int EndDoc(HDC dc) = 0;
};

}  // namespace fax
