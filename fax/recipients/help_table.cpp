/*
 * Maps control ids to help popup ids by a linear search of a fixed table; several controls may
 * share a popup, as 3805 and 3806 share 503.
 */
#include "fax/recipients/help_table.h"

namespace fax {

const HelpRow kHelpTable[35] = {
    {3800, 501}, {3805, 503}, {3806, 503}, {3807, 504}, {3808, 504}, {3802, 506}, {3803, 507},
    {3810, 508}, {3811, 509}, {3830, 600}, {3602, 601}, {3604, 601}, {3605, 602}, {3606, 602},
    {3607, 602}, {3608, 602}, {3615, 602}, {3609, 603}, {3610, 603}, {3617, 603}, {3616, 603},
    {3611, 604}, {3612, 604}, {3618, 604}, {3613, 604}, {3614, 604}, {3619, 604}, {3620, 605},
    {3621, 606}, {3622, 606}, {3626, 607}, {3623, 608}, {3624, 608}, {3625, 609}, {0, 0},
};

std::uint32_t HelpPopupFor(int control) {
  // A negative id would turn into a large unsigned number in the comparison below, so it is turned
  // away first.
  if (control <= 0) return 0;
  for (int i = 0; i < kHelpRows; ++i) {
    if (kHelpTable[i].control == static_cast<std::uint32_t>(control)) return kHelpTable[i].popup;
  }
  return 0;
}

}  // namespace fax
