#pragma once
// The texts of the printed recipient block: four lines per recipient of "  label value",
// a left column and, on the first three lines, a right column.
#include <array>
#include <string>

#include "fax/recipients/records.h"

namespace fax {

// Labels from the recipient library's string table (empty when it cannot be loaded):
// name, company, department, telephone, fax number, e-mail, address.
struct RecipientLabels {
  std::u16string name, company, department, telephone, fax, email, address;
};

struct RecipientTextLine {
  std::u16string left;
  std::u16string right;  // empty on the address line
};

// name | e-mail; company | department; telephone | fax number; address. Fields are read
// up to their NUL or their width.
std::array<RecipientTextLine, 4> RecipientText(const AddressEntry& recipient, const RecipientLabels& labels);

}  // namespace fax
