/*
 * Builds the printed text lines of one recipient by pairing each label with its record field.
 */
#include "fax/coverprint/recipient_text.h"

#include "fax/recipients/fixed_text.h"

namespace fax {
namespace {

template <std::size_t N>
std::u16string Labelled(const std::u16string& label, const char16_t (&field)[N]) {
  // An empty label still leaves the two leading blanks and the separating one, so a value then
  // starts after three blanks.
  std::u16string text = u"  ";
  text += label;
  text += u' ';
  text += FieldText(field);
  return text;
}

}  // namespace

std::array<RecipientTextLine, 4> RecipientText(const AddressEntry& r, const RecipientLabels& labels) {
  return {{{Labelled(labels.name, r.name), Labelled(labels.email, r.email)},
           {Labelled(labels.company, r.company), Labelled(labels.department, r.department)},
           {Labelled(labels.telephone, r.telephone), Labelled(labels.fax, r.fax)},
           {Labelled(labels.address, r.address), u""}}};
}

}  // namespace fax
