#pragma once
// What the Wine tests of the set-up utility's dialogs share: an application object as
// the program makes it (resource library and string table file from the system
// directory), the message boxes recorded instead of shown, a scripted network search,
// the records of model 2 (whose network set-up key no other test touches) and a
// dialog run modally while a driver thread works it.
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/framework/dialog.h"
#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"
#include "scanner/tanzzurovo/app/tanzzurovo_app_win.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace tanzzurovo_test {

struct RecordedBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;
};

// The boxes shown since the last Clear (answered OK), recorded on the dialog's thread.
class BoxRecorder {
 public:
  static BoxRecorder& Instance();
  void Install();
  void Clear();
  std::vector<RecordedBox> Boxes();
  void Add(RecordedBox box);

 private:
  std::mutex lock_;
  std::vector<RecordedBox> boxes_;
};

// The search's answers, pass by pass; a pass beyond the script finds nothing.
void ScriptSearch(std::vector<std::vector<tanzelot::SnmpDeviceRecord>> passes);
int SearchPassesRun();
tanzelot::SnmpDeviceRecord Device(const char* ip, const char* mac);

// The program's application object, started once per test program; model 2 (IPv4 and
// IPv6) unless a test chooses another.
tanzzurovo::CTanzZurOvoApp& TheTestApp();

// A registry value as stored.
struct RegValue {
  bool present = false;
  DWORD type = 0;
  std::string text;  // REG_SZ without its terminator
  DWORD number = 0;  // REG_DWORD
};
RegValue ReadValue(const std::string& subKey, const char* name);
void WriteDword(const std::string& subKey, const char* name, DWORD value);
void WriteText(const std::string& subKey, const char* name, const std::string& text);
std::string ReadFileBytes(const std::string& path);
std::string StringOfKey(const char* key);

// While it lives, the process's string table is the installed one with its lines
// edited: `edit` may change a line and returns false to leave it out. The installed
// table comes back afterwards.
class EditedStringTable {
 public:
  explicit EditedStringTable(const std::function<bool(std::string& line)>& edit);
  ~EditedStringTable();
  EditedStringTable(const EditedStringTable&) = delete;
  EditedStringTable& operator=(const EditedStringTable&) = delete;
  bool loaded() const { return loaded_; }

 private:
  std::string installed_;
  std::string edited_;
  bool loaded_ = false;
};

class UtilityDialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs dialog modally while user works it on a thread of its own; the result of
  // DoModal. A user that leaves the dialog open has it cancelled.
  INT_PTR RunModal(tanz::CDialog& dialog, const std::function<void(testbed::UiDriver&, testbed::UiThreadWatch&)>& user);

  std::string networkKey_;   // the model's network set-up key
  std::string addressFile_;  // the model's ZurOvo.dat
};

}  // namespace tanzzurovo_test
