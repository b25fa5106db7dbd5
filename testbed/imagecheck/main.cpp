// imagecheck --bmp FILE --trace TRACE [--window N] [--page P] [--orientation O]
// Compares a BMP a transfer produced with the test pattern of the N-th (from 1; default
// the last) set-window line of a device simulator trace. Prints "match WxH bits B" and
// exits 0, or prints what differs first and exits 1; 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testbed/imagecheck/bmp_file.h"
#include "testbed/imagecheck/image_check.h"
#include "testbed/imagecheck/orientation.h"
#include "testbed/imagecheck/trace_windows.h"

namespace {

constexpr int kExitMatch = 0;
constexpr int kExitMismatch = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::fprintf(stderr, "usage: imagecheck --bmp FILE --trace TRACE [--window N] [--page P] [--orientation 0-7]\n");
  return kExitUsage;
}

// True only when the whole text is one number within low..high: "12x" leaves `end` at the x and
// fails. An overflowing number comes back from strtol as the limit of long, which is outside the
// ranges used below. `value` is written even on failure, so callers must stop then.
bool ReadNumber(const char* text, long low, long high, long* value) {
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && *value >= low && *value <= high;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  // Binary mode keeps Windows from translating line ends, which would change the bytes of a BMP.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  std::string bmpPath, tracePath;
  // Window 0 means the last one and page -1 means work it out from the trace. Neither can be
  // typed, since ReadNumber is given lower bounds of 1 and 0.
  long windowNumber = 0, page = -1, orientation = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Each option takes a value, so one standing last on the line is an error, even an unknown
    // one.
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (option == "--bmp") {
      bmpPath = value;
    } else if (option == "--trace") {
      tracePath = value;
    } else if (option == "--window") {
      if (!ReadNumber(value, 1, 1 << 20, &windowNumber)) return Usage();
    } else if (option == "--page") {
      if (!ReadNumber(value, 0, 1 << 20, &page)) return Usage();
    } else if (option == "--orientation") {
      if (!ReadNumber(value, 0, imagecheck::kOrientations - 1, &orientation)) return Usage();
    } else {
      return Usage();
    }
  }
  if (bmpPath.empty() || tracePath.empty()) return Usage();

  std::vector<uint8_t> trace, bmp;
  // An unreadable file exits with 1, like a picture that differs; only the printed text tells them
  // apart.
  if (!ReadFile(tracePath, &trace)) {
    std::printf("cannot read trace %s\n", tracePath.c_str());
    return kExitMismatch;
  }
  const std::vector<devicesim::Window> windows = imagecheck::WindowsOfTrace(std::string(trace.begin(), trace.end()));
  // The empty case needs its own test: window number 0 passes the comparison, and size() - 1 below
  // would then wrap around.
  if (windows.empty() || static_cast<size_t>(windowNumber) > windows.size()) {
    std::printf("trace has %zu window lines, asked for %ld\n", windows.size(), windowNumber);
    return kExitMismatch;
  }
  // Typed numbers start at 1, so --window 3 is index 2.
  const size_t index = windowNumber == 0 ? windows.size() - 1 : static_cast<size_t>(windowNumber - 1);
  int pageNumber = static_cast<int>(page);
  // The trace is consulted only when no --page was given, so an explicit page overrides what the
  // trace implies.
  if (page < 0 && !imagecheck::DefaultPageOf(windows, index, &pageNumber)) {
    std::printf("window %zu scans both sides: give --page\n", index + 1);
    return kExitUsage;
  }
  if (!ReadFile(bmpPath, &bmp)) {
    std::printf("cannot read %s\n", bmpPath.c_str());
    return kExitMismatch;
  }
  imagecheck::BmpImage image;
  std::string error;
  if (!imagecheck::ReadBmp(bmp.data(), bmp.size(), &image, &error)) {
    std::printf("bad bmp: %s\n", error.c_str());
    return kExitMismatch;
  }
  // Narrowing to int keeps the value, as ReadNumber capped the orientation at 7.
  const imagecheck::CheckOutcome outcome =
      imagecheck::CheckImage(image, windows[index], pageNumber, static_cast<int>(orientation));
  std::printf("%s\n", outcome.text.c_str());
  return outcome.match ? kExitMatch : kExitMismatch;
}
