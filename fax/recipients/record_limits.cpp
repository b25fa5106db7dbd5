/*
 * Applies TerminateField to each text array of four record types. Numbers and writerData stay
 * untouched, and a text field added to a record needs its own call here.
 */
#include "fax/recipients/record_limits.h"

#include "fax/recipients/fixed_text.h"

namespace fax {

void TerminateFields(AddressEntry* entry) {
  TerminateField(entry->key);
  TerminateField(entry->name);
  TerminateField(entry->company);
  TerminateField(entry->department);
  TerminateField(entry->telephone);
  TerminateField(entry->fax);
  TerminateField(entry->email);
  TerminateField(entry->address);
}

void TerminateFields(GroupEntry* entry) {
  TerminateField(entry->name);
  TerminateField(entry->members);
}

void TerminateFields(CoverPageSettings* settings) {
  // The embedded sender goes through the AddressEntry overload, which covers its eight fields.
  TerminateFields(&settings->sender);
  TerminateField(settings->logoPath);
  TerminateField(settings->subject);
}

void TerminateFields(DriverPathRecord* record) {
  TerminateField(record->printerName);
  TerminateField(record->driverFolder);
}

}  // namespace fax
