#pragma once
// What the two exports do, behind their Windows signatures.
namespace faxinstall {

// drvhelpMain: 0 done, -1 cancelled or the install failed (the connection and port
// dialogs are not built yet: asking and the network connection end as Cancel).
int InstallFaxPrinter(const char* parameters);

// DrvUnInstMain: always 0.
int UninstallFaxPrinter(const char* parameters);

}  // namespace faxinstall
