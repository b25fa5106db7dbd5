#pragma once
// The image triplets: image information, memory set-up and the native, memory and file
// transfers. Each transfer runs one scan thread through the scan callback.
#include "scanner/tanzelot/engine/twain/transfer_state.h"
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace tanzelot {

class WQ_MemBuffer;

// DG_IMAGE/DAT_IMAGEINFO/MSG_GET
int HandleImageInfo(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                    void* data, CallbackRecord& record);
// DG_CONTROL/DAT_SETUPMEMXFER/MSG_GET
int HandleSetupMemXfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                       void* data, CallbackRecord& record);
// DG_IMAGE/DAT_IMAGENATIVEXFER/MSG_GET
int HandleNativeTransfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                         void* data, CallbackRecord& record);
// DG_IMAGE/DAT_IMAGEFILEXFER/MSG_GET
int HandleFileTransfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                       void* data, CallbackRecord& record);
// DG_IMAGE/DAT_IMAGEMEMXFER/MSG_GET
int HandleMemoryTransfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                         void* data, CallbackRecord& record);

// Ends a memory transfer the host left in the middle of its page (end of transfer,
// reset, disable, close): stops the thread, frees the page and lets the scanner go.
void AbandonMemoryTransfer(DeVuvez& engine);
// Frees a strip buffer the host asked the source to own, once the host is done with
// the page.
void ReleaseSourceStripBuffer(DeVuvez& engine);
// Ends what a transfer left when the host moves on (end of transfer, reset, disable,
// close): a memory page under way, the source's strip buffer, and the scan thread
// through scan callback 114.
void EndHostTransfer(DeVuvez& engine);

// Shared by the transfers: one scan callback call with an output buffer.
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
