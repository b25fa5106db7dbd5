// Feeds arbitrary scripts and printer lists to the uninstaller's set rules: the all set,
// then the remove set for one choice of kept printers and again for another. Checks
// that nothing a kept printer's profile or an ignore profile lists is removed, that the
// all set is left as built, and that the second result equals a fresh run.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "uninstall/database/entry_key.h"
#include "uninstall/script/script_parser.h"
#include "uninstall/text/ansi_text.h"

namespace {

// The input: a script, then after a 0xFF byte one byte per printer.
struct Input {
  std::string script;
  std::vector<std::uint8_t> printerBytes;
};

Input Split(const std::uint8_t* data, std::size_t size) {
  Input in;
  std::size_t cut = size;
  for (std::size_t i = size; i > 0; --i) {
    if (data[i - 1] == 0xFF) {
      cut = i - 1;
      break;
    }
  }
  in.script.assign(reinterpret_cast<const char*>(data), cut);
  if (cut < size) in.printerBytes.assign(data + cut + 1, data + size);
  if (in.printerBytes.size() > 16) in.printerBytes.resize(16);
  return in;
}

uninstall::UninstallDatabase Load(const std::string& script) {
  uninstall::UninstallDatabase db{uninstall::OsInfo(uninstall::OsVersionRecord{2, 10, 0})};
  uninstall::ScriptReaders readers;
  readers.readFile = [&script](const std::string&) -> std::optional<std::string> { return script; };
  readers.readProfileString = [](const std::string&, const std::string&, const std::string&) { return std::string(); };
  uninstall::ParseScript(db, "C:\\drv\\Qunj__0F.unq", readers);
  db.BuildAllSet(db.allSet);
  return db;
}

// Printer i: a driver named after a profile (or not), its flags from the byte.
std::vector<uninstall::InstalledPrinter> Printers(const uninstall::UninstallDatabase& db,
                                                  const std::vector<std::uint8_t>& bytes, int keepShift) {
  std::vector<uninstall::InstalledPrinter> printers;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    uninstall::InstalledPrinter p;
    p.name = "P" + std::to_string(i);
    p.driver = db.profiles.empty() || (b & 0x0F) >= db.profiles.size() ? "Unknown driver"
                                                                        : db.profiles[b & 0x0F].name;
    p.keep = (b >> keepShift) & 1;
    p.isRemoved = (b >> 6) & 1;
    if (b & 0x10) p.maskedName = "P" + std::to_string((b >> 1) % (bytes.size()));
    printers.push_back(p);
  }
  return printers;
}

void CheckNothingKeptIsRemoved(const uninstall::UninstallDatabase& db) {
  std::vector<const uninstall::Profile*> protectors;
  uninstall::Profile found;
  std::vector<uninstall::Profile> keptProfiles;
  for (const uninstall::InstalledPrinter& p : db.printers) {
    if (p.isForeign || p.isRemoved || !p.keep) continue;
    if (db.FindProfileByName(p.driver, found) || db.FindManufacturerProfile(p.driver, found)) {
      keptProfiles.push_back(found);
    }
  }
  for (const uninstall::Profile& p : keptProfiles) protectors.push_back(&p);
  for (const uninstall::Profile& p : db.profiles) {
    if (p.isIgnore) protectors.push_back(&p);
  }
  for (std::size_t k = 0; k < uninstall::kListCount; ++k) {
    const auto kind = static_cast<uninstall::ListKind>(k);
    std::set<std::string> kept;
    for (const uninstall::Profile* p : protectors) {
      for (const std::string& e : p->lists[k]) kept.insert(uninstall::EntryKey(kind, e));
    }
    for (const std::string& e : db.removeSet.lists[k]) CHECK(kept.count(uninstall::EntryKey(kind, e)) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = Split(data, size);
  uninstall::UninstallDatabase db = Load(in.script);
  const uninstall::Profile builtAllSet = db.allSet;

  db.printers = Printers(db, in.printerBytes, 5);
  db.BuildRemovalSet();
  CheckNothingKeptIsRemoved(db);
  CHECK(db.allSet.lists == builtAllSet.lists);

  const std::vector<uninstall::InstalledPrinter> second = Printers(db, in.printerBytes, 7);
  for (std::size_t i = 0; i < second.size(); ++i) db.printers[i].keep = second[i].keep;
  const std::vector<uninstall::InstalledPrinter> before = db.printers;
  db.BuildRemovalSet();
  CheckNothingKeptIsRemoved(db);
  CHECK(db.allSet.lists == builtAllSet.lists);

  uninstall::UninstallDatabase fresh = Load(in.script);
  fresh.printers = before;
  fresh.BuildRemovalSet();
  CHECK(fresh.removeSet.lists == db.removeSet.lists);
  CHECK(fresh.keepSet.lists == db.keepSet.lists);
  CHECK(fresh.keptCount == db.keptCount && fresh.noMaskingProgram == db.noMaskingProgram);
  return 0;
}
