#include "reg_export_snapshot_wine.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace uninstall::test {
namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return text;
}

// The file as text: reg export writes UTF-16LE with a byte order mark; the test's keys
// and values are ASCII, so every other code unit is narrowed to '?'.
std::string ReadExport(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  std::string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}


// Starts reg.exe exporting the key into the file; the process handle, or null.
HANDLE StartExport(const std::string& key, const std::string& file) {
  DeleteFileA(file.c_str());
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string program = std::string(system) + "\\reg.exe";
  std::string line = "reg.exe export \"" + key + "\" \"" + file + "\" /y";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

RegExport ParseExport(const std::string& file) {
  RegExport exported;
  const std::string text = ReadExport(file);
  std::string current;
  std::string pending;  // a value line continued with a trailing backslash
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    start = end + 1;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (!pending.empty()) {
      row.erase(0, row.find_first_not_of(' '));
      row = pending + row;
      pending.clear();
    }
    if (!row.empty() && row.back() == '\\' && !StartsWith(row, "[")) {
      row.pop_back();
      pending = row;
      continue;
    }
    if (StartsWith(row, "[") && row.back() == ']') {
      current = Upper(row.substr(1, row.size() - 2));
      exported[current];
    } else if (!row.empty() && !current.empty()) {
      exported[current].push_back(row);
    }
  }
  return exported;
}

}  // namespace

std::map<std::string, RegExport> ExportKeys(const std::vector<std::string>& keys) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::vector<std::pair<std::string, HANDLE>> running;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string file = std::string(temp) + "drvcanary_export" + std::to_string(i) + ".reg";
    running.emplace_back(file, StartExport(keys[i], file));
  }
  std::map<std::string, RegExport> exports;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    HANDLE process = running[i].second;
    if (process == nullptr) {
      exports[keys[i]];
      continue;
    }
    if (WaitForSingleObject(process, 60000) == WAIT_TIMEOUT) TerminateProcess(process, 99);
    CloseHandle(process);
    exports[keys[i]] = ParseExport(running[i].first);
    DeleteFileA(running[i].first.c_str());
  }
  return exports;
}

void DropTree(RegExport& exported, const std::string& key) {
  const std::string name = Upper(key);
  for (auto it = exported.begin(); it != exported.end();) {
    if (it->first == name || StartsWith(it->first, name + "\\")) {
      it = exported.erase(it);
    } else {
      ++it;
    }
  }
}

void DropValue(RegExport& exported, const std::string& key, const std::string& valueName) {
  const auto found = exported.find(Upper(key));
  if (found == exported.end()) return;
  auto& lines = found->second;
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const std::string& line) {
                               return StartsWith(Upper(line), Upper(valueName) + "=");
                             }),
              lines.end());
}

void DropNewEmptyKeys(const RegExport& before, RegExport& after, const std::string& parent) {
  const std::string prefix = Upper(parent) + "\\";
  for (auto it = after.begin(); it != after.end();) {
    const bool dropped = StartsWith(it->first, prefix) && it->second.empty() && before.count(it->first) == 0;
    it = dropped ? after.erase(it) : std::next(it);
  }
}

std::string Differences(const RegExport& before, const RegExport& after) {
  std::string report;
  for (const auto& [key, values] : before) {
    const auto found = after.find(key);
    if (found == after.end()) {
      report += "gone: " + key + "\n";
    } else if (found->second != values) {
      report += "changed: " + key + "\n";
    }
  }
  for (const auto& [key, values] : after) {
    if (before.find(key) == before.end()) report += "new: " + key + "\n";
  }
  return report;
}

}  // namespace uninstall::test
