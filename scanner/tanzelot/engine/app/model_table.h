#pragma once
// The three device models. The data source takes its model from the folder it is
// installed in; the model decides identity, registry keys, texts and device path.
#include <string_view>

namespace tanzelot {

struct ModelInfo {
  const char* folderKey;      // searched, lower-cased, in the install folder
  const char* modelKey;       // used in temporary file names
  const char* productFamily;
  const char* productName;    // TWAIN product name, caption of every box and dialog
  const char* deviceNameKey;  // string-table key of the device name
  char modelCode;
  const char* scannerKeyName; // "NORVEL TASCOMI <line> <model> Scanner"
  const char* snmpObjectId;   // expected system object id of the device, or nullptr
};

constexpr int kModelCount = 3;

// nullptr for an index outside the table.
const ModelInfo* FindModel(int index);

// The model whose folder key occurs in the directory part of `modulePath` (drive and
// file name are not looked at; case is ignored; the first key of the table wins), or
// -1 when none does.
int ModelFromModulePath(std::string_view modulePath);

}  // namespace tanzelot
