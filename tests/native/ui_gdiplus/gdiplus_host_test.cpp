// Which host's identity keeps GDI+ unused.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/tanzelot/ui/gdiplus/gdiplus_host.h"

namespace tanzelot {
namespace {

struct HostCase {
  const char* name;
  bool avoids;
};
const HostCase kHosts[] = {
    // matches: the first 14 characters, in any case
    {"ACD FotoCanvas", true},
    {"acd fotocanvas 3.0", true},
    {"ACD FOTOCANVASLite", true},
    // no match
    {"ACD FotoCanva", false},      // one short
    {"ACD Foto Canvas", false},
    {" ACD FotoCanvas", false},
    {"Scan Test Host", false},
    {"", false},
};

TEST(GdiplusHost, ProductNamesCompared) {
  for (const HostCase& c : kHosts) {
    SCOPED_TRACE(c.name);
    char field[34];  // the identity's product name field
    std::memset(field, 0, sizeof(field));
    std::strncpy(field, c.name, sizeof(field) - 1);
    EXPECT_EQ(HostAvoidsGdiplus(field, sizeof(field)), c.avoids);
  }
}

// A field of exactly 14 characters without a zero after them is read no further.
TEST(GdiplusHost, ReadsNoMoreThanItsCapacity) {
  const char exact[14] = {'A', 'C', 'D', ' ', 'F', 'o', 't', 'o', 'C', 'a', 'n', 'v', 'a', 's'};
  EXPECT_TRUE(HostAvoidsGdiplus(exact, sizeof(exact)));
  EXPECT_FALSE(HostAvoidsGdiplus(exact, sizeof(exact) - 1));
  EXPECT_FALSE(HostAvoidsGdiplus(nullptr, 34));
}

}  // namespace
}  // namespace tanzelot
