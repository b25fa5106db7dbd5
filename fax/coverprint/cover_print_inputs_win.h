#pragma once
// What the cover-sheet program reads before it prints: its prefix and template from its
// own path, the stored settings, recipient count and printer under the per-user key, the
// recipient file, the labels of the recipient library and the logo.
#include <optional>
#include <string>

#include "fax/coverprint/cover_print_job_win.h"
#include "fax/coverprint/print_backend_win.h"

namespace fax {

// The job for the program at `modulePath`, or nothing when there is nothing to print:
// a base name under two characters, a path too long for its template, no printer name,
// no usable output path for the driver.
std::optional<CoverPrintJob> ReadCoverPrintJob(const std::wstring& modulePath);

// Reads the job and prints it. Always 0: the program reports nothing.
int RunCoverPrint(PrintBackend& backend, const std::wstring& modulePath);

}  // namespace fax
