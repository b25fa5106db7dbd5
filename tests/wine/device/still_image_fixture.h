#pragma once
// Still-image devices registered in the test prefix for the length of a test: root
// devices of the image class with a description and interfaces of the still-image
// interface class, removed again at the end.
#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace devwine {

class StillImageFixture {
 public:
  StillImageFixture();
  ~StillImageFixture();
  StillImageFixture(const StillImageFixture&) = delete;
  StillImageFixture& operator=(const StillImageFixture&) = delete;

  // Adds a device with `interfaces` still-image interfaces; the paths of the new
  // interfaces are appended to `paths`. Empty on success, else what failed.
  std::string AddDevice(const std::string& description, int interfaces, std::vector<std::string>* paths);

 private:
  HDEVINFO set_;
  std::vector<SP_DEVINFO_DATA> devices_;
};

}  // namespace devwine
