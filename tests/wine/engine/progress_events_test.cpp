// Events 20-22 with the engine in this process: the page's progress dialog, shown only
// when the host asks for indicators, turns its Cancel button into status 11 for the
// progress and the end of the page, and goes with the page.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/glue/ds_event_callback.h"
#include "scanner/tanzelot/engine/glue/progress_events.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/ui/progress/dlg_ui_progress_win.h"
#include "testbed/resources/testing/stand_in_files.h"
#include "testbed/resources/testing/stand_in_resources_suite.h"

namespace {

using namespace twain;
using tanzelot::CallbackRecord;
namespace event = tanzelot::event;
namespace status = tanzelot::status;

constexpr uint16_t CAP_INDICATORS = 0x100B;

// Drives the event callback directly, with no scan running. The application object, the shared
// state and the progress dialog are process-wide, so SetUp and TearDown put them into a known
// state around each test.
class ProgressEvents : public testbed::StandInResourcesSuite {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExpectResourcesLoaded());
    tanzelot::CTwainDSApp& app = tanzelot::TheApp();
    ASSERT_EQ(app.facade().CreateEngine(), 0);
    // The engine exists only after CreateEngine. This pointer is borrowed: DeleteEngine in
    // TearDown ends its life.
    engine = app.engine();
    engine->eventCallback = tanzelot::DsEventCallback;
    tanzelot::BuildDeviceCapabilities(*engine, "Software\\TanzTest\\Progress");
    tanzelot::TheProgressDialog().SetResourceModule(resources_);
    tanzelot::SharedState().pageCounter = 0;
  }
  void TearDown() override {
    // Runs after a failed assertion too, so a window left open in mid-page does not reach the next
    // test.
    tanzelot::TheProgressDialog().DestroyWindow();
    tanzelot::TheApp().facade().DeleteEngine();
  }

  uint16_t SetIndicators(bool on) {
    // GHND gives a zeroed, moveable block, so it has to be locked to be filled. The capability
    // carries the handle, not the pointer, and the block stays this function's to free after the
    // triplet.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    auto* value = static_cast<TW_ONEVALUE*>(GlobalLock(block));
    value->ItemType = TWTY_BOOL;
    value->Item = on ? 1 : 0;
    GlobalUnlock(block);
    TW_CAPABILITY cap{CAP_INDICATORS, TWON_ONEVALUE, block};
    const uint16_t rc = engine->HandleTriplet(nullptr, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    GlobalFree(block);
    return rc;
  }
  int Event(int code, int percent = 0) {
    CallbackRecord record{};
    // The record borrows the address of the by-value parameter, which is good only until this call
    // returns. Page start and page end pass 0 here.
    record.input = &percent;
    record.inputSize = sizeof(percent);
    return tanzelot::DsEventCallback(nullptr, code, &record);
  }
  HWND Window() { return tanzelot::TheProgressDialog().GetSafeHwnd(); }

  tanzelot::DeVuvez* engine = nullptr;
};

TEST_F(ProgressEvents, PageDialogFollowsIndicatorsAndCancel) {
  for (const bool indicators : {true, false}) {
    SCOPED_TRACE(indicators ? "indicators" : "no indicators");
    ASSERT_EQ(SetIndicators(indicators), TWRC_SUCCESS);
    // The counter keeps growing across both rounds of the loop, so the check below compares
    // against its value at the start of the round.
    const int pagesBefore = tanzelot::SharedState().pageCounter;

    // A page that runs to its end.
    EXPECT_EQ(Event(event::kPageStarts), status::kOk);
    HWND window = Window();
    ASSERT_NE(window, nullptr);
    // The window exists in both rounds; only its visibility follows the capability. That is why
    // the cancel steps below also work with indicators off.
    EXPECT_EQ(IsWindowVisible(window) != FALSE, indicators);
    EXPECT_EQ(Event(event::kPageStarts), status::kOk);
    EXPECT_EQ(Window(), window) << "one window per page";
    EXPECT_EQ(Event(event::kProgress, 40), status::kOk);
    char text[16] = "";
    GetDlgItemTextA(window, tanzelot::progress_ids::kPercent, text, sizeof(text));
    EXPECT_STREQ(text, " 40 %");
    EXPECT_EQ(Event(event::kPageEnds), status::kOk);
    EXPECT_FALSE(IsWindow(window));

    // A page the user cancels.
    EXPECT_EQ(Event(event::kPageStarts), status::kOk);
    // The first page's window was destroyed with that page, so the handle has to be fetched again.
    window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Event(event::kProgress, 10), status::kOk);
    // SendMessage returns only after the click has been handled, so the next progress event
    // already sees the cancel without a message loop.
    SendMessageA(GetDlgItem(window, tanzelot::progress_ids::kCancel), BM_CLICK, 0, 0);
    EXPECT_EQ(Event(event::kProgress, 20), status::kCancelled);
    EXPECT_TRUE(IsWindow(window)) << "Cancel leaves the window to the page's end";
    EXPECT_EQ(Event(event::kPageEnds), status::kCancelled);
    EXPECT_FALSE(IsWindow(window));
    // Three start events but two pages: the repeated start does not count, while the cancelled
    // page does.
    EXPECT_EQ(tanzelot::SharedState().pageCounter, pagesBefore + 2);

    // The next page starts afresh.
    EXPECT_EQ(Event(event::kPageStarts), status::kOk);
    EXPECT_EQ(Event(event::kProgress, 5), status::kOk);
    EXPECT_EQ(Event(event::kPageEnds), status::kOk);
  }
}

// No page start is sent, so there is no dialog. A missing window must not be taken for a pressed
// Cancel button.
TEST_F(ProgressEvents, ProgressWithoutAWindowIsNotCancelled) {
  EXPECT_EQ(Event(event::kProgress, 50), status::kOk);
  EXPECT_EQ(Event(event::kPageEnds), status::kOk);
}

}  // namespace
