/*
 * Answers the TWAIN capability messages from the engine's capability list. A handler looks the
 * capability up, checks its access letters, tells the user-interface side if the record asks for
 * it, and fills a reply block that passes to the host once complete. A set goes the other way: the
 * host's container is bounds-checked and applied to a copy of the record within the limits of the
 * device's record, then swapped in, and swapped back if the user-interface side objects. The frame
 * is kept in the engine's own fields and converted with the units and resolution read through the
 * same capability path.
 */
#include "scanner/tanzelot/engine/twain/capability_handlers.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "common/twain/fix32.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/capability_values.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"

namespace tanzelot {
namespace {

using namespace twain;

constexpr uint16_t CAP_SUPPORTEDCAPS = 0x1005;
constexpr uint16_t ICAP_UNITS = 0x0102;
constexpr uint16_t ICAP_XRESOLUTION = 0x1118;

// These sizes are the packed container layouts, without padding: an enumeration is 2 bytes of type
// plus three 4-byte counts and indexes (14), an array is 2 + 4 (6), and a range is 2 + 5 * 4 (22).
constexpr size_t kOneValueHeader = 2;     // ItemType before the value
constexpr size_t kEnumerationHeader = 14;
constexpr size_t kArrayHeader = 6;
constexpr size_t kRangeSize = 22;

// Sets both codes and passes the status through, so that a handler can refuse in a single return
// statement.
int Fail(CallbackRecord& record, uint16_t condition, int status) {
  record.returnCode = TWRC_FAILURE;
  record.conditionCode = condition;
  return status;
}

// A reply block for the host: allocated, filled, and handed over only when complete.
class Reply {
 public:
  // A failed allocation, a failed lock and a block smaller than asked for all end with data()
  // null, so callers need one test. The zero fill matters: items narrower than their field, and
  // values that are not stored, go out as zeros.
  Reply(HostMemory& memory, size_t bytes) : memory_(memory), handle_(memory.Allocate(bytes)) {
    if (handle_) {
      size_t size = 0;
      data_ = static_cast<uint8_t*>(memory.Lock(handle_, &size));
      if (data_ == nullptr || size < bytes) Release();
      if (data_) std::memset(data_, 0, bytes);
    }
  }
  // Frees the block on any path that returns before HandTo; after HandTo both members are null and
  // nothing happens.
  ~Reply() { Release(); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  uint8_t* data() const { return data_; }
  // Unlocks and gives the block to the host's TW_CAPABILITY.
  void HandTo(TW_CAPABILITY* cap, uint16_t container) {
    // The block is unlocked before the host receives it. Clearing handle_ afterwards passes
    // ownership on; otherwise the destructor would free a block the host now holds.
    memory_.Unlock(handle_);
    data_ = nullptr;
    cap->ConType = container;
    cap->hContainer = handle_;
    handle_ = nullptr;
  }

 private:
  // Unlocks before freeing. The constructor also comes here when the lock returned null, and then
  // there is a handle to free but nothing to unlock.
  void Release() {
    if (data_) memory_.Unlock(handle_);
    data_ = nullptr;
    if (handle_) memory_.Free(handle_);
    handle_ = nullptr;
  }
  HostMemory& memory_;
  void* handle_;
  uint8_t* data_ = nullptr;
};

// Container fields sit at offsets such as 2, 6 and 10, which are not aligned for 4-byte access, so
// these helpers copy bytes instead of casting pointers.
void PutU16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }
void PutU32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
uint16_t GetU16(const uint8_t* at) {
  uint16_t v;
  std::memcpy(&v, at, 2);
  return v;
}
uint32_t GetU32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// The bytes a one-value reply carries after ItemType: numbers in a 4-byte Item, texts
// and frames inline at their full width.
size_t OneValuePayload(uint16_t itemType) { return ItemSize(itemType) < 4 ? 4 : ItemSize(itemType); }

// A null value still produces a valid container holding zeros. A 2-byte item gives a 6-byte block:
// type, two value bytes, and two bytes left at zero.
int ReplyOneValue(DeVuvez& engine, TW_CAPABILITY* cap, uint16_t itemType, const uint8_t* value,
                  CallbackRecord& record) {
  const size_t payload = OneValuePayload(itemType);
  Reply reply(*engine.hostMemory, kOneValueHeader + payload);
  if (!reply.data()) return Fail(record, TWCC_LOWMEMORY, status::kNoMemory);
  PutU16(reply.data(), itemType);
  if (value) std::memcpy(reply.data() + kOneValueHeader, value, ItemSize(itemType));
  reply.HandTo(cap, TWON_ONEVALUE);
  return status::kOk;
}

// Lists the ids in engine order, 2 bytes each after the 6-byte header, so three capabilities make
// a block of 12 bytes. The list is built from the engine's current records, not from values stored
// in the capability itself.
int ReplySupportedCaps(DeVuvez& engine, TW_CAPABILITY* cap, CallbackRecord& record) {
  const size_t n = engine.capabilities.size();
  Reply reply(*engine.hostMemory, kArrayHeader + 2 * n);
  if (!reply.data()) return Fail(record, TWCC_LOWMEMORY, status::kNoMemory);
  PutU16(reply.data(), TWTY_UINT16);
  PutU32(reply.data() + 2, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    PutU16(reply.data() + kArrayHeader + 2 * i, static_cast<uint16_t>(engine.capabilities[i].capability));
  }
  reply.HandTo(cap, TWON_ARRAY);
  return status::kOk;
}

// The items are stored packed at the item size, as the container wants them, so one copy moves the
// whole list. With nothing stored the count is 0 and just the header goes out.
int ReplyEnumeration(DeVuvez& engine, TW_CAPABILITY* cap, const DeVuvez_CapCont& c, CallbackRecord& record) {
  const size_t items = static_cast<size_t>(c.count) * c.itemSize();
  Reply reply(*engine.hostMemory, kEnumerationHeader + items);
  if (!reply.data()) return Fail(record, TWCC_LOWMEMORY, status::kNoMemory);
  PutU16(reply.data(), c.itemType);
  PutU32(reply.data() + 2, static_cast<uint32_t>(c.count));
  PutU32(reply.data() + 6, static_cast<uint32_t>(c.currentIndex));
  PutU32(reply.data() + 10, static_cast<uint32_t>(c.defaultIndex));
  std::memcpy(reply.data() + kEnumerationHeader, c.values.data(), items);
  reply.HandTo(cap, TWON_ENUMERATION);
  return status::kOk;
}

// The stored slot order (minimum, maximum, step, default, current) is also the order in the
// container. A record that holds no range answers with its item type and five zero slots.
int ReplyRange(DeVuvez& engine, TW_CAPABILITY* cap, const DeVuvez_CapCont& c, CallbackRecord& record) {
  Reply reply(*engine.hostMemory, kRangeSize);
  if (!reply.data()) return Fail(record, TWCC_LOWMEMORY, status::kNoMemory);
  PutU16(reply.data(), c.itemType);
  if (c.storedContainer == TWON_RANGE) {
    for (int slot = 0; slot < kRangeSlots; ++slot) std::memcpy(reply.data() + 2 + 4 * slot, c.Slot(slot), 4);
  }
  reply.HandTo(cap, TWON_RANGE);
  return status::kOk;
}

// "U": the user-interface side refreshes or applies the value.
int TellUserInterface(DeVuvez& engine, const DeVuvez_CapCont& c, uint16_t msg) {
  // A record without the letter counts as told, so callers can treat the result as the
  // user-interface side's consent in either case.
  if (!c.Allows("U")) return status::kOk;
  // The array lives on this stack frame, so the pointer in the record is valid only while the call
  // runs.
  int input[2] = {c.capability, msg};
  CallbackRecord rec{};
  rec.input = input;
  rec.inputSize = sizeof(input);
  return engine.CallEvent(event::kCapabilityAccess, &rec);
}

TW_CAPABILITY* Capability(void* data) { return static_cast<TW_CAPABILITY*>(data); }

// The block the GETCURRENT/GETDEFAULT answer of `c` needs, so that a change that
// answers with it can allocate it before the change is made.
size_t CurrentReplySize(const DeVuvez& engine, const DeVuvez_CapCont& c) {
  if (c.capability == CAP_SUPPORTEDCAPS) return kArrayHeader + 2 * engine.capabilities.size();
  return kOneValueHeader + OneValuePayload(c.itemType);
}

// Fills a block of CurrentReplySize and hands it to the host. Allocates nothing.
void HandCurrentReply(DeVuvez& engine, Reply& reply, TW_CAPABILITY* tc, const DeVuvez_CapCont& c, uint16_t msg) {
  // Must branch exactly as CurrentReplySize does, because the writes below rely on the block
  // having that size and do not check it.
  if (c.capability == CAP_SUPPORTEDCAPS) {
    const size_t n = engine.capabilities.size();
    PutU16(reply.data(), TWTY_UINT16);
    PutU32(reply.data() + 2, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      PutU16(reply.data() + kArrayHeader + 2 * i, static_cast<uint16_t>(engine.capabilities[i].capability));
    }
    reply.HandTo(tc, TWON_ARRAY);
    return;
  }
  // Read at this point, after the caller has told the user-interface side, so that a value
  // refreshed there is the one sent.
  const uint8_t* value = c.Current();
  if (msg == MSG_GETDEFAULT) {
    // The host cannot change defaults: they are the device's.
    const DeVuvez_CapCont* device = engine.FindDeviceCapability(c.capability);
    value = device ? device->Default() : c.Default();
  }
  PutU16(reply.data(), c.itemType);
  if (value) std::memcpy(reply.data() + kOneValueHeader, value, ItemSize(c.itemType));
  reply.HandTo(tc, TWON_ONEVALUE);
}

// The GETCURRENT/GETDEFAULT answer.
int ReplyCurrentOrDefault(DeVuvez& engine, TW_CAPABILITY* tc, DeVuvez_CapCont& c, uint16_t msg,
                          CallbackRecord& record) {
  // Told first because the call may refresh the value. A status other than kOk does not stop the
  // reply: the host still gets its container, and the status is returned.
  const int told = TellUserInterface(engine, c, msg);
  Reply reply(*engine.hostMemory, CurrentReplySize(engine, c));
  if (!reply.data()) return Fail(record, TWCC_LOWMEMORY, status::kNoMemory);
  HandCurrentReply(engine, reply, tc, c, msg);
  return told;
}

// --- checked reading of the host's containers -------------------------------------

struct HostValue {
  uint16_t itemType = 0;
  std::vector<uint8_t> bytes;  // at least the item size of itemType
};

// A one value: numbers in Item, texts inline after ItemType (terminated within their
// width), frames inline.
bool ReadOneValue(const LockedBlock& block, HostValue* out) {
  // Even a 1-byte number occupies the 4-byte Item, so 6 bytes is the least a one value can have.
  // Longer types are checked again below: a 34-byte text needs 36.
  if (block.size() < kOneValueHeader + 4) return false;
  out->itemType = GetU16(block.data());
  // Has to come before ItemSize, which counts an unknown type as 2 bytes instead of rejecting it.
  if (!ItemTypeKnown(out->itemType)) return false;
  const size_t width = ItemSize(out->itemType);
  const size_t payload = OneValuePayload(out->itemType);
  if (block.size() < kOneValueHeader + payload) return false;
  const uint8_t* value = block.data() + kOneValueHeader;
  if (IsStringType(out->itemType) && std::memchr(value, 0, width) == nullptr) return false;
  out->bytes.assign(value, value + width);
  return true;
}

// The value a container of another kind carries in the handle itself.
HostValue ValueInHandle(uint16_t conType, void* handle) {
  // Keeps the low 32 bits of the handle; the container code then selects the width. With 0xFFFF, a
  // handle of 0x12345 yields the bytes 0x45 and 0x23, the 16-bit value 0x2345.
  const uint32_t bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  HostValue v;
  if (conType == 0xFF) {
    v.itemType = TWTY_INT8;
    v.bytes = {static_cast<uint8_t>(bits)};
  } else if (conType == 0xFFFF) {
    v.itemType = TWTY_INT16;
    v.bytes = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8)};
  } else {
    v.itemType = TWTY_INT32;
    v.bytes.resize(4);
    std::memcpy(v.bytes.data(), &bits, 4);
  }
  return v;
}

