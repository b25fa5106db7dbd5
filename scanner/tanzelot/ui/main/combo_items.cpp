/*
 * Pairs each value a combo box can store with a string-table key, and turns the table chosen by
 * control id into list items. BuildMainComboItems gets its rows from MainComboItemRows, walks them
 * in table order and resolves each text through the caller's lookup. The tables are compile-time
 * constants, so the row pointers handed out stay valid for the whole run.
 */
#include "scanner/tanzelot/ui/main/combo_items.h"

#include <iterator>

#include "common/text/checked_format.h"
#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {
namespace {

constexpr ComboItemRow kFeeder[] = {{0, "STR_ADF_SINGLE"}, {1, "STR_ADF_DUPLEX"}};
constexpr ComboItemRow kPaperSize[] = {
    {1, "STR_ORIGINALSIZE_A4"},    {2, "STR_ORIGINALSIZE_B5"},     {3, "STR_ORIGINALSIZE_A5"},
    {4, "STR_ORIGINALSIZE_FOLIO"}, {5, "STR_ORIGINALSIZE_LEGAL"},  {6, "STR_ORIGINALSIZE_LETTER"},
    {7, "STR_ORIGINALSIZE_HALFLETTER"}, {0, "STR_ORIGINALSIZE_CUSTOMSIZE"}};
constexpr ComboItemRow kScanType[] = {{24, "STR_SCANTYPE_TRUECOLOR"},
                                      {8, "STR_SCANTYPE_GRAY"},
                                      {0x4D4E5048, "STR_SCANTYPE_PHOTO"},
                                      {1, "STR_SCANTYPE_BW"}};
// Without a key, BuildMainComboItems makes the text from the value itself, so a new resolution
// needs a row here but no string of its own.
constexpr ComboItemRow kResolution[] = {{150, nullptr},  {300, nullptr},  {600, nullptr},
                                        {1200, nullptr}, {2400, nullptr}, {4800, nullptr}};
constexpr ComboItemRow kRotation[] = {
    {0, "STR_ROTATION_NONE"}, {6, "STR_ROTATION_R90"}, {4, "STR_ROTATION_L90"}, {2, "STR_ROTATION_180"}};
constexpr ComboItemRow kUnit[] = {{1, "STR_UNIT_PIXEL"}, {3, "STR_UNIT_IN"}, {2, "STR_UNIT_CM"}};

template <size_t N>
constexpr ComboItemRows Rows(const ComboItemRow (&rows)[N]) {
  return {std::begin(rows), std::end(rows)};
}

}  // namespace

ComboItemRows MainComboItemRows(int controlId) {
  switch (controlId) {
    case control::kFeeder:
      return Rows(kFeeder);
    case control::kPaperSize:
      return Rows(kPaperSize);
    case control::kScanType:
      return Rows(kScanType);
    case control::kResolution:
      return Rows(kResolution);
    case control::kRotation:
      return Rows(kRotation);
    case control::kUnit:
      return Rows(kUnit);
    default:
      // Equal pointers form an empty range, so the loop in BuildMainComboItems runs zero times and
      // the list stays cleared.
      return {nullptr, nullptr};
  }
}

void BuildMainComboItems(int controlId, ComboItemList& list, const ComboTextOfKey& textOfKey) {
  list.Clear();
  const ComboItemRows rows = MainComboItemRows(controlId);
  for (const ComboItemRow* row = rows.begin; row != rows.end; ++row) {
    const std::string text =
        row->key ? textOfKey(row->key) : ResolutionItemText(textOfKey("STR_RESOLUTION_DPI"), row->value);
    list.Add(text.c_str(), 1, row->value);
  }
}

std::string ResolutionItemText(std::string_view format, int32_t dpi) {
  // The value is passed twice because a format may name it for both axes: "%d x %d" with 300 gives
  // "300 x 300".
  return tanz::FormatChecked(format, {dpi, dpi});
}

int32_t DefaultPaperSize(bool englishUser) { return englishUser ? 6 : 1; }

}  // namespace tanzelot
