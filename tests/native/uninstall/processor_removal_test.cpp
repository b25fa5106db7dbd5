// Print processors and port monitors: the system's own stay, keys follow only a deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_print_spooler.h"
#include "uninstall/removal/processor_removal.h"

namespace uninstall {
namespace {

using test::FakePrintSpooler;
using Texts = std::vector<std::string>;

// Feeds names from the database's remove set to the removal functions and reads back what the fake
// spooler recorded. Its changes list keeps the order of the steps, its skipped list the names left
// alone with the reason, and the return value counts the objects deleted. The database is built
// for platform 2, version 10.0, which is the NT family.
UninstallDatabase NtDatabase() { return UninstallDatabase(OsInfo(OsVersionRecord{2, 10, 0})); }

TEST(ProcessorRemoval, PrintersAreSwitchedToWinPrintBeforeTheProcessorAndItsKeyGo) {
  UninstallDatabase database = NtDatabase();
  database.removeSet.List(ListKind::PrintProcessors) = {"TascoProc", "winprint"};
  FakePrintSpooler spooler;
  spooler.processors[""] = {"WinPrint", "TascoProc"};
  spooler.printers = {{"A", "x", "tascoproc"}, {"B", "y", "WinPrint"}};

  // "winprint" is listed but skipped, so the count is 1. Printer A is switched although it spells
  // the processor "tascoproc"; B already uses WinPrint and gets no change.
  EXPECT_EQ(RemovePrintProcessors(database, spooler, ""), 1);
  EXPECT_EQ(spooler.changes,
            (Texts{"switch A|WinPrint|RAW", "delete processor |TascoProc",
                   "delete key System\\CurrentControlSet\\control\\Print\\Environments\\Windows x64\\Print Processors\\TascoProc"}));
  EXPECT_EQ(spooler.skipped, (Texts{"winprint: the system's print processor"}));
}

TEST(ProcessorRemoval, AProcessorStaysWhenAPrinterCannotBeSwitchedOrTheDeletionFails) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "printer settings locked" : "deletion refused");
    UninstallDatabase database = NtDatabase();
    database.removeSet.List(ListKind::PrintProcessors) = {"TascoProc"};
    FakePrintSpooler spooler;
    spooler.processors["Windows NT x86"] = {"TascoProc"};
    spooler.printers = {{"A", "x", "TascoProc"}};
    if (locked) spooler.lockedPrinters.insert("A");
    else spooler.failingDeletes.insert("TascoProc");

    EXPECT_EQ(RemovePrintProcessors(database, spooler, "Windows NT x86"), 0);
    // Looks for deletions instead of an empty list, because a printer may already have been
    // switched when the spooler refuses to delete the processor.
    for (const std::string& change : spooler.changes) {
      EXPECT_EQ(change.find("delete"), std::string::npos) << change;
    }
  }
}

TEST(MonitorRemoval, SystemMonitorsStayAndKeysFollowOnlyADeletion) {
  UninstallDatabase database = NtDatabase();
  database.removeSet.List(ListKind::Monitors) = {"local port", "Tasco Port", "Tasco Lang", "Standard TCP/IP Port"};
  FakePrintSpooler spooler;
  spooler.failingDeletes.insert("Tasco Lang");

  // Of four names two belong to the system and "Tasco Lang" fails, which leaves one deletion. The
  // failed monitor keeps its key and is not listed as skipped.
  EXPECT_EQ(RemoveMonitors(database, spooler, ""), 1);
  EXPECT_EQ(spooler.changes, (Texts{"delete monitor |Tasco Port",
                                    "delete key System\\CurrentControlSet\\control\\Print\\Monitors\\Tasco Port"}));
  EXPECT_EQ(spooler.skipped,
            (Texts{"local port: a monitor of the system", "Standard TCP/IP Port: a monitor of the system"}));
}

}  // namespace
}  // namespace uninstall
