// The data source loaded by a host: identity per model folder, routing of every
// triplet, start-up failures, and the entry point without an engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/engine/twain/triplet_table.h"
#include "testbed/seams/test_seams.h"
#include "tests/wine/engine/loaded_source.h"
#include "tests/wine/engine/message_log.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace {

using namespace twain;

std::string InstalledText(const char* key) {
  static tanz::StringTable table;
  if (table.empty()) {
    char dir[MAX_PATH];
    GetSystemDirectoryA(dir, MAX_PATH);
    table.LoadStringTable((std::string(dir) + "\\T7310STR.tbl").c_str());
  }
  std::string text;
  table.FindString(key, &text);
  return text;
}

struct ModelCase {
  const char* folder;
  const char* family;
  const char* product;
};

class IdentityPerModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(IdentityPerModel, MatchesTheModelTable) {
  LoadedSource ds(InstalledSource(GetParam().folder));
  ASSERT_TRUE(ds.loaded()) << "load error " << ds.loadError();
  TW_IDENTITY id;
  std::memset(&id, 0x5A, sizeof(id));
  ASSERT_EQ(ds.Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_SUCCESS);
  EXPECT_EQ(id.Id, 0u);
  EXPECT_STREQ(id.Manufacturer, "NORVEL TASCOMI");
  EXPECT_STREQ(id.ProductFamily, GetParam().family);
  EXPECT_STREQ(id.ProductName, GetParam().product);
  EXPECT_EQ(id.ProtocolMajor, 1);
  EXPECT_EQ(id.ProtocolMinor, 9);
  const uint32_t groups = id.SupportedGroups;
  EXPECT_EQ(groups, 3u);
  EXPECT_EQ(id.Version.MajorNum, 1);
  EXPECT_EQ(id.Version.MinorNum, 0);
  EXPECT_EQ(id.Version.Language, TWLG_USA);
  EXPECT_EQ(id.Version.Country, TWCY_USA);
  EXPECT_STREQ(id.Version.Info, "1.00");

