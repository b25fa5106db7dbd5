#pragma once
// What the native and file transfers and the memory transfer share: the scan callback
// calls of a page, reading a whole page into the image store, and the transfer's codes.
#include <cstdint>

#include "scanner/tanzelot/engine/twain/callback_record.h"
#include "scanner/tanzelot/engine/twain/transfer_state.h"

namespace tanzelot {

class DeVuvez;
class WQ_MemBuffer;

// One scan callback call with an output buffer.
int CallScanWithOutput(DeVuvez& engine, int code, void* output = nullptr, int outputSize = 0);
// A page the transfers can deliver: known depth, positive sizes, orientation 0-7.
bool IsUsableImage(const ImageInformation& info);
// Scan callback 115 into `info`.
int QueryImageInformation(DeVuvez& engine, ImageInformation* info);
// Reads the whole page into `store` in its orientation (mode 1: a bottom-up BGR bitmap
// in host memory; other modes: top-down RGB rows), reporting progress up to `share`
// percent. Ends the page; the record gets the page's codes.
int ReadImageToBuffer(DeVuvez& engine, CallbackRecord& record, WQ_MemBuffer& store, int mode, int share);
// Scan callback 113 with the page's codes; a failed end of page is the page's failure.
int EndPageWithCodes(DeVuvez& engine, CallbackRecord& record, int status);
// The codes of a transfer's status, with event 8 for a failure other than a cancel.
void SetTransferCodes(DeVuvez& engine, CallbackRecord& record, int status, bool report);

// Row bytes of the host's rows, (width x bits + 7) / 8, and padded to 4; 0 when they
// cannot be represented.
int64_t RowBytesOf(int64_t pixels, int bits);
int64_t PaddedRowBytesOf(int64_t pixels, int bits);

}  // namespace tanzelot
