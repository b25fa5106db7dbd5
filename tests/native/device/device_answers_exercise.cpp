/*
 * Drives a scanner through opening, queries, two rounds of a page and closing, while a fake
 * channel makes up the device's replies from a byte array. The first four bytes choose the scanner
 * type and the page; the rest is one stream of answers, shared through a pointer by the site and
 * the channels it creates, so a new channel reads on where the last one stopped. Statuses are
 * checked against a fixed list and buffers have guard bytes around or behind them. The first
 * broken rule ends the run and is returned as text.
 */
#include "tests/native/device/device_answers_exercise.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "scanner/tanzelot/engine/device/device_test_seams.h"
#include "scanner/tanzelot/engine/device/wq_scanner_custom.h"

namespace devtest {
namespace {

using tanzelot::S_ScannerFileIO;

// The input, read front to back; once it is used up every answer fails.
struct Answers {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Leaves `*byte` alone once the input is used up.
  bool Next(uint8_t* byte) {
    if (at >= size) return false;
    *byte = data[at++];
    return true;
  }
};

// Each read takes one control byte: a whole answer from the input, a whole answer of
// one repeated value, a short answer, or none.
class AnswerChannel : public S_ScannerFileIO {
 public:
  explicit AnswerChannel(Answers* answers) : answers_(answers) {}
  int Open(const char*, int) override { return 0; }
  // Takes any command whole and drops its bytes, so what is sent never shapes the answer.
  int Write(const uint8_t*, uint32_t size, uint32_t* count, bool) override {
    if (count) *count = size;
    return 0;
  }
  int Read(uint8_t* buffer, uint32_t size, uint32_t* count, bool async) override {
    if (count) *count = 0;
    uint8_t control = 0;
    if (!answers_->Next(&control)) return 52;
    uint32_t n = size;
    switch (control % 4) {
      case 0:
        for (uint32_t i = 0; i < size; ++i) {
          // When the input ends inside an answer, the control byte fills the rest and the answer
          // still counts as whole.
          if (!answers_->Next(&buffer[i])) buffer[i] = control;
        }
        break;
      case 1:
        std::memset(buffer, control >> 2, size);
        break;
      case 2:
        // Always less than `size`, so the answer is short: control 22 and size 4 give 5 % 4 = 1
        // byte. The test for 0 avoids a division by zero.
        n = size == 0 ? 0 : (control >> 2) % size;
        std::memset(buffer, 0xEE, n);
        break;
      default:
        return 52;
    }
    // The buffer is already filled, but a short answer is reported only by WaitPending; the call
    // itself succeeds with a count of 0.
    if (async) {
      pendingOk_ = n == size;
      if (count) *count = 0;
      return 0;
    }
    if (count) *count = n;
    return n == size ? 0 : 52;
  }
  int WaitPending() override {
    const bool ok = pendingOk_;
    // A failure is reported once; a wait with nothing pending succeeds.
    pendingOk_ = true;
    return ok ? 0 : -1;
  }
  int Close() override { return 0; }

 private:
  Answers* answers_;
  bool pendingOk_ = true;
};

class AnswerSite : public tanzelot::DeviceSite {
 public:
  explicit AnswerSite(Answers* answers) : answers_(answers) {}
  const tanzelot::DeviceModel& Model() override { return model_; }
  int ListStillImageDevices(std::vector<tanzelot::StillImageDevice>*) override { return 0; }
  int ReadNetworkValue(const char*, char* buffer, size_t size) override {
    std::strncpy(buffer, "127.0.0.2", size - 1);
    return 0;
  }
  int WriteNetworkAddress(const char*) override { return 0; }
  int SearchNetwork(const std::string&, std::vector<tanzelot::FoundNetworkDevice>*) override { return -1; }
  std::unique_ptr<S_ScannerFileIO> CreateTransport(int) override { return std::make_unique<AnswerChannel>(answers_); }

