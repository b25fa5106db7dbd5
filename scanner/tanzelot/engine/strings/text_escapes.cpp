#include "scanner/tanzelot/engine/strings/text_escapes.h"

#include <string_view>

namespace tanz {
namespace {

// Each search could start again at the beginning of the text; the inserted control
// character can neither end nor begin another backslash pair, so going on from it
// finds the same pairs without rescanning.
void ReplaceEverywhere(std::u16string* text, std::u16string_view pair, char16_t replacement) {
  std::size_t at = 0;
  while ((at = text->find(pair.data(), at, pair.size())) != std::u16string::npos) {
    text->replace(at, pair.size(), 1, replacement);
    ++at;
  }
}

}  // namespace

void ExpandTextEscapes(std::u16string* text) {
  if (text == nullptr) return;
  ReplaceEverywhere(text, u"\\n", u'\n');
  ReplaceEverywhere(text, u"\\t", u'\t');
}

}  // namespace tanz