  // A source manager asks again and again before any open, with whatever origin.
  for (int i = 0; i < 5; ++i) {
    TW_IDENTITY again{};
    ASSERT_EQ(ds.Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &again), TWRC_SUCCESS);
    EXPECT_EQ(std::memcmp(&again, &id, sizeof(id)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, IdentityPerModel,
    ::testing::Values(ModelCase{"ts7310mf", "tessaline", "NORVEL TASCOMI ts7310MF TWAIN"},
                      ModelCase{"ts7315mf", "tessaline", "NORVEL TASCOMI ts7315MF TWAIN"},
                      ModelCase{"cv_x30", "corvan", "NORVEL TASCOMI corvan X30 TWAIN"}));

// A user who cancels every dialog this thread shows (the connection dialog of an open)
// until the object goes; counts them.
class DialogCanceller {
 public:
  DialogCanceller() : user_([this] {
    while (!stop_.load()) {
      HWND dialog = watch_.WaitForDialog(50);
      if (dialog == nullptr) continue;
      ++cancelled_;
      testbed::UiDriver(dialog, &watch_).Click(IDCANCEL);
    }
  }) {}
  ~DialogCanceller() {
    stop_.store(true);
    user_.join();
  }
  int cancelled() const { return cancelled_.load(); }

 private:
  testbed::UiThreadWatch watch_;
  std::atomic<bool> stop_{false};
  std::atomic<int> cancelled_{0};
  std::thread user_;
};

class Routing : public ::testing::Test {
 protected:
  LoadedSource ds{InstalledSource("ts7310mf")};
};

struct RoutingCase {
  uint32_t dg;
  uint16_t dat, msg;
  uint16_t rc, cc;
};

// Sent through the installed source's DS_Entry, before any open.
void ExpectAnswers(LoadedSource& ds, const RoutingCase* begin, const RoutingCase* end) {
  for (const RoutingCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(testing::Message() << c->dg << "/" << c->dat << "/" << c->msg);
    alignas(8) unsigned char data[512] = {};
    if (c->dat == DAT_EVENT) {
      static MSG windowMessage{};
      reinterpret_cast<TW_EVENT*>(data)->pEvent = &windowMessage;
    }
    EXPECT_EQ(ds.Call(c->dg, c->dat, c->msg, data), c->rc);
    EXPECT_EQ(ds.LastCondition(), c->cc);
  }
}

// Every row of the triplet table (the same table the source is built from) has its
// answer here, and every triplet here is a row.
TEST_F(Routing, EveryTripletOfTheTableIsAnswered) {
  const RoutingCase kRows[] = {
      // answered now
      {DG_CONTROL, DAT_IDENTITY, MSG_GET, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_CONTROL, DAT_STATUS, MSG_GET, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, TWRC_NOTDSEVENT, TWCC_SUCCESS},
      {DG_CONTROL, DAT_XFERGROUP, MSG_GET, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, TWRC_SUCCESS, TWCC_SUCCESS},
      // an empty frame and a file format of 0 are refused
      {DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, TWRC_FAILURE, TWCC_BADVALUE},
      {DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, TWRC_FAILURE, TWCC_BADVALUE},
      // capability 0 is none the source offers
      {DG_CONTROL, DAT_CAPABILITY, MSG_GET, TWRC_FAILURE, TWCC_CAPUNSUPPORTED},
      {DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, TWRC_FAILURE, TWCC_CAPUNSUPPORTED},
      {DG_CONTROL, DAT_CAPABILITY, MSG_GETDEFAULT, TWRC_FAILURE, TWCC_CAPUNSUPPORTED},
      {DG_CONTROL, DAT_CAPABILITY, MSG_RESET, TWRC_FAILURE, TWCC_CAPUNSUPPORTED},
      {DG_CONTROL, DAT_CAPABILITY, MSG_SET, TWRC_FAILURE, TWCC_CAPUNSUPPORTED},
      // a source that was never opened: the open itself fails (the connection dialog is
      // cancelled), a close finds nothing to undo, and the rest are out of sequence
      {DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, TWRC_FAILURE, TWCC_OPERATIONERROR},
      {DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, TWRC_SUCCESS, TWCC_SUCCESS},
      {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, TWRC_FAILURE, TWCC_SEQERROR},
      // nothing to transfer before MSG_XFERREADY
      {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_IMAGE, DAT_IMAGEINFO, MSG_GET, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, TWRC_FAILURE, TWCC_SEQERROR},
      {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, TWRC_FAILURE, TWCC_SEQERROR},
  };
  const RoutingCase kOutside[] = {
      {DG_CONTROL, DAT_PARENT, MSG_OPENDSM, TWRC_FAILURE, TWCC_BADVALUE},
      {DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, TWRC_FAILURE, TWCC_BADVALUE},
      {DG_IMAGE, DAT_IDENTITY, MSG_GET, TWRC_FAILURE, TWCC_BADVALUE},
  };
  ASSERT_TRUE(ds.loaded());
  {
    DialogCanceller user;
    ExpectAnswers(ds, std::begin(kRows), std::end(kRows));
    ExpectAnswers(ds, std::begin(kOutside), std::end(kOutside));
    EXPECT_EQ(user.cancelled(), 1) << "the open asks for the connection once";
  }

  for (const RoutingCase& c : kRows) {
    EXPECT_NE(tanzelot::FindTriplet(c.dg, c.dat, c.msg), nullptr) << c.dg << "/" << c.dat << "/" << c.msg << " is no row";
  }
  for (const RoutingCase& c : kOutside) EXPECT_EQ(tanzelot::FindTriplet(c.dg, c.dat, c.msg), nullptr);
  for (const tanzelot::TripletRow* row = tanzelot::TripletTableBegin(); row != tanzelot::TripletTableEnd(); ++row) {
    const bool listed = std::any_of(std::begin(kRows), std::end(kRows), [row](const RoutingCase& c) {
      return c.dg == row->dg && c.dat == row->dat && c.msg == row->msg;
    });
    EXPECT_TRUE(listed) << "row \"" << row->name << "\" has no answer here";
  }
}

TEST_F(Routing, CapabilitiesAnswerInTheHostsGlobalMemory) {
  ASSERT_TRUE(ds.loaded());
  TW_CAPABILITY cap{0x1005, 0, nullptr};  // the supported capabilities
  ASSERT_EQ(ds.Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap), TWRC_SUCCESS);
  HGLOBAL reply = static_cast<HGLOBAL>(cap.hContainer);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(cap.ConType, TWON_ARRAY);
  const auto* array = static_cast<const unsigned char*>(GlobalLock(reply));
  ASSERT_NE(array, nullptr);
  uint32_t count = 0;
  std::memcpy(&count, array + 2, 4);
  EXPECT_GT(count, 2u);
  EXPECT_EQ(GlobalSize(reply), 6u + 2 * count);
  GlobalUnlock(reply);
  GlobalFree(reply);

  // A one value the host allocated is read, and stays the host's.
  HGLOBAL value = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
  auto* one = static_cast<TW_ONEVALUE*>(GlobalLock(value));
  one->ItemType = TWTY_UINT16;
  one->Item = 1;
  GlobalUnlock(value);
  TW_CAPABILITY set{0x0101, TWON_ONEVALUE, value};
  EXPECT_EQ(ds.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &set), TWRC_SUCCESS);
  EXPECT_EQ(GlobalFree(value), nullptr) << "the block was still the host's to free";
}

