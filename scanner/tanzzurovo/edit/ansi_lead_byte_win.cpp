/*
 * Adapts IsDBCSLeadByte to the predicate signature the key filter takes.
 */
#include "scanner/tanzzurovo/edit/ansi_lead_byte_win.h"

#include <windows.h>

namespace tanzzurovo {

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace tanzzurovo
