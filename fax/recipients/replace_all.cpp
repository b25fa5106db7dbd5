/*
 * Edits the string in place, one occurrence per pass, applying the length limit before the search
 * and after each replacement.
 */
#include "fax/recipients/replace_all.h"

namespace fax {

void ReplaceAll(std::u16string* text, std::u16string_view find, std::u16string_view replacement) {
  if (text->size() > kReplaceAllMaxChars) text->resize(kReplaceAllMaxChars);
  if (find.empty()) return;
  const bool rescanFromStart = replacement.find(find) == std::u16string_view::npos;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text->find(find.data(), from, find.size());
    if (at == std::u16string::npos) break;
    text->replace(at, find.size(), replacement.data(), replacement.size());
    if (text->size() > kReplaceAllMaxChars) text->resize(kReplaceAllMaxChars);
    // After a cut this may lie past the end; find then returns npos and the loop ends.
    from = rescanFromStart ? 0 : at + replacement.size();
  }
}

}  // namespace fax
