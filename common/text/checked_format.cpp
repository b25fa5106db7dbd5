#include "common/text/checked_format.h"

namespace tanz {

std::string FormatChecked(std::string_view format, std::initializer_list<std::string_view> args) {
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
      if (conv == 's' && next != args.end()) {
        out.append(next->data(), next->size());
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
