// The colour library is loaded from the system directory, never found by name: a copy
// planted where a load by name looks first is not used. The test lets native copies of
// the library load (WINEDLLOVERRIDES=mscms=n,b) and puts the planted one on the search path.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/win/module_path.h"
#include "uninstall/platform/special_directory_win.h"

namespace uninstall {
namespace {

TEST(ColorDirectory, APlantedColourLibraryIsNotLoaded) {
  const std::string own = tanz::ModuleFileName(nullptr);
  const std::string planted = own.substr(0, own.rfind('\\')) + "\\planted";
  ASSERT_NE(GetFileAttributesA((planted + "\\mscms.dll").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(SetDllDirectoryA(planted.c_str()));
  // The fixture is sound: a load by name finds the planted copy.
  HMODULE byName = LoadLibraryA("mscms.dll");
  ASSERT_NE(byName, nullptr);
  const std::string loaded = tanz::ModuleFileName(byName);
  FreeLibrary(byName);
  ASSERT_EQ(loaded, planted + "\\mscms.dll");

  const std::string dir = ColorDirectory(OsInfo::OfRunningSystem());
  SetDllDirectoryA(nullptr);
  EXPECT_EQ(dir.find("planted"), std::string::npos) << dir;
  EXPECT_NE(dir.find("\\spool\\drivers\\color\\"), std::string::npos) << dir;
}

}  // namespace
}  // namespace uninstall
