/*
 * Routes each request by scanner id, either to a back end kept in a fixed array of slots or to a
 * scanner allocated for one session. CreateInstances has to fill the slots before the ids it makes
 * can be listed or opened. A scanner opened by OpenScannerForEntry goes back through
 * CloseAndRelease, which tells the two kinds apart by looking for the pointer in the array. The
 * slots and the factory pointer are plain globals without a lock.
 */
#include "scanner/tanzelot/engine/device/scanner_registry.h"

#include <cstring>
#include <memory>
#include <new>

#include "scanner/tanzelot/engine/device/framework_scanners.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

constexpr int kSlots = scanner_id::kLastCustom - scanner_id::kFirstCustom + 1;
constexpr int kEntrySize = static_cast<int>(sizeof(ScannerDeviceEntry));

std::unique_ptr<WqScanner_Custom> g_instances[kSlots];
FileScannerFactory g_fileScannerFactory = nullptr;

bool IsCustomId(int id) { return id >= scanner_id::kFirstCustom && id <= scanner_id::kLastCustom; }

// A narrower range than IsCustomId: the array has 255 - 240 + 1 = 16 slots, and those outside this
// range stay null.
bool IsMadeInstance(int id) { return id >= device_type::kUsb && id <= device_type::kOlderUsb; }

const char* BuiltInName(int id) {
  if (id == scanner_id::kFileScanner) return "File Scanner";
  if (id > device_type::kOlderUsb && id <= scanner_id::kLastCustom) return "Custom Scanner";
  if (id == scanner_id::kType1) return "Type1 Scanner";
  return nullptr;
}

// The test for an empty slot comes first, so a null `scanner` never matches one.
bool IsInstance(const WqScanner_BaseScanner* scanner) {
  for (const auto& instance : g_instances) {
    if (instance && instance.get() == scanner) return true;
  }
  return false;
}

}  // namespace

void SetFileScannerFactory(FileScannerFactory factory) { g_fileScannerFactory = factory; }

int CreateInstances(DeviceSite* site) {
  if (site == nullptr) return status::kBadArgument;
  for (int id = scanner_id::kFirstCustom; id <= scanner_id::kLastCustom; ++id) {
    auto& slot = g_instances[id - scanner_id::kFirstCustom];
    // A filled slot is kept, so a repeated call leaves existing back ends and pointers to them
    // intact, and a call after a failed allocation resumes where that one stopped.
    if (slot || !IsMadeInstance(id)) continue;
    slot.reset(new (std::nothrow) WqScanner_Custom(site));
    if (!slot) return status::kNoMemory;
  }
  return status::kOk;
}

int DeleteInstances() {
  for (auto& slot : g_instances) slot.reset();
  return status::kOk;
}

void AbandonInstances() {
  // release() empties the slot without running the destructor, so InstanceOf returns null from
  // here on.
  for (auto& slot : g_instances) static_cast<void>(slot.release());
}

WqScanner_BaseScanner* InstanceOf(int id) {
  // The range check keeps the index within 0 to 15; id 242, for example, reads slot 2.
  return IsCustomId(id) ? g_instances[id - scanner_id::kFirstCustom].get() : nullptr;
}

int EnumDevices(int id, ScannerDeviceEntry* entries, int* sizeInOut) {
  if (sizeInOut == nullptr) return status::kBadArgument;
  if (IsMadeInstance(id)) {
    WqScanner_BaseScanner* instance = InstanceOf(id);
    return instance ? instance->EnumDevices(id, entries, sizeInOut) : status::kWrongState;
  }
  const char* name = BuiltInName(id);
  if (name == nullptr) return status::kBadArgument;
  // The size query: a null buffer or a size of 0 succeeds and only reports the bytes needed.
  if (entries == nullptr || *sizeInOut == 0) {
    *sizeInOut = kEntrySize;
    return status::kOk;
  }
  if (*sizeInOut < kEntrySize) return 5;
  std::memset(entries, 0, sizeof(*entries));
  entries->type = scanner_id::kFileScanner;
  std::strncpy(entries->description, name, sizeof(entries->description) - 1);
  return status::kOk;
}

int OpenScannerForEntry(const ScannerDeviceEntry* entry, WqScanner_BaseScanner** scanner) {
  if (entry == nullptr || scanner == nullptr) return status::kBadArgument;
  // `made` is owned here until the open succeeds. For a registry instance it stays null, so the
  // delete after a failed open does nothing and the instance survives.
  WqScanner_BaseScanner* made = nullptr;
  WqScanner_BaseScanner* chosen = nullptr;
  if (entry->type == scanner_id::kFileScanner) {
    if (g_fileScannerFactory == nullptr) return status::kBadArgument;
    made = g_fileScannerFactory();
  } else if (IsCustomId(entry->type)) {
    chosen = InstanceOf(entry->type);
    if (chosen == nullptr) return status::kWrongState;
  } else if (entry->type == scanner_id::kType1) {
    made = new (std::nothrow) WqScanner_Type1();
  } else if (entry->type == scanner_id::kNetworkScanner) {
    made = new (std::nothrow) WqScanner_NetworkScanner();
  } else {
    return status::kBadArgument;
  }
  if (chosen == nullptr) {
    if (made == nullptr) return status::kNoMemory;
    chosen = made;
  }
  const int result = chosen->OpenScanner(entry);
  if (result != status::kOk) {
    delete made;
    return result;
  }
  *scanner = chosen;
  return status::kOk;
}

int CloseAndRelease(WqScanner_BaseScanner** scanner) {
  if (scanner == nullptr || *scanner == nullptr) return status::kBadArgument;
  // The result is taken before the delete. For an instance `*scanner` stays set, since the
  // registry still owns the object.
  const int result = (*scanner)->CloseScanner();
  if (!IsInstance(*scanner)) {
    delete *scanner;
    *scanner = nullptr;
  }
  return result;
}

}  // namespace tanzelot
