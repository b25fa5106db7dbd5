// tanzhost session "<ProductName>" STEP...: drives one source through its states and
// prints one line per step. Steps:
//   open, close, enable (ShowUI 0, the host window as parent), enable-ui, disable
//   wait-xferready[:MS]  pumps the host's messages through MSG_PROCESSEVENT until the
//                    source says MSG_XFERREADY (at most MS ms, 20 s without)
//   wait-closereq[:MS]  the same until the source says MSG_CLOSEDSREQ (at most MS ms,
//                    20 s without)
//   ui:STEP          queues STEP for the UI driver's thread, which works the source's
//                    dialogs beside the steps that follow (host_ui_driver.h)
//   ui-wait[:MS]     pumps messages through MSG_PROCESSEVENT until the UI driver has run
//                    every queued step (at most MS ms, 20 s without); prints the counts;
//                    what the source says meanwhile is kept for the waits above
//   pending, endxfer, reset   DAT_PENDINGXFERS GET, ENDXFER, RESET; prints Count
//   get:CAP, current:CAP      MSG_GET / MSG_GETCURRENT; prints the container
//   set:CAP:TYPE:VALUE        MSG_SET with a one-value container of that item type
//   raw:DG:DAT:MSG            any triplet with 512 zero bytes as data
//   sleep:MS                  pumps messages (through MSG_PROCESSEVENT) for MS ms
//   wait-line:PREFIX:PATH     pumps messages until the file PATH (a device's trace) has a
//                             new line beginning with PREFIX (at most 20 s)
//   idle-line:PREFIX:PATH     the same without pumping, as a host busy with its own work
//   busy:MS                   asks the source's status every 50 ms for MS ms
//   cycles:N                  opens and closes the source N times; prints the threads (also
//                             while the last one is open) and a fresh handle's value
//                             before and after
//   keepalive                 the test build's count of keep-alive queries
//   passes-left               the test build's count of re-processing passes left before
//                             their last line
//   events:N                  sends N MSG_PROCESSEVENT with a message of its own (not one
//                             of the queue); prints how long the longest call took
//   time:STEP                 runs STEP, then prints how long it took
//   setlocale:[NAME]          what a host may do to its C library before opening the source:
//                             setlocale(LC_ALL, NAME) ("" without NAME); prints the locale
//                             and its decimal point
//   nested:NAME[,NAME...]     the host window sends these triplets from a message that one
//                             of the source's modal loops dispatches (nested_triplets.h)
//   probe                     prints this process's threads, a fresh handle's value and its
//                             count of handles (process_counts.h)
//   terminate                 ends this process at once, as a host that crashes does: the
//                             source is neither disabled nor closed nor unloaded
//   repeat:N STEP... end      runs the steps between N times
//   imageinfo, setupmem, layout:L:T:R:B, native:PATH, file:PATH,
//   memory:PATH[:host|source][:pointer|handle]   image layout and transfers (transfer_commands.h)
// Numbers may be decimal or 0x hex. TWAIN failures are reported, not fatal.
#include <windows.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testbed/twainhost/call_report.h"
#include "testbed/twainhost/capability_text.h"
#include "testbed/twainhost/commands.h"
#include "testbed/twainhost/host_ui_driver.h"
#include "testbed/twainhost/nested_triplets.h"
#include "testbed/twainhost/process_counts.h"
#include "testbed/twainhost/source_manager.h"
#include "testbed/twainhost/transfer_commands.h"

namespace tanzhost {
namespace {

using namespace twain;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool ParseNumber(const std::string& text, unsigned long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoul(text.c_str(), &end, 0);
  return *end == '\0';
}

class GlobalBlock {
 public:
  explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
  ~GlobalBlock() {
    if (handle_) GlobalFree(handle_);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  HGLOBAL get() const { return handle_; }

 private:
  HGLOBAL handle_;
};

class Session {
 public:
  Session(SourceManager& manager, const TW_IDENTITY& source) : manager_(manager), source_(source) {}

