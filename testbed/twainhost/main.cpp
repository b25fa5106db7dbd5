// tanzhost: a console TWAIN host for tests and the demo. It drives data sources through
// the system's source manager and prints what happens as stable, machine-readable lines.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "testbed/twainhost/commands.h"

int main(int argc, char** argv) {
  // LF line ends whatever the console or pipe, so scripts compare lines exactly.
  _setmode(_fileno(stdout), _O_BINARY);
  tanzhost::Arguments args(argv + 1, argv + argc);
  return tanzhost::RunCommandLine(args);
}
