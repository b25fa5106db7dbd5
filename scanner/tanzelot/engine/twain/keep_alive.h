#pragma once
// Keeps an open scanner connection awake while the host is idle: after a quiet period
// without triplets it sends the scanner a status query. One thread per open source.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tanzelot {

class DeVuvez;

// Quiet period before a query; 10000 ms unless a test build shortens it.
void SetKeepAliveIdleMs(uint32_t ms);
uint32_t KeepAliveIdleMs();

class KeepAliveThread {
 public:
  KeepAliveThread() = default;
  ~KeepAliveThread() { Stop(); }
  KeepAliveThread(const KeepAliveThread&) = delete;
  KeepAliveThread& operator=(const KeepAliveThread&) = delete;

  // 0, or 1 when the thread cannot be made.
  int Start(DeVuvez* engine);
  // Ends the thread at once and waits for it: a query waiting on the device is cut off.
  // Safe while the caller holds the dispatcher lock or the scanner access: the thread
  // never waits for either.
  void Stop();
  bool running() const { return thread_.joinable(); }
  // Queries sent so far (the scanner was asked; skipped turns are not counted).
  uint32_t queriesSent() const;
  // What ended the thread's work early: 0, or the status of an exception that reached
  // its body (1 when memory ran out).
  int exitStatus() const;

 private:
  void Run(DeVuvez* engine);
  void Loop(DeVuvez* engine);
  // One look: queries the scanner when the host and the last query are quiet long
  // enough and the scanner is free. True when the scanner was asked.
  bool QueryWhenQuiet(DeVuvez* engine);
  bool stopRequested() const;

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  uint32_t queries_ = 0;
  uint32_t quietSince_ = 0;  // the start, the end of the last query or the last busy turn
  int exitStatus_ = 0;
};

}  // namespace tanzelot