TEST_F(Routing, NullDataIsRefusedNotDereferenced) {
  ASSERT_TRUE(ds.loaded());
  for (uint16_t dat : {DAT_IDENTITY, DAT_STATUS, DAT_EVENT, DAT_CAPABILITY}) {
    SCOPED_TRACE(dat);
    const uint16_t msg = dat == DAT_EVENT ? MSG_PROCESSEVENT : MSG_GET;
    EXPECT_EQ(ds.Call(DG_CONTROL, dat, msg, nullptr), TWRC_FAILURE);
    EXPECT_EQ(ds.LastCondition(), TWCC_BADVALUE);
  }
}

// The test build of the source records message boxes and exposes its start-up state.
class TestBuild : public ::testing::Test {
 protected:
  MessageLog log{"ds-load"};
};

TEST_F(TestBuild, LoadShowsNoBoxAndKeepsTemplateScales) {
  LoadedSource ds(TestBuildSource("ts7310mf"));
  ASSERT_TRUE(ds.loaded());
  EXPECT_TRUE(log.Read().empty()) << "first box: " << log.Read().front().text;
  TanzTestAppState state{};
  ASSERT_TRUE(ds.Export<TanzTestGetAppStateProc>("TanzTest_GetAppState")(&state));
  EXPECT_TRUE(state.engineExists);
  EXPECT_EQ(state.modelIndex, 0);
  EXPECT_STREQ(state.productName, "NORVEL TASCOMI ts7310MF TWAIN");
  // The installed table has no progress ratio: the dialog keeps its template size.
  EXPECT_EQ(state.progressScale, 1.0);
}

TEST_F(TestBuild, UpperCaseFolderChoosesItsModel) {
  LoadedSource ds(TestBuildSource("TS7315MF-Upper"));
  ASSERT_TRUE(ds.loaded());
  TanzTestAppState state{};
  ASSERT_TRUE(ds.Export<TanzTestGetAppStateProc>("TanzTest_GetAppState")(&state));
  EXPECT_EQ(state.modelIndex, 1);
}

TEST_F(TestBuild, FolderWithoutModelFailsTheLoadWithAMessage) {
  {
    LoadedSource ds(TestBuildSource("nomodel"));
    EXPECT_FALSE(ds.loaded());
  }
  const auto boxes = log.Read();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].style, static_cast<unsigned>(MB_ICONSTOP));
  EXPECT_FALSE(InstalledText("STR_ERR_INVALID_ERROR").empty());
  EXPECT_EQ(boxes[0].text, InstalledText("STR_ERR_INVALID_ERROR"));
}

// Without an engine nothing is done, and no triplet is reported as done: a host must
// not go on with a source that did not open.
TEST_F(TestBuild, EntryWithoutEngineFailsAndDoesNothing) {
  LoadedSource ds(TestBuildSource("cv_x30"));
  ASSERT_TRUE(ds.loaded());
  ds.Export<TanzTestExitInstanceProc>("TanzTest_ExitInstance")();
  TW_IDENTITY id;
  std::memset(&id, 0x5A, sizeof(id));
  EXPECT_EQ(ds.Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_FAILURE);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&id)[0], 0x5A);
  TW_IDENTITY opened;
  std::memset(&opened, 0x5A, sizeof(opened));
  EXPECT_EQ(ds.Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &opened), TWRC_FAILURE);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&opened)[0], 0x5A);
  EXPECT_EQ(ds.Call(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr), TWRC_FAILURE);
}

// Load and unload run under the loader lock, where GDI+ must not be used: the source
// leaves gdiplus.dll alone until its dialog starts GDI+.
TEST(GdiplusAtLoad, LoadingAndUnloadingLeaveGdiplusUnloaded) {
  ASSERT_EQ(GetModuleHandleA("gdiplus.dll"), nullptr);
  {
    LoadedSource ds(InstalledSource("ts7310mf"));
    ASSERT_TRUE(ds.loaded()) << "load error " << ds.loadError();
    EXPECT_EQ(GetModuleHandleA("gdiplus.dll"), nullptr);
  }
  EXPECT_EQ(GetModuleHandleA("gdiplus.dll"), nullptr);
}

}  // namespace
