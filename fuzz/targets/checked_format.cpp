// Feeds arbitrary message texts (as a string table would give them) to the checked
// formatter with a text and two numbers, and checks what must hold for every text: the
// result is the text with at most the three arguments put in, nothing read beyond them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text/checked_format.h"
#include "fuzz/targets/fuzz_check.h"

namespace {

// The formatter's result with every argument text taken out again, read independently:
// walks both texts: "%%" gives '%', a plain conversion of the next argument's kind gives
// that argument (first the text, then the two numbers), any other character itself.
bool MatchesWithArguments(std::string_view format, std::string_view out, const std::string_view* args, int count) {
  size_t f = 0;
  size_t o = 0;
  int used = 0;
  while (f < format.size()) {
    if (format[f] == '%' && f + 1 < format.size() && format[f + 1] == '%') {
      if (o >= out.size() || out[o] != '%') return false;
      f += 2;
      ++o;
      continue;
    }
    if (format[f] == '%' && f + 1 < format.size() && used < count) {
      const char conv = format[f + 1];
      const bool wantsText = used == 0;
      if ((wantsText && conv == 's') || (!wantsText && (conv == 'd' || conv == 'i'))) {
        if (out.substr(o, args[used].size()) != args[used]) return false;
        o += args[used].size();
        f += 2;
        ++used;
        continue;
      }
    }
    if (o >= out.size() || out[o] != format[f]) return false;
    ++f;
    ++o;
  }
  return o == out.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view format(reinterpret_cast<const char*>(data), size);
  // The arguments in the order text, number, number; the text looks like a format
  // itself, so that reading it as one would show.
  const std::string_view args[] = {"<%s%d>", "-12", "34"};
  const std::string out = tanz::FormatChecked(format, {args[0], -12, 34});
  CHECK(out.size() <= format.size() + args[0].size() + args[1].size() + args[2].size());
  CHECK(MatchesWithArguments(format, out, args, 3));
  // Without arguments only "%%" changes.
  const std::string bare = tanz::FormatChecked(format, {});
  CHECK(MatchesWithArguments(format, bare, args, 0));
  return 0;
}
