/*
 * Decides group membership by a substring search in which separators on both sides keep one key
 * from matching inside another.
 */
#include "fax/recipients/membership.h"

#include <string>

#include "fax/recipients/fixed_text.h"

namespace fax {

bool IsMemberKey(std::u16string_view key, std::u16string_view memberList) {
  if (key.empty()) return false;
  std::u16string list;
  list.reserve(memberList.size() + 1);
  list += u';';
  list += memberList;
  std::u16string needle;
  needle.reserve(key.size() + 2);
  needle += u';';
  needle += key;
  needle += u';';
  // For the list "12;7;" the text searched is ";12;7;": key 7 is found, key 2 is not, because
  // ";2;" does not occur.
  return list.find(needle) != std::u16string::npos;
}

bool IsMember(const AddressEntry& person, const GroupEntry& group) {
  return IsMemberKey(FieldText(person.key), FieldText(group.members));
}

}  // namespace fax
