#pragma once
// The one host for which the data source never starts, stops or draws with GDI+: the
// callers of CMyGdiplus ask this with the product name of the host's identity.
#include <cstddef>

namespace tanzelot {

// Whether `productName` begins with "ACD FotoCanvas", in any case. At most `capacity`
// characters are read (the identity's field need not end in a zero); null is no match.
bool HostAvoidsGdiplus(const char* productName, std::size_t capacity);

}  // namespace tanzelot
