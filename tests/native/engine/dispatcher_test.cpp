/*
 * Drives the engine through HandleTriplet, as a host would, and watches what comes back out on two
 * sides: events through the callback, which the fixture logs, and messages to a source manager
 * replaced by RecordingDsm. The tests cover the choice of triplets from the table, the condition
 * code kept for a later status request, re-entry on the same thread, notifications to the source
 * manager, the match on the host's product name and error reporting. The fixture is rebuilt for
 * each test and clears the recorder's globals, which would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace {

using namespace twain;
using tanzelot::CallbackRecord;
using tanzelot::DeVuvez;

// A source manager that records what the source sends it.
struct SentMessage {
  uint32_t originId, destId, dg;
  uint16_t dat, msg;
};
// Global because the entry point is a plain function without a user pointer, so the recorder has
// nowhere else to keep its state.
std::vector<SentMessage> g_sent;
uint16_t g_dsmResult = TWRC_SUCCESS;

TW_UINT16 TWAIN_CALL RecordingDsm(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat,
                                  TW_UINT16 msg, TW_MEMREF) {
  // The ids are copied during the call, so the log does not depend on the identities staying
  // alive.
  g_sent.push_back({origin->Id, dest->Id, dg, dat, msg});
  return g_dsmResult;
}
DSMENTRYPROC LoadedDsm() { return RecordingDsm; }
// Stands for a process in which no source manager is loaded.
DSMENTRYPROC NoDsm() { return nullptr; }

class Dispatcher : public ::testing::Test {
 protected:
  Dispatcher() : engine(LoadedDsm) {
    // OnEvent is static and finds its fixture through this pointer, so it must be set before the
    // first triplet.
    engine.userData = this;
    engine.eventCallback = &Dispatcher::OnEvent;
    engine.sourceIdentity.Id = 7;
    std::strcpy(engine.sourceIdentity.ProductName, "Our Source");
    g_sent.clear();
    g_dsmResult = TWRC_SUCCESS;
  }

  // Logs each code and answers 0. For a window message the verdict goes into the record's output
  // as an int, 1 when the message was consumed; the return value does not carry it.
  static int OnEvent(void* user, int code, CallbackRecord* record) {
    auto* self = static_cast<Dispatcher*>(user);
    self->events.push_back(code);
    if (code == tanzelot::event::kMessage) {
      if (self->reenter) {
        // A window procedure reached from the host's message pump sends a triplet on
        // the same thread while the dispatcher lock is held.
        TW_STATUS st{};
        self->nestedRc = self->engine.HandleTriplet(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &st);
      }
      *static_cast<int*>(record->output) = self->consume ? 1 : 0;
    }
    return 0;
  }

  uint16_t Call(uint32_t dg, uint16_t dat, uint16_t msg, void* data) {
    return engine.HandleTriplet(&host, dg, dat, msg, data);
  }

  DeVuvez engine;
  TW_IDENTITY host{};
  std::vector<int> events;
  bool consume = false;
  bool reenter = false;
  // Starts at a value other than TWRC_SUCCESS, so a nested call that never ran cannot pass for a
  // successful one.
  uint16_t nestedRc = 0xFFFF;
};

TEST_F(Dispatcher, IdentityGetCopiesTheSourceIdentity) {
  TW_IDENTITY out;
  // The fill makes any byte the engine leaves unwritten show up in the comparison of the whole
  // structure.
  std::memset(&out, 0x5A, sizeof(out));
  ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &out), TWRC_SUCCESS);
  EXPECT_EQ(std::memcmp(&out, &engine.sourceIdentity, sizeof(out)), 0);
}

TEST_F(Dispatcher, TripletOutsideTheTableFailsAndStatusTellsWhy) {
  TW_IDENTITY dsmParent{};
  EXPECT_EQ(Call(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &dsmParent), TWRC_FAILURE);
  // Both fields start with values that are not expected from the engine, which tells a written
  // field from an untouched one.
  TW_STATUS st{0xFFFF, 0xABCD};
  ASSERT_EQ(Call(DG_CONTROL, DAT_STATUS, MSG_GET, &st), TWRC_SUCCESS);
  EXPECT_EQ(st.ConditionCode, TWCC_BADVALUE);
  EXPECT_EQ(st.Reserved, 0xABCD);  // not written
  // The status triplet itself succeeded: the next one reports success.
  ASSERT_EQ(Call(DG_CONTROL, DAT_STATUS, MSG_GET, &st), TWRC_SUCCESS);
  EXPECT_EQ(st.ConditionCode, TWCC_SUCCESS);
}

TEST_F(Dispatcher, UnknownGroupOrMessageIsOutsideTheTable) {
  TW_IDENTITY id{};
  EXPECT_EQ(Call(DG_AUDIO, DAT_IDENTITY, MSG_GET, &id), TWRC_FAILURE);
  EXPECT_EQ(engine.lastConditionCode, TWCC_BADVALUE);
  EXPECT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &id), TWRC_FAILURE);
  EXPECT_EQ(engine.lastConditionCode, TWCC_BADVALUE);
  // The upper bits of the 32-bit group are compared too.
  EXPECT_EQ(Call(0x10000 | DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_FAILURE);
}

// Every row reaching its handler: triplet_routing_test.cpp.

TEST_F(Dispatcher, NullDataIsRefusedWhereTheHandlerReadsIt) {
  // Walks the engine's own table, so a new row marked readsData is covered without a change here.
  for (const tanzelot::TripletRow* row = tanzelot::TripletTableBegin(); row != tanzelot::TripletTableEnd(); ++row) {
    if (!row->readsData) continue;
    SCOPED_TRACE(row->name);
    EXPECT_EQ(Call(row->dg, static_cast<uint16_t>(row->dat), static_cast<uint16_t>(row->msg), nullptr), TWRC_FAILURE);
    EXPECT_EQ(engine.lastConditionCode, TWCC_BADVALUE);
  }
  // Refusal has to come before the handler raises an event.
  EXPECT_TRUE(events.empty());
}

TEST_F(Dispatcher, ProcessEventAsksTheUserInterfaceSide) {
  int windowMessage = 0;
  TW_EVENT ev{&windowMessage, 0x4242};
  EXPECT_EQ(Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev), TWRC_NOTDSEVENT);
  EXPECT_EQ(ev.TWMessage, 0x4242);  // left as it was
  consume = true;
  EXPECT_EQ(Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev), TWRC_DSEVENT);
  EXPECT_EQ(ev.TWMessage, MSG_NULL);
  // One event for each of the two calls and nothing else.
  EXPECT_EQ(events, (std::vector<int>{tanzelot::event::kMessage, tanzelot::event::kMessage}));
}

TEST_F(Dispatcher, LockAdmitsItsHolderAgain) {
  reenter = true;
  int windowMessage = 0;
  TW_EVENT ev{&windowMessage, 0};
  EXPECT_EQ(Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev), TWRC_NOTDSEVENT);
  // A lock that did not admit its own holder would hang in the nested call or make it fail; the
  // outer call still answers for the message as usual.
  EXPECT_EQ(nestedRc, TWRC_SUCCESS);
}

TEST_F(Dispatcher, CloseRequestGoesToTheLoadedSourceManager) {
  engine.appIdentity.Id = 3;
  EXPECT_EQ(engine.SendCloseDsRequest(), tanzelot::status::kOk);
  ASSERT_EQ(g_sent.size(), 1u);
  // The source is the origin and the host the destination; swapped ids would show as 3 and 7.
  EXPECT_EQ(g_sent[0].originId, 7u);
  EXPECT_EQ(g_sent[0].destId, 3u);
  EXPECT_EQ(g_sent[0].dg, DG_CONTROL);
  EXPECT_EQ(g_sent[0].dat, DAT_NULL);
  EXPECT_EQ(g_sent[0].msg, MSG_CLOSEDSREQ);
}

TEST_F(Dispatcher, NotificationWithoutSourceManagerIsAFailure) {
  DeVuvez lonely(NoDsm);
  EXPECT_EQ(lonely.NotifySourceManager(MSG_XFERREADY), tanzelot::status::kBadArgument);
  // Here the entry point exists but answers with a failure, which gives the same status as having
  // none.
  g_dsmResult = TWRC_FAILURE;
  EXPECT_EQ(engine.NotifySourceManager(MSG_XFERREADY), tanzelot::status::kBadArgument);
}

TEST_F(Dispatcher, HostProductIsAPrefixWithoutCase) {
  // The argument must be a prefix of the host's name, not the reverse: the longer "OmniPage Pro 18
  // Plus" fails.
  std::strcpy(engine.appIdentity.ProductName, "OmniPage Pro 18");
  EXPECT_TRUE(engine.IsHostProduct("OMNIPAGE"));
  EXPECT_TRUE(engine.IsHostProduct("omnipage pro 18"));
  EXPECT_FALSE(engine.IsHostProduct("OmniPage Pro 18 Plus"));
  EXPECT_FALSE(engine.IsHostProduct("Nuance TWAIN"));
  std::memset(engine.appIdentity.ProductName, 'A', sizeof(engine.appIdentity.ProductName));  // unterminated
  // 40 characters are more than the field holds, so the match has to stop at the field's end
  // although there is no terminator.
  EXPECT_FALSE(engine.IsHostProduct(std::string(40, 'a').c_str()));
}

TEST_F(Dispatcher, ErrorReportGoesThroughEventEight) {
  int seenStatus = -1;
  engine.eventCallback = [](void*, int code, CallbackRecord* record) {
    EXPECT_EQ(code, tanzelot::event::kError);
    EXPECT_EQ(record->inputSize, static_cast<int>(sizeof(int)));
    // Hands the code back, so the result of ReportStatus shows both that the code arrived as input
    // and that the callback's return value is passed on.
    return *static_cast<int*>(record->input);
  };
  seenStatus = engine.ReportStatus(0x1003);
  EXPECT_EQ(seenStatus, 0x1003);
}

}  // namespace
