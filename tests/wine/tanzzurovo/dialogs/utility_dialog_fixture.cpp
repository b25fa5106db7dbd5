/*
 * Gives the dialog tests a controlled surrounding: message boxes are recorded and not shown,
 * device searches follow a script, and registry values, the address file and the string table can
 * be prepared and read back. One app object serves the whole process, and SetUp and TearDown clear
 * the registry key and the file around each test. Handlers are plain functions, so the script and
 * the recorder are process-wide and guarded by locks. A test calls ScriptSearch before it opens a
 * dialog, since SetUp leaves an empty script.
 */
#include "tests/wine/tanzzurovo/dialogs/utility_dialog_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "common/win/message_box.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzzurovo/app/model_info.h"
#include "scanner/tanzzurovo/setip/discovery_pass_win.h"
#include "testbed/uidriver/modal_run_win.h"

namespace tanzzurovo_test {
namespace {

// Not the model whose files are loaded: TheTestApp loads those of model 0 and then switches to
// this one.
constexpr int kTestModel = 2;

// Guards both the script and its counter, which the search and the test's own code may use from
// different threads.
std::mutex g_searchLock;
std::vector<std::vector<tanzelot::SnmpDeviceRecord>> g_passes;
int g_passesRun = 0;

// Each pass takes the next entry of the script. Beyond its end a pass finds nothing but still
// succeeds and is counted: with one scripted entry, the second pass returns an empty list and the
// counter reaches 2.
int ScriptedPass(std::vector<tanzelot::SnmpDeviceRecord>* result, const char*) {
  std::lock_guard<std::mutex> hold(g_searchLock);
  result->clear();
  if (g_passesRun < static_cast<int>(g_passes.size())) *result = g_passes[g_passesRun];
  ++g_passesRun;
  return 0;
}

// Answers at once, so no box waits for a user. Null texts become empty ones because a std::string
// must not be built from a null pointer.
int RecordBox(HWND owner, const char* text, const char* caption, UINT style) {
  BoxRecorder::Instance().Add({owner, text ? text : "", caption ? caption : "", style});
  return IDOK;
}

std::string SystemDirectory() {
  char folder[MAX_PATH] = "";
  GetSystemDirectoryA(folder, sizeof(folder));
  return folder;
}

// The search starts at index 3, behind a drive prefix such as "C:\", and creates the part before
// each further backslash. "C:\a\b\f.txt" yields "C:\a" and then "C:\a\b"; the last part is taken
// as the file name. Folders that already exist make the call fail, which is ignored.
void MakeFolders(const std::string& path) {
  for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1)) {
    CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

void AllowAll(const std::string& subKey) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) return;
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  // A null DACL grants everyone full access, whereas an empty one would deny everyone.
  SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
  RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
  RegCloseKey(key);
}

}  // namespace

BoxRecorder& BoxRecorder::Instance() {
  static BoxRecorder recorder;
  return recorder;
}
void BoxRecorder::Install() { tanz::SetMessageBoxHandler(RecordBox); }
void BoxRecorder::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  boxes_.clear();
}
// Hands out a copy, so the caller can go through it while further boxes are added.
std::vector<RecordedBox> BoxRecorder::Boxes() {
  std::lock_guard<std::mutex> hold(lock_);
  return boxes_;
}
void BoxRecorder::Add(RecordedBox box) {
  std::lock_guard<std::mutex> hold(lock_);
  boxes_.push_back(std::move(box));
}

// Starts the count again at 0, so SearchPassesRun counts from the latest script.
void ScriptSearch(std::vector<std::vector<tanzelot::SnmpDeviceRecord>> passes) {
  std::lock_guard<std::mutex> hold(g_searchLock);
  g_passes = std::move(passes);
  g_passesRun = 0;
  tanzzurovo::SetDiscoveryPassForTests(ScriptedPass);
}

int SearchPassesRun() {
  std::lock_guard<std::mutex> hold(g_searchLock);
  return g_passesRun;
}

tanzelot::SnmpDeviceRecord Device(const char* ip, const char* mac) {
  tanzelot::SnmpDeviceRecord record = tanzelot::EmptySnmpDeviceRecord();
  std::strncpy(record.ip, ip, sizeof(record.ip) - 1);
  std::strncpy(record.mac, mac, sizeof(record.mac) - 1);
  return record;
}

// Built on first use and never deleted. The order matters: the resource library and string table
// are loaded while model 0 is selected, and the titles are made after the switch to the test
// model.
tanzzurovo::CTanzZurOvoApp& TheTestApp() {
  static tanzzurovo::CTanzZurOvoApp* app = [] {
    auto* made = new tanzzurovo::CTanzZurOvoApp();
    made->setInstanceHandle(GetModuleHandleA(nullptr));
    // The first model's files, as the data source's start of the program finds them.
    made->SetModel(0);
    const std::string system = SystemDirectory();
    EXPECT_TRUE(made->LoadResourceLibrary(system));
    EXPECT_TRUE(made->LoadStringTableFile(system));
    made->SetModel(kTestModel);
    made->MakeTitles();
    return made;
  }();
  return *app;
}