  // false for a step that cannot be understood.
  bool Run(const std::string& step) {
    if (step.compare(0, 5, "time:") == 0 && step.size() > 5) {
      const std::string inner = step.substr(5);
      const double start = NowMs();
      if (!Run(inner)) return false;
      PrintLine("time " + inner + " ms=" + std::to_string(static_cast<long>(NowMs() - start)));
      return true;
    }
    const StepOutcome transfer = RunTransferStep(manager_, &source_, step);
    if (transfer != StepOutcome::kNotTransfer) return transfer == StepOutcome::kDone;
    const std::vector<std::string> p = Split(step, ':');
    const std::string& verb = p[0];
    if (verb == "open" && p.size() == 1) return Report(step, Open());
    if (verb == "close" && p.size() == 1) return Report(step, Close());
    if ((verb == "enable" || verb == "enable-ui") && p.size() == 1) {
      TW_USERINTERFACE ui{static_cast<TW_BOOL>(verb == "enable-ui"), 0, manager_.window()};
      return Report(step, Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
    }
    if (verb == "disable" && p.size() == 1) {
      TW_USERINTERFACE ui{0, 0, manager_.window()};
      return Report(step, Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
    }
    if ((verb == "pending" || verb == "endxfer" || verb == "reset") && p.size() == 1) {
      TW_PENDINGXFERS pending{0x5A5A, 0};
      const TW_UINT16 msg = verb == "pending" ? MSG_GET : verb == "endxfer" ? MSG_ENDXFER : MSG_RESET;
      CallResult r = Call(DG_CONTROL, DAT_PENDINGXFERS, msg, &pending);
      return Report(step, r, " Count=" + std::to_string(pending.Count));
    }
    if (verb == "wait-xferready" && p.size() <= 2) {
      unsigned long ms = kDefaultWaitMs;
      return (p.size() == 1 || ParseNumber(p[1], &ms)) && WaitForMessage(step, ms, MSG_XFERREADY);
    }
    if (verb == "wait-closereq" && p.size() <= 2) {
      unsigned long ms = kDefaultWaitMs;
      return (p.size() == 1 || ParseNumber(p[1], &ms)) && WaitForMessage(step, ms, MSG_CLOSEDSREQ);
    }
    if (verb == "ui" && step.size() > 3) {
      if (!ui_) ui_ = std::make_unique<HostUiDriver>();
      ui_->Queue(step.substr(3));
      return true;
    }
    if (verb == "ui-wait" && p.size() <= 2) {
      unsigned long ms = kDefaultWaitMs;
      return (p.size() == 1 || ParseNumber(p[1], &ms)) && WaitForUi(step, ms);
    }
    if (verb == "sleep" && p.size() == 2) {
      unsigned long ms = 0;
      return ParseNumber(p[1], &ms) && WaitForMessage(step, ms, 0);
    }
    if ((verb == "wait-line" || verb == "idle-line") && p.size() >= 3) {
      // The path is the rest of the step: it may hold colons itself.
      const size_t pathAt = step.find(':', verb.size() + 1) + 1;
      return WaitForNewLine(step, p[1], step.substr(pathAt), verb == "wait-line");
    }
    if (verb == "busy" && p.size() == 2) {
      unsigned long ms = 0;
      return ParseNumber(p[1], &ms) && Busy(step, ms);
    }
    if ((verb == "get" || verb == "current") && p.size() == 2) return Get(step, p[1], verb == "get");
    if (verb == "set" && p.size() == 4) return Set(step, p[1], p[2], p[3]);
    if (verb == "raw" && p.size() == 4) return Raw(step, p);
    if (verb == "cycles" && p.size() == 2) return Cycles(step, p[1]);
    if (verb == "keepalive" && p.size() == 1) return KeepAlive(step);
    if (verb == "passes-left" && p.size() == 1) return TestCount(step, "TanzTest_ReprocessPassesLeft", "passes");
    if (verb == "setlocale" && step.size() >= 10) return SetLocale(step, step.substr(10));
    if (verb == "nested" && p.size() == 2) {
      if (!nested_.Arm(p[1])) return false;
      PrintLine(step + " armed");
      return true;
    }
    if (verb == "probe" && p.size() == 1) {
      PrintLine(step + " threads=" + std::to_string(ThreadsOfThisProcess()) +
                " handle=" + std::to_string(ProbeHandleValue()) + " handles=" + std::to_string(HandlesOfThisProcess()));
      return true;
    }
    if (verb == "terminate" && p.size() == 1) {
      PrintLine(step);
      std::fflush(nullptr);
      TerminateProcess(GetCurrentProcess(), kExitTerminated);
      return false;
    }
    if (verb == "events" && p.size() == 2) {
      unsigned long count = 0;
      return ParseNumber(p[1], &count) && count > 0 && Events(step, count);
    }
    return false;
  }

 private:
  CallResult Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return manager_.Call(&source_, dg, dat, msg, data);
  }
  CallResult Open() { return manager_.OpenSource(&source_); }
  CallResult Close() { return manager_.CloseSource(&source_); }

  bool Report(const std::string& step, const CallResult& r, const std::string& extra = "") {
    PrintLine(step + " " + FormatCallLine(r) + extra);
    return true;
  }

  // Pumps the thread's messages, each offered to the source first, for `ms` or until the
  // source answers with `wanted` (0: just pump). What the source says meanwhile is kept
  // for the wait that wants it: one wait must not swallow another's message.
  bool WaitForMessage(const std::string& step, unsigned long ms, TW_UINT16 wanted) {
    int offered = 0;
    const auto earlier = std::find(said_.begin(), said_.end(), wanted);
    if (wanted != 0 && earlier != said_.end()) {
      said_.erase(earlier);
      PrintLine(step + " message=" + std::to_string(wanted) + " via=MSG_PROCESSEVENT offered=0");
      return true;
    }
    if (Pump(ms, wanted, &offered, [] { return false; })) {
      PrintLine(step + " message=" + std::to_string(wanted) + " via=MSG_PROCESSEVENT offered=" + std::to_string(offered));
      return true;
    }
    PrintLine(step + (wanted != 0 ? " timeout" : " done") + " offered=" + std::to_string(offered));
    return true;
  }

  // Until the file at `path` (a device's trace) has a line beginning with `prefix`
  // beyond those it had when the step began, at most 20 s: the device has just received
  // that message. Meanwhile pumps as WaitForMessage does, or, without `pump`, leaves the
  // messages waiting, as a host busy with its own work does.
  bool WaitForNewLine(const std::string& step, const std::string& prefix, const std::string& path, bool pump) {
    const auto count = [&] {
      std::ifstream file(path);
      int n = 0;
      for (std::string line; std::getline(file, line);) n += line.compare(0, prefix.size(), prefix) == 0;
      return n;
    };
    const int before = count();
    int offered = 0, now = before;
    const auto seen = [&] { return (now = count()) > before; };
    if (pump) {
      Pump(kDefaultWaitMs, 0, &offered, seen);
    } else {
      for (const DWORD start = GetTickCount(); GetTickCount() - start < kDefaultWaitMs && !seen();) Sleep(20);
    }
    PrintLine(step + (now > before ? " seen" : " timeout") + " lines=" + std::to_string(now));
    return true;
  }

  // The pump of the waits: true when the source said `wanted`; ends early when `enough`.
  template <class Enough>
  bool Pump(unsigned long ms, TW_UINT16 wanted, int* offered, Enough enough) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms && !enough()) {
      MSG msg;
      if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        continue;
      }
      TW_EVENT ev{&msg, MSG_NULL};
      CallResult r = Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
      ++*offered;
      const TW_UINT16 said = ev.TWMessage;
      if (r.rc == TWRC_DSEVENT && wanted != 0 && said == wanted) return true;
      if (r.rc == TWRC_DSEVENT && said != MSG_NULL) said_.push_back(said);
      if (r.rc != TWRC_DSEVENT) {
        TranslateMessage(&msg);
        nested_.Dispatch(msg);
      }
    }
    return false;
  }

