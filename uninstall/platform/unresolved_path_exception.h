#pragma once
// Thrown inside an operation of the uninstaller for a path that cannot be resolved; the
// operation catches it at its top.

namespace uninstall {

class CFileSpecException {
 public:
  explicit CFileSpecException(int code = 1) : code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

}  // namespace uninstall
