#pragma once
// Deleting the chosen printers and connections, and choosing a new default printer when
// the default one went.
#include <windows.h>

#include <string>

#include "uninstall/app/resource_strings_win.h"
#include "uninstall/database/uninstall_database.h"

namespace uninstall {

// Makes the printer the default one (the first printer when the name is empty).
bool SetDefaultPrinter(const std::string& name, const OsInfo& os);

// Walks the printer list; messages 159 or 160 go to owner.
void RemovePrinters(UninstallDatabase& database, ResourceStrings& strings, HWND owner);

}  // namespace uninstall
