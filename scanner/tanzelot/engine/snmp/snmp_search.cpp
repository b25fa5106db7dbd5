/*
 * Sends the discovery request once and then repeats pause, wait, receive and parse until silence,
 * a failure or the overall time limit. Each datagram taken, even a useless one, starts a new
 * silence period, so only the overall limit stops a steady stream. Matches go to the result, and
 * the outcome counts the rest by reason. Devices found before a failure stay in the result.
 */
#include "scanner/tanzelot/engine/snmp/snmp_search.h"

#include <algorithm>

#include "scanner/tanzelot/engine/snmp/discovery_reply.h"
#include "scanner/tanzelot/engine/snmp/discovery_request.h"

namespace tanzelot {

SnmpSearchOutcome RunSnmpSearch(SnmpSearchIo& io, const char* filter, const SnmpSearchTimings& timings,
                                std::vector<SnmpDeviceRecord>* result) {
  SnmpSearchOutcome outcome;
  result->clear();
  if (!io.Send(BuildDiscoveryRequest())) {
    outcome.end = SnmpSearchEnd::kSendFailed;
    return outcome;
  }

  const uint32_t start = io.NowMs();
  auto remaining = [&]() -> uint32_t {
    // From 0xFFFFFFF0 to 0x00000010 the difference is 32 ms.
    const uint32_t elapsed = io.NowMs() - start;  // unsigned: right across a wrap
    return elapsed >= timings.overallMs ? 0 : timings.overallMs - elapsed;
  };
  // One byte more than accepted, so a datagram of exactly the limit is told apart from
  // a longer one on stacks that truncate without an error.
  std::vector<uint8_t> buffer(kMaxSnmpDatagram + 1);

  for (;;) {
    if (remaining() == 0) break;
    io.Pause(std::min(timings.pauseMs, remaining()));
    // Read again because the pause has used up time; the wait must fit in what is left now.
    const uint32_t left = remaining();
    if (left == 0) break;

    const SnmpSearchIo::Wait wait = io.WaitReadable(std::min(timings.silenceMs, left));
    if (wait == SnmpSearchIo::Wait::kFailed) {
      outcome.end = SnmpSearchEnd::kWaitFailed;
      return outcome;
    }
    if (wait == SnmpSearchIo::Wait::kTimeout) {
      // With 400 ms left, a timeout shows only 400 ms of quiet, not the full second, so it counts
      // as the overall limit.
      if (timings.silenceMs <= left) {
        outcome.end = SnmpSearchEnd::kSilence;
        return outcome;
      }
      break;  // the wait was cut short by the overall bound
    }

    size_t size = 0;
    Ipv4Bytes sender{};
    const SnmpSearchIo::Receive received = io.ReceiveDatagram(buffer.data(), buffer.size(), &size, &sender);
    if (received == SnmpSearchIo::Receive::kFailed) {
      outcome.end = SnmpSearchEnd::kReceiveFailed;
      return outcome;
    }
    ++outcome.datagrams;
    // The buffer holds 1025 bytes, so a datagram of 1025 arrives whole and is caught by its size;
    // a longer one may be reported as too large.
    if (received == SnmpSearchIo::Receive::kTooLarge || size > kMaxSnmpDatagram) {
      ++outcome.oversized;
      continue;
    }

    SnmpDeviceRecord record;
    switch (ParseDiscoveryReply(ByteSpan(buffer.data(), size), sender, &record)) {
      case DiscoveryReplyVerdict::kUndecodable:
        ++outcome.undecodable;
        break;
      case DiscoveryReplyVerdict::kNotAResponse:
        ++outcome.notResponse;
        break;
      case DiscoveryReplyVerdict::kDevice:
        if (RecordMatchesFilter(record, filter)) {
          result->push_back(record);
        } else {
          ++outcome.filteredOut;
        }
        break;
    }
  }
  outcome.end = SnmpSearchEnd::kOverallBound;
  return outcome;
}

}  // namespace tanzelot
