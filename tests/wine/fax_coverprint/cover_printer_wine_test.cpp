// The shipped program, installed as ABCCP.EXE beside the recipient library, printing on
// real Wine printers made with the PostScript driver and a 392-dpi description: one job
// "MAKE COVER PAGE" with one page on an LPT port, and on a "FILE:" port a job written
// into a temporary "MWM" file of the data folder that is gone afterwards.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cover_print_fixture.h"

namespace fax {
namespace {

const std::wstring kDriver = L"Cover Test PS";
const std::wstring kLptPrinter = L"Cover Test LPT";
const std::wstring kFilePrinter = L"Cover Test FILE";
constexpr wchar_t kSpoolerKey[] = L"Software\\Wine\\Printing\\Spooler";

std::wstring EnvWide(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD n = GetEnvironmentVariableW(name, value, 1024);
  return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

// The Windows name of a Unix path (drive Z: is the root).
std::wstring FromUnix(const std::wstring& unix) {
  std::wstring path = L"Z:" + unix;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// The file's bytes; empty when it cannot be opened (also while another process writes it).
std::string ReadText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The spooler hands the job to the port after the program has ended: the file's text
// once it holds a whole job (or what it holds after half a minute).
std::string WaitForJob(const std::wstring& path) {
  std::string text = ReadText(path);
  for (int wait = 0; wait < 300 && text.find("%%EOF") == std::string::npos; ++wait) {
    Sleep(100);
    text = ReadText(path);
  }
  return text;
}

bool AddTestPrinter(const std::wstring& name, const wchar_t* port) {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<wchar_t*>(name.c_str());
  info.pPortName = const_cast<wchar_t*>(port);
  info.pDriverName = const_cast<wchar_t*>(kDriver.c_str());
  info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  info.pDatatype = const_cast<wchar_t*>(L"RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (printer == nullptr) return GetLastError() == ERROR_PRINTER_ALREADY_EXISTS;
  ClosePrinter(printer);
  return true;
}

void DeleteTestPrinter(const std::wstring& name) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, &defaults)) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
}

// Runs the program and waits for it; its exit code, or -1.
DWORD RunProgram(const std::wstring& path) {
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return static_cast<DWORD>(-1);
  }
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  else TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// Files added to and written in a folder while it is watched.
class FolderWatch {
 public:
  explicit FolderWatch(const std::wstring& folder)
      : folder_(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
        event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~FolderWatch() { Stop(); }

  // Gives the notifications time to arrive, then ends the watch.
  void Stop() {
    if (!thread_.joinable()) return;
    Sleep(500);
    stop_ = true;
    thread_.join();
    CloseHandle(event_);
    if (folder_ != INVALID_HANDLE_VALUE) CloseHandle(folder_);
  }
  bool Valid() const { return folder_ != INVALID_HANDLE_VALUE; }

  std::vector<std::wstring> added;
  std::vector<std::wstring> written;

 private:
  void Watch() {
    while (!stop_) {
      overlapped_ = OVERLAPPED{};
      overlapped_.hEvent = event_;
      ResetEvent(event_);
      if (!ReadDirectoryChangesW(folder_, buffer_, sizeof buffer_, FALSE,
                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE,
                                 nullptr, &overlapped_, nullptr)) {
        return;
      }
      while (!stop_ && WaitForSingleObject(event_, 100) == WAIT_TIMEOUT) {
      }
      if (stop_) {
        // The read is cancelled; its buffer lives as long as this object, so a late
        // completion writes nowhere it should not. Never wait without a limit.
        CancelIo(folder_);
        WaitForSingleObject(event_, 2000);
        return;
      }
      DWORD got = 0;
      if (!GetOverlappedResult(folder_, &overlapped_, &got, FALSE) || got == 0) continue;
      for (auto* info = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer_);;
           info = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(reinterpret_cast<BYTE*>(info) + info->NextEntryOffset)) {
        const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
        if (info->Action == FILE_ACTION_ADDED) added.push_back(name);
        if (info->Action == FILE_ACTION_MODIFIED) written.push_back(name);
        if (info->NextEntryOffset == 0) break;
      }
    }
  }

