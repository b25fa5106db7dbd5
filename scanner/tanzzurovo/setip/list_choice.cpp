/*
 * Works out the list's chosen row from one notification at a time.
 */
#include "scanner/tanzzurovo/setip/list_choice.h"

namespace tanzzurovo {

int ChosenIndexAfterItemChange(int chosen, const ListItemChange& change) {
  if ((change.changed & kListItemStateChanged) == 0) return chosen;
  const bool wasSelected = (change.oldState & kListItemSelected) != 0;
  const bool isSelected = (change.newState & kListItemSelected) != 0;
  if (!wasSelected && isSelected && change.item >= 0) return change.item;
  // With row 2 chosen, moving to row 5 ends at 5 in either order: 2, -1, 5, or 5 at once, after
  // which row 2's loss is ignored.
  if (wasSelected && !isSelected && (change.item == chosen || change.item < 0)) return -1;
  return chosen;
}

}  // namespace tanzzurovo
