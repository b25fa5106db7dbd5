#pragma once
// The loopback range of this build tree's tests (127.<octet>.x.y, the octet from
// TANZ_LOOPBACK_OCTET, which CTest sets per tree): simulated devices listen at a fixed port,
// so the tests of two trees run at the same time must not want the same address.
#include <cstdint>
#include <cstdlib>
#include <string>

namespace testbed {

inline int TreeLoopbackOctet() {
  const char* text = std::getenv("TANZ_LOOPBACK_OCTET");
  const int octet = text ? std::atoi(text) : 0;
  return octet >= 0 && octet <= 255 ? octet : 0;
}

// "127.<octet>.<third>.<fourth>".
inline std::string TreeLoopback(int third, int fourth) {
  return "127." + std::to_string(TreeLoopbackOctet()) + "." + std::to_string(third) + "." + std::to_string(fourth);
}

}  // namespace testbed
