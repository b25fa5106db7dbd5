/*
 * Fills a TWAIN identity from a model's table row, passing its texts through CopyTwainString so
 * that they fit their fixed-width fields.
 */
#include "scanner/tanzelot/engine/app/identity.h"

#include <cstring>

#include "scanner/tanzelot/engine/app/model_table.h"

namespace tanzelot {

void CopyTwainString(char* field, size_t width, const char* text) {
  if (width == 0) return;
  std::memset(field, 0, width);
  if (text == nullptr) return;
  // The last byte is already zero and strncpy stops before it, so a long text is cut and still
  // terminated: a width of 34 keeps at most 33 characters.
  std::strncpy(field, text, width - 1);
}

bool BuildIdentity(int model, twain::TW_IDENTITY* identity) {
  const ModelInfo* info = FindModel(model);
  // Tested before the memset, so a refused call leaves the caller's structure as it was.
  if (info == nullptr || identity == nullptr) return false;
  std::memset(identity, 0, sizeof(*identity));
  identity->Id = 0;
  identity->Version.MajorNum = 1;
  identity->Version.MinorNum = 0;
  identity->Version.Language = twain::TWLG_USA;
  identity->Version.Country = twain::TWCY_USA;
  CopyTwainString(identity->Version.Info, sizeof(identity->Version.Info), "1.00");
  identity->ProtocolMajor = 1;
  identity->ProtocolMinor = 9;
  identity->SupportedGroups = twain::DG_CONTROL | twain::DG_IMAGE;
  CopyTwainString(identity->Manufacturer, sizeof(identity->Manufacturer), "NORVEL TASCOMI");
  CopyTwainString(identity->ProductFamily, sizeof(identity->ProductFamily), info->productFamily);
  CopyTwainString(identity->ProductName, sizeof(identity->ProductName), info->productName);
  return true;
}

}  // namespace tanzelot
