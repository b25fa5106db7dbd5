#pragma once
// The byte channel to the scanner. S_ScannerFileIO is both the facade the back end
// embeds and the base of the transports: the facade makes a transport at Open (USB for
// kind 1, TCP for kind 2) through the factory it was given and forwards every call.
// Portable, so the command protocol runs against an in-process device in tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace tanzelot {

namespace io_kind {
constexpr int kClosed = 0;
constexpr int kUsb = 1;
constexpr int kTcp = 2;
}  // namespace io_kind

// Transport status codes.
namespace io_status {
constexpr int kNotOpen = 3;
constexpr int kUsbOpenFailed = 50;
constexpr int kUsbReadFailed = 52;
constexpr int kUsbWriteFailed = 53;
constexpr int kSocketFailed = 60;
constexpr int kConnectFailed = 61;
constexpr int kNetReadFailed = 63;
constexpr int kNetWriteFailed = 64;
}  // namespace io_status

class S_ScannerFileIO {
 public:
  using TransportFactory = std::function<std::unique_ptr<S_ScannerFileIO>(int kind)>;

  S_ScannerFileIO() = default;
  explicit S_ScannerFileIO(TransportFactory factory) : factory_(std::move(factory)) {}
  S_ScannerFileIO(const S_ScannerFileIO&) = delete;
  S_ScannerFileIO& operator=(const S_ScannerFileIO&) = delete;
  virtual ~S_ScannerFileIO();

  // Status codes of the transport; 2 for an unknown kind (no transport is made).
  virtual int Open(const char* address, int kind);
  // `count` is set to 0 first. With `async` a USB transfer may still be on its way when
  // the call returns; WaitPending completes it.
  virtual int Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async);
  virtual int Write(const uint8_t* buffer, uint32_t size, uint32_t* count, bool async);
  virtual int Close();
  // 0, or -1 when the pending transfer failed, was short or timed out.
  virtual int WaitPending();
  // 0 when no transfer is on its way any more, else -1.
  virtual int PollPending();
  virtual intptr_t GetDeviceHandle();
  virtual int Reserved8(intptr_t) { return 0; }
  virtual int Reserved9() { return 0; }
  // From another thread: the transfer a call waits on, and any the transport starts
  // until ClearAbort, fails at once as a timed-out one does (the network connection is
  // then closed as after a timed-out read). Never waits for the transfer. The facade
  // also refuses to open a transport until ClearAbort.
  virtual void Abort();
  virtual void ClearAbort();
  // The transport ended its link after a failure or an abort (a network connection that
  // was closed or shut down): it carries nothing until it is opened again. A USB link
  // stays usable and is never lost this way.
  virtual bool LinkLost();

  int kind() const { return kind_; }
  bool isOpen() const { return transport_ != nullptr; }
  // Between Abort and ClearAbort.
  bool aborted() const;

 private:
  void PauseAfterSuccess() const;

  std::unique_ptr<S_ScannerFileIO> transport_;
  // Guards `transport_` being replaced against an Abort from another thread, and the
  // abort flag; held only around the pointer's change and the forwarded Abort.
  mutable std::mutex transportMutex_;
  bool aborted_ = false;  // under transportMutex_
  int32_t delayMs_ = 0;  // pause after each successful open and write; 0 in this product
  int32_t kind_ = io_kind::kClosed;
  TransportFactory factory_;
};

}  // namespace tanzelot
