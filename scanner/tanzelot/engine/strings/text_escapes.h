#pragma once
// The two escapes of string table texts.
#include <string>

namespace tanz {

// Replaces every backslash-n by a line feed, then every backslash-t by a tab. Works on
// UTF-16, where a backslash is always U+005C: in a double-byte ANSI code page the
// trail byte of a character such as U+8868 (95 5C in code page 932) looks like one.
void ExpandTextEscapes(std::u16string* text);

}  // namespace tanz
