/*
 * Parses the command line into named options with value lists, and answers lookups on them. Parse
 * first splits at blanks, then each option token at ":" and ",", with double quotes shielding all
 * three. Quotes stay in the stored values because the later splits still need them; Values strips
 * them on the way out.
 */
#include "uninstall/startup/option_list.h"

#include "uninstall/text/ansi_text.h"

namespace uninstall {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at unquoted blanks; quotes stay in the tokens.
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::string current;
  bool quoted = false;
  bool inToken = false;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = CharLengthAt(line, i);
    const char c = line[i];
    if (n == 1 && c == '"') quoted = !quoted;
    if (n == 1 && !quoted && IsBlank(c)) {
      if (inToken) tokens.push_back(current);
      current.clear();
      inToken = false;
    } else {
      // A double-byte character is appended whole, so its trail byte is never taken for a quote or
      // a blank.
      current.append(line.substr(i, n));
      inToken = true;
    }
    i += n;
  }
  // An unclosed quote runs to the end of the line: /PRN:"A B is one token.
  if (inToken) tokens.push_back(current);
  return tokens;
}

std::string StripQuotes(std::string text) {
  TrimChar(text, '"');
  return text;
}

}  // namespace

OptionList OptionList::Parse(std::string_view commandLine) {
  OptionList list;
  if (commandLine.size() > kCommandLineMax) commandLine = commandLine.substr(0, kCommandLineMax);
  for (std::string token : Tokens(commandLine)) {
    // Tokens yields no empty strings, so token[0] exists.
    if (token[0] != '/' && token[0] != '-') continue;
    token.erase(0, 1);
    CommandOption option;
    // For /PRN:"A,B",C the name is PRN and the values are "A,B" (quotes kept) and C. "/PRN:" gives
    // one empty value, "/PRN" none.
    std::optional<std::string> rest = SplitAtUnquoted(token, ':');
    option.name = CutToWidth(token);
    if (rest) {
      std::string values = *rest;
      for (;;) {
        std::optional<std::string> next = SplitAtUnquoted(values, ',');
        option.values.push_back(CutToWidth(values));
        if (!next) break;
        values = *next;
      }
    }
    list.options_.push_back(std::move(option));
  }
  return list;
}

bool OptionList::HasOption(std::string_view name) const {
  for (const CommandOption& option : options_) {
    if (TextsEqual(option.name, name)) return true;
  }
  return false;
}

std::optional<std::vector<std::string>> OptionList::Values(std::string_view name, std::size_t bufferSize) const {
  std::vector<std::string> values;
  std::size_t total = 1;  // the list's closing NUL
  for (const CommandOption& option : options_) {
    if (!TextsEqual(option.name, name)) continue;
    for (const std::string& value : option.values) {
      // An empty value would end the NUL-separated list early, and an empty prefix would
      // name every driver: it names nothing.
      std::string stripped = StripQuotes(value);
      if (stripped.empty()) continue;
      // Counts the value as written, quotes included, plus its NUL: "AB" in quotes adds 5.
      total += value.size() + 1;
      values.push_back(std::move(stripped));
    }
  }
  // With 256 bytes a single unquoted value of 253 fits (total 255) and one of 254 does not. An
  // option that was not given returns an empty list, not nullopt.
  if (total >= bufferSize) return std::nullopt;
  return values;
}

// No trimming or case folding: "/all" or a trailing space does not match.
bool IsAllComponentsTail(std::string_view tail) { return tail == "/ALL"; }

bool IsRestartSpoolerTail(std::string_view tail) { return TextsEqual(tail, "RestartSpooler"); }

}  // namespace uninstall
