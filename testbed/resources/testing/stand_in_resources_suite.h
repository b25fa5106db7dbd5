// A base for test suites whose dialogs come from the stand-in resource library and whose
// texts come from the stand-in string table: both are loaded once per suite, and the
// library is released after the suite's last test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "scanner/tanzelot/engine/strings/string_table.h"
#include "testbed/resources/testing/stand_in_files.h"

namespace testbed {

class StandInResourcesSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    resources_ = LoadStandInResourceLibrary(0).release();
    tanz::TheStringTable().LoadStringTable(PathBesideProgram("T7310STR.tbl").c_str());
  }
  static void TearDownTestSuite() {
    ModuleHandle(resources_).reset();
    resources_ = nullptr;
  }

  // Every test starts with this; a suite whose library did not load fails each test.
  static void ExpectResourcesLoaded() { ASSERT_NE(resources_, nullptr) << "T7310RES.dll beside the test program"; }

  static inline HMODULE resources_ = nullptr;
};

}  // namespace testbed
