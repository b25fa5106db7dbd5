// The settings store against the real registry of the test prefix.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "scanner/tanzelot/engine/app/app_strings_win.h"
#include "scanner/tanzelot/engine/app/session_settings.h"
#include "scanner/tanzelot/engine/settings/my_registory.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"

namespace {

using tanzelot::CMyRegistory;

// A key of its own under HKCU, removed with everything below it.
class TestKey {
 public:
  // Builds the path and touches nothing in the registry. The process id keeps two runs at the same
  // time apart, and a leaf with a backslash, such as ModelA\TWAIN, gives nested keys.
  explicit TestKey(const std::string& leaf)
      : path_("Software\\TanzTest\\" + std::to_string(GetCurrentProcessId()) + "\\" + leaf) {}
  ~TestKey() { RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }
  const std::string& path() const { return path_; }

  // Writes through the Windows API instead of the store, so a test can plant types and sizes that
  // the store's own writers would not produce. The size is taken as given: a text planted without
  // counting its NUL is stored without it. A failed ASSERT leaves this helper, not the calling
  // test.
  void Plant(const char* name, DWORD type, const void* data, DWORD size) const {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  // Accepts whatever type the value has and hands it back through type. A value that does not fit
  // the 512 bytes fails the call and reads as "<missing>", so keep the checked texts short.
  std::string RawBytes(const char* name, DWORD* type) const {
    char data[512];
    DWORD size = sizeof(data);
    if (RegGetValueA(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, type, data, &size) !=
        ERROR_SUCCESS) {
      return "<missing>";
    }
    return std::string(data, size);
  }

 private:
  std::string path_;
};

class Store : public ::testing::Test {
 protected:
  Store() { store.SetKeyPath(key.path().c_str()); }
  // Declared before the store so that it is destroyed after it: the key is deleted when the store
  // is already gone.
  TestKey key{"store"};
  CMyRegistory store;
};

TEST_F(Store, ValuesReadBackAsWritten) {
  ASSERT_EQ(store.WriteRegDword("Scale", -25), 0);
  int32_t dword = 0;
  // The default 7 differs from the written -25, so a read that fell back would show. A return of 0
  // means the value was read, 1 means the default was given.
  EXPECT_EQ(store.ReadRegDword(7, &dword, "Scale"), 0);
  EXPECT_EQ(dword, -25);

  ASSERT_EQ(store.WriteRegString("0,0,64,64", "Curve"), 0);
  std::string text;
  EXPECT_EQ(store.ReadRegString("x", "Curve", &text), 0);
  EXPECT_EQ(text, "0,0,64,64");

  const double crop[4] = {1.5, 2.25, 210.0, 297.0};
  ASSERT_EQ(store.WriteRegBinary("PreviewCrop", crop), 0);
  double back[4] = {};
  EXPECT_EQ(store.ReadRegBinary(back, "PreviewCrop"), 0);
  EXPECT_EQ(std::memcmp(back, crop, sizeof(crop)), 0);
}

TEST_F(Store, MissingValuesGiveTheDefault) {
  int32_t dword = 0;
  EXPECT_EQ(store.ReadRegDword(300, &dword, "Nothing"), 1);
  EXPECT_EQ(dword, 300);
  std::string text = "stale";
  // A null default counts as the empty text, and it must replace the old content of the output.
  EXPECT_EQ(store.ReadRegString(nullptr, "Nothing", &text), 1);
  EXPECT_EQ(text, "");
}

TEST_F(Store, TextsAreStoredWithTheirNul) {
  ASSERT_EQ(store.WriteRegString("abc", "T"), 0);
  ASSERT_EQ(store.WriteRegString("", "Empty"), 0);
  DWORD type = 0;
  // The explicit lengths are needed: without them std::string would stop at the NUL that this test
  // is about.
  EXPECT_EQ(key.RawBytes("T", &type), std::string("abc\0", 4));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(key.RawBytes("Empty", &type), std::string("\0", 1));
}

TEST_F(Store, TextsStoredWithoutNulReadCorrectly) {
  // Size 5 covers the letters alone, so the readers have to supply the end of the text themselves.
  key.Plant("NoNul", REG_SZ, "hello", 5);
  std::string text;
  EXPECT_EQ(store.ReadRegString("", "NoNul", &text), 0);
  EXPECT_EQ(text, "hello");
  char buffer[16 + 4];
  std::memset(buffer, 'Z', sizeof(buffer));
  // The buffer is full of 'Z', so the comparison holds only if a NUL was written right behind
  // "hello".
  EXPECT_EQ(store.ReadRegStringBuf("", "NoNul", buffer, 16), 0);
  EXPECT_STREQ(buffer, "hello");
}

TEST_F(Store, LongTextsAreCutToTheBufferAndTerminated) {
  ASSERT_EQ(store.WriteRegString(std::string(100, 'q').c_str(), "Long"), 0);
  char buffer[10 + 4];
  std::memset(buffer, 'Z', sizeof(buffer));
  // The size 10 includes the NUL: nine letters fit and buffer[9] ends them. The four bytes behind
  // the stated size must keep their 'Z'.
  EXPECT_EQ(store.ReadRegStringBuf("", "Long", buffer, 10), 0);
  EXPECT_EQ(std::string(buffer), std::string(9, 'q'));
  for (int i = 10; i < 14; ++i) EXPECT_EQ(buffer[i], 'Z');
}

TEST_F(Store, WrongTypesAndSizesReadAsMissing) {
  const double nan[4] = {0, std::numeric_limits<double>::quiet_NaN(), 1, 1};
  const double inf[4] = {0, 1, std::numeric_limits<double>::infinity(), 1};
  // Counting its NUL, "300" takes four bytes, the size of a DWORD, so the type alone can reject
  // it.
  key.Plant("DwordAsText", REG_SZ, "300", 4);
  // Bytes 2C 01 are 300 in little-endian order. Both the short and the long value begin with them,
  // so a reader that ignored the size would give 300 instead of the default 1000.
  key.Plant("DwordShort", REG_BINARY, "\x2c\x01", 2);
  key.Plant("DwordLong", REG_BINARY, "\x2c\x01\x00\x00\x00\x00\x00\x00", 8);
  key.Plant("CropShort", REG_BINARY, "\x01\x02", 2);
  key.Plant("CropEight", REG_BINARY, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  key.Plant("CropNaN", REG_BINARY, nan, 32);
  key.Plant("CropInf", REG_BINARY, inf, 32);
  const DWORD number = 5;
  key.Plant("TextAsDword", REG_DWORD, &number, 4);

  for (const char* name : {"DwordAsText", "DwordShort", "DwordLong"}) {
    SCOPED_TRACE(name);
    int32_t value = 0;
    EXPECT_EQ(store.ReadRegDword(1000, &value, name), 1);
    EXPECT_EQ(value, 1000);
  }
  for (const char* name : {"CropShort", "CropEight", "CropNaN", "CropInf"}) {
    SCOPED_TRACE(name);
    // The nines show that a rejected read overwrites the array with zeros. A NaN passed through
    // would make the sum unequal to 0.0 as well.
    double crop[4] = {9, 9, 9, 9};
    EXPECT_EQ(store.ReadRegBinary(crop, name), 1);
    EXPECT_EQ(crop[0] + crop[1] + crop[2] + crop[3], 0.0);
  }
  std::string text;
  EXPECT_EQ(store.ReadRegString("dflt", "TextAsDword", &text), 1);
  EXPECT_EQ(text, "dflt");
}

// An empty subkey names HKEY_CURRENT_USER itself, so a store without a usable path must refuse
// reads and writes, or its values would land in the root of the hive. An empty capability and one
// of 300 characters both have to end in an empty key path and a return of 1.
TEST(StoreKeyPath, EmptyOrOverLongPathNeverTouchesTheHiveRoot) {
  const std::string longText(300, 'k');
  for (const std::string& capability : {std::string(), longText}) {
    SCOPED_TRACE(capability.size());
    CMyRegistory store;
    store.SetKeyPath(tanzelot::SettingsKeyPath(capability).c_str());
    EXPECT_EQ(store.keyPath(), "");
    EXPECT_EQ(store.WriteRegDword("TanzRootProbe", 1), 1);
    EXPECT_EQ(store.WriteRegString("x", "TanzRootProbe"), 1);
    int32_t value = 0;
    EXPECT_EQ(store.ReadRegDword(4, &value, "TanzRootProbe"), 1);
    // The null subkey reads the root directly, past the store, to show that neither write got
    // there.
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, nullptr, "TanzRootProbe", RRF_RT_ANY, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(tanzelot::InitSettings(store), 1);
  }
  CMyRegistory store;
  // A path of 259 characters is still accepted whole.
  store.SetKeyPath(std::string(259, 'k').c_str());
  EXPECT_EQ(store.keyPath().size(), 259u);
}

TEST(StoreModels, ResetOfOneModelLeavesTheOthers) {
  TestKey keyA("ModelA\\TWAIN"), keyB("ModelB\\TWAIN");
  CMyRegistory a, b;
  a.SetKeyPath(keyA.path().c_str());
  b.SetKeyPath(keyB.path().c_str());
  // The first calls set up both fresh keys, so that the second calls below judge the changed
  // values.
  ASSERT_EQ(tanzelot::InitSettings(a), 0);
  ASSERT_EQ(tanzelot::InitSettings(b), 0);
  ASSERT_EQ(a.WriteRegDword("Scale", 250), 0);
  ASSERT_EQ(b.WriteRegDword("Scale", 150), 0);
  ASSERT_EQ(a.WriteRegDword("Resolution", 200), 0);  // not allowed: model A resets

  ASSERT_EQ(tanzelot::InitSettings(a), 0);
  ASSERT_EQ(tanzelot::InitSettings(b), 0);
  int32_t scaleA = 0, scaleB = 0;
  a.ReadRegDword(0, &scaleA, "Scale");
  b.ReadRegDword(0, &scaleB, "Scale");
  // The 250 is gone and Scale is back at 100, while model B keeps its 150, which differs from 100
  // and so proves that B was not reset too.
  EXPECT_EQ(scaleA, 100);
  EXPECT_EQ(scaleB, 150);
}

TEST(StoreSession, FirstRunDeletesThePreviewCache) {
  // The path comes from the application's strings and is not unique to this test, so a cache file
  // already there is overwritten and then deleted.
  const std::string cache = tanzelot::GetAppCString(tanzelot::appstr::kPreviewCacheFile);
  ASSERT_FALSE(cache.empty());
  { std::ofstream(cache) << "old preview"; }
  // The braces above closed the stream, because Windows would not delete a file that is still open
  // in this way. The fresh key is what makes the next InitSettings a first run.
  TestKey key("FirstRun");
  CMyRegistory store;
  store.SetKeyPath(key.path().c_str());
  ASSERT_EQ(tanzelot::InitSettings(store), 0);
  EXPECT_EQ(GetFileAttributesA(cache.c_str()), INVALID_FILE_ATTRIBUTES);
  int32_t status = -1;
  // The default -1 and the return of 0 together show that the status 0 was really stored.
  EXPECT_EQ(store.ReadRegDword(-1, &status, "InitializeStatus"), 0);
  EXPECT_EQ(status, 0);
}

TEST(StoreThreads, ConcurrentAccessesStayWhole) {
  TestKey key("Threads");
  CMyRegistory store;
  store.SetKeyPath(key.path().c_str());
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. Each thread has its own value
    // name in the shared store, so a number read back that differs from i cannot come from another
    // thread's regular write.
    threads.emplace_back([&, t] {
      const std::string name = "V" + std::to_string(t);
      for (int i = 0; i < 150; ++i) {
        if (store.WriteRegDword(name.c_str(), i) != 0) ++failures;
        int32_t back = -1;
        if (store.ReadRegDword(-1, &back, name.c_str()) != 0 || back != i) ++failures;
      }
    });
  }
  // The threads use locals of this test by reference and must end before those go out of scope.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
