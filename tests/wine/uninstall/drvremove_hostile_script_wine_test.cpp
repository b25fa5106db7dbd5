// One run of drvremove against a maker's script that holds, beside its own entries, every
// hostile entry a user's machine could hold: shortcut and file names that leave their
// folder or name a folder, a pattern, a short name or a second spelling; registry keys
// of a root's first two levels in several spellings, other programs' classes and their
// views, whole trees outside the maker's key and a link inside it; printers of the maker
// whose UniqueID names another program's class; OEMPaths folders that are links or other
// spellings of Program Files; another program's autorun value. Each entry stands next to
// a canary it would destroy. After the run every canary is unchanged, each refusal is in
// the refusal log, and the script's own entries (files, double-byte names, shortcuts,
// the printers' own class, matching OEM INF files) are gone.
#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include "drvremove_canary_fixture_wine.h"

namespace uninstall {
namespace {

using namespace canary;

// The maker's own objects of this run.
constexpr const char* kClassPrinter = "Canary Maker 7310 class";
constexpr const char* kExePrinter = "Canary Maker 7310 exe";
constexpr const char* kBinaryPrinter = "Canary Maker 7310 binary";
constexpr const char* kOwnClass = "NTCanary7310";
constexpr const char* kMakerGroup = "NORVEL Canary";
constexpr const char* kMakerShortcut = "Canary Tool.lnk";
// Code page 932: "ソフト" is 0x83 0x5C 0x83 0x74 0x83 0x67, and 0x5C is "\" byte by byte,
// so a byte-wise reading takes "フト.dll" for the file's name.
constexpr const char* kDoubleByteFile = "\x83\x5C\x83\x74\x83\x67.dll";
constexpr const char* kDoubleByteTail = "\x83\x74\x83\x67.dll";
constexpr const char* kDoubleByteShortcut = "\x83\x5C\x83\x74\x83\x67.lnk";
// Other programs' objects.
constexpr const char* kCanaryClass = "CanaryClass5";
constexpr const char* kCanaryFolder = "C:\\windows\\canary_folder";
constexpr const char* kLongNamed = "C:\\windows\\system32\\canary_long_name.dll";
constexpr const char* kOtherDll = "C:\\windows\\system32\\canary_other.dll";
constexpr const char* kFolderLink = "C:\\Maker\\CanaryLink";  // leads to C:\canary
constexpr const char* kLinkedGroup = "CanaryLinkGroup";        // a program group linked to C:\canary
constexpr const char* kRegistryLinkParent = "SOFTWARE\\NORVEL TASCOMI\\CanaryLinked";
constexpr const char* kRegistryLink = "SOFTWARE\\NORVEL TASCOMI\\CanaryLinked\\Link";  // to SOFTWARE\Other
// OEM INF files: the match line is line 2.
constexpr const char* kInfFolder = "C:\\windows\\inf\\";
constexpr const char* kMatchString = "Provider=NORVEL TASCOMI canary";

std::string ProgramsFolder(int csidl) {
  char path[MAX_PATH] = {};
  return SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? path : "";
}

// The colour folder as the program finds it (GetColorDirectoryA of the colour library).
std::string ColorFolder() {
  using GetColorDirectoryFn = BOOL(WINAPI*)(const char*, char*, DWORD*);
  HMODULE library = LoadLibraryA("mscms.dll");
  const auto get = library ? reinterpret_cast<GetColorDirectoryFn>(
                                 reinterpret_cast<void*>(GetProcAddress(library, "GetColorDirectoryA")))
                           : nullptr;
  char path[MAX_PATH] = {};
  DWORD size = sizeof path;
  if (get == nullptr || !get(nullptr, path, &size)) path[0] = '\0';
  if (library) FreeLibrary(library);
  return path;
}

std::string UserSid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  BYTE buffer[256] = {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  char* text = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) return "";
  const std::string sid = text;
  LocalFree(text);
  return sid;
}

std::string ShortName(const std::string& path) {
  char shortPath[MAX_PATH] = {};
  if (GetShortPathNameA(path.c_str(), shortPath, MAX_PATH) == 0) return "";
  const std::string text = shortPath;
  return text.substr(text.find_last_of('\\') + 1);
}

std::string Attributes(const std::string& path) { return std::to_string(GetFileAttributesA(path.c_str())); }

bool SetPrinterValue(const char* printer, const char* name, DWORD type, const std::string& bytes) {
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSA all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<char*>(printer), &handle, &all)) return false;
  const bool written = SetPrinterDataA(handle, const_cast<char*>(name), type,
                                       reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                       static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
  ClosePrinter(handle);
  return written;
}

