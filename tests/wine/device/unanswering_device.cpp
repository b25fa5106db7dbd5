#include "tests/wine/device/unanswering_device.h"

#include "scanner/tanzelot/engine/device/tcp_transport_win.h"

namespace devwine {

UnansweringDevice::UnansweringDevice(const char* ip) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(tanzelot::kDevicePort);
  address.sin_addr.s_addr = inet_addr(ip);
  const auto* target = reinterpret_cast<const sockaddr*>(&address);
  listener_.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  filler_.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  // A backlog of 0 leaves room for one connection, which the filler takes.
  ok_ = listener_ && filler_ && bind(listener_.get(), target, sizeof(address)) == 0 && listen(listener_.get(), 0) == 0 &&
        connect(filler_.get(), target, sizeof(address)) == 0;
}

void UnansweringDevice::Stop() {
  // The listener first: its queued connection is reset instead of closed in order.
  listener_.reset();
  filler_.reset();
}

ConnectWatchdog::ConnectWatchdog(UnansweringDevice* device, DWORD boundMs)
    : returned_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = std::thread([this, device, boundMs] {
    if (WaitForSingleObject(returned_.get(), boundMs) == WAIT_TIMEOUT) {
      fired_ = true;
      device->Stop();
    }
  });
}

void ConnectWatchdog::Returned() {
  if (!thread_.joinable()) return;
  SetEvent(returned_.get());
  thread_.join();
}

}  // namespace devwine
