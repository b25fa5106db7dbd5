// Random capability triplets with random host containers: the engine must refuse what
// it cannot read, never read past a block, and keep answering afterwards.
#include <cstdint>
#include <cstring>
#include <vector>

#include "scanner/tanzelot/engine/twain/capability_handlers.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/engine_steps.h"
#include "testbed/native/fake_host_memory.h"

namespace {

const uint16_t kCaps[] = {0x1005, 0x1114, 0x111A, 0x0101, 0x0102, 0x1118, 0x1119, 0x0103, 0x0001, 0x1111,
                          0x1112, 0x1124, 0x1125, 0x0100, 0x112B, 0x111C, 0x1120, 0x111F, 0x100E, 0x100B,
                          0x1101, 0x1103, 0x1122, 0x1012, 0x1013, 0x100F, 0x1002, 0x1007, 0x1003, 0x102E,
                          0x8001, 0x110C, 0x111E, 0x110E, 0x4242};
const uint16_t kMessages[] = {twain::MSG_GET, twain::MSG_GETCURRENT, twain::MSG_GETDEFAULT, twain::MSG_RESET,
                              twain::MSG_SET};
// The last three values are no known container type and lead to the branch that passes raw bits in
// place of a block.
const uint16_t kContainers[] = {twain::TWON_ARRAY, twain::TWON_ENUMERATION, twain::TWON_ONEVALUE, twain::TWON_RANGE,
                                0xFF, 0xFFFF, 0};

int Quiet(void*, int, tanzelot::CallbackRecord*) { return 0; }

}  // namespace

// Memory and engine are new for each input, so a failing input reproduces alone. The memory is
// declared first and so outlives the engine that points to it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeHostMemory memory;
  tanzelot::DeVuvez engine(nullptr);
  engine.hostMemory = &memory;
  engine.eventCallback = Quiet;
  tanzelot::BuildDeviceCapabilities(engine, "Software\\Fuzz\\TWAIN");
  engine.defaultFrame = engine.currentFrame = {0, 0, 8.5, 14};

  size_t pos = 0;
  // Each step takes four header bytes, then a payload. The header 2, 4, 2, 8 picks capability
  // 0x111A, MSG_SET and TWON_ONEVALUE with up to 8 payload bytes.
  while (pos + 4 <= size) {
    const uint16_t cap = kCaps[data[pos] % std::size(kCaps)];
    const uint16_t msg = kMessages[data[pos + 1] % std::size(kMessages)];
    const uint16_t conType = kContainers[data[pos + 2] % std::size(kContainers)];
    const size_t length = data[pos + 3];
    pos += 4;
    // A length of 200 with 10 bytes left takes 10.
    const size_t take = length < size - pos ? length : size - pos;
    void* container = nullptr;
    if (conType >= twain::TWON_ARRAY && conType <= twain::TWON_RANGE) {
      container = memory.HostBlock(data + pos, take);
    } else {
      // No block stands behind this value, so the engine must not follow it. Bytes the input lacks
      // stay zero.
      uint32_t bits = 0;
      std::memcpy(&bits, data + pos, take < 4 ? take : 4);
      container = reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
    }
    pos += take;
    twain::TW_CAPABILITY tc{cap, conType, container};
    engine.HandleTriplet(nullptr, twain::DG_CONTROL, twain::DAT_CAPABILITY, msg, &tc);
    void* reply = tc.hContainer;
    // A changed container is the engine's reply and is released here as the host would do; the
    // host's own block is left in place.
    if (reply != container) memory.Free(reply);
  }
  int32_t value = 0;
  // The values are ignored: what matters is that every capability can still be read after the
  // random triplets.
  for (uint16_t cap : kCaps) tanzelot::GetCapabilityValue(engine, cap, &value);
  // No block may stay locked and the engine may not have freed one of the host's; the trap makes
  // the fuzzer report it.
  if (memory.OpenLocks() != 0 || memory.freedHostBlocks != 0) __builtin_trap();
  return 0;
}