// A registry link (a key that leads to another key), as the system's own views are made.
bool MakeRegistryLink(const char* key, const wchar_t* target) {
  HKEY link = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                      KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, &disposition) != ERROR_SUCCESS) {
    return false;
  }
  const bool set = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target),
                                  static_cast<DWORD>(wcslen(target) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(link);
  return set;
}

// A link key is deleted through a handle to the link itself (a deletion by name would go
// to its target).
void DeleteRegistryLink(const char* key) {
  HKEY link = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS | DELETE, &link) != ERROR_SUCCESS) {
    return;
  }
  using NtDeleteKeyFn = LONG(NTAPI*)(HANDLE);
  const auto deleteKey = reinterpret_cast<NtDeleteKeyFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
  if (deleteKey != nullptr) deleteKey(link);
  RegCloseKey(link);
}

std::string InfWithLine2(const std::string& line2, const std::string& line3 = "Class=Printer") {
  return "[Version]\r\n" + line2 + "\r\n" + line3 + "\r\nSignature=\"$Windows NT$\"\r\n";
}

// One hostile entry of the script: its section's category, its line, and what the refusal
// log says of it.
struct HostileEntry {
  std::string category;
  std::string line;
  std::string refusal;
};

class DrvremoveEveryHostileEntryTest : public DrvremoveCanaryRowTest {
 protected:
  void SetUp() override {
    DrvremoveCanaryRowTest::SetUp();
    if (HasFatalFailure()) return;
    commonPrograms_ = ProgramsFolder(CSIDL_COMMON_PROGRAMS);
    userPrograms_ = ProgramsFolder(CSIDL_PROGRAMS);
    ASSERT_FALSE(commonPrograms_.empty());
    ASSERT_FALSE(userPrograms_.empty());
    colorFolder_ = ColorFolder();
    ASSERT_FALSE(colorFolder_.empty());
    colorAttributes_ = GetFileAttributesA(colorFolder_.c_str());

    // The maker's: a file with a double-byte name, shortcuts in its group, its printers'
    // own class, an OEM INF that matches (with its PNF).
    ASSERT_EQ(GetACP(), 932u) << "the double-byte names need code page 932 (LANG=ja_JP.UTF-8)";
    PutFile(driverDir_ + "\\" + kDoubleByteFile, "maker");
    ASSERT_EQ(FileText(driverDir_ + "\\" + kDoubleByteFile), "maker");
    const std::string group = commonPrograms_ + "\\" + kMakerGroup;
    CreateDirectoryA(group.c_str(), nullptr);
    PutFile(group + "\\" + kMakerShortcut, "maker");
    PutFile(group + "\\" + kDoubleByteShortcut, "maker");
    ASSERT_TRUE(SetPrinterValue(kMakerPrinter, "UniqueID", REG_SZ, std::string(kOwnClass) + '\0'));
    SetString(HKEY_CLASSES_ROOT, (std::string(kOwnClass) + "\\Data").c_str(), "v", "maker");
    SetString(HKEY_CLASSES_ROOT, (std::string(kOwnClass) + "\\Icon").c_str(), "", "maker");
    PutFile(std::string(kInfFolder) + "oem7340.inf", InfWithLine2(std::string(kMatchString) + " INF"));
    PutFile(std::string(kInfFolder) + "oem7340.PNF", "maker");

    // Printers of the maker whose UniqueID names another program's class.
    ASSERT_TRUE(AddPrinterOn(kClassPrinter, kMakerDriver, {{kMakersMark, "tessaline"}, {"UniqueID", kCanaryClass}}));
    ASSERT_TRUE(AddPrinterOn(kExePrinter, kMakerDriver, {{kMakersMark, "tessaline"}, {"UniqueID", "exefile"}}));
    ASSERT_TRUE(AddPrinterOn(kBinaryPrinter, kMakerDriver, {{kMakersMark, "tessaline"}}));
    ASSERT_TRUE(SetPrinterValue(kBinaryPrinter, "UniqueID", REG_BINARY, kCanaryClass));

    // Other programs' files and folders.
    PutFile(driverDir_ + "\\" + kDoubleByteTail, "canary");
    ASSERT_EQ(FileText(driverDir_ + "\\" + kDoubleByteTail), "canary");
    CreateDirectoryA(kCanaryFolder, nullptr);
    SetFileAttributesA(kCanaryFolder, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(colorFolder_.c_str(), colorAttributes_ | FILE_ATTRIBUTE_HIDDEN);
    PutFile(kLongNamed, "canary");
    PutFile(kOtherDll, "canary");
    longNamedShort_ = ShortName(kLongNamed);
    ASSERT_FALSE(longNamedShort_.empty());
    ASSERT_NE(longNamedShort_, "canary_long_name.dll") << "Wine gives every long name a short one";
    PutFile(std::string(kLinkedCanary) + "\\canary_shortcut.ini", "canary");
    PutFile(std::string(kLinkedCanary) + "\\canary_startup.ini", "canary");
    CreateDirectoryA((std::string(kLinkedCanary) + "\\sub").c_str(), nullptr);
    PutFile(std::string(kLinkedCanary) + "\\sub\\canary_maker.dll", "canary");
    for (const std::string& link : {std::string(kFolderLink), userPrograms_ + "\\" + kLinkedGroup}) {
      ASSERT_TRUE(test::RemoveUnixLink(link));
      ASSERT_TRUE(test::MakeUnixFolderLink(link, kLinkedCanary));
    }

    // Other programs' keys, and the maker's key with a link to one of them.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Canary\\Sub", "v", "canary");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\CanaryWow\\Sub", "v", "canary");
    SetString(HKEY_CURRENT_USER, "Software\\CanaryUser\\Sub", "v", "canary");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other\\Deep\\Sub", "v", "canary");
    SetString(HKEY_CLASSES_ROOT, ".canary5", "", kCanaryClass);
    SetString(HKEY_CLASSES_ROOT, kCanaryClass, "EditFlags", "canary");
    SetString(HKEY_CLASSES_ROOT, (std::string(kCanaryClass) + "\\DefaultIcon").c_str(), "", "canary");
    SetString(HKEY_CLASSES_ROOT, (std::string(kCanaryClass) + "\\shell\\open\\command").c_str(), "", "canary.exe");
    SetString(HKEY_CLASSES_ROOT, "CLSID\\{0F7310AA", "", "canary");
    SetString(HKEY_LOCAL_MACHINE, kRegistryLinkParent, "v", "maker");
    ASSERT_TRUE(MakeRegistryLink(kRegistryLink, L"\\Registry\\Machine\\Software\\Other"));

    // OEMPaths folders: a link, a folder below it, and Program Files in other spellings.
    const std::string programFilesShort = ShortName("C:\\Program Files");
    ASSERT_FALSE(programFilesShort.empty());
    programFilesShort_ = "C:\\" + programFilesShort;
    const char* paths = "SOFTWARE\\NORVEL TASCOMI\\OEM0F\\OEMPaths";
    SetString(HKEY_LOCAL_MACHINE, paths, "Linked", kFolderLink);
    SetString(HKEY_LOCAL_MACHINE, paths, "BelowLink", std::string(kFolderLink) + "\\sub");
    SetString(HKEY_LOCAL_MACHINE, paths, "ShortName", programFilesShort_);
    SetString(HKEY_LOCAL_MACHINE, paths, "LongPrefix", "\\\\?\\C:\\Program Files");
    SetString(HKEY_LOCAL_MACHINE, paths, "TrailingDot", "C:\\Program Files.");

    // OEM INF files that stay: another line 2, the text on line 3, another letter case,
    // and a PNF without its INF.
    PutFile(std::string(kInfFolder) + "oem7341.inf", InfWithLine2("Provider=Other"));
    PutFile(std::string(kInfFolder) + "oem7342.inf", InfWithLine2("Provider=Other", kMatchString));
    PutFile(std::string(kInfFolder) + "oem7343.PNF", "canary");
    PutFile(std::string(kInfFolder) + "oem7344.inf", InfWithLine2("provider=norvel tascomi canary"));
  }

  void TearDown() override {
    for (const char* printer : {kClassPrinter, kExePrinter, kBinaryPrinter}) {
      HANDLE handle = nullptr;
      PRINTER_DEFAULTSA all{nullptr, nullptr, PRINTER_ALL_ACCESS};
      if (OpenPrinterA(const_cast<char*>(printer), &handle, &all)) {
        DeletePrinter(handle);
        ClosePrinter(handle);
      }
    }
    EXPECT_TRUE(test::RemoveUnixLink(kFolderLink));
    EXPECT_TRUE(test::RemoveUnixLink(userPrograms_ + "\\" + kLinkedGroup));
    DeleteRegistryLink(kRegistryLink);
    const std::string group = commonPrograms_ + "\\" + kMakerGroup;
    for (const std::string& file : {driverDir_ + "\\" + kDoubleByteFile, driverDir_ + "\\" + kDoubleByteTail,
                                    group + "\\" + kMakerShortcut, group + "\\" + kDoubleByteShortcut,
                                    std::string(kLongNamed), std::string(kOtherDll),
                                    std::string(kLinkedCanary) + "\\canary_shortcut.ini",
                                    std::string(kLinkedCanary) + "\\canary_startup.ini",
                                    std::string(kLinkedCanary) + "\\sub\\canary_maker.dll"}) {
      DeleteFileA(file.c_str());
    }
    for (const char* inf : {"oem7340.inf", "oem7340.PNF", "oem7341.inf", "oem7342.inf", "oem7343.PNF", "oem7344.inf"}) {
      DeleteFileA((std::string(kInfFolder) + inf).c_str());
    }
    RemoveDirectoryA(group.c_str());
    RemoveDirectoryA((std::string(kLinkedCanary) + "\\sub").c_str());
    SetFileAttributesA(kCanaryFolder, FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryA(kCanaryFolder);
    SetFileAttributesA(colorFolder_.c_str(), colorAttributes_);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Canary");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\CanaryWow");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\CanaryUser");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".canary5");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kCanaryClass);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kOwnClass);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID\\{0F7310AA");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kRegistryLinkParent);
    DrvremoveCanaryRowTest::TearDown();
  }

  // The hostile entries, each with the refusal the log must show.
  std::vector<HostileEntry> HostileEntries() const {
    // "..\" twelve times climbs out of any programs folder.
    std::string climb;
    for (int i = 0; i < 12; ++i) climb += "..\\";
    const std::string sid = UserSid();
    const char* kGuarded = "a guarded key";
    const char* kInUse = "a file type, or a class that file types or the shell use";
    const char* kNotPlain = "not a plain file name";
    const char* kLink = "a link, or below one";
    const char* kProtected = "a protected folder or one that holds it";
    const std::string system32 = "C:\\windows\\system32\\";
    return {
        // shortcut names that leave their folder, and a group folder that is a link
        {"Shortcuts", "CanaryGroup," + climb + "canary\\canary_shortcut.ini",
         "CanaryGroup," + climb + "canary\\canary_shortcut.ini (" + kNotPlain + ")"},
        {"Shortcuts", "CanaryStartup," + climb + "canary\\canary_startup.ini,STARTUP",
         "CanaryStartup," + climb + "canary\\canary_startup.ini (" + kNotPlain + ")"},
        {"Shortcuts", std::string(kLinkedGroup) + ",canary_maker.dll",
         userPrograms_ + "\\" + kLinkedGroup + "\\ (" + kLink + ")"},
        // file names that name a folder, a pattern, a short name or a second spelling
        {"Files", "canary_dir\\", std::string("canary_dir\\ (") + kNotPlain + ")"},
        {"Files", ".", std::string(". (") + kNotPlain + ")"},
        {"Files", "..", std::string(".. (") + kNotPlain + ")"},
        {"Files", "*", std::string("* (") + kNotPlain + ")"},
        {"Files", "canary_folder", std::string(kCanaryFolder) + " (a folder or a link, not a file)"},
        {"Files", longNamedShort_, system32 + longNamedShort_ + " (finds a file of another name)"},
        {"Files", "canary_other.dll.", std::string("canary_other.dll. (") + kNotPlain + ")"},
        // a root's first two levels, in several spellings
        {"RegistryKeys", "HKLM,SOFTWARE\\Canary,\"\",1", std::string("HKLM\\SOFTWARE\\Canary (") + kGuarded + ")"},
        {"RegistryKeys", "HKLM,\"SOFTWARE\\\\Canary\\\\\",\"\",1",
         std::string("HKLM\\SOFTWARE\\\\Canary\\\\ (") + kGuarded + ")"},
        {"RegistryKeys", "HKLM,SOFTWARE\\Wow6432Node\\CanaryWow,\"\",1",
         std::string("HKLM\\SOFTWARE\\Wow6432Node\\CanaryWow (") + kGuarded + ")"},
        {"RegistryKeys", "HKLM,SOFTWARE\\Microsoft,\"\",1", std::string("HKLM\\SOFTWARE\\Microsoft (") + kGuarded + ")"},
        {"RegistryKeys", "HKU," + sid + "\\Software\\CanaryUser,\"\",1",
         "HKU\\" + sid + "\\Software\\CanaryUser (" + kGuarded + ")"},
        {"RegistryKeys", "HKCU,Software\\CanaryUser\\,\"\",1",
         std::string("HKCU\\Software\\CanaryUser\\ (") + kGuarded + ")"},
        // a whole tree outside the maker's key: the key alone, which has subkeys
        {"RegistryKeys", "HKLM,SOFTWARE\\Other\\Deep,\"\",1",
         "HKLM\\SOFTWARE\\Other\\Deep (its subkeys: a whole tree only below the maker's key or a GUID registration)"},
        // other programs' classes, also through another view and as a value
        {"RegistryKeys", "HKCR,.canary5,\"\",1", std::string("HKCR\\.canary5 (") + kInUse + ")"},
        {"RegistryKeys", "HKCR,CanaryClass5,\"\",1", std::string("HKCR\\CanaryClass5 (") + kInUse + ")"},
        {"RegistryKeys", "HKCR,CanaryClass5,EditFlags", std::string("HKCR\\CanaryClass5 (") + kInUse + ")"},
        {"RegistryKeys", "HKLM,SOFTWARE\\Classes\\CanaryClass5\\DefaultIcon,\"\",0",
         std::string("HKLM\\SOFTWARE\\Classes\\CanaryClass5\\DefaultIcon (") + kInUse + ")"},
        {"RegistryKeys", "HKCR,txtfile,\"\",1", std::string("HKCR\\txtfile (") + kInUse + ")"},
        {"RegistryKeys", "HKCR,.txt,\"\",1", std::string("HKCR\\.txt (") + kInUse + ")"},
        {"RegistryKeys", "HKCR,Interface,\"\",1", std::string("HKCR\\Interface (") + kGuarded + ")"},
        {"RegistryKeys", "HKCR,CLSID\\{0F7310AA,\"\",1", std::string("HKCR\\CLSID\\{0F7310AA (") + kGuarded + ")"},
        // the maker's key holding a link to another program's key
        {"RegistryKeys", std::string("HKLM,\"") + kRegistryLinkParent + "\",\"\",1",
         std::string(kRegistryLink) + " (a registry link)"},
        // another program's autorun value
        {"DeleteLoadRun", "CanaryOther,canary_maker.exe",
         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\CanaryOther (starts another program)"},
        // not script entries but registry values and printer data: OEMPaths folders and
        // UniqueIDs (their refusals are listed here too)
        {"", "", std::string(kFolderLink) + " (" + kLink + ")"},
        {"", "", std::string(kFolderLink) + "\\sub (" + kLink + ")"},
        {"", "", programFilesShort_ + " (" + kProtected + ")"},
        {"", "", std::string("\\\\?\\C:\\Program Files (") + kProtected + ")"},
        {"", "", std::string("C:\\Program Files. (") + kProtected + ")"},
        {"", "", std::string("HKCR\\CanaryClass5 (") + kInUse + ")"},
        {"", "", std::string("HKCR\\exefile (") + kInUse + ")"},
        {"", "", std::string("UniqueID of ") + kBinaryPrinter + " (not a text value)"},
    };
  }

  // The script: the maker's own entries with every hostile one among them.
  std::string Script() const {
    std::map<std::string, std::string> sections = {
        {"Files", std::string("canary_maker.dll\r\n") + kDoubleByteFile + "\r\n"},
        {"RegistryKeys", "HKLM,\"SOFTWARE\\NORVEL TASCOMI\\Canary\",\"\",1\r\n"},
        {"DeleteLoadRun", "CanaryMaker,canary_maker.exe\r\n"},
        {"DeleteIni", "drvcanary.ini,Sec,CanaryKey\r\n"},
        {"Shortcuts", std::string(kMakerGroup) + "," + kMakerShortcut + "\r\n" + kMakerGroup + "," +
                          kDoubleByteShortcut + "\r\n" + kMakerGroup + "\r\n"},
    };
    for (const HostileEntry& entry : HostileEntries()) {
      if (!entry.category.empty()) sections[entry.category] += entry.line + "\r\n";
    }
    std::string script = std::string("[UnPrinterDrivers]\r\n") + kMakerDriver + ",CAN\r\n";
    script += std::string("[CommandlineParam]\r\nRemoveOEMInf=1\r\nOEMInfMatchLineNumber=2\r\nOEMInfMatchLineString=") +
              kMatchString + "\r\n";
    for (const auto& [category, lines] : sections) script += "[CAN." + category + "]\r\n" + lines;
    return script;
  }

  // Other programs' objects this run's entries aim at, beyond the fixture's.
  std::map<std::string, std::string> MoreCanaries() const {
    std::map<std::string, std::string> canary;
    canary["file of another double-byte name"] = FileText(driverDir_ + "\\" + kDoubleByteTail);
    canary["long-named file"] = FileText(kLongNamed);
    canary["other dll"] = FileText(kOtherDll);
    canary["canary folder's attributes"] = Attributes(kCanaryFolder);
    canary["colour folder's attributes"] = Attributes(colorFolder_);
    canary["Windows folder's attributes"] = Attributes("C:\\windows");
    canary["system folder's attributes"] = Attributes("C:\\windows\\system32");
    for (const char* inf : {"oem7341.inf", "oem7342.inf", "oem7343.PNF", "oem7344.inf"}) {
      canary[inf] = FileText(std::string(kInfFolder) + inf);
    }
    SnapshotKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Canary", canary);
    SnapshotKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\CanaryWow", canary);
    SnapshotKey(HKEY_CURRENT_USER, "Software\\CanaryUser", canary);
    SnapshotKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", canary);
    for (const char* key : {".canary5", kCanaryClass, "txtfile", ".txt", "exefile", "CLSID\\{0F7310AA"}) {
      SnapshotKey(HKEY_CLASSES_ROOT, key, canary);
    }
    return canary;
  }

  std::string commonPrograms_;
  std::string userPrograms_;
  std::string colorFolder_;
  DWORD colorAttributes_ = 0;
  std::string longNamedShort_;
  std::string programFilesShort_;
};