// Compares whole items byte by byte. For texts this includes the bytes after the terminator, so
// equal words with different padding do not match.
bool ItemIn(const DeVuvez_CapCont& device, const uint8_t* item) {
  for (int i = 0; i < device.count; ++i) {
    if (std::memcmp(device.Item(i), item, device.itemSize()) == 0) return true;
  }
  return false;
}

// An enumeration that narrows the device's list: same item type, items all the
// device's, indexes within the host's list. The default stays the device's.
bool SetEnumerationFromHost(DeVuvez_CapCont& c, const DeVuvez_CapCont& device, const LockedBlock& block) {
  if (c.replyContainer != TWON_ENUMERATION || device.storedContainer != TWON_ENUMERATION) return false;
  if (block.size() < kEnumerationHeader) return false;
  const uint16_t itemType = GetU16(block.data());
  const uint32_t count = GetU32(block.data() + 2);
  const uint32_t current = GetU32(block.data() + 6);
  const uint32_t def = GetU32(block.data() + 10);
  // Capping the count at the device's own count also keeps the size computed below small, so it
  // cannot overflow before it is compared with the block.
  if (itemType != c.itemType || count == 0 || count > static_cast<uint32_t>(device.count)) return false;
  // The host's default index must be in range for the container to be accepted, but it is not used
  // further.
  if (current >= count || def >= count) return false;
  const size_t items = count * c.itemSize();
  if (block.size() < kEnumerationHeader + items) return false;
  const uint8_t* list = block.data() + kEnumerationHeader;
  // Stays 0, the first item, when the host's list leaves the device's default out. With device
  // items 1, 2, 4 and default 2, the list 4, 2 gives index 1 and the list 1, 4 gives index 0.
  int defaultIndex = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* item = list + i * c.itemSize();
    if (!ItemIn(device, item)) return false;
    if (std::memcmp(item, device.Default(), c.itemSize()) == 0) defaultIndex = static_cast<int>(i);
  }
  return SetEnumeration(&c, static_cast<int>(current), static_cast<int>(count), list, defaultIndex) == 0;
}