 private:
  Answers* answers_;
  tanzelot::DeviceModel model_{0, 'y', "", ""};
};

// The channel's own failures, 52 and -1, are not in the list, so one that leaks through the back
// end unchanged is reported.
bool KnownStatus(int code) {
  static constexpr int kCodes[] = {0, 1, 2, 3, 5, 6, 7, 10, 11, 14, 15, 16, 17, 20, 22, 29};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

}  // namespace

std::string ExerciseWithDeviceAnswers(const uint8_t* data, size_t size) {
  // No pauses after device errors, which arbitrary answers can cause in great number.
  tanzelot::DeviceTimings fast;
  fast.machineErrorPauseMs = 0;
  fast.deviceFailurePauseMs = 0;
  tanzelot::SetDeviceTimingsForTests(fast);
  if (size < 4) return std::string();
  static constexpr int kTypes[] = {240, 241, 242};
  static constexpr uint32_t kFormats[] = {1, 0x4D4E5048, 8, 24};
  static constexpr int kDpis[] = {150, 300, 600};
  const int type = kTypes[data[0] % 3];
  tanzelot::ScanParameters page;
  tanzelot::SetDefaultScanParameters(&page);
  page.scanFormat = kFormats[data[1] % 4];
  // The low two bits choose the format and the bits above them the resolution: 9 gives the second
  // format and 600 dpi.
  page.scanDpiX = page.scanDpiY = kDpis[(data[1] >> 2) % 3];
  page.paperCode = data[2] % 9;
  page.areaLeft = data[3] % 16;
  page.areaTop = (data[3] >> 4) * 3.0;
  // The added 1 keeps the area from being empty: widths run from 1 to 32 and heights from 1 to 16.
  page.areaRight = page.areaLeft + 1 + data[2] / 8;
  page.areaBottom = page.areaTop + 1 + (data[0] >> 2) / 4;
  page.duplexMode = data[0] >> 7;
  // Declared before the site and the scanner, so it is destroyed after them and their pointers to
  // it stay valid.
  Answers answers{data + 4, size - 4};

  AnswerSite site(&answers);
  tanzelot::WqScanner_Custom scanner(&site);
  tanzelot::ScannerDeviceEntry entry{};
  entry.type = type;
  int result = scanner.OpenScanner(&entry);
  // A known error does not end the run: the queries and pages below are then tried on a scanner
  // that failed to open.
  if (!KnownStatus(result)) return "open gave " + std::to_string(result);
  for (int code : {2, 5, 20, 21, 22, 23, 25, 27, 28, 29}) {
    // The middle element is the four-byte buffer; its neighbours show a write before or after it.
    int32_t answer[3] = {0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A};
    result = scanner.Query(code, 0, &answer[1], 4);
    if (!KnownStatus(result)) return "query " + std::to_string(code) + " gave " + std::to_string(result);
    if (answer[0] != 0x5A5A5A5A || answer[2] != 0x5A5A5A5A) return "query wrote past its buffer";
  }
  scanner.BeginSession(&page);
  for (int round = 0; round < 2; ++round) {
    tanzelot::ScanParameters p = page;
    result = scanner.StartPage(&p);
    if (!KnownStatus(result)) return "start gave " + std::to_string(result);
    if (result != 0) continue;
    const int64_t length = tanzelot::LineBytes(p.scanWidth, tanzelot::BitsPerPixelOf(p.scanFormat));
    if (p.scanWidth <= 0 || p.scanHeight <= 0 || length > 65535) return "page of no size started";
    std::vector<uint8_t> line(static_cast<size_t>(length) + 16, 0x5A);
    // `<=` asks for one line more than the page has, so reading past the end is tried too.
    for (int y = 0; y <= p.scanHeight && result == 0; ++y) {
      result = scanner.ReadLine(line.data());
      for (size_t i = static_cast<size_t>(length); i < line.size(); ++i) {
        if (line[i] != 0x5A) return "line written past its length";
      }
    }
    if (!KnownStatus(result)) return "read gave " + std::to_string(result);
    // The status that ended the reading is handed on, so EndPage is tried with errors as well.
    result = scanner.EndPage(result);
    if (!KnownStatus(result)) return "end gave " + std::to_string(result);
  }
  scanner.EndSession();
  result = scanner.CloseScanner();
  if (!KnownStatus(result)) return "close gave " + std::to_string(result);
  return std::string();
}

}  // namespace devtest
