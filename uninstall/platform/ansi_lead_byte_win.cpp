/*
 * Hands the text helpers a lead-byte test that asks Windows about its ANSI code page.
 */
#include "uninstall/platform/ansi_lead_byte_win.h"

#include <windows.h>

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool AnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace

void UseAnsiCodePageLeadBytes() { SetLeadByteTest(&AnsiLeadByte); }

}  // namespace uninstall