// A range within the device's range; step and default stay the device's.
bool SetRangeFromHost(DeVuvez_CapCont& c, const DeVuvez_CapCont& device, const LockedBlock& block) {
  if (c.replyContainer != TWON_RANGE || device.storedContainer != TWON_RANGE) return false;
  // The item type must match exactly, because the slots are copied below without conversion.
  if (block.size() < kRangeSize || GetU16(block.data()) != c.itemType) return false;
  const uint8_t* slots = block.data() + 2;
  const double min = ItemToDouble(c.itemType, slots);
  const double max = ItemToDouble(c.itemType, slots + 4);
  const double current = ItemToDouble(c.itemType, slots + 16);
  const double deviceMin = ItemToDouble(c.itemType, device.Slot(kRangeMin));
  const double deviceMax = ItemToDouble(c.itemType, device.Slot(kRangeMax));
  // One chain checks both the order of the host's values and their limits. For a device range of
  // 50 to 600, a host range of 100 to 300 with current 200 passes, while 100 to 700 is refused.
  if (!(deviceMin <= min && min <= current && current <= max && max <= deviceMax)) return false;
  // Starting from the device's record brings its step and default along and drops an earlier
  // narrowing. The comparison above comes first, so a refused range leaves `c` untouched.
  c = device;
  std::memcpy(c.Slot(kRangeMin), slots, c.itemSize());
  std::memcpy(c.Slot(kRangeMax), slots + 4, c.itemSize());
  std::memcpy(c.Slot(kRangeCurrent), slots + 16, c.itemSize());
  return true;
}

}  // namespace

