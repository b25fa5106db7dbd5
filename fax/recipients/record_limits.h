#pragma once
// Makes records from outside safe to use: every text field ends inside its width.
#include "fax/recipients/records.h"

namespace fax {

void TerminateFields(AddressEntry* entry);
void TerminateFields(GroupEntry* entry);
void TerminateFields(CoverPageSettings* settings);
void TerminateFields(DriverPathRecord* record);

}  // namespace fax
