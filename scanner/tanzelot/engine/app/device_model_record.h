#pragma once
// The record the device back end is handed for the source's model.
#include "scanner/tanzelot/engine/device/device_model.h"

namespace tanzelot {

// The model table's hello code and object id, and the model's network set-up key; a
// record of no model (index -1) for a number outside the table.
DeviceModel DeviceModelRecord(int modelIndex);

}  // namespace tanzelot
