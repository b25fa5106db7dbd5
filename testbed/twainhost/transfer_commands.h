#pragma once
// tanzhost's image transfer steps (transfer_commands.cpp), run inside a session:
//   imageinfo                        DG_IMAGE/DAT_IMAGEINFO/MSG_GET; prints every field
//   setupmem                         DG_CONTROL/DAT_SETUPMEMXFER/MSG_GET; Min, Max, Preferred
//   peak                             the process's peak working set so far
//   layout:LEFT:TOP:RIGHT:BOTTOM     DG_IMAGE/DAT_IMAGELAYOUT/MSG_SET in the current units;
//                                    prints the frame the source kept
//   native:PATH                      DAT_IMAGENATIVEXFER; writes the DIB as a BMP file
//   memory:PATH[:host|source][:pointer|handle][:threads]
//                                    DAT_SETUPMEMXFER, then DAT_IMAGEMEMXFER until
//                                    TWRC_XFERDONE in buffers of the Preferred size that the
//                                    host (default) or the source owns (TheMem null, the
//                                    source allocates), passed by pointer (default) or
//                                    handle; checks the strips' order and writes the page
//                                    as a BMP file. With "threads" every strip is asked
//                                    for from a new thread (TWAIN binds no source to
//                                    one thread)
//   file:PATH                        DAT_SETUPFILEXFER SET (BMP) to PATH, DAT_IMAGEFILEXFER
// PATH is a Windows path (Z:\... reaches the Unix file system under Wine). Every step
// prints its step text, the TWAIN result line and its sizes; a finished native or memory
// transfer also the process's peak working set so far (peak-working-set=BYTES) and
// the step's wall time (elapsed-ms=MS).
#include <string>

#include "common/twain/twain_types.h"

namespace tanzhost {

class SourceManager;

enum class StepOutcome {
  kNotTransfer,  // not one of these steps
  kBadStep,      // one of them, but its arguments cannot be understood
  kDone,         // ran (TWAIN failures are reported, not fatal)
};

StepOutcome RunTransferStep(SourceManager& manager, twain::TW_IDENTITY* source, const std::string& step);

}  // namespace tanzhost
