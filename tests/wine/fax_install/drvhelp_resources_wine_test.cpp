// The helper's dialog resources as built, read from the module loaded as a data file:
// every language of the table, every text present, and the thread locale picking them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/win/module_path.h"
#include "fax/install/core/dialog_texts.h"

namespace faxinstall {
namespace {

// drvhelp.dll beside this test, or its test variant in "testvariant".
std::wstring ModuleBesideTest(const wchar_t* relative) {
  std::wstring path = tanz::ModuleFileNameWide(nullptr);
  path.erase(path.find_last_of(L'\\') + 1);
  return path + relative;
}

class DataFileModule {
 public:
  explicit DataFileModule(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  DataFileModule(const DataFileModule&) = delete;
  DataFileModule& operator=(const DataFileModule&) = delete;
  ~DataFileModule() {
    if (module_) FreeLibrary(module_);
  }
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

class ThreadLocaleScope {
 public:
  explicit ThreadLocaleScope(LANGID language) : saved_(GetThreadLocale()) {
    SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
  }
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;
  ~ThreadLocaleScope() { SetThreadLocale(saved_); }

 private:
  LCID saved_;
};

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  reinterpret_cast<std::set<std::uint16_t>*>(found)->insert(language);
  return TRUE;
}

std::set<std::uint16_t> LanguagesOf(HMODULE module, LPCWSTR type, WORD id) {
  std::set<std::uint16_t> found;
  EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), AddLanguage,
                         reinterpret_cast<LONG_PTR>(&found));
  return found;
}

std::wstring LoadText(HMODULE module, UINT id) {
  wchar_t text[512] = L"\x2020poison";
  const int length = LoadStringW(module, id, text, static_cast<int>(std::size(text)));
  return std::wstring(text, static_cast<std::size_t>(length < 0 ? 0 : length));
}

// The resource types in UTF-16 (RT_STRING and RT_DIALOG are ANSI in this build).
const LPCWSTR kStringType = MAKEINTRESOURCEW(6);
const LPCWSTR kDialogType = MAKEINTRESOURCEW(5);

const std::set<std::uint16_t> kAllLanguages(kDialogLanguages.begin(), kDialogLanguages.end());

// The shipped 32-bit module, built by the i686 tree beside this one. It cannot run
// here, but a 64-bit process reads its resources as a data file; the tests that need it
// skip when that tree has not been built.
std::wstring I686ModulePath() {
  wchar_t path[1024];
  const DWORD n = GetEnvironmentVariableW(L"TANZ_I686_DRVHELP", path, static_cast<DWORD>(std::size(path)));
  if (n == 0 || n >= std::size(path)) return {};
  return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES ? std::wstring() : std::wstring(path, n);
}

// The machine field of a module's PE header (0x14C i686, 0x8664 x86_64); 0 if unreadable.
WORD MachineOf(const std::wstring& path) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return 0;
  IMAGE_DOS_HEADER dos{};
  IMAGE_NT_HEADERS32 nt{};
  WORD machine = 0;
  if (std::fread(&dos, sizeof dos, 1, f) == 1 && dos.e_magic == IMAGE_DOS_SIGNATURE &&
      std::fseek(f, dos.e_lfanew, SEEK_SET) == 0 && std::fread(&nt, sizeof nt, 1, f) == 1 &&
      nt.Signature == IMAGE_NT_SIGNATURE) {
    machine = nt.FileHeader.Machine;
  }
  std::fclose(f);
  return machine;
}

struct ModuleUnderTest {
  const char* name;
  std::wstring path;
  WORD machine;
};

// The architecture of this tree's builds (the modules beside this program).
struct TreeArchitecture {
  const char* name;
  WORD machine;
};
#ifdef _WIN64
constexpr TreeArchitecture kThisTree{"x86_64", IMAGE_FILE_MACHINE_AMD64};
#else
constexpr TreeArchitecture kThisTree{"i686", IMAGE_FILE_MACHINE_I386};
#endif