namespace {

// The current value of `c` from a value of any item type. Allocates nothing.
int SetCurrentOf(DeVuvez_CapCont* c, const uint8_t* value, uint16_t valueType) {
  if (value == nullptr) return status::kBadArgument;
  const size_t item = c->itemSize();

  if (c->storedContainer == TWON_ENUMERATION && c->Allows("F")) {
    // Any text becomes the first item; only a text: a number is no text of this width.
    if (!IsStringType(valueType) || !IsStringType(c->itemType)) return status::kBadArgument;
    // The scan stops at the width of the value's type. An empty text is refused, and so is one
    // that leaves no room for the terminator: a 34-byte item takes at most 33 characters.
    const size_t length = strnlen(reinterpret_cast<const char*>(value), ItemSize(valueType));
    if (length == 0 || length >= item) return status::kBadArgument;
    // Clears the whole item first, so that no tail of a longer earlier text remains behind the new
    // one.
    std::memset(c->Item(0), 0, item);
    std::memcpy(c->Item(0), value, length);
    c->currentIndex = 0;
    return status::kOk;
  }
  if (c->storedContainer == TWON_ENUMERATION) {
    // Hosts may send a number in another type than the record's. Equal types are compared as
    // bytes, others by numeric value, so a 32-bit integer 200 selects a fixed-point item of 200.0.
    // Of duplicate items the first is selected.
    const double asNumber = ItemToDouble(valueType, value);
    for (int i = 0; i < c->count; ++i) {
      const bool equal = valueType == c->itemType ? std::memcmp(c->Item(i), value, item) == 0
                                                  : ItemToDouble(c->itemType, c->Item(i)) == asNumber;
      if (equal) {
        c->currentIndex = i;
        return status::kOk;
      }
    }
    return status::kBadArgument;
  }
  if (c->storedContainer == TWON_RANGE) {
    const double v = ItemToDouble(valueType, value);
    const double min = ItemToDouble(c->itemType, c->Slot(kRangeMin));
    const double max = ItemToDouble(c->itemType, c->Slot(kRangeMax));
    // Both ends are allowed. Written as a negated conjunction, the test would also refuse a value
    // that does not compare, such as NaN.
    if (!(min <= v && v <= max)) return status::kBadArgument;
    // The same type is copied bit for bit. Another type is converted to the record's, which cuts
    // the fraction for integer items: 200.7 is stored as 200.
    if (valueType == c->itemType) {
      std::memcpy(c->Slot(kRangeCurrent), value, item);
    } else if (!DoubleToItem(c->itemType, v, c->Slot(kRangeCurrent))) {
      return status::kBadArgument;
    }
    return status::kOk;
  }
  return status::kBadArgument;
}

}  // namespace

