#pragma once
// The port names of the Standard TCP/IP port monitor, read from the subkeys of its Ports
// key. Names stay whole (a key name has up to 255 characters): a cut name would store a
// port that does not exist and make two long names look alike.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace faxinstall {

// The port list of dialog 102 shows at most this many names.
inline constexpr std::size_t kMaxListedPorts = 1000;

enum class PortKeyStep {
  kName,  // the entry's name is in `name`
  kSkip,  // this entry could not be read; the ones after it still count
  kEnd,   // no more entries (or the key cannot be read further)
};

struct PortKeyEntry {
  PortKeyStep step = PortKeyStep::kEnd;
  std::string name;
};

// Reads the subkey at `index` (0, 1, 2, ...) of the Ports key.
using PortKeyReader = std::function<PortKeyEntry(std::uint32_t index)>;

// Every readable subkey name in enumeration order, whole. An entry that cannot be read
// does not end the enumeration.
std::vector<std::string> ReadPortNames(const PortKeyReader& read_at);

// The names the port list shows: the first kMaxListedPorts of `names`.
std::vector<std::string> ListedPorts(const std::vector<std::string>& names);

}  // namespace faxinstall
