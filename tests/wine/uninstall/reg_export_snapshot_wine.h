#pragma once
// The registry as the wine server itself saves a branch of it: a second view beside the
// test's own key walk, so that a change the walk cannot see (a value type, a key the
// walk is not pointed at) still shows. Keys map to their value lines in file order, under
// their full names as "reg export" writes them.
#include <map>
#include <string>
#include <vector>

namespace uninstall::test {

using RegExport = std::map<std::string, std::vector<std::string>>;

// Saves the keys (e.g. "HKLM\\SOFTWARE") with RegSaveKey and reads the files back: a
// tenth of a second for the three branches of a canary run (measured), where reg.exe took
// about 4 s for SOFTWARE alone. A failed save comes back empty. Key names are upper-cased: the
// registry ignores case.
std::map<std::string, RegExport> ExportKeys(const std::vector<std::string>& keys);

// Drops the key and every key below it ("HKEY_LOCAL_MACHINE\\..." as exported).
void DropTree(RegExport& exported, const std::string& key);

// Drops one value line of a key (the value's name as exported, e.g. "\"Name\"").
void DropValue(RegExport& exported, const std::string& key, const std::string& valueName);

// Drops the keys of `after` below `parent` that `before` lacks and that hold no value:
// Wine's spooler creates the keys of an environment when it is first asked about it.
void DropNewEmptyKeys(const RegExport& before, RegExport& after, const std::string& parent);

// What differs, one line per key, for a failure message.
std::string Differences(const RegExport& before, const RegExport& after);

}  // namespace uninstall::test
