/*
 * Answers the host's questions about the source's identity, last condition code and transfer
 * group, and gets, sets or resets the image layout and the file-transfer setup. The state lives in
 * the engine; these functions only move it to or from the host's structure. A handler reports
 * twice: the returned status goes to the dispatcher's caller, while the codes in the callback
 * record go to the host. Success leaves the record untouched, because HandleTriplet starts it
 * zeroed, which is success.
 */
#include "scanner/tanzelot/engine/twain/control_handlers.h"

#include <cstring>

#include "common/twain/fix32.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"

namespace tanzelot {

/* DG_CONTROL/DAT_IDENTITY/MSG_GET */
int HandleIdentityGet(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                      CallbackRecord&) {
  std::memcpy(data, &engine.sourceIdentity, sizeof(twain::TW_IDENTITY));
  return status::kOk;
}

/* DG_CONTROL/DAT_STATUS/MSG_GET */
int HandleStatusGet(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                    CallbackRecord&) {
  // The condition of the previous triplet; Reserved stays as the host left it.
  static_cast<twain::TW_STATUS*>(data)->ConditionCode = engine.lastConditionCode;
  return status::kOk;
}

/* DG_CONTROL/DAT_XFERGROUP/MSG_GET */
int HandleXferGroupGet(DeVuvez&, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data, CallbackRecord&) {
  const twain::TW_UINT32 group = twain::DG_IMAGE;
  std::memcpy(data, &group, sizeof(group));
  return status::kOk;
}

namespace {

constexpr uint16_t TWFF_BMP = 2;

// Sets the host's codes and passes the status through, so that a handler can refuse in one return
// statement.
int Refuse(CallbackRecord& record, uint16_t condition, int status) {
  record.returnCode = twain::TWRC_FAILURE;
  record.conditionCode = condition;
  return status;
}

}  // namespace

/* DG_IMAGE/DAT_IMAGELAYOUT/MSG_GET, MSG_GETDEFAULT, MSG_SET, MSG_RESET */
int HandleImageLayout(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t msg, void* data,
                      CallbackRecord& record) {
  int32_t unit = 0, xres = 0;
  // Units are read before the message is looked at, so even a reset is refused when they cannot be
  // read.
  const int s = ReadFrameUnits(engine, &unit, &xres);
  // Units that cannot be read are a failure, not a partial success.
  if (s != status::kOk) return Refuse(record, twain::TWCC_BADPROTOCOL, s);
  if (msg == twain::MSG_RESET) {
    engine.currentFrame = engine.defaultFrame;  // pData is not written
    return status::kOk;
  }

  // Work is done on a local copy that is written back only at the end, so a refused message leaves
  // the host's structure unchanged.
  twain::TW_IMAGELAYOUT layout;
  std::memcpy(&layout, data, sizeof(layout));
  switch (msg) {
    case twain::MSG_GET:
    case twain::MSG_GETDEFAULT:
      layout.Frame = FrameToHostUnits(msg == twain::MSG_GET ? engine.currentFrame : engine.defaultFrame, unit, xres);
      break;
    case twain::MSG_SET: {
      TwainFrame inches;
      const bool converted = FrameFromHostUnits(layout.Frame, unit, xres, &inches);
      // A frame that cannot be converted never reaches SetCurrentFrame, so the current frame stays
      // as it was.
      const FrameSetResult set = converted ? SetCurrentFrame(&engine.currentFrame, inches) : FrameSetResult::kRefused;
      if (set == FrameSetResult::kRefused) return Refuse(record, twain::TWCC_BADVALUE, status::kBadArgument);
      // Clipping is a success with a warning: the host gets back the frame really stored. An
      // unclipped frame goes back as the host sent it, without a round trip through inches.
      if (set == FrameSetResult::kClipped) {
        record.returnCode = twain::TWRC_CHECKSTATUS;
        layout.Frame = FrameToHostUnits(engine.currentFrame, unit, xres);
      }
      break;
    }
    default:
      return Refuse(record, twain::TWCC_BADPROTOCOL, status::kBadArgument);
  }
  layout.DocumentNumber = 1;
  layout.PageNumber = 1;
  layout.FrameNumber = 1;
  std::memcpy(data, &layout, sizeof(layout));
  return status::kOk;
}

/* DG_CONTROL/DAT_SETUPFILEXFER/MSG_GET, MSG_GETDEFAULT, MSG_SET, MSG_RESET */
int HandleSetupFileXfer(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t msg, void* data,
                        CallbackRecord& record) {
  auto* setup = static_cast<twain::TW_SETUPFILEXFER*>(data);
  switch (msg) {
    case twain::MSG_GET:
      std::memcpy(setup, &engine.currentFileSetup, sizeof(*setup));
      return status::kOk;
    case twain::MSG_GETDEFAULT:
      std::memcpy(setup, &engine.defaultFileSetup, sizeof(*setup));
      return status::kOk;
    case twain::MSG_SET: {
      // The file is written as BMP, the only format offered; a name must end within its field.
      twain::TW_SETUPFILEXFER wanted;
      std::memcpy(&wanted, setup, sizeof(wanted));
      // An empty name passes, since its first byte is the terminator. The check runs on the local
      // copy, so the bytes checked are the bytes stored.
      if (std::memchr(wanted.FileName, 0, sizeof(wanted.FileName)) == nullptr || wanted.Format != TWFF_BMP) {
        return Refuse(record, twain::TWCC_BADVALUE, status::kBadArgument);
      }
      engine.currentFileSetup = wanted;
      return status::kOk;
    }
    case twain::MSG_RESET:
      // The host's structure is not written; it takes a MSG_GET to see the restored values.
      engine.currentFileSetup = engine.defaultFileSetup;
      return status::kOk;
    default:
      return Refuse(record, twain::TWCC_BADPROTOCOL, status::kBadArgument);
  }
}

/* DG_CONTROL/DAT_EVENT/MSG_PROCESSEVENT */
int HandleProcessEventRow(DeVuvez&, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void*, CallbackRecord&) {
  return status::kOk;
}

}  // namespace tanzelot
