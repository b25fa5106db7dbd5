/*
 * Copies the format character by character and fills a conversion only when the next argument is
 * of the matching kind.
 */
#include "common/text/checked_format.h"

namespace tanz {
namespace {

// The kind of argument a plain conversion character asks for; false for any other.
bool KindOfConversion(char conversion, FormatArg::Kind* kind) {
  switch (conversion) {
    case 's':
      *kind = FormatArg::Kind::kText;
      return true;
    case 'd':
    case 'i':
      *kind = FormatArg::Kind::kInteger;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string FormatChecked(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size());
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      const char conv = format[i + 1];
      if (conv == '%') {
        out += '%';
        ++i;
        continue;
      }
      FormatArg::Kind wanted{};
      // The end test must come first, before next is read. On a mismatch next stays where it is:
      // "%d %s" with the single text "ab" gives "%d ab".
      if (next != args.end() && KindOfConversion(conv, &wanted) && next->kind() == wanted) {
        out.append(next->text());
        ++next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace tanz