  bool SetLocale(const std::string& step, const std::string& name) {
    const char* now = setlocale(LC_ALL, name.c_str());
    const std::string shown = now != nullptr ? now : "(refused)";
    PrintLine(step + " locale=" + shown + " decimal=" + localeconv()->decimal_point);
    return true;
  }

  bool Busy(const std::string& step, unsigned long ms) {
    const DWORD start = GetTickCount();
    int sent = 0, failed = 0;
    while (GetTickCount() - start < ms) {
      TW_STATUS status{};
      if (!Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status).succeeded()) ++failed;
      ++sent;
      Sleep(50);
    }
    PrintLine(step + " sent=" + std::to_string(sent) + " failed=" + std::to_string(failed));
    return true;
  }

  bool Get(const std::string& step, const std::string& capText, bool all) {
    unsigned long cap = 0;
    if (!ParseNumber(capText, &cap)) return false;
    TW_CAPABILITY capability{static_cast<TW_UINT16>(cap), 0, nullptr};
    CallResult r = Call(DG_CONTROL, DAT_CAPABILITY, all ? MSG_GET : MSG_GETCURRENT, &capability);
    std::string extra;
    HGLOBAL handle = static_cast<HGLOBAL>(capability.hContainer);
    if (r.succeeded() && handle != nullptr) {
      GlobalBlock reply(handle);
      const auto* bytes = static_cast<const uint8_t*>(GlobalLock(handle));
      const TW_UINT16 conType = capability.ConType;
      extra = " " + FormatContainer(conType, bytes, bytes ? GlobalSize(handle) : 0);
      if (bytes) GlobalUnlock(handle);
    }
    return Report(step, r, extra);
  }

