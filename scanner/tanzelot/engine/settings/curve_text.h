#pragma once
// Numbers of the stored tone-curve text "x,y,x,y,...".
#include <cstddef>
#include <string>

namespace tanzelot {

// One number at *pos as the C library's integer reader takes it (leading blanks, a
// sign, digits); advances *pos past it. False when no digit follows.
bool ReadCurveNumber(const std::string& text, size_t* pos, int* out);

}  // namespace tanzelot
