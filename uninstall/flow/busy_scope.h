#pragma once
// Marks a step function as running for as long as the scope lives, however it is left:
// a prompt inside a tick pumps messages, and the tick timer must not re-enter the step.

namespace uninstall {

class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace uninstall
