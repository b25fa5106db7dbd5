#pragma once
// The record that carries input and output of every callback call between the TWAIN
// engine and the rest of the data source.
#include <cstdint>

namespace tanzelot {

struct CallbackRecord {
  void* data;              // the triplet's pData (event 7: leads to the window message)
  uint16_t returnCode;     // TWAIN return code set by the handler
  uint16_t conditionCode;  // TWAIN condition code set by the handler
  int reserved;
  int inputSize;
  void* input;
  int outputSize;
  void* output;
};

// Event callback codes: the engine asks the user-interface side.
namespace event {
constexpr int kOpen = 1;
constexpr int kClose = 2;
constexpr int kCapabilityAccess = 3;
constexpr int kEnable = 5;
constexpr int kDisable = 6;
constexpr int kMessage = 7;
constexpr int kError = 8;
constexpr int kEndOfTransfers = 9;
constexpr int kConnection = 10;
constexpr int kScanParameters = 13;
constexpr int kPageStarts = 20;
constexpr int kProgress = 21;
constexpr int kPageEnds = 22;
constexpr int kLockDevice = 40;
constexpr int kUnlockDevice = 41;
}  // namespace event

// Scan callback codes: the engine asks the scanner side.
namespace scan {
constexpr int kCreate = 100;
constexpr int kDestroy = 101;
constexpr int kOpenScanner = 102;
constexpr int kCloseScanner = 103;
constexpr int kStartThread = 110;
constexpr int kStartPage = 111;
constexpr int kReadLine = 112;
constexpr int kEndPage = 113;
constexpr int kStopThread = 114;
constexpr int kImageInfo = 115;
constexpr int kKeepAlive = 117;
}  // namespace scan

// Callbacks get the engine's user data first; they return a status code.
using EngineCallback = int (*)(void* userData, int code, CallbackRecord* record);

}  // namespace tanzelot
