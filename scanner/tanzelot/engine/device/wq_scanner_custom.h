#pragma once
// The device back end: drives the scanner with 64-byte command blocks and separately
// read replies over the transport facade, for the device on USB (240), on the network
// (241) and older sibling devices on USB (242). Every operation that talks to the
// device runs under the scanner's own recursive lock, so no two threads interleave
// commands and replies; the default parameters are worked out without the device and
// so without waiting for that lock. A network connection the transport has ended (a
// timed-out read, a cut-off query, a broken write) is opened again, with the device's
// greeting and acceptance, before the next query or page.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "scanner/tanzelot/engine/device/command_block.h"
#include "scanner/tanzelot/engine/device/device_site.h"
#include "scanner/tanzelot/engine/device/scanner_file_io.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"

namespace tanzelot {

class WqScanner_Custom : public WqScanner_BaseScanner {
 public:
  // `site` is not owned and outlives the scanner.
  explicit WqScanner_Custom(DeviceSite* site);
  ~WqScanner_Custom() override;
  WqScanner_Custom(const WqScanner_Custom&) = delete;
  WqScanner_Custom& operator=(const WqScanner_Custom&) = delete;

  int EnumDevices(int type, ScannerDeviceEntry* entries, int* sizeInOut) override;
  int OpenScanner(const ScannerDeviceEntry* entry) override;
  int CloseScanner() override;
  int BeginSession(const ScanParameters* params) override;
  int EndSession() override;
  int StartPage(ScanParameters* params) override;
  int ReadLine(uint8_t* line) override;
  int EndPage(int status) override;
  int GetDefaultParameters(ScanParameters* params, int mode) override;
  int SetString(int kind, int index, const char* text, int size) override;
  int Query(int code, int index, void* buffer, int size) override;
  // Forwarded to the transport without the scanner's lock, which the cut-off call holds.
  void Abort() override { io_.Abort(); }
  void ClearAbort() override { io_.ClearAbort(); }

  int deviceType() const { return deviceType_; }
  int pageCount() const { return pageCount_; }

 private:
  // One read buffer of the page.
  enum class BlockState : int32_t {
    kFree = 0,
    kRequested = 1,  // the read block command went out and the data is on its way
    kComplete = 2,
    kFailed = 3,     // the read was completed early and failed
  };
  struct ReadBuffer {
    BlockState state = BlockState::kFree;
    std::unique_ptr<uint8_t[]> data;
    uint32_t length = 0;
  };

  // Exchanges (custom_scanner_commands.cpp).
  int SendCommand(const CommandBlock& block);
  int WriteBytes(const uint8_t* bytes, uint32_t size);
  int ReadBytes(uint8_t* bytes, uint32_t size);
  int StatusQuery(bool busyIsError);
  int BusyCheck();
  int ReadStatusBlock();
  int ReadState();
  int ReadInfoBlock(bool busyCheck);
  int Stop();
  bool CurrentDevice() const;
  int CoverFromStatusBlock() const;
  int CoverFromInfoBlock() const;
  // Lets a block read that is on its way arrive before anything else uses the channel.
  void CompletePendingRead();

  // The still-image devices whose description belongs to the type.
  int ListMatchingDevices(int type, std::vector<StillImageDevice>* matches);

  // The network connection (custom_scanner_open.cpp).
  int OpenNetwork(bool* connected);
  int Handshake();
  // Opens the network connection of an open scanner again when the transport has ended
  // it; 0 when the link is usable (or needs no opening).
  int RestoreLostLink();

  // Pages (custom_scanner_page.cpp).
  int StartDeviceScan();
  int RecheckDuringPage();
  int RequestBlock(int index);
  int ReadDeviceLine(uint8_t* host, uint32_t hostLength);
  int FinishPageReads();
  int AfterMachineError();
  void ReleaseBuffers();
  uint32_t HostLineLength() const;

  DeviceSite* site_;  // not owned

  ScanParameters pageParams_{};
  uint8_t sessionOpen_ = 0;
  int32_t pageCount_ = 0;
  S_ScannerFileIO io_;
  int32_t deviceType_ = 0;
  uint8_t statusBlock_[kStatusBlockSize] = {};
  uint8_t infoBlock_[kInfoBlockSize] = {};
  uint8_t deviceState_ = 0;
  uint32_t consumed_ = 0;
  int32_t pixelsPerLine_ = 0;
  int32_t bytesPerLine_ = 0;
  uint32_t totalBytes_ = 0;
  uint32_t blockSize_ = 0;
  ReadBuffer buffers_[2];
  uint32_t toRequest_ = 0;  // bytes of the page not yet asked of the device
  uint32_t nextCheck_ = 0;
  int32_t pageLines_ = 0;
  int inFlight_ = -1;       // the buffer whose read is on its way; at most one
  bool networkOpen_ = false;  // from a successful OpenScanner of type 241 to CloseScanner
  std::recursive_mutex accessLock_;
};

}  // namespace tanzelot
