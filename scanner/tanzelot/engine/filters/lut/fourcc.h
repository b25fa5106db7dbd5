#pragma once
// Four-character codes that name the LUT filter kinds and their properties. A code
// reads from the most significant byte down: "CuRv" is 0x43755276.
#include <cstdint>

namespace tanzelot {

constexpr int32_t FourCC(const char (&code)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

// Filter kinds.
namespace lut_id {
constexpr int32_t kCurve = FourCC("CuRv");
constexpr int32_t kColorBalance = FourCC("CoBa");
constexpr int32_t kLevels = FourCC("LeVe");
constexpr int32_t kBrightnessContrast = FourCC("BrCn");
}  // namespace lut_id

// Property keys.
namespace lut_key {
// Tone curve: value, style, five points (two floats each).
constexpr int32_t kCurV = FourCC("curV");
constexpr int32_t kCurS = FourCC("curS");
constexpr int32_t kCuP1 = FourCC("cuP1");
constexpr int32_t kCuP2 = FourCC("cuP2");
constexpr int32_t kCuP3 = FourCC("cuP3");
constexpr int32_t kCuP4 = FourCC("cuP4");
constexpr int32_t kCuP5 = FourCC("cuP5");
constexpr int32_t kCurvePoints[5] = {kCuP1, kCuP2, kCuP3, kCuP4, kCuP5};

// Colour balance: shadows, midtones, highlights per channel; cbsT is kept but unread.
constexpr int32_t kCbsR = FourCC("cbsR");
constexpr int32_t kCbsG = FourCC("cbsG");
constexpr int32_t kCbsB = FourCC("cbsB");
constexpr int32_t kCbmR = FourCC("cbmR");
constexpr int32_t kCbmG = FourCC("cbmG");
constexpr int32_t kCbmB = FourCC("cbmB");
constexpr int32_t kCbhR = FourCC("cbhR");
constexpr int32_t kCbhG = FourCC("cbhG");
constexpr int32_t kCbhB = FourCC("cbhB");
constexpr int32_t kCbsT = FourCC("cbsT");

// Levels: input black point, gamma (double), input white point, output levels.
constexpr int32_t kIMin = FourCC("iMin");
constexpr int32_t kIMid = FourCC("iMid");
constexpr int32_t kIMax = FourCC("iMax");
constexpr int32_t kOMin = FourCC("oMin");
constexpr int32_t kOMax = FourCC("oMax");

// Brightness and contrast.
constexpr int32_t kBriT = FourCC("briT");
constexpr int32_t kConT = FourCC("conT");
}  // namespace lut_key

}  // namespace tanzelot
