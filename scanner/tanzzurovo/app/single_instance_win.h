#pragma once
// One set-up utility at a time on the machine: this session's mutex and every session's
// one, held from the start-up until the program ends.
#include <windows.h>

namespace tanzzurovo {

constexpr const char* kLocalMutexName = "ZurOvo Local Mutex";
constexpr const char* kGlobalMutexName = "Global\\ZurOvo Global Mutex";

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes both mutexes; false, holding neither, when another instance holds one.
  bool Acquire();

 private:
  HANDLE local_ = nullptr;
  HANDLE global_ = nullptr;
};

}  // namespace tanzzurovo
