// libFuzzer target: arbitrary host bytes, split anywhere, into the simulated device
// and its network connection exchange, with a few scripted faults. Whatever a broken host
// sends, the simulator must neither crash nor hand out empty or unbounded writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "testbed/devicesim/device_simulator.h"
#include "testbed/devicesim/network_client.h"

namespace {

constexpr size_t kLargestChunk = (size_t{1} << 20) + 16;  // a block plus the scripted extra bytes

void Check(bool condition) {
  if (!condition) std::abort();
}

template <typename Link>
void Drain(Link& link) {
  while (link.HasOutput()) {
    const std::vector<uint8_t> chunk = link.NextChunk();
    Check(!chunk.empty());
    Check(chunk.size() <= kLargestChunk);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  devicesim::SimulatorOptions options;
  options.type = static_cast<devicesim::DeviceType>(240 + data[0] % 3);
  options.feederSheets = data[1] % 4;
  options.duplexCapable = (data[1] & 0x80) != 0;
  const bool network = (data[0] & 0x80) != 0;
  devicesim::DeviceSimulator device(options);

  // One fault from the input; extra bytes kept small so runs stay fast.
  devicesim::FaultRule rule;
  const devicesim::Command commands[] = {
      devicesim::Command::kStatus,    devicesim::Command::kGeometry, devicesim::Command::kStatusBlock,
      devicesim::Command::kReadBlock, devicesim::Command::kState,    devicesim::Command::kInfoBlock,
      devicesim::Command::kGreeting,  devicesim::Command::kHello,    devicesim::Command::kStop,
  };
  rule.command = commands[data[2] % (sizeof(commands) / sizeof(commands[0]))];
  rule.fault = static_cast<devicesim::Fault>(data[3] % (static_cast<int>(devicesim::Fault::kExtraBytes) + 1));
  rule.occurrence = 1 + data[3] / 64;
  rule.times = data[2] / 128;
  rule.value = data[3] % 17;
  rule.value2 = data[2];
  device.Script(rule);

  size_t at = 4;
  if (network) {
    devicesim::NetworkClient client(device);
    Drain(client);
    while (at < size && !client.ShouldClose()) {
      const size_t step = 1 + data[at] % 80;
      const size_t n = step < size - at ? step : size - at;
      client.FromHost(data + at, n);
      at += n;
      Drain(client);
    }
  } else {
    while (at < size && !device.Disconnected()) {
      const size_t step = 1 + data[at] % 130;
      const size_t n = step < size - at ? step : size - at;
      device.FromHost(data + at, n);
      at += n;
      Drain(device);
    }
  }
  for (const devicesim::TraceEntry& e : device.Trace()) {
    const bool message = e.command == devicesim::Command::kHello || e.command == devicesim::Command::kGoodbye;
    Check(message || e.bytes.size() == devicesim::kCommandSize);
    Check(!devicesim::FormatTraceEntry(e).empty());
  }
  return 0;
}
