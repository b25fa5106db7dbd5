#pragma once
// The back end against a device whose every answer comes from arbitrary bytes: shared by
// the randomized test here and usable as a libFuzzer entry point.
#include <cstddef>
#include <cstdint>
#include <string>

namespace devtest {

// Opens a scanner of a type, asks every query, scans a page and closes, with the device's
// answers taken from `data`. Returns an empty text when everything that must hold for
// any answers held (known status codes, lines written only within their length), else
// what broke.
std::string ExerciseWithDeviceAnswers(const uint8_t* data, size_t size);

}  // namespace devtest
