#pragma once
// Which device of the IP address dialog's list is chosen, followed through the list
// view's item-change notifications. A notification also comes when an item only gains
// or loses the focus, or when the selection leaves a row on its way to another; taking
// the notified item in every case chose a row the user had just left.
namespace tanzzurovo {

// The list view's state bits and change mask, as the common controls define them.
constexpr unsigned kListItemSelected = 0x0002;     // LVIS_SELECTED
constexpr unsigned kListItemStateChanged = 0x0008;  // LVIF_STATE

// The parts of an item-change notification the choice depends on.
struct ListItemChange {
  int item;           // -1: every item
  unsigned changed;   // what changed; the states count only with kListItemStateChanged
  unsigned oldState;
  unsigned newState;
};

// The chosen index (-1 none) after `change`: an item that gains the selection becomes
// the choice; the chosen item losing it (or every item losing it) leaves none; anything
// else keeps `chosen`.
int ChosenIndexAfterItemChange(int chosen, const ListItemChange& change);

}  // namespace tanzzurovo
