// Feeds arbitrary names, commands and INF texts to the removal's file name rules: the
// plain file names of Files, Shortcuts, DeleteIni and Hooks entries, the check of what a
// name found, the autorun check of DeleteLoadRun entries and the OEM INF line match. A
// plain name (single-byte code page) is one name of one folder in its one spelling; the OEM
// INF line read from the bounded prefix the Windows side reads equals the line of the
// whole text. Under code page 932 the rules only have to run cleanly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "uninstall/platform/path_parts.h"
#include "uninstall/rules/autorun_rules.h"
#include "uninstall/rules/file_name_rules.h"
#include "uninstall/rules/oem_inf_match.h"
#include "uninstall/text/ansi_text.h"

namespace {

bool Cp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void CheckPlainName(const std::string& name) {
  CHECK(!name.empty());
  CHECK(name.find_first_of("\\/:*?\"<>|") == std::string::npos);
  for (char c : name) CHECK(static_cast<unsigned char>(c) >= 0x20);
  CHECK(name.find_first_not_of(". ") != std::string::npos);
  CHECK(name.back() != '.' && name.back() != ' ');
  // The removal joins the name to a folder as its file: it is its own file part.
  uninstall::PathParts parts;
  uninstall::SplitPath(name, parts);
  CHECK(parts.drive.empty() && parts.directory.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long script lines, long commands and INF texts of many lines.
  if (size < 2 || size > 65536) return 0;
  const bool cp932 = data[0] & 1;
  const uninstall::LeadBytePredicate previous = uninstall::SetLeadByteTest(cp932 ? &Cp932LeadByte : nullptr);
  const int lineNumber = static_cast<int>(data[1]) - 8;
  // The rest: name NUL command NUL program NUL INF text (which may hold NULs itself).
  std::vector<std::string> parts(1);
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  parts.resize(4);
  const std::string& name = parts[0];
  const std::string& command = parts[1];
  const std::string& program = parts[2];
  const std::string& inf = parts[3];

  const uninstall::Refusal refusal = uninstall::CheckPlainFileName(name);
  CHECK(refusal == uninstall::Refusal::kNone || refusal == uninstall::Refusal::kNotPlainName);
  if (!cp932 && refusal == uninstall::Refusal::kNone) CheckPlainName(name);
  // What a name finds: only itself, and only as a file.
  CHECK(uninstall::CheckFoundFile(name, {name, false, false}) == uninstall::Refusal::kNone);
  CHECK(uninstall::CheckFoundFile(name, {name, true, false}) == uninstall::Refusal::kNotAFile);
  CHECK(uninstall::CheckFoundFile(name, {name, false, true}) == uninstall::Refusal::kNotAFile);
  if (!uninstall::TextsEqual(name, command)) {
    CHECK(uninstall::CheckFoundFile(name, {command, false, false}) == uninstall::Refusal::kShortName);
  }

  // An autorun command starts a program only when the program's name stands in it.
  const bool starts = uninstall::CommandStartsProgram(command, program);
  if (starts && !cp932) {
    const std::string folded = uninstall::FoldCase(command);
    std::string fileName = program.substr(program.find_last_of("\\/:") + 1);
    CHECK(!fileName.empty() && folded.find(uninstall::FoldCase(fileName)) != std::string::npos);
  }
  if (!cp932 && !name.empty() && name.find_first_of("\\/:\" \t") == std::string::npos) {
    CHECK(uninstall::CommandStartsProgram(name, name));
    CHECK(uninstall::CommandStartsProgram("\"C:\\Maker\\" + name + "\" /s", name));
  }

  // The OEM INF line: at most 259 characters, at most one line end and at its end, the
  // same from the bounded prefix as from the whole text.
  const std::optional<std::string> line = uninstall::OemInfLine(inf, lineNumber);
  if (line) {
    CHECK(lineNumber >= 1 && line->size() <= 259);
    const std::size_t end = line->find('\n');
    CHECK(end == std::string::npos || end + 1 == line->size());
    CHECK(line->find('\x1A') == std::string::npos);
  }
  const std::size_t needed = uninstall::OemInfBytesNeeded(lineNumber);
  CHECK(uninstall::OemInfLine(inf.substr(0, std::min(needed, inf.size())), lineNumber) == line);
  CHECK(uninstall::OemInfMatches(inf, lineNumber, name) == (line && !name.empty() && line->rfind(name, 0) == 0));
  if (uninstall::IsOemInfName(name)) {
    CHECK(uninstall::PnfNameOf(name).size() == name.size());
    CHECK(uninstall::TextsEqual(uninstall::PnfNameOf(name).substr(name.size() - 4), ".PNF"));
  }
  uninstall::SetLeadByteTest(previous);
  return 0;
}