RegValue ReadValue(const std::string& subKey, const char* name) {
  RegValue value;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  BYTE data[512] = {};
  DWORD size = sizeof(data);
  if (RegQueryValueExA(key, name, nullptr, &value.type, data, &size) == ERROR_SUCCESS) {
    value.present = true;
    if (value.type == REG_DWORD && size == sizeof(DWORD)) std::memcpy(&value.number, data, sizeof(DWORD));
    if (value.type == REG_SZ) value.text = std::string(reinterpret_cast<char*>(data), size > 0 ? size - 1 : 0);
  }
  RegCloseKey(key);
  return value;
}

void WriteDword(const std::string& subKey, const char* name, DWORD value) {
  // RegSetKeyValueA creates the key if it is missing, as it is after SetUp.
  ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, subKey.c_str(), name, REG_DWORD, &value, sizeof(value)), ERROR_SUCCESS);
}

void WriteText(const std::string& subKey, const char* name, const std::string& text) {
  ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, subKey.c_str(), name, REG_SZ, text.c_str(),
                            static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string StringOfKey(const char* key) {
  std::string text;
  tanz::TheStringTable().FindString(key, &text);
  return text;
}

// The callback may change a line or return false to drop it. The edited copy replaces the loaded
// table until the destructor loads the installed file again.
EditedStringTable::EditedStringTable(const std::function<bool(std::string& line)>& edit) {
  // The table the program loaded: the first model's file (see TheTestApp).
  tanzzurovo::CTanzZurOvoApp& app = TheTestApp();
  // The file name depends on the selected model, so model 0 is selected just for the lookup.
  const int model = app.modelIndex();
  app.SetModel(0);
  installed_ = SystemDirectory() + "\\" + app.ModelText(tanzzurovo::modelitem::kStringTableFile);
  app.SetModel(model);
  std::ifstream in(installed_, std::ios::binary);
  // With edited_ still empty, the destructor has nothing to undo.
  if (!in.good()) return;
  std::ostringstream edited;
  std::string line;
  while (std::getline(in, line)) {
    if (edit(line)) edited << line << "\n";
  }
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof(folder), folder);
  edited_ = std::string(folder) + "edited_" + std::to_string(GetCurrentProcessId()) + ".tbl";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(edited_, std::ios::binary) << edited.str();
  loaded_ = tanz::TheStringTable().LoadStringTable(edited_.c_str()) == 0;
}

EditedStringTable::~EditedStringTable() {
  if (edited_.empty()) return;
  EXPECT_EQ(tanz::TheStringTable().LoadStringTable(installed_.c_str()), 0);
  DeleteFileA(edited_.c_str());
}

void UtilityDialogTest::SetUp() {
  tanzzurovo::CTanzZurOvoApp& app = TheTestApp();
  ASSERT_EQ(app.modelIndex(), kTestModel);
  BoxRecorder::Instance().Install();
  BoxRecorder::Instance().Clear();
  ScriptSearch({});
  networkKey_ = app.ModelText(tanzzurovo::modelitem::kNetworkSetupKey);
  addressFile_ = app.ModelText(tanzzurovo::modelitem::kAddressFile);
  ASSERT_FALSE(networkKey_.empty());
  ASSERT_FALSE(addressFile_.empty());
  // Access comes first: a run that broke off while the key refused writes would otherwise block
  // the deletion.
  AllowAll(networkKey_);
  // Emptied before it is deleted, as RegDeleteKeyA does not remove a key that has subkeys.
  RegDeleteTreeA(HKEY_CURRENT_USER, networkKey_.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, networkKey_.c_str());
  MakeFolders(addressFile_);
  DeleteFileA(addressFile_.c_str());
}

void UtilityDialogTest::TearDown() {
  // A test may have left the key refusing writes.
  AllowAll(networkKey_);
  RegDeleteTreeA(HKEY_CURRENT_USER, networkKey_.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, networkKey_.c_str());
  DeleteFileA(addressFile_.c_str());
  tanzzurovo::SetDiscoveryPassForTests(nullptr);
}

INT_PTR UtilityDialogTest::RunModal(tanz::CDialog& dialog,
                                    const std::function<void(testbed::UiDriver&, testbed::UiThreadWatch&)>& user) {
  const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, user);
  EXPECT_TRUE(run.opened) << "the dialog did not open";
  return run.result;
}

}  // namespace tanzzurovo_test
