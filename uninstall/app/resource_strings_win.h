#pragma once
// String resources by number. A text of the form "@file@section@key" is read from that
// INI file instead. A returned text stays valid until four more loads have happened.
#include <windows.h>

#include <array>
#include <string>

namespace uninstall {

class ResourceStrings {
 public:
  void SetModule(HINSTANCE module) { module_ = module; }

  // The text, following a redirect.
  const char* Load(UINT id);
  // The text as stored.
  const char* LoadRaw(UINT id);
  // Both do nothing when the text is empty (the template's text stays).
  void SetWindowTextFromId(HWND window, UINT id);
  void SetItemTextFromId(HWND dialog, int item, UINT id);

 private:
  std::string& Next();

  std::array<std::string, 4> buffers_;
  unsigned index_ = 0;
  HINSTANCE module_ = nullptr;
};

}  // namespace uninstall
