/*
 * Compares the start of a product name with one fixed text, folding only ASCII letters so that the
 * answer does not depend on the locale.
 */
#include "scanner/tanzelot/ui/gdiplus/gdiplus_host.h"

namespace tanzelot {
namespace {

constexpr char kAvoidingHost[] = "ACD FotoCanvas";
constexpr std::size_t kCompared = sizeof(kAvoidingHost) - 1;  // 14

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool HostAvoidsGdiplus(const char* productName, std::size_t capacity) {
  // A shorter field cannot hold the name, and this check keeps the loop within `capacity`.
  if (productName == nullptr || capacity < kCompared) return false;
  for (std::size_t i = 0; i < kCompared; ++i) {
    if (Lower(productName[i]) != Lower(kAvoidingHost[i])) return false;  // also stops at a zero
  }
  return true;
}

}  // namespace tanzelot
