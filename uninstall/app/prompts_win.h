#pragma once
// The user prompts as message boxes: the text by string number, caption string 161.
#include <windows.h>

#include "uninstall/app/resource_strings_win.h"
#include "uninstall/flow/prompts.h"

namespace uninstall {

class MessageBoxPrompts : public Prompts {
 public:
  MessageBoxPrompts(ResourceStrings& strings, HWND owner) : strings_(strings), owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }
  Answer Show(int stringId, PromptKind kind) override;

 private:
  ResourceStrings& strings_;
  HWND owner_;
};

}  // namespace uninstall