  OVERLAPPED overlapped_{};
  alignas(DWORD) BYTE buffer_[16384];
  HANDLE folder_;
  HANDLE event_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class CoverPrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setup_ = new test::CoverProgramSetup(L"ABC", L"coverprint-printer");
    wchar_t driverFolder[MAX_PATH];
    DWORD needed = 0;
    ready_ = GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(driverFolder), sizeof driverFolder,
                                        &needed) &&
             CopyFileW((test::BinFolder() + L"cover392.ppd").c_str(),
                       (std::wstring(driverFolder) + L"\\cover392.ppd").c_str(), FALSE);
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(kDriver.c_str());
    driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
    driver.pDataFile = const_cast<wchar_t*>(L"cover392.ppd");
    driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
    ready_ = ready_ && AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES) &&
             AddTestPrinter(kLptPrinter, L"LPT1:") && AddTestPrinter(kFilePrinter, L"FILE:");
    // The program as installed, with its template and the library whose labels it prints.
    ready_ = ready_ && CopyFileW((test::BinFolder() + L"coverprn.exe").c_str(), setup_->ProgramPath().c_str(), FALSE) &&
             setup_->WriteTemplate() && setup_->InstallLabels();
    CoverPageSettings settings = test::StoredSettings();
    settings.orientation = 1;
    ready_ = ready_ && setup_->WriteSettings(settings) && setup_->WriteCount(2) &&
             setup_->WriteRecipients({test::Person(u"1", u"Aiko", u"Kita", u"03-1111"),
                                      test::Person(u"2", u"Ken", u"Minami", u"03-2222")});
  }
  static void TearDownTestSuite() {
    DeleteTestPrinter(kLptPrinter);
    DeleteTestPrinter(kFilePrinter);
    for (const wchar_t* name : {L"CoverPagePout", L"CountPout", L"DriverPath"}) {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, setup_->key.c_str(), name);
    }
    delete setup_;
  }

  static test::CoverProgramSetup* setup_;
  static bool ready_;
};

test::CoverProgramSetup* CoverPrinterTest::setup_ = nullptr;
bool CoverPrinterTest::ready_ = false;

TEST_F(CoverPrinterTest, LptPortGetsOneCoverPageJob) {
  ASSERT_TRUE(ready_);
  const std::wstring unixOutput = EnvWide(L"TANZ_COVER_POSTSCRIPT");
  ASSERT_FALSE(unixOutput.empty());
  const std::wstring output = FromUnix(unixOutput);
  DeleteFileW(output.c_str());

  // LPT1: prints to the Unix file named under the spooler key; the earlier value returns.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSpoolerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  wchar_t before[1024] = L"";
  DWORD beforeSize = sizeof before;
  const bool hadValue = RegQueryValueExW(key, L"LPT1:", nullptr, nullptr, reinterpret_cast<BYTE*>(before), &beforeSize) ==
                        ERROR_SUCCESS;
  RegSetValueExW(key, L"LPT1:", 0, REG_SZ, reinterpret_cast<const BYTE*>(unixOutput.c_str()),
                 static_cast<DWORD>((unixOutput.size() + 1) * sizeof(wchar_t)));

  ASSERT_TRUE(setup_->WritePrinter("Cover Test LPT"));
  EXPECT_EQ(RunProgram(setup_->ProgramPath()), 0u);
  const std::string postscript = WaitForJob(output);

  if (hadValue) {
    RegSetValueExW(key, L"LPT1:", 0, REG_SZ, reinterpret_cast<const BYTE*>(before), beforeSize);
  } else {
    RegDeleteValueW(key, L"LPT1:");
  }
  RegCloseKey(key);

  ASSERT_NE(postscript.find("%%EOF"), std::string::npos)
      << "no whole job on the port: " << postscript.size() << " bytes in " << std::string(output.begin(), output.end());
  EXPECT_NE(postscript.find("%%Title: MAKE COVER PAGE"), std::string::npos);
  EXPECT_EQ(Count(postscript, "%%Page:"), 1u);
}

TEST_F(CoverPrinterTest, FilePortPrintsIntoATemporaryFileThatIsGoneAfterwards) {
  ASSERT_TRUE(ready_);
  ASSERT_TRUE(setup_->WritePrinter("Cover Test FILE"));
  const std::wstring dataFolder = setup_->DataFolder();
  ASSERT_FALSE(dataFolder.empty());
  FolderWatch watch(dataFolder);
  ASSERT_TRUE(watch.Valid());
  EXPECT_EQ(RunProgram(setup_->ProgramPath()), 0u);
  watch.Stop();

  std::vector<std::wstring> jobs;
  for (const std::wstring& name : watch.added) {
    if (name.compare(0, 3, L"MWM") == 0) jobs.push_back(name);
  }
  ASSERT_EQ(jobs.size(), 1u);
  bool written = false;
  for (const std::wstring& name : watch.written) written = written || name == jobs[0];
  EXPECT_TRUE(written) << "the job was not written into its file";

  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((dataFolder + L"MWM*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

}  // namespace
}  // namespace fax
