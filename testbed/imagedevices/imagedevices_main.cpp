// imagedevices count|driver|remove HARDWARE_ID: the devices of the prefix, present or
// not, that carry the hardware id: how many, how many have a driver, or removes them and
// prints how many it removed. Exit code 1 when the device list cannot be had, 2 on a bad
// command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "testbed/imagedevices/image_devices.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: imagedevices count|driver|remove HARDWARE_ID\n");
    return 2;
  }
  const std::string command = argv[1];
  const std::string hardwareId = argv[2];
  int answer = 0;
  if (command == "count") {
    answer = testbed::CountDevices(hardwareId);
  } else if (command == "driver") {
    answer = testbed::CountDevicesWithDriver(hardwareId);
  } else if (command == "remove") {
    answer = testbed::RemoveDevices(hardwareId);
  } else {
    std::fprintf(stderr, "imagedevices: unknown command %s\n", command.c_str());
    return 2;
  }
  if (answer < 0) {
    std::fprintf(stderr, "imagedevices: the device list cannot be had\n");
    return 1;
  }
  std::printf("%d\n", answer);
  return 0;
}
