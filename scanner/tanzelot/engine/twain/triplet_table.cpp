/*
 * Routes each supported triplet of data group, data type and message to its handler through one
 * constant table. FindTriplet scans the table and hands back the matching row, from which a caller
 * takes the handler and the flag saying whether pData may be null. The begin and end pointers
 * expose the same rows for walking. Nothing here changes at run time, so lookups need no set-up
 * and no lock.
 */
#include "scanner/tanzelot/engine/twain/triplet_table.h"

#include <iterator>

#include "scanner/tanzelot/engine/twain/capability_handlers.h"
#include "scanner/tanzelot/engine/twain/control_handlers.h"
#include "scanner/tanzelot/engine/twain/image_transfer_handlers.h"
#include "scanner/tanzelot/engine/twain/pending_transfer_handlers.h"
#include "scanner/tanzelot/engine/twain/source_state_handlers.h"

namespace tanzelot {
namespace {

using namespace twain;

// Messages of one data type may share a handler, which then has to tell them apart by the msg it
// is passed. The readsData flag belongs to the row, not to the handler: HandleImageLayout is
// marked true for MSG_SET but false for MSG_RESET, so it must look at msg before it touches data.
// No triplet appears twice at present, so moving a row changes only the order seen by a walk from
// begin to end.
constexpr TripletRow kTriplets[] = {
    {DG_CONTROL, DAT_CAPABILITY, MSG_GET, HandleCapabilityGet, true, "capability get"},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, HandleCapabilityGetCurrentOrDefault, true, "capability get current"},
    {DG_CONTROL, DAT_CAPABILITY, MSG_GETDEFAULT, HandleCapabilityGetCurrentOrDefault, true, "capability get default"},
    {DG_CONTROL, DAT_CAPABILITY, MSG_RESET, HandleCapabilityReset, true, "capability reset"},
    {DG_CONTROL, DAT_CAPABILITY, MSG_SET, HandleCapabilitySet, true, "capability set"},
    {DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, HandleProcessEventRow, true, "process event"},
    {DG_CONTROL, DAT_IDENTITY, MSG_GET, HandleIdentityGet, true, "identity"},
    {DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, HandleOpenDs, true, "open"},
    {DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, HandleCloseDs, false, "close"},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, HandleEndXfer, true, "end transfer"},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, HandlePendingXfersGet, true, "pending transfers"},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, HandlePendingXfersReset, true, "reset pending transfers"},
    {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, HandleSetupMemXfer, true, "memory set-up"},
    {DG_CONTROL, DAT_STATUS, MSG_GET, HandleStatusGet, true, "status"},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, HandleDisableDs, false, "disable"},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, HandleEnableDs, true, "enable"},
    {DG_CONTROL, DAT_XFERGROUP, MSG_GET, HandleXferGroupGet, true, "transfer group"},
    {DG_IMAGE, DAT_IMAGEINFO, MSG_GET, HandleImageInfo, true, "image information"},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, HandleImageLayout, true, "image layout get"},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, HandleImageLayout, true, "image layout get default"},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, HandleImageLayout, false, "image layout reset"},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, HandleImageLayout, true, "image layout set"},
    {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, HandleMemoryTransfer, true, "memory transfer"},
    {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, HandleNativeTransfer, true, "native transfer"},
    {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, HandleFileTransfer, false, "file transfer"},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, HandleSetupFileXfer, true, "file set-up get"},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, HandleSetupFileXfer, true, "file set-up get default"},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, HandleSetupFileXfer, false, "file set-up reset"},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, HandleSetupFileXfer, true, "file set-up set"},
};

}  // namespace

const TripletRow* TripletTableBegin() { return std::begin(kTriplets); }
// One past the last row: a bound for loops, not to be dereferenced.
const TripletRow* TripletTableEnd() { return std::end(kTriplets); }

// The result points into the static table, so the caller neither frees it nor has to copy it;
// nullptr means the triplet is not supported.
const TripletRow* FindTriplet(uint32_t dg, uint16_t dat, uint16_t msg) {
  for (const TripletRow& row : kTriplets) {
    // All three parts must agree, since MSG_GET alone occurs in many rows.
    if (row.dg == dg && row.dat == dat && row.msg == msg) return &row;
  }
  return nullptr;
}

}  // namespace tanzelot
