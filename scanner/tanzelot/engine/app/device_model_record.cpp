/*
 * Joins the table row FindModel returns with the key text BuildAppString composes for the same
 * number into one record for the device layer.
 */
#include "scanner/tanzelot/engine/app/device_model_record.h"

#include "scanner/tanzelot/engine/app/app_strings.h"
#include "scanner/tanzelot/engine/app/model_table.h"

namespace tanzelot {

DeviceModel DeviceModelRecord(int modelIndex) {
  const ModelInfo* info = FindModel(modelIndex);
  if (info == nullptr) return {};
  DeviceModel model;
  model.index = modelIndex;
  model.helloCode = static_cast<uint8_t>(info->modelCode);
  if (info->snmpObjectId != nullptr) model.snmpObjectId = info->snmpObjectId;
  char key[260] = {};
  // On a non-zero result the key stays as a default record has it.
  if (BuildAppString(appstr::kNetworkSetupKey, modelIndex, AppStringSources{}, key, sizeof(key)) == 0) {
    model.networkSetupKey = key;
  }
  return model;
}

}  // namespace tanzelot
