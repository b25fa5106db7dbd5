#pragma once
// Decimal numbers written with '.', read the same way whatever C locale the host
// process has set (a host's setlocale to German must not turn "1.25" into 1).
#include <string_view>

namespace tanz {

// Accepts optional blanks (space, tab), an optional sign, digits with an optional '.'
// and fraction (at least one digit in all), an optional exponent (e or E, optional
// sign, digits), then optional blanks. Anything else, and values beyond the range of
// double, give false and leave *out unchanged.
bool ParseDecimal(std::string_view text, double* out);

}  // namespace tanz
