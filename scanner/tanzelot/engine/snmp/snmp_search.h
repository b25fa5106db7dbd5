#pragma once
// The collection loop of the SNMP discovery, apart from the sockets: send the request
// once, then take answers until a second passes without one, keeping the devices that
// match the filter. The whole collection has an overall bound, so a peer that keeps
// answering cannot hold the caller (who may hold the dispatcher lock) for ever.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scanner/tanzelot/engine/snmp/byte_span.h"
#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"

namespace tanzelot {

// Datagrams above this size are skipped unread.
constexpr size_t kMaxSnmpDatagram = 1024;

struct SnmpSearchTimings {
  uint32_t pauseMs = 100;     // before each wait
  uint32_t silenceMs = 1000;  // the collection ends after this long without a datagram
  uint32_t overallMs = 5000;  // from the send to the end of the collection, whatever arrives
};

// The socket and the clock of one search.
class SnmpSearchIo {
 public:
  enum class Wait { kReadable, kTimeout, kFailed };
  enum class Receive { kDatagram, kTooLarge, kFailed };

  virtual ~SnmpSearchIo() = default;
  virtual bool Send(ByteSpan datagram) = 0;
  virtual Wait WaitReadable(uint32_t timeoutMs) = 0;
  // Takes one datagram. kTooLarge when it does not fit `capacity` bytes (it is then
  // discarded); `size` and `sender` are valid for kDatagram only.
  virtual Receive ReceiveDatagram(uint8_t* buffer, size_t capacity, size_t* size, Ipv4Bytes* sender) = 0;
  virtual void Pause(uint32_t ms) = 0;
  // Milliseconds of a clock that may wrap around.
  virtual uint32_t NowMs() = 0;
};

enum class SnmpSearchEnd { kSendFailed, kSilence, kOverallBound, kWaitFailed, kReceiveFailed };

struct SnmpSearchOutcome {
  SnmpSearchEnd end = SnmpSearchEnd::kSendFailed;
  int datagrams = 0;    // every datagram taken from the socket
  int oversized = 0;    // skipped: over kMaxSnmpDatagram bytes
  int undecodable = 0;  // skipped: not an SNMP message
  int notResponse = 0;  // skipped: an SNMP message other than a GetResponse
  int filteredOut = 0;  // responses whose device did not match the filter
};

// Clears `result`, then fills it in the order the matching answers arrive.
SnmpSearchOutcome RunSnmpSearch(SnmpSearchIo& io, const char* filter, const SnmpSearchTimings& timings,
                                std::vector<SnmpDeviceRecord>* result);

}  // namespace tanzelot
