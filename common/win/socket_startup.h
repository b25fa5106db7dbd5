#pragma once
// Windows Sockets for the lifetime of the object that started them.
namespace tanz {

class SocketStartup {
 public:
  SocketStartup() = default;
  ~SocketStartup() { Stop(); }
  SocketStartup(const SocketStartup&) = delete;
  SocketStartup& operator=(const SocketStartup&) = delete;

  bool Start();
  void Stop();
  // At the process's end: no clean-up call (it may wait on a lock a stopped thread held).
  void Abandon() { started_ = false; }
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace tanz
