#pragma once
// The model the back end drives, as the data source above hands it down: its number,
// what its device is greeted with and answers, and where the network set-up keeps the
// model's values.
#include <cstdint>
#include <string>

namespace tanzelot {

struct DeviceModel {
  int index = -1;               // the data source's model number; -1: no model
  uint8_t helloCode = 0;        // the model's byte in the host hello; 0: none
  std::string snmpObjectId;     // the system object id its device answers; empty: none
  std::string networkSetupKey;  // per-user registry key of the network set-up values
};

}  // namespace tanzelot
