#pragma once
// The uninstaller's messages to the user, by string number. The Windows side shows them
// as message boxes with caption string 161; tests record them.
namespace uninstall {

namespace text {
constexpr int kNotAdministrator = 151;
constexpr int kSpoolerUnstable = 152;
constexpr int kScriptsMissing = 158;
constexpr int kNoPrinterLeft = 159;
constexpr int kNewDefaultPrinter = 160;
constexpr int kCaption = 161;
constexpr int kRemovalComplete = 199;
constexpr int kRestartQuestion = 200;
constexpr int kRestartManually = 201;
constexpr int kCancelQuestion = 202;
constexpr int kSpoolerNotAnswering = 206;
constexpr int kProductUninstallFailed = 214;
constexpr int kProductFailureCaption = 215;
}  // namespace text

enum class PromptKind {
  kError,          // error icon, OK
  kInformation,    // information icon, OK
  kPlain,          // OK, in the foreground
  kYesNo,          // question icon, Yes and No, in the foreground
  kYesNoDefaultNo,  // Yes and No, No as the default
  kProductFailure   // warning icon, OK, caption string 215, in the foreground
};

enum class Answer { kOk, kYes, kNo };

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Blocks until the user answers; the message loop runs meanwhile, so timer ticks can
  // arrive during the call.
  virtual Answer Show(int stringId, PromptKind kind) = 0;
};

}  // namespace uninstall