// The shipped modules: this tree's build and, in the 64-bit tree, the i686 one when built.
std::vector<ModuleUnderTest> ShippedModules() {
  std::vector<ModuleUnderTest> modules{{kThisTree.name, ModuleBesideTest(L"drvhelp.dll"), kThisTree.machine}};
  const std::wstring i686 = I686ModulePath();
  if (kThisTree.machine != IMAGE_FILE_MACHINE_I386 && !i686.empty()) {
    modules.push_back({"i686", i686, IMAGE_FILE_MACHINE_I386});
  }
  return modules;
}

TEST(DrvhelpResources, TheI686ModuleIsReadHere) {
  const std::wstring path = I686ModulePath();
  if (path.empty()) GTEST_SKIP() << "the i686 tree's drvhelp.dll is not built (TANZ_I686_DRVHELP)";
  EXPECT_EQ(MachineOf(path), IMAGE_FILE_MACHINE_I386);
  const DataFileModule module(path);
  EXPECT_NE(module.get(), nullptr) << GetLastError();
}

TEST(DrvhelpResources, StringsAndDialogsExistInExactlyTheTablesLanguages) {
  std::vector<ModuleUnderTest> modules = ShippedModules();
  modules.push_back({"test variant", ModuleBesideTest(L"testvariant\\drvhelp.dll"), kThisTree.machine});
  for (const auto& m : modules) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(MachineOf(m.path), m.machine);
    const DataFileModule module(m.path);
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    // String ids 1-10 lie in block 1 (ids 0-15).
    EXPECT_EQ(LanguagesOf(module.get(), kStringType, 1), kAllLanguages);
    for (const WORD dialog : {101, 102, 103}) {
      SCOPED_TRACE(dialog);
      EXPECT_EQ(LanguagesOf(module.get(), kDialogType, dialog), kAllLanguages);
    }
  }
}

TEST(DrvhelpResources, EveryLanguageHasEveryTextAndEnglishIsTheHelpersOwn) {
  const wchar_t* const english[kDialogTextCount] = {
      L"USB",
      L"TCP/IP",
      L"Please select the appropriate setting.",
      L"Select Port",
      L"Set as default printer?",
      L"Other",
      L"Create a new TCP/IP Port.",
      L"OK",
      L"Cancel",
      L"Please make sure the printer is connected to the USB port and powered on."};
  for (const ModuleUnderTest& m : ShippedModules()) {
    SCOPED_TRACE(m.name);
    const DataFileModule module(m.path);
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    for (const std::uint16_t language : kDialogLanguages) {
      SCOPED_TRACE(language);
      const ThreadLocaleScope locale(language);
      for (UINT id = 1; id <= kDialogTextCount; ++id) {
        SCOPED_TRACE(id);
        const std::wstring text = LoadText(module.get(), id);
        EXPECT_NE(text, L"");
        if (language == kEnglishLanguage) {
          EXPECT_EQ(text, english[id - 1]);
        }
      }
    }
  }
}

// The test variant tags each language's texts, so the pick of the thread locale shows.
TEST(DrvhelpResources, ThreadLocalePicksTheLanguage) {
  const DataFileModule module(ModuleBesideTest(L"testvariant\\drvhelp.dll"));
  ASSERT_NE(module.get(), nullptr) << GetLastError();
  const struct {
    LANGID language;
    UINT id;
    const wchar_t* expected;
  } cases[] = {
      {0x0807, 3, L"[2055] Please select the appropriate setting."},
      {0x0419, 1, L"[1049 \x041F\x0440\x043E\x0431\x0430] USB"},  // read back intact in UTF-16
      {0x0409, 9, L"Cancel"},
      {0x0C07, 8, L"[3079] OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const ThreadLocaleScope locale(c.language);
    EXPECT_EQ(LoadText(module.get(), c.id), c.expected);
  }
}

}  // namespace
}  // namespace faxinstall
