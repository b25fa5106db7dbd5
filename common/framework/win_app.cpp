/*
 * Keeps the module's current application object in an atomic pointer and falls back to the module
 * holding this code when no resource handle is set.
 */
#include "common/framework/win_app.h"

#include <atomic>

namespace tanz {
namespace {

std::atomic<CWinApp*> g_app{nullptr};

HINSTANCE ModuleOfThisCode() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ModuleOfThisCode), &module);
  return module;
}

}  // namespace

CWinApp::CWinApp() { g_app.store(this); }

CWinApp::~CWinApp() {
  CWinApp* self = this;
  // Clears the pointer only while it still names this object, so a newer application object stays
  // registered.
  g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* AfxGetApp() { return g_app.load(); }

HINSTANCE AfxGetResourceHandle() {
  const CWinApp* app = AfxGetApp();
  HINSTANCE resources = app != nullptr ? app->resourceHandle() : nullptr;
  return resources != nullptr ? resources : ModuleOfThisCode();
}

}  // namespace tanz
