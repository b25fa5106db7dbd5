#include "testbed/twainhost/nested_triplets.h"

#include "testbed/twainhost/capability_text.h"
#include "testbed/twainhost/commands.h"
#include "testbed/twainhost/source_manager.h"

namespace tanzhost {
namespace {

using namespace twain;

// Posted, not a timer: WM_TIMER comes only when a queue is otherwise empty, and a busy
// modal loop may end before it ever is.
constexpr UINT kNestedMessage = WM_APP + 0x17;
constexpr char kSelfProperty[] = "tanzhost.nested";

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = names.find(',', start);
    parts.push_back(names.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

NestedTriplets::NestedTriplets(SourceManager& manager, TW_IDENTITY* source)
    : manager_(manager), source_(source), window_(manager.window()) {}

NestedTriplets::~NestedTriplets() {
  if (previous_ == nullptr || window_ == nullptr) return;
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  RemovePropA(window_, kSelfProperty);
}

bool NestedTriplets::Arm(const std::string& names) {
  const std::vector<std::string> parts = SplitNames(names);
  for (const std::string& name : parts) {
    if (name != "disable" && name != "close" && name != "deviceonline" && name != "escape") return false;
  }
  if (window_ == nullptr) return false;
  if (previous_ == nullptr) {
    SetPropA(window_, kSelfProperty, this);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NestedTriplets::WindowProc)));
  }
  armed_ = parts;
  PostMessageA(window_, kNestedMessage, 0, 0);
  return true;
}

void NestedTriplets::Dispatch(const MSG& msg) {
  ++hostDispatching_;
  DispatchMessageA(&msg);
  --hostDispatching_;
}

LRESULT CALLBACK NestedTriplets::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<NestedTriplets*>(GetPropA(window, kSelfProperty));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (message == kNestedMessage) {
    self->Delivered();
    return 0;
  }
  return CallWindowProcA(self->previous_, window, message, wParam, lParam);
}

void NestedTriplets::Delivered() {
  if (armed_.empty()) return;
  // Dispatched by the host's own loop: offered again, until another loop takes it.
  if (hostDispatching_ > 0) {
    PostMessageA(window_, kNestedMessage, 0, 0);
    return;
  }
  // Whose loop it is: the caption of the thread's active window (the modal dialog's).
  char caption[128] = "";
  HWND active = GetActiveWindow();
  if (active != nullptr) GetWindowTextA(active, caption, sizeof(caption));
  const std::vector<std::string> names = std::move(armed_);
  armed_.clear();
  for (const std::string& name : names) {
    if (name == "escape") {
      // The user ends the modal dialog early, as Escape there does.
      const bool posted = active != nullptr && PostMessageA(active, WM_COMMAND, IDCANCEL, 0);
      PrintLine(std::string("nested escape ") + (posted ? "posted" : "no window") + " active=\"" + caption + "\"");
      continue;
    }
    const DWORD start = GetTickCount();
    const std::string report = Send(name);
    const DWORD ms = GetTickCount() - start;
    PrintLine("nested " + name + " ms=" + std::to_string(ms) + " " + report + " active=\"" + caption + "\"");
  }
}

std::string NestedTriplets::Send(const std::string& name) {
  if (name == "disable") {
    TW_USERINTERFACE ui{0, 0, window_};
    return FormatCallLine(manager_.Call(source_, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
  }
  if (name == "deviceonline") {
    constexpr TW_UINT16 kDeviceOnline = 0x100F;  // CAP_DEVICEONLINE
    TW_CAPABILITY capability{kDeviceOnline, 0, nullptr};
    const CallResult r = manager_.Call(source_, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability);
    std::string report = FormatCallLine(r);
    if (HGLOBAL container = static_cast<HGLOBAL>(capability.hContainer)) {
      const auto* bytes = static_cast<const uint8_t*>(GlobalLock(container));
      report += " " + FormatContainer(capability.ConType, bytes, bytes ? GlobalSize(container) : 0);
      if (bytes) GlobalUnlock(container);
      GlobalFree(container);
    }
    return report;
  }
  // Straight to the source's entry, as a manager by the book forwards it and keeps the
  // source when it refuses: Wine's manager forgets a source whose close failed, and the
  // host could not reach it again.
  CallResult r;
  r.dg = DG_CONTROL;
  r.dat = DAT_IDENTITY;
  r.msg = MSG_CLOSEDS;
  HMODULE module = GetModuleHandleA("T7310TDS.ds");
  auto entry = module ? reinterpret_cast<DSENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(module, "DS_Entry")))
                      : nullptr;
  if (entry == nullptr) return FormatCallLine(r);
  TW_IDENTITY origin = manager_.application();
  r.rc = entry(&origin, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, source_);
  if (r.rc == TWRC_FAILURE) {
    TW_STATUS status{};
    const bool read = entry(&origin, DG_CONTROL, DAT_STATUS, MSG_GET, &status) == TWRC_SUCCESS;
    r.ccState = read ? ConditionState::kKnown : ConditionState::kStatusFailed;
    r.cc = status.ConditionCode;
  }
  return FormatCallLine(r);
}

}  // namespace tanzhost