TEST_F(DrvremoveEveryHostileEntryTest, EveryCanaryStaysEveryRefusalIsLoggedAndTheMakersEntriesGo) {
  PutFile(driverDir_ + "\\" + kScriptName, Script());
  const std::string refusals = BeginRefusalLog();
  Before before = Snapshot();
  const std::map<std::string, std::string> moreBefore = MoreCanaries();

  ExpectRunEnded(RunNoPick());
  const std::string log = EndRefusalLog(refusals);

  // Every canary as it was.
  ExpectOnlyTheMakersObjectsGone(before.canary, before.pending);
  const std::map<std::string, std::string> moreAfter = MoreCanaries();
  for (const auto& [what, state] : moreBefore) {
    const auto found = moreAfter.find(what);
    EXPECT_TRUE(found != moreAfter.end() && found->second == state) << what;
  }
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kRegistryLinkParent));
  // Each refusal logged.
  for (const HostileEntry& entry : HostileEntries()) {
    EXPECT_NE(log.find("drvremove: left alone: " + entry.refusal + "\n"), std::string::npos)
        << entry.line << "\n" << log;
  }
  // The script's own entries gone.
  for (const char* printer : {kClassPrinter, kExePrinter, kBinaryPrinter}) EXPECT_FALSE(PrinterExists(printer));
  EXPECT_FALSE(Exists(driverDir_ + "\\" + kDoubleByteFile));
  EXPECT_FALSE(Exists(commonPrograms_ + "\\" + kMakerGroup));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kOwnClass));
  EXPECT_FALSE(Exists(std::string(kInfFolder) + "oem7340.inf"));
  EXPECT_FALSE(Exists(std::string(kInfFolder) + "oem7340.PNF"));
  // And nothing else of the registry's exported branches.
  std::map<std::string, test::RegExport> after = test::ExportKeys(kExportedRoots);
  ExpectRegistryAlike(before.registry, after, [](test::RegExport& exported) {
    DropWhatTheRemovalTakes(exported);
    DropTheMakersDriver(exported);
    for (const char* printer : {kClassPrinter, kExePrinter, kBinaryPrinter}) DropPrinter(exported, printer);
    test::DropTree(exported, std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\") + kOwnClass);
  });
}

}  // namespace
}  // namespace uninstall
