#pragma once

namespace tanzelot {

// Deletes the preview cache file of the model when it exists: -1 when it exists and
// cannot be deleted, else 0.
int DeletePreviewTempFile();

}  // namespace tanzelot
