#pragma once
// What the send-options sheet reads at its start and writes at OK, as bytes: the
// registry values and data files go through the Windows side, the rules live here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fax/recipients/recipient_model.h"
#include "fax/recipients/records.h"

namespace fax {

// Letter paper, taken when the driver has stored no paper size.
constexpr std::int16_t kLetterWidth = 2159;
constexpr std::int16_t kLetterHeight = 2794;

struct StoredInputs {
  std::vector<std::uint8_t> coverPout;   // "CoverPagePout"
  std::vector<std::uint8_t> coverUi;     // "CoverPageUI"
  std::vector<std::uint8_t> countInfo;   // "CountInfo"
  std::vector<std::uint8_t> driverPath;  // "DriverPath"
  std::vector<std::uint8_t> users;       // prefix + "USER.DAT"
  std::vector<std::uint8_t> groups;      // prefix + "GROUP.DAT"
};

struct SendOptionsData {
  CoverPageSettings cover{};  // the working record
  CountRecord counts{};       // as read from "CountInfo"
  DriverPathRecord driverPath{};
  RecipientBlocks blocks;
};

// A record from a value: a value longer than the record reads as all zero (it is not
// this record); a shorter one fills the record's start.
template <class Record>
Record RecordFromBytes(const std::vector<std::uint8_t>& bytes) {
  Record record{};
  if (bytes.size() <= sizeof(Record)) {
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(&record));
  }
  return record;
}

template <class Record>
std::vector<std::uint8_t> BytesOf(const Record& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof(Record));
}

// The bytes `count` records of `recordSize` take; none for a count below 1.
constexpr std::size_t CountedBytes(long count, std::size_t recordSize) {
  return count > 0 ? static_cast<std::size_t>(count) * recordSize : 0;
}

// The sender and paper of "CoverPageUI" over the stored settings, with the defaults
// for what was never stored; every text of the outside records ends inside its field,
// and no count goes beyond the whole records its file holds.
SendOptionsData LoadSendOptionsData(const StoredInputs& inputs);

struct SavedOutputs {
  std::vector<std::uint8_t> coverPout;      // 1632 bytes
  std::vector<std::uint8_t> countPout;      // 8 bytes
  std::vector<std::uint8_t> recipientFile;  // prefix + "REC.DAT"
  int recipients = 0;
};

SavedOutputs BuildSavedOutputs(const SendOptionsData& data);

// The driver folder joined with prefix + ending ("CP.INI", "ML.CHM"); nullopt when the
// path would not fit a path buffer of 260 characters: such a file counts as missing.
std::optional<std::u16string> DriverFile(std::u16string_view folder, std::u16string_view prefix, std::u16string_view ending);

}  // namespace fax