// Changes the live record directly: unlike MSG_SET it checks no access letters and does not tell
// the user-interface side. `value` must point to a full item of `valueType`. An unknown capability
// or a value that does not fit returns kBadArgument and changes nothing.
int SetCapabilityCurrent(DeVuvez& engine, int capability, const uint8_t* value, uint16_t valueType) {
  DeVuvez_CapCont* c = engine.FindCapability(capability);
  if (c == nullptr) return status::kBadArgument;
  return SetCurrentOf(c, value, valueType);
}

/* DG_CONTROL/DAT_CAPABILITY/MSG_GET */
int HandleCapabilityGet(DeVuvez& engine, TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                        CallbackRecord& record) {
  TW_CAPABILITY* tc = Capability(data);
  DeVuvez_CapCont* c = engine.FindCapability(tc->Cap);
  if (c == nullptr) return Fail(record, TWCC_CAPUNSUPPORTED, status::kBadArgument);
  if (!c->Allows("G")) return Fail(record, TWCC_CAPBADOPERATION, status::kBadArgument);
  // Comes before the reply is built, so that values refreshed by the user-interface side are
  // included.
  const int told = TellUserInterface(engine, *c, MSG_GET);
  int s;
  // The record's reply container decides the form, not the way the values are stored: an
  // enumeration can be answered as a one value holding its current item.
  switch (c->replyContainer) {
    case TWON_ARRAY: s = ReplySupportedCaps(engine, tc, record); break;
    case TWON_ENUMERATION: s = ReplyEnumeration(engine, tc, *c, record); break;
    case TWON_RANGE: s = ReplyRange(engine, tc, *c, record); break;
    default: s = ReplyOneValue(engine, tc, c->itemType, c->Current(), record); break;
  }
  // A failed reply outranks the user-interface status, since the host then has no container.
  return s != status::kOk ? s : told;
}

