#pragma once
#include <string_view>

#include "fax/recipients/records.h"

namespace fax {

// A person belongs to a group when ";" + member list contains ";" + key + ";" (exact,
// case-sensitive). A person without a key belongs to no group: lists such as ";;" or
// ";1;" must not pull in every keyless entry.
bool IsMemberKey(std::u16string_view key, std::u16string_view memberList);
bool IsMember(const AddressEntry& person, const GroupEntry& group);

}  // namespace fax
