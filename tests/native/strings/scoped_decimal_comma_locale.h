#pragma once
// Puts a locale with a decimal comma in force for the C library, as a host program
// may do, and restores the previous locale when it goes out of scope.
#include <clocale>
#include <string>

namespace tanz {

class ScopedDecimalCommaLocale {
 public:
  ScopedDecimalCommaLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current != nullptr ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "German"}) {
      if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
        active_ = name;
        return;
      }
    }
    std::setlocale(LC_ALL, saved_.c_str());
  }
  ~ScopedDecimalCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedDecimalCommaLocale(const ScopedDecimalCommaLocale&) = delete;
  ScopedDecimalCommaLocale& operator=(const ScopedDecimalCommaLocale&) = delete;

  // The locale name in force, or nullptr when none of the candidates exists here.
  const char* active() const { return active_; }

 private:
  std::string saved_;
  const char* active_ = nullptr;
};

constexpr char kNoDecimalCommaLocale[] =
    "no German locale on this machine (generate de_DE.UTF-8 with locale-gen)";

}  // namespace tanz
