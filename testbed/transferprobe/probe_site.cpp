/*
 * Gives the back end its single device: the address under "IPAddress", and a new transport, owned
 * by the caller, for TCP only.
 */
#include "testbed/transferprobe/probe_site.h"

#include <cstring>

#include "testbed/transferprobe/posix_tcp_transport.h"

namespace transferprobe {

int ProbeSite::ReadNetworkValue(const char* name, char* buffer, size_t size) {
  if (size == 0 || std::strcmp(name, "IPAddress") != 0) return 1;
  std::memset(buffer, 0, size);
  // The cleared last byte ends the text even when it is cut.
  std::strncpy(buffer, address_.c_str(), size - 1);
  return 0;
}

std::unique_ptr<tanzelot::S_ScannerFileIO> ProbeSite::CreateTransport(int kind) {
  if (kind != tanzelot::io_kind::kTcp) return nullptr;
  return std::make_unique<PosixTcpTransport>();
}

}  // namespace transferprobe
