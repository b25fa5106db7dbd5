/*
 * Supplies the names, files and folders of a device model, one item at a time, into a caller's
 * buffer. GetModelInfo bounds the width, builds an ItemWriter for the model and architecture, and
 * copies the text it yields; the protocol set is handled apart as a binary integer. The two
 * convenience functions prepare a buffer, call GetModelInfo and rely on the buffer's contents
 * rather than on the return code.
 */
#include "scanner/tanzzurovo/app/model_info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/app/app_strings.h"

namespace tanzzurovo {
namespace {

constexpr int kModelCount = 3;

// One row per model, with the model number as index, so the order of rows must match the numbers
// DetectModel returns.
struct ModelNames {
  const char* hardwareId;
  const char* deviceDescription;
  const char* productFolder;
  const char* filePrefix;  // of the resource library, string table, help and INF files
  const char* deviceNameKey;
};

// The product folder of model 1 lacks its final F, as the installer names it.
constexpr ModelNames kModels[kModelCount] = {
    {"NORVEL_TASCOMI_TS7310MF_Network_Scanner", "NORVEL TASCOMI ts7310MF Network Scanner", "tessaline 7310MF",
     "T7310", "STR_S_DEVNAME_7310MF"},
    {"NORVEL_TASCOMI_TS7315MF_Network_Scanner", "NORVEL TASCOMI ts7315MF Network Scanner", "tessaline 7315M",
     "T7315", "STR_S_DEVNAME_7315MF"},
    {"NORVEL_TASCOMI_CVX30_Network_Scanner", "NORVEL TASCOMI corvan X30 Network Scanner", "corvan X30", "CVX30",
     "STR_S_DEVNAME_CX30"},
};

// Runs parallel to kModels; a new model needs an entry in both tables and a new kModelCount.
constexpr int kProtocolSets[kModelCount] = {kProtocolsIpv4Only, kProtocolsIpv4AndIpv6, kProtocolsIpv4AndIpv6};

// Null stands for a model out of range, so callers test this pointer instead of repeating the
// range check.
const ModelNames* FindNames(int model) { return model >= 0 && model < kModelCount ? &kModels[model] : nullptr; }

void CopyText(const std::string& text, void* buffer, size_t width) {
  char* out = static_cast<char*>(buffer);
  // width must be at least 1, since width - 1 would wrap at 0; GetModelInfo rejects that case
  // first. A width of 32 takes up to 31 characters and the terminator.
  const size_t n = std::min(text.size(), width - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Works out the text of an item for one model on one architecture. It keeps a reference to the
// environment, so it must not outlive it; GetModelInfo makes one per call.
class ItemWriter {
 public:
  ItemWriter(int model, const ModelInfoEnvironment& environment)
      : model_(model), names_(FindNames(model)), environment_(environment) {
    const uint16_t arch = environment.ProcessorArchitecture();
    // Other values, the unknown one included, count as 32-bit, which is how items are still filled
    // when the architecture is unknown.
    is64Bit_ = arch == cpuarch::kAmd64 || arch == cpuarch::kIa64;
    architectureKnown_ = arch != cpuarch::kUnknown;
  }

  bool architectureKnown() const { return architectureKnown_; }

  // The text of a text item; false when the item writes nothing.
  bool Text(int item, std::string* text) const {
    switch (item) {
      case modelitem::kHardwareId:
        return Named(names_ ? names_->hardwareId : nullptr, text);
      case modelitem::kSnmpObjectId:
        return ObjectId(text);
      case modelitem::kDeviceDescription:
        return Named(names_ ? names_->deviceDescription : nullptr, text);
      case modelitem::kNetworkSetupKey:
        *text = FromAppString(tanzelot::appstr::kNetworkSetupKey);
        return true;
      case modelitem::kProductFolder:
        return Named(names_ ? names_->productFolder : nullptr, text);
      case modelitem::kResourceLibrary:
        // Model 0 gives "T7310RS6.dll" on a 64-bit system and "T7310RES.dll" otherwise.
        return ModelFile(is64Bit_ ? "RS6.dll" : "RES.dll", text);
      case modelitem::kStringTableFile:
        return ModelFile("STR.tbl", text);
      // Unlike ModelFile, the path items do not stop at an unknown model: FileName then gives an
      // empty part and a path is still written.
      case modelitem::kHelpFile:
        *text = InstallFolder() + "\\" + FileName("NHP.chm");
        return true;
      case modelitem::kInfFile:
        *text = InstallFolder() + "\\Network\\" + FileName(is64Bit_ ? "N64.inf" : "N32.inf");
        return true;
      // Returns true for an unknown model as well, so the caller's buffer receives a terminated
      // empty text instead of staying untouched.
      case modelitem::kDeviceName:
        *text = names_ ? environment_.LookUpString(names_->deviceNameKey) : std::string();
        return true;
      case modelitem::kAddressFile:
        *text = InstallFolder() + "\\ZurOvo.dat";
        return true;
      case modelitem::kInstallFolder:
        *text = InstallFolder();
        return true;
      default:
        return false;
    }
  }

 private:
  static bool Named(const char* name, std::string* text) {
    if (name == nullptr) return false;
    *text = name;
    return true;
  }

  // The same per-model setting the data source searches with, so both agree.
  bool ObjectId(std::string* text) const {
    char id[260] = "";
    // A failed build and an empty id are treated alike: the item reports nothing to write and the
    // buffer keeps its contents.
    if (tanzelot::BuildAppString(tanzelot::appstr::kSnmpObjectId, model_, {}, id, sizeof(id)) != 0 || id[0] == '\0') {
      return false;
    }
    *text = id;
    return true;
  }

  // A failed build gives an empty text here, which is then written, whereas ObjectId writes
  // nothing.
  std::string FromAppString(int id) const {
    char value[260] = "";
    return tanzelot::BuildAppString(id, model_, {}, value, sizeof(value)) == 0 ? std::string(value) : std::string();
  }

  std::string FileName(const char* suffix) const {
    return names_ ? std::string(names_->filePrefix) + suffix : std::string();
  }

  bool ModelFile(const char* suffix, std::string* text) const {
    if (names_ == nullptr) return false;
    *text = FileName(suffix);
    return true;
  }

  std::string InstallFolder() const {
    const std::string product = names_ ? names_->productFolder : "";
    // On a 64-bit system this asks for the 32-bit programs' folder, even though the library and
    // INF names chosen above are the 64-bit ones.
    return environment_.ProgramFilesFolder(is64Bit_) + "\\NORVEL TASCOMI\\" + product + "\\Scanner";
  }

  int model_;
  const ModelNames* names_;
  const ModelInfoEnvironment& environment_;
  bool is64Bit_ = false;
  bool architectureKnown_ = true;
};

}  // namespace

size_t ModelInfoWidth(int item) {
  switch (item) {
    case modelitem::kProtocolSet:
      return sizeof(int32_t);
    case modelitem::kProductFolder:
    case modelitem::kResourceLibrary:
    case modelitem::kStringTableFile:
    case modelitem::kDeviceName:
      return 32;
    case modelitem::kHardwareId:
    case modelitem::kDeviceDescription:
      return 64;
    case modelitem::kSnmpObjectId:
      return 128;
    case modelitem::kNetworkSetupKey:
    case modelitem::kHelpFile:
    case modelitem::kInfFile:
    case modelitem::kAddressFile:
    case modelitem::kInstallFolder:
      return 260;
    default:
      // Width 0 is how GetModelInfo and GetModelInfoText recognise an unknown item.
      return 0;
  }
}

int GetModelInfo(int model, int item, const ModelInfoEnvironment& environment, void* buffer, size_t size) {
  // The smaller of the two limits holds: a 512-byte buffer for the product folder still receives
  // at most 32 bytes, and a 10-byte one at most 10.
  const size_t width = std::min(size, ModelInfoWidth(item));
  if (buffer == nullptr || width == 0) return kModelInfoFailed;
  const ItemWriter writer(model, environment);
  // An unknown architecture settles the return code but does not stop the filling. The code also
  // does not tell whether a text was written: item 3 of model 7 returns kModelInfoOk and leaves
  // the buffer alone, so callers should initialise it.
  const int result = writer.architectureKnown() ? kModelInfoOk : kModelInfoFailed;

  if (item == modelitem::kProtocolSet) {
    // A text can be cut to a small buffer, an integer cannot, so a short buffer is refused
    // untouched.
    if (width < sizeof(int32_t)) return kModelInfoFailed;
    const bool known = FindNames(model) != nullptr;
    const int32_t set = known ? kProtocolSets[model] : -1;
    // Copied as bytes because the caller's buffer need not be aligned for an int32_t.
    std::memcpy(buffer, &set, sizeof(set));
    return known ? result : kModelInfoFailed;
  }
  if (item == modelitem::kHardwareId && FindNames(model) == nullptr) return kModelInfoFailed;

  std::string text;
  if (writer.Text(item, &text)) CopyText(text, buffer, width);
  return result;
}

std::string GetModelInfoText(int model, int item, const ModelInfoEnvironment& environment) {
  const size_t width = ModelInfoWidth(item);
  // The protocol set is a binary integer and would make no sense read as characters.
  if (item == modelitem::kProtocolSet || width == 0) return {};
  // The zeros make a buffer that GetModelInfo leaves untouched read as an empty string.
  std::vector<char> buffer(width, '\0');
  GetModelInfo(model, item, environment, buffer.data(), buffer.size());
  return std::string(buffer.data());
}

int GetModelProtocolSet(int model, const ModelInfoEnvironment& environment) {
  // Starts at the value for an unknown model, so the return code can be ignored; with an unknown
  // architecture the model's real set still comes back.
  int32_t set = -1;
  GetModelInfo(model, modelitem::kProtocolSet, environment, &set, sizeof(set));
  return set;
}

}  // namespace tanzzurovo