  bool Set(const std::string& step, const std::string& capText, const std::string& typeText,
           const std::string& valueText) {
    unsigned long cap = 0, type = 0;
    if (!ParseNumber(capText, &cap) || !ParseNumber(typeText, &type)) return false;
    const bool text = type >= TWTY_STR32 && type <= TWTY_STR255;
    GlobalBlock block(GlobalAlloc(GHND, sizeof(TW_UINT16) + 256));
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block.get()));
    if (bytes == nullptr) return false;
    const TW_UINT16 itemType = static_cast<TW_UINT16>(type);
    std::memcpy(bytes, &itemType, 2);
    bool ok = true;
    if (text) {
      std::strncpy(reinterpret_cast<char*>(bytes + 2), valueText.c_str(), 255);
    } else {
      uint32_t item = 0;
      ok = ParseItem(itemType, valueText, &item);
      std::memcpy(bytes + 2, &item, 4);
    }
    GlobalUnlock(block.get());
    if (!ok) return false;
    TW_CAPABILITY capability{static_cast<TW_UINT16>(cap), TWON_ONEVALUE, block.get()};
    return Report(step, Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability));
  }

  bool Raw(const std::string& step, const std::vector<std::string>& p) {
    unsigned long dg = 0, dat = 0, msg = 0;
    if (!ParseNumber(p[1], &dg) || !ParseNumber(p[2], &dat) || !ParseNumber(p[3], &msg)) return false;
    alignas(8) unsigned char data[512] = {};
    return Report(step, Call(dg, static_cast<TW_UINT16>(dat), static_cast<TW_UINT16>(msg), data));
  }

  bool Cycles(const std::string& step, const std::string& countText) {
    unsigned long count = 0;
    if (!ParseNumber(countText, &count) || count == 0) return false;
    // The first cycle loads what stays loaded; the baseline is taken after it.
    CallResult first = Open();
    if (first.succeeded()) Close();
    const int threadsBefore = ThreadsOfThisProcess();
    const uintptr_t probeBefore = ProbeHandleValue();
    unsigned long failures = first.succeeded() ? 0 : 1;
    int threadsOpen = -1;  // while the last cycle's source is open: shows the count sees its threads
    for (unsigned long i = 1; i < count; ++i) {
      if (!Open().succeeded()) {
        ++failures;
        continue;
      }
      if (i + 1 == count) threadsOpen = ThreadsOfThisProcess();
      if (!Close().succeeded()) ++failures;
    }
    PrintLine(step + " failures=" + std::to_string(failures) + " threads-before=" + std::to_string(threadsBefore) +
              " threads-open=" + std::to_string(threadsOpen) +
              " threads-after=" + std::to_string(ThreadsOfThisProcess()) +
              " probe-before=" + std::to_string(probeBefore) + " probe-after=" + std::to_string(ProbeHandleValue()));
    return true;
  }

  // Milliseconds on the performance counter.
  static double NowMs() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
  }

  // As a host's message loop offers each message: how long the source keeps it.
  bool Events(const std::string& step, unsigned long count) {
    double longest = 0;
    unsigned long notOurs = 0;
    for (unsigned long i = 0; i < count; ++i) {
      MSG msg{};
      msg.hwnd = manager_.window();
      msg.message = WM_NULL;
      TW_EVENT ev{&msg, MSG_NULL};
      const double start = NowMs();
      const CallResult r = Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
      longest = std::max(longest, NowMs() - start);
      if (r.rc == TWRC_NOTDSEVENT) ++notOurs;
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f", longest);
    PrintLine(step + " sent=" + std::to_string(count) + " not-ours=" + std::to_string(notOurs) + " max-ms=" + text);
    return true;
  }

  bool KeepAlive(const std::string& step) { return TestCount(step, "TanzTest_KeepAliveQueries", "queries"); }

  // A count the test build of the source exports: "<step> <name>=<count>", or
  // "unavailable" when the source is not the test build.
  bool TestCount(const std::string& step, const char* exportName, const char* name) {
    HMODULE module = GetModuleHandleA("T7310TDS.ds");
    using Proc = int(__cdecl*)();
    auto proc = module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, exportName))) : nullptr;
    PrintLine(step + " " + name + "=" + (proc ? std::to_string(proc()) : std::string("unavailable")));
    return true;
  }


  // Pumps as WaitForMessage does until the UI driver has nothing left to do.
  bool WaitForUi(const std::string& step, unsigned long ms) {
    if (!ui_) {
      PrintLine(step + " done=0 failed=0");
      return true;
    }
    const DWORD start = GetTickCount();
    while (!ui_->Idle()) {
      if (GetTickCount() - start >= ms) {
        PrintLine(step + " timeout done=" + std::to_string(ui_->done()) + " failed=" + std::to_string(ui_->failed()));
        return true;
      }
      MSG msg;
      if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        continue;
      }
      TW_EVENT ev{&msg, MSG_NULL};
      if (Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev).rc != TWRC_DSEVENT) {
        TranslateMessage(&msg);
        nested_.Dispatch(msg);
      } else if (ev.TWMessage != MSG_NULL) {
        said_.push_back(ev.TWMessage);  // for the wait that wants it
      }
    }
    PrintLine(step + " done=" + std::to_string(ui_->done()) + " failed=" + std::to_string(ui_->failed()));
    return true;
  }

 public:
  // Before the manager closes: the driver must not work a dialog of a closed source.
  void StopUi() { ui_.reset(); }

 private:
  static constexpr unsigned long kDefaultWaitMs = 20000;

  SourceManager& manager_;
  TW_IDENTITY source_;
  std::unique_ptr<HostUiDriver> ui_;
  std::vector<TW_UINT16> said_;  // the source's messages no wait has taken yet
  NestedTriplets nested_{manager_, &source_};
};

}  // namespace