/* DG_CONTROL/DAT_CAPABILITY/MSG_GETCURRENT, MSG_GETDEFAULT */
int HandleCapabilityGetCurrentOrDefault(DeVuvez& engine, TW_IDENTITY*, uint32_t, uint16_t, uint16_t msg, void* data,
                                        CallbackRecord& record) {
  TW_CAPABILITY* tc = Capability(data);
  DeVuvez_CapCont* c = engine.FindCapability(tc->Cap);
  if (c == nullptr) return Fail(record, TWCC_CAPUNSUPPORTED, status::kBadArgument);
  // Access is matched as a substring, so the letters must stand side by side as "CD"; this one
  // test covers both messages.
  if (!c->Allows("CD")) return Fail(record, TWCC_CAPBADOPERATION, status::kBadArgument);
  return ReplyCurrentOrDefault(engine, tc, *c, msg, record);
}

/* DG_CONTROL/DAT_CAPABILITY/MSG_RESET */
int HandleCapabilityReset(DeVuvez& engine, TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                          CallbackRecord& record) {
  TW_CAPABILITY* tc = Capability(data);
  DeVuvez_CapCont* c = engine.FindCapability(tc->Cap);
  if (c == nullptr) return Fail(record, TWCC_CAPUNSUPPORTED, status::kBadArgument);
  // Only remembered here: a capability that may not be reset still gets its current value in the
  // reply, and the refusal is reported at the end.
  const bool allowed = c->Allows("R");
  // Everything the reset needs is allocated before the record changes: running out of
  // memory leaves it as it was.
  Reply reply(*engine.hostMemory, CurrentReplySize(engine, *c));
  if (!reply.data()) return Fail(record, TWCC_LOWMEMORY, status::kNoMemory);
  if (allowed) {
    // The device's record comes back whole: a list the host narrowed is restored.
    const DeVuvez_CapCont* device = engine.FindDeviceCapability(c->capability);
    // Without a device record the capability's own copy serves, and then just the current value
    // goes back to the default. The reply block was sized from the old record, so the device's
    // record must have the same item size.
    DeVuvez_CapCont reset = device ? *device : *c;
    reset.currentIndex = reset.defaultIndex;
    // A range keeps its current value in a slot and not behind an index, so the default slot is
    // copied over it.
    if (reset.storedContainer == TWON_RANGE) {
      std::memcpy(reset.Slot(kRangeCurrent), reset.Slot(kRangeDefault), reset.slotSize());
    }
    // The swap comes before the call so that the user-interface side finds the reset value when it
    // looks the capability up. Swapping back allocates nothing, so the undo cannot run out of
    // memory.
    std::swap(*c, reset);  // `reset` keeps the record as it was
    int told;
    try {
      told = TellUserInterface(engine, *c, MSG_RESET);
    } catch (...) {
      std::swap(*c, reset);
      throw;
    }
    if (told != status::kOk) {
      std::swap(*c, reset);
      return Fail(record, TWCC_BADVALUE, status::kBadArgument);
    }
  }
  // Runs for refused resets too. The user-interface side can refresh the value once more before it
  // is copied into the reply.
  const int told = TellUserInterface(engine, *c, MSG_GETCURRENT);
  HandCurrentReply(engine, reply, tc, *c, MSG_GETCURRENT);
  if (!allowed) return Fail(record, TWCC_CAPBADOPERATION, status::kBadArgument);
  return told;
}

