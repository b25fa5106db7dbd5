#pragma once
// The utility's per-model table: names, keys, files and folders of each device model,
// item by item, into the caller's buffer. What the table needs from the system (the
// processor architecture, the Program Files folders, the string table) comes through
// ModelInfoEnvironment, so the table itself is tested natively.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tanzzurovo {

namespace modelitem {
constexpr int kProtocolSet = 0;        // int32: kProtocolsIpv4Only or kProtocolsIpv4AndIpv6
constexpr int kHardwareId = 1;         // of the network scanner device
constexpr int kSnmpObjectId = 2;       // expected system object id, the search filter
constexpr int kDeviceDescription = 3;  // of the installed device
constexpr int kNetworkSetupKey = 4;    // below HKEY_CURRENT_USER
constexpr int kProductFolder = 5;
constexpr int kResourceLibrary = 6;
constexpr int kStringTableFile = 7;
constexpr int kHelpFile = 8;           // path
constexpr int kInfFile = 9;            // path
constexpr int kDeviceName = 10;        // string-table text
constexpr int kAddressFile = 11;       // path of ZurOvo.dat
constexpr int kInstallFolder = 12;     // path
constexpr int kLast = kInstallFolder;
}  // namespace modelitem

constexpr int kProtocolsIpv4Only = 4;
constexpr int kProtocolsIpv4AndIpv6 = 8;

constexpr int kModelInfoOk = 0;
constexpr int kModelInfoFailed = 2;

// Processor architectures as GetSystemInfo reports them.
namespace cpuarch {
constexpr uint16_t kX86 = 0;
constexpr uint16_t kIa64 = 6;
constexpr uint16_t kAmd64 = 9;
constexpr uint16_t kUnknown = 0xFFFF;
}  // namespace cpuarch

// The width in bytes of an item's buffer (4 for the int of item 0): 32 for items 5, 6,
// 7 and 10, 64 for items 1 and 3, 128 for item 2, 260 for the key and the paths; 0 for
// an unknown item.
size_t ModelInfoWidth(int item);

class ModelInfoEnvironment {
 public:
  virtual ~ModelInfoEnvironment() = default;
  virtual uint16_t ProcessorArchitecture() const = 0;
  // The 32-bit programs' Program Files folder of a 64-bit system (x86 = true) or the
  // system's own one; empty when it cannot be had.
  virtual std::string ProgramFilesFolder(bool x86) const = 0;
  // The string-table text of key; empty when the key is missing.
  virtual std::string LookUpString(const char* key) const = 0;
};

// Writes item `item` of model `model` into buffer: at most min(size, ModelInfoWidth)
// bytes, a text always terminated and cut when longer. Returns kModelInfoOk, or
// kModelInfoFailed for an unknown item (nothing written), a null buffer or a size too
// small for item 0's int, a model outside 0-2 in items 0 (which then writes -1) and 1,
// and for every item when the architecture is unknown (the item is still filled, as
// for a 32-bit system). For a model outside 0-2, items 1, 2, 3, 5, 6 and 7 write
// nothing and items 4 and 10 an empty text; the paths are built with empty model parts.
// Item 2 writes nothing for the models that have no expected object id.
int GetModelInfo(int model, int item, const ModelInfoEnvironment& environment, void* buffer, size_t size);

// The item as a text (items 1-12); empty when GetModelInfo wrote nothing.
std::string GetModelInfoText(int model, int item, const ModelInfoEnvironment& environment);

// Item 0: the model's protocol set, or -1 for a model outside 0-2.
int GetModelProtocolSet(int model, const ModelInfoEnvironment& environment);

}  // namespace tanzzurovo
