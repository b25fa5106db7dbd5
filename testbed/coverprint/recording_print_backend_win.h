#pragma once
// The cover-sheet program's printing calls recorded: which were made in which order,
// with the printer name, device settings, document information and escape bytes, and
// the page drawn into an enhanced metafile of the page's size. Temporary files are real
// (made and deleted on disk), so tests see what is left behind.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fax/coverprint/print_backend_win.h"

namespace testbed {

struct RecordedPrinter {
  std::wstring port = L"LPT1:";
  std::vector<std::uint8_t> settings;  // what the driver reports
};

// A DEVMODEW as a driver might report it: A4 is not set, 300 dpi, monochrome, with the
// field mask `fields`.
std::vector<std::uint8_t> DriverSettings(DWORD fields);

class RecordingPrintBackend : public fax::PrintBackend {
 public:
  ~RecordingPrintBackend() override;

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

  // Set up by the test.
  std::map<std::wstring, RecordedPrinter> printers;
  bool startDocFails = false;
  int escapeResult = 0;  // what a driver that hides the escape answers

  // Recorded.
  std::vector<std::string> calls;
  std::wstring openedName;
  std::vector<std::uint8_t> mergeInput;
  std::vector<std::uint8_t> dcSettings;  // the DEVMODEW (and driver part) given to CreateDC
  std::wstring dcName;
  std::wstring documentName;
  bool hasOutput = false;
  std::wstring output;
  int escapeCode = 0;
  std::vector<std::uint8_t> escapeBytes;
  std::vector<std::wstring> tempFiles;
  std::vector<std::wstring> deletedFiles;
  HENHMETAFILE page = nullptr;  // owned; the page as drawn

 private:
  const RecordedPrinter* open_ = nullptr;
};

// The metafile's frame for a page of `width` x `height` device pixels, so that playing it
// into a rectangle of that size maps one recorded unit to one pixel.
RECT MetafileFrame(HDC reference, int width, int height);

}  // namespace testbed
