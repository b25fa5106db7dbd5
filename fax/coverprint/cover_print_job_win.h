#pragma once
// One cover-page print job: the printer's settings made ready for the page (392 dpi
// vertically, A4, portrait, colour when offered), the document "MAKE COVER PAGE", the
// private escape with the page size and the driver's output path, and the page.
#include <string>

#include "fax/coverprint/cover_page_drawing.h"
#include "fax/coverprint/print_backend_win.h"

namespace fax {

struct CoverPrintJob {
  std::wstring printerName;
  std::string escapePath;   // ANSI, for the fax driver
  std::wstring dataFolder;  // where a job for a "FILE:" port is written
  CoverPageContent content;
};

// The driver's settings with the cover page's values set; the field mask stays as the
// driver returned it. false when the buffer holds no whole DEVMODEW.
bool PrepareDeviceSettings(std::vector<std::uint8_t>& settings);

// Prints the cover page. Every failure ends the job quietly: what is not started is not
// printed, and a temporary output file is deleted on every path.
void PrintCoverPage(PrintBackend& backend, const CoverPrintJob& job);

}  // namespace fax
