/*
 * Removes a file by path; one that does not exist counts as removed.
 */
#include <cerrno>
#include <cstdio>

#include "scanner/tanzelot/engine/twain/bmp_file_writer.h"

namespace tanzelot {

bool RemoveExistingFile(const char* path) { return std::remove(path) == 0 || errno == ENOENT; }

}  // namespace tanzelot