int RunSession(const Arguments& args) {
  const std::string& name = args[0];
  SourceManager manager;
  int exitCode = StartManager(manager, false);
  if (exitCode != kExitOk) return exitCode;
  TW_IDENTITY source{};
  if (!FindSource(manager, name, &source)) {
    PrintLine("no-source ProductName=\"" + name + "\"");
    manager.CloseManager();
    return kExitNoSuchSource;
  }
  Session session(manager, source);
  // The steps in order; a repeat block's steps run its count of times.
  std::vector<std::string> steps;
  for (size_t i = 1; i < args.size(); ++i) {
    unsigned long count = 0;
    if (args[i].compare(0, 7, "repeat:") != 0) {
      steps.push_back(args[i]);
      continue;
    }
    const auto end = std::find(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end(), std::string("end"));
    if (!ParseNumber(args[i].substr(7), &count) || end == args.end()) {
      std::fprintf(stderr, "tanzhost: bad step \"%s\"\n", args[i].c_str());
      manager.CloseManager();
      return kExitUsage;
    }
    const size_t first = i + 1;
    const size_t last = static_cast<size_t>(end - args.begin());
    for (unsigned long round = 0; round < count; ++round) steps.insert(steps.end(), args.begin() + first, end);
    i = last;
  }
  for (const std::string& step : steps) {
    if (!session.Run(step)) {
      std::fprintf(stderr, "tanzhost: bad step \"%s\"\n", step.c_str());
      exitCode = kExitUsage;
      break;
    }
  }
  session.StopUi();
  PrintLine("closedsm " + FormatCallLine(manager.CloseManager()));
  return exitCode;
}

}  // namespace tanzhost
