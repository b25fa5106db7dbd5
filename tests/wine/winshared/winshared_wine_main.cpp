// The test program doubles as the child program of its own cross-process tests.
#include <gtest/gtest.h>

#include "child_modes.h"

int main(int argc, char** argv) {
  int exit_code = 0;
  if (tanz::test::RunChildMode(argc, argv, &exit_code)) return exit_code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
