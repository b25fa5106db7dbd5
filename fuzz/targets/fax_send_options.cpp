// Feeds arbitrary stored values and data files to the recipient library's start, moves
// rows between the lists as the input says, compiles and builds what OK writes: no
// crash, every text of the output ends inside its field, and the counts agree.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fax/recipients/list_rows.h"
#include "fax/recipients/send_options_data.h"
#include "fuzz_check.h"

namespace {

// Taking the array by reference keeps its length N, so the scan stays inside the field and a zero
// in the following field does not count.
template <std::size_t N>
bool Terminated(const char16_t (&field)[N]) {
  for (char16_t c : field) {
    if (c == u'\0') return true;
  }
  return false;
}

// Names each text field by hand, so one added to the record is checked only once it is listed
// here.
bool Terminated(const fax::AddressEntry& e) {
  return Terminated(e.key) && Terminated(e.name) && Terminated(e.company) && Terminated(e.department) &&
         Terminated(e.telephone) && Terminated(e.fax) && Terminated(e.email) && Terminated(e.address);
}

// Compares code units without any locale, so sorting gives the same order on every machine.
int Ordinal(std::u16string_view a, std::u16string_view b) { return a.compare(b); }

std::u16string Text(FuzzedDataProvider* in) {
  const std::string bytes = in->ConsumeRandomLengthString(160);
  std::u16string text;
  // Joins two bytes, low one first: 0x41 0x00 gives u'A'. An odd last byte is dropped, so 160
  // bytes make at most 80 characters, which may include zeros and lone surrogates.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fax::StoredInputs inputs;
  // Each block draws its own length from zero up, so blocks arrive empty, cut short or full
  // independently of one another.
  inputs.countInfo = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 9));
  inputs.coverUi = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 1633));
  inputs.coverPout = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 1633));
  inputs.driverPath = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 389));
  inputs.users = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 6 * 940));
  inputs.groups = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 4 * 548));
  fax::SendOptionsData loaded = fax::LoadSendOptionsData(inputs);
  // A reference, not a copy: the moves below change the same data that BuildSavedOutputs later
  // reads from loaded.
  fax::RecipientBlocks& blocks = loaded.blocks;
  // Only whole records may count: 5000 bytes hold at most 5 users of 940 bytes.
  CHECK(blocks.bookPersons.count() <= static_cast<int>(inputs.users.size() / 940));
  CHECK(blocks.bookGroups.count() <= static_cast<int>(inputs.groups.size() / 548));

  // Stops once the input is used up, since an empty provider returns the low end of each range and
  // would merely repeat case 0 with index -1.
  for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
    // Reaches below zero and often past the end of a list, so each operation has to cope with an
    // index that names no row.
    const int index = in.ConsumeIntegralInRange<int>(-1, 6);
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: fax::MovePersonToRecipients(&blocks, index); break;
      case 1: fax::MovePersonToBook(&blocks, index); break;
      case 2:
        // The limit check is the precondition of the move, so a group that fails it stays where it
        // is.
        if (fax::CheckGroupLimit(blocks, index)) fax::MoveGroupToRecipients(&blocks, index);
        break;
      case 3: fax::MoveGroupToBook(&blocks, index); break;
      case 4: {
        // Drawn into a variable first because the order in which arguments are evaluated is
        // unspecified; two Text calls in one argument list could split the same input differently
        // between compilers.
        const std::u16string name = Text(&in);
        fax::AddManualRecipient(&blocks, name, Text(&in));
        break;
      }
      case 5: fax::RemoveManualRecipient(&blocks, index); break;
      case 6: fax::RemoveMember(&blocks, index, Text(&in)); break;
      case 7: {
        // The index serves both as the list choice and as the sort column. Sorting touches only
        // the local rows.
        std::vector<fax::ListRow> rows = fax::RecipientRows(blocks, index);
        fax::SortRows(&rows, index, in.ConsumeBool() ? 1 : -1, Ordinal);
        rows = fax::BookRows(blocks, index);
        fax::SortRows(&rows, index, 1, Ordinal);
        break;
      }
    }
    // The two lists run in parallel and must grow and shrink together; checking after every step
    // shows which operation broke them.
    CHECK(blocks.chosenGroups.count() == blocks.chosenGroupsLoaded.count());
  }

  const int total = fax::CountRecipients(blocks);
  const fax::SavedOutputs out = fax::BuildSavedOutputs(loaded);
  CHECK(out.recipients == total);
  CHECK(out.coverPout.size() == sizeof(fax::CoverPageSettings));
  CHECK(out.countPout.size() == sizeof(fax::CountRecord));
  // At least, not exactly, this size: it guarantees that the loop below can read one whole entry
  // per recipient.
  CHECK(out.recipientFile.size() >= static_cast<std::size_t>(out.recipients) * sizeof(fax::AddressEntry));
  fax::CountRecord counts;
  // Copied into a typed local because the output is plain bytes; the size check above makes the
  // copy fit.
  std::memcpy(&counts, out.countPout.data(), sizeof(counts));
  CHECK(counts.persons == out.recipients);
  fax::CoverPageSettings cover;
  std::memcpy(&cover, out.coverPout.data(), sizeof(cover));
  CHECK(Terminated(cover.sender) && Terminated(cover.logoPath) && Terminated(cover.subject));
  // The paper is saved with its shorter side as the width, and equal sides pass.
  CHECK(cover.paperWidth <= cover.paperHeight);
  for (int r = 0; r < out.recipients; ++r) {
    fax::AddressEntry entry;
    std::memcpy(&entry, out.recipientFile.data() + static_cast<std::size_t>(r) * sizeof(entry), sizeof(entry));
    CHECK(Terminated(entry));
  }
  return 0;
}
