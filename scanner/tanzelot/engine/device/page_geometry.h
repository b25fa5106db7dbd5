#pragma once
// Page sizes in pixels, the scanner's default parameters and the set-window command:
// everything the back end derives from a ScanParameters record before it talks to the
// device.
#include "scanner/tanzelot/engine/device/command_block.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

// The page size routine. Paper codes 1-8 take their size from the paper table (with
// `takePaper` the area becomes 0, 0, width, height); code 0 uses the area; any other code
// gives 2 (with `takePaper` the area is cleared). Then scanWidth and scanHeight from the
// scan resolutions and, `withOutput`, outWidth and outHeight from outDpi. 2 for an empty
// or inverted area, a resolution <= 0 or a pixel count that does not fit.
int ComputePageSize(ScanParameters* params, bool takePaper, bool withOutput);

// GetDefaultParameters of the device: modes 0-4 (see base_scanner.h); 2 for other modes
// or a null record.
int DeviceDefaultParameters(ScanParameters* params, int mode);

// Device limits of the window, in 600-dpi units.
constexpr int kWindowMaxRight = 5112;
constexpr int kWindowMaxBottom = 8412;

// 2 when the device cannot scan this resolution, pixel format or paper code.
int CheckWindowCodes(const ScanParameters& params);

// The set-window command (0x0C) for the page. 2 for codes the device does not know and
// for an edge outside the device's window, so no size on the wire can wrap.
int BuildSetWindow(const ScanParameters& params, int deviceType, bool documentInFeeder, CommandBlock* block);

}  // namespace tanzelot