/* DG_CONTROL/DAT_CAPABILITY/MSG_SET */
int HandleCapabilitySet(DeVuvez& engine, TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                        CallbackRecord& record) {
  TW_CAPABILITY* tc = Capability(data);
  DeVuvez_CapCont* c = engine.FindCapability(tc->Cap);
  if (c == nullptr) return Fail(record, TWCC_CAPUNSUPPORTED, status::kBadArgument);
  // Arrays are refused as an operation, not as a bad value, whether the capability answers with
  // one or the host sends one.
  if (!c->Allows("S") || c->replyContainer == TWON_ARRAY || tc->ConType == TWON_ARRAY) {
    return Fail(record, TWCC_CAPBADOPERATION, status::kBadArgument);
  }
  // The new record is made beside the current one and swapped in only when complete:
  // a refused value or running out of memory leaves the current one as it was.
  DeVuvez_CapCont next = *c;
  // A host may narrow what the device offers, never widen it.
  const DeVuvez_CapCont* known = engine.FindDeviceCapability(c->capability);
  const DeVuvez_CapCont& device = known ? *known : *c;
  bool accepted = false;
  // The TWAIN codes for enumeration, one value and range are consecutive (4, 5, 6), so this range
  // test picks exactly the containers that live in a memory block. Other codes carry their value
  // in the handle.
  if (tc->ConType >= TWON_ENUMERATION && tc->ConType <= TWON_RANGE) {
    LockedBlock block(*engine.hostMemory, tc->hContainer);
    // A block that cannot be locked leaves `accepted` false and is reported as a bad value.
    if (block.data() != nullptr) {
      if (tc->ConType == TWON_ENUMERATION) {
        accepted = SetEnumerationFromHost(next, device, block);
      } else if (tc->ConType == TWON_RANGE) {
        accepted = SetRangeFromHost(next, device, block);
      } else {
        HostValue value;
        accepted = ReadOneValue(block, &value) &&
                   SetCurrentOf(&next, value.bytes.data(), value.itemType) == status::kOk;
      }
    }
  } else {
    const HostValue value = ValueInHandle(tc->ConType, tc->hContainer);
    accepted = SetCurrentOf(&next, value.bytes.data(), value.itemType) == status::kOk;
  }
  if (!accepted) return Fail(record, TWCC_BADVALUE, status::kBadArgument);
  // The user-interface side is told after the swap, so it sees the new value; a refusal or an
  // exception swaps the old record back.
  std::swap(*c, next);  // `next` keeps the record as it was
  int told;
  try {
    told = TellUserInterface(engine, *c, MSG_SET);
  } catch (...) {
    std::swap(*c, next);
    throw;
  }
  if (told != status::kOk) {
    std::swap(*c, next);
    return Fail(record, TWCC_BADVALUE, status::kBadArgument);
  }
  return status::kOk;
}

