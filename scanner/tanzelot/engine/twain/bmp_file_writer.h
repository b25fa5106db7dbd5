#pragma once
// Writes a collected page as a BMP file.
namespace tanzelot {

class WQ_MemBuffer;

// Replaces any file of that name (read-only ones too) with the page: file header,
// bitmap header and palette, rows bottom-up, each padded to 4 bytes. On any failure
// no file is left behind. 0, 2 without a name, 3 when the file cannot be written.
int WriteBmpFile(const char* path, WQ_MemBuffer& store);

// Deletes a file whatever its attributes; true when none is left.
bool RemoveExistingFile(const char* path);

}  // namespace tanzelot
