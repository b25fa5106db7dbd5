/*
 * Turns stored byte blocks into the working data of the send-options sheet, and that data back
 * into blocks to write. Loading takes sender and paper from the driver's record and the other
 * cover settings from the saved one. Saving compiles the recipients once and derives both their
 * count and their file from that list.
 */
#include "fax/recipients/send_options_data.h"

#include <algorithm>
#include <limits>

#include "fax/recipients/record_limits.h"

namespace fax {
namespace {

constexpr std::size_t kPathChars = 260;

void NormalisePaper(CoverPageSettings* working, const CoverPageSettings& fromDriver) {
  std::int16_t width = fromDriver.paperWidth;
  std::int16_t height = fromDriver.paperHeight;
  std::int16_t orientation = fromDriver.orientation;
  // A zero width counts as no paper at all, so the height and orientation stored with it are
  // dropped too.
  if (width == 0) {
    width = kLetterWidth;
    height = kLetterHeight;
    orientation = 1;
  }
  // A driver record of 2970 by 2100 becomes 2100 by 2970, with orientation passed on separately.
  working->paperWidth = std::min(width, height);
  working->paperHeight = std::max(width, height);
  working->orientation = orientation;
  // Zero lies below the smallest zoom of 10, so it reads as unset; the logo position is then reset
  // to the centre as well.
  if (working->logoZoom == 0) {
    working->logoZoom = 100;
    working->logoX = 50;
    working->logoY = 50;
  }
}

template <class Record>
void TerminateAll(RecordBlock<Record>* block) {
  for (int i = 0; i < block->count(); ++i) TerminateFields(&(*block)[i]);
}

}  // namespace

SendOptionsData LoadSendOptionsData(const StoredInputs& inputs) {
  SendOptionsData data;
  data.cover = RecordFromBytes<CoverPageSettings>(inputs.coverPout);
  CoverPageSettings fromDriver = RecordFromBytes<CoverPageSettings>(inputs.coverUi);
  TerminateFields(&fromDriver);
  data.cover.sender = fromDriver.sender;
  NormalisePaper(&data.cover, fromDriver);
  TerminateFields(&data.cover);

  data.counts = RecordFromBytes<CountRecord>(inputs.countInfo);
  data.driverPath = RecordFromBytes<DriverPathRecord>(inputs.driverPath);
  TerminateFields(&data.driverPath);

  data.blocks.bookPersons = RecordBlock<AddressEntry>(inputs.users, data.counts.persons);
  TerminateAll(&data.blocks.bookPersons);
  // Copied after TerminateAll, so both lists start with terminated texts.
  data.blocks.allPersons = data.blocks.bookPersons;
  data.blocks.bookGroups = RecordBlock<GroupEntry>(inputs.groups, data.counts.groups);
  TerminateAll(&data.blocks.bookGroups);
  return data;
}

SavedOutputs BuildSavedOutputs(const SendOptionsData& data) {
  SavedOutputs out;
  const RecordBlock<AddressEntry> list = CompileRecipients(data.blocks);
  out.recipients = list.count();
  out.coverPout = BytesOf(data.cover);
  CountRecord counts = data.counts;
  // The field has 16 bits: 40000 recipients would be stored as 32767, while out.recipients keeps
  // the full number.
  counts.persons = static_cast<std::int16_t>(std::min(list.count(), static_cast<int>(std::numeric_limits<std::int16_t>::max())));
  out.countPout = BytesOf(counts);
  out.recipientFile.assign(list.bytes(), list.bytes() + list.byteSize());
  return out;
}

std::optional<std::u16string> DriverFile(std::u16string_view folder, std::u16string_view prefix, std::u16string_view ending) {
  std::u16string path;
  path.reserve(folder.size() + prefix.size() + ending.size());
  path += folder;
  path += prefix;
  path += ending;
  // The longest accepted path has 259 characters, which leaves one of the 260 for the terminator.
  if (path.size() >= kPathChars) return std::nullopt;
  return path;
}

}  // namespace fax