/* DG_CONTROL/DAT_CAPABILITY/ICAP_FRAMES */
int HandleFramesCapability(DeVuvez& engine, TW_IDENTITY*, uint32_t, uint16_t, uint16_t msg, void* data,
                           CallbackRecord& record) {
  TW_CAPABILITY* tc = Capability(data);
  int32_t unit = 0, xres = 0;
  // Done for every message, because a frame has no meaning to the host without its unit. Failure
  // here ends the request before any frame is read or changed.
  const int s = ReadFrameUnits(engine, &unit, &xres);
  if (s != status::kOk) return Fail(record, s == status::kNoMemory ? TWCC_LOWMEMORY : TWCC_BADPROTOCOL, s);

  if (msg == MSG_SET) {
    if (tc->ConType != TWON_ONEVALUE) return Fail(record, TWCC_BADVALUE, status::kBadArgument);
    LockedBlock block(*engine.hostMemory, tc->hContainer);
    HostValue value;
    // Checking for the frame type also guarantees that `bytes` has the 16 bytes copied below.
    if (!block.data() || !ReadOneValue(block, &value) || value.itemType != TWTY_FRAME) {
      return Fail(record, TWCC_BADVALUE, status::kBadArgument);
    }
    TW_FRAME f;
    std::memcpy(&f, value.bytes.data(), sizeof(f));
    TwainFrame inches;
    const bool converted = FrameFromHostUnits(f, unit, xres, &inches);
    const FrameSetResult set = converted ? SetCurrentFrame(&engine.currentFrame, inches) : FrameSetResult::kRefused;
    if (set == FrameSetResult::kRefused) return Fail(record, TWCC_BADVALUE, status::kBadArgument);
    // A clipped frame is stored, so the call succeeds, but the return code tells the host that the
    // result differs from what it asked for.
    if (set == FrameSetResult::kClipped) record.returnCode = TWRC_CHECKSTATUS;
    return status::kOk;
  }

  // A reset goes on to the reply below and so returns the restored frame. MSG_SET has already
  // returned by this point and sends no container back.
  if (msg == MSG_RESET) engine.currentFrame = engine.defaultFrame;
  const TwainFrame& frame = msg == MSG_GETDEFAULT ? engine.defaultFrame : engine.currentFrame;
  const TW_FRAME f = FrameToHostUnits(frame, unit, xres);
  uint8_t bytes[sizeof(TW_FRAME)];
  std::memcpy(bytes, &f, sizeof(f));
  return ReplyOneValue(engine, tc, TWTY_FRAME, bytes, record);
}

// The first failure stops the reading, so on an error `xResolution` may be untouched while `unit`
// is already set.
int ReadFrameUnits(DeVuvez& engine, int32_t* unit, int32_t* xResolution) {
  int s = GetCapabilityValue(engine, ICAP_UNITS, unit);
  if (s == status::kOk) s = GetCapabilityValue(engine, ICAP_XRESOLUTION, xResolution);
  return s;
}

// Acts as its own host: it sends MSG_GETCURRENT to the handler above, so access letters and the
// user-interface refresh apply here too, and it then owns the container and must free it. Numbers
// go to `value`; texts and frames go to `bytes`.
int GetCapabilityValue(DeVuvez& engine, int capability, int32_t* value, void* bytes, size_t bytesSize) {
  TW_CAPABILITY tc{static_cast<uint16_t>(capability), 0, nullptr};
  CallbackRecord record{};
  record.data = &tc;
  const int s = HandleCapabilityGetCurrentOrDefault(engine, nullptr, DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &tc,
                                                    record);
  // The handler fails before it hands over a block, so there is nothing to free on this path.
  if (record.returnCode != TWRC_SUCCESS) return s != status::kOk ? s : status::kBadArgument;
  // Starts from the handler's status, so a complaint from the user-interface side is returned even
  // when a value was read.
  int result = s;
  {
    // The inner scope ends the lock before the block is freed below.
    LockedBlock block(*engine.hostMemory, tc.hContainer);
    if (block.size() < kOneValueHeader + 4 || tc.ConType != TWON_ONEVALUE) {
      result = status::kBadArgument;
    } else {
      const uint16_t itemType = GetU16(block.data());
      const uint8_t* item = block.data() + kOneValueHeader;
      if (!ItemTypeKnown(itemType)) {
        result = status::kBadArgument;
      } else if (itemType <= TWTY_BOOL || itemType == TWTY_FIX32) {
        // The fraction is cut toward zero, so a resolution of 299.9 reads as 299.
        const double v = ItemToDouble(itemType, item);
        *value = static_cast<int32_t>(static_cast<int64_t>(std::trunc(v)));
      } else if (bytes != nullptr) {
        // Copies no more than the caller's buffer holds. `value` is left as it was for these
        // types.
        const size_t n = ItemSize(itemType) < bytesSize ? ItemSize(itemType) : bytesSize;
        std::memcpy(bytes, item, n);
      }
    }
  }
  engine.hostMemory->Free(tc.hContainer);
  return result;
}

}  // namespace tanzelot
