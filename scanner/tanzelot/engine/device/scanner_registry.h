#pragma once
// The scanner registry: maps a scanner id to a scanner class, lists the devices of an
// id, and creates, opens, closes and releases scanners. Ids 240-255 are long-lived
// device back end instances owned here (only 240, 241 and 242 are made); id 1 is the
// file scanner, id 7140 a framework class. Used from the host's thread only.
#include "scanner/tanzelot/engine/device/device_site.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"

namespace tanzelot {

namespace scanner_id {
constexpr int kFileScanner = 1;
constexpr int kFirstCustom = 240;
constexpr int kLastCustom = 255;
constexpr int kType1 = 7140;
constexpr int kNetworkScanner = static_cast<int>(0x80001BE4u);  // 7140 with bit 31
}  // namespace scanner_id

// Makes the file scanner of id 1; set by the module that provides it. Null when it
// cannot be made.
using FileScannerFactory = WqScanner_BaseScanner* (*)();
void SetFileScannerFactory(FileScannerFactory factory);

// Fills the empty slots of 240, 241 and 242 with back ends on `site` (not owned; it
// outlives the instances). 1 when an allocation fails (creation stops there), 2 without
// a site, else 0.
int CreateInstances(DeviceSite* site);
// Deletes every instance; 0.
int DeleteInstances();
// At the process's end: the instances are left to the system, not destroyed (a thread
// the system stopped may have been using one, and their transports would wait).
void AbandonInstances();
// The instance of an id, or null.
WqScanner_BaseScanner* InstanceOf(int id);

// The device list of an id (size in bytes, asked for first with no buffer).
int EnumDevices(int id, ScannerDeviceEntry* entries, int* sizeInOut);

// Makes or takes the scanner of the entry's type and opens it; only an opened scanner is
// handed out through `scanner`.
int OpenScannerForEntry(const ScannerDeviceEntry* entry, WqScanner_BaseScanner** scanner);

// Closes the session's scanner; one that is not a registry instance is deleted and the
// pointer cleared. 2 without a scanner; else the result of CloseScanner.
int CloseAndRelease(WqScanner_BaseScanner** scanner);

}  // namespace tanzelot
