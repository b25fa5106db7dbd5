#include "scanner/tanzelot/engine/app/model_table.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelFromModulePath, FolderDecides) {
  struct Case {
    const char* path;
    int model;
  } const kCases[] = {
      {"C:\\windows\\twain_32\\NORVEL TASCOMI\\ts7310mf\\T7310TDS.ds", 0},
      {"C:\\windows\\twain_32\\NORVEL TASCOMI\\TS7315MF\\T7310TDS.ds", 1},
      {"c:\\x\\Cv_X30\\T7310TDS.ds", 2},
      // the file name never decides
      {"C:\\twain\\ts7315mf\\ts7310mf.ds", 1},
      {"C:\\twain\\plain\\ts7310mf.ds", -1},
      // several keys: the table's order wins, wherever they stand
      {"C:\\ts7315mf\\ts7310mf\\T7310TDS.ds", 0},
      {"C:\\cv_x30\\ts7315mf\\a.ds", 1},
      // the key may be part of a longer folder name
      {"C:\\Program Files\\oldts7310mfdriver\\a.ds", 0},
      // the drive is not part of the folder
      {"C:T7310TDS.ds", -1},
      {"\\\\server\\ts7310mf\\share\\a.ds", 0},
      {"C:/mixed/cv_x30/a.ds", 2},
      {"", -1},
      {"ts7310mf", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(tanzelot::ModelFromModulePath(c.path), c.model);
  }
}

TEST(FindModel, OnlyTableIndexes) {
  EXPECT_NE(tanzelot::FindModel(0), nullptr);
  EXPECT_NE(tanzelot::FindModel(2), nullptr);
  EXPECT_EQ(tanzelot::FindModel(3), nullptr);
  EXPECT_EQ(tanzelot::FindModel(-1), nullptr);
}

}  // namespace
