// Whatever the device answers, the back end ends each step with a known status and never
// writes outside the buffers it was given (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/native/device/device_answers_exercise.h"

namespace {

TEST(DeviceAnswers, ArbitraryAnswersEndCleanly) {
  std::mt19937 random(20240611);
  for (int run = 0; run < 3000; ++run) {
    std::vector<uint8_t> input(4 + random() % 600);
    for (uint8_t& b : input) b = static_cast<uint8_t>(random());
    // Mostly well-formed answers, so that runs get past the open into a page.
    for (size_t i = 4; i < input.size(); i += 1 + random() % 3) {
      if (random() % 4 != 0) input[i] = static_cast<uint8_t>(input[i] & ~3u);
    }
    const std::string failure = devtest::ExerciseWithDeviceAnswers(input.data(), input.size());
    ASSERT_EQ(failure, "") << "run " << run;
  }
}

TEST(DeviceAnswers, SilentAndEmptyDevices) {
  const uint8_t silent[] = {0, 3, 1, 0, 3, 3, 3, 3, 3, 3};
  EXPECT_EQ(devtest::ExerciseWithDeviceAnswers(silent, sizeof(silent)), "");
  const uint8_t empty[] = {1, 2, 3, 4};
  EXPECT_EQ(devtest::ExerciseWithDeviceAnswers(empty, sizeof(empty)), "");
}

}  // namespace
