/*
 * Plays the TWAIN host for the capability tests. The block helpers build containers in host
 * memory, Send passes them to the engine's HandleTriplet, and the reading helpers decode the
 * replies. FakeHostMemory serves both sides, so ownership can be checked: a container sent by the
 * test stays the host's, while a reply is kept and freed in the destructor. Callbacks from the
 * engine are recorded in events and answered with eventResult.
 */
#pragma once
// An engine with the device's capability list and the host's memory in the test.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/twain/fix32.h"
#include "scanner/tanzelot/engine/twain/capability_record.h"
#include "scanner/tanzelot/engine/twain/capability_values.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"
#include "testbed/native/fake_host_memory.h"

namespace captest {

using namespace twain;

// Given to the engine as the default of the free text capability, so tests expect it back after a
// reset.
constexpr const char* kSettingsKey = "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7310MF Scanner\\TWAIN";

// The codes start at 0xFFFF so that an unfilled answer is not mistaken for success. A null handle
// means that the engine sent no reply container.
struct Answer {
  uint16_t rc = 0xFFFF;
  uint16_t cc = 0xFFFF;
  uint16_t conType = 0;
  void* handle = nullptr;
};

class CapabilityEngine : public ::testing::Test {
 protected:
  CapabilityEngine() : engine(nullptr) {
    engine.hostMemory = &memory;
    engine.userData = this;
    engine.eventCallback = &CapabilityEngine::OnEvent;
    tanzelot::BuildDeviceCapabilities(engine, kSettingsKey);
    engine.defaultFrame = {0, 0, 8.5, 14};
    // Both frames are in inches. Tests that never set a frame therefore see the full 8.5 by 14
    // area.
    engine.currentFrame = engine.defaultFrame;
  }

  ~CapabilityEngine() override {
    // These checks run after every test that uses the fixture. Replies are released first, as a
    // host must do, and then no lock may still be open.
    for (void* h : replies_) memory.Free(h);
    EXPECT_EQ(memory.freedHostBlocks, 0) << "the source freed a block the host owns";
    EXPECT_EQ(memory.OpenLocks(), 0);
  }

  // Static, because the engine stores a plain function pointer; user is the fixture that the
  // constructor put in userData. The input is read as two ints, capability and message, and a null
  // input is recorded as -1 for both.
  static int OnEvent(void* user, int code, tanzelot::CallbackRecord* record) {
    auto* self = static_cast<CapabilityEngine*>(user);
    const int* in = static_cast<const int*>(record->input);
    self->events.push_back({code, in ? in[0] : -1, in ? in[1] : -1});
    return self->eventResult;
  }

  // Sends a capability triplet; a reply is remembered and freed at the end, as a host would.
  Answer Send(uint16_t cap, uint16_t msg, uint16_t conType = 0, void* container = nullptr) {
    TW_CAPABILITY tc{cap, conType, container};
    Answer a;
    a.rc = engine.HandleTriplet(nullptr, DG_CONTROL, DAT_CAPABILITY, msg, &tc);
    a.cc = engine.lastConditionCode;
    void* reply = tc.hContainer;  // packed field: copied before use
    // The engine answers by replacing the handle. An unchanged handle is the caller's own
    // container, or a value passed in its place, and must not go on the list of blocks to free.
    if (reply != container) {
      a.conType = tc.ConType;
      a.handle = reply;
      replies_.push_back(reply);
    }
    return a;
  }

  // The value of a one-value reply as a double (numbers only).
  double OneValue(const Answer& a) {
    EXPECT_EQ(a.conType, TWON_ONEVALUE);
    const uint16_t type = memory.Read<uint16_t>(a.handle);
    uint8_t item[4];
    for (int i = 0; i < 4; ++i) item[i] = memory.Read<uint8_t>(a.handle, 2 + i);
    return tanzelot::ItemToDouble(type, item);
  }
  std::string OneValueText(const Answer& a) {
    std::string text;
    // Ends at the first zero or at the end of the block, so unterminated text cannot lead the read
    // outside it.
    for (size_t i = 2; i < memory.SizeOf(a.handle); ++i) {
      const char c = memory.Read<char>(a.handle, i);
      if (!c) break;
      text += c;
    }
    return text;
  }
  double Current(uint16_t cap) { return OneValue(Send(cap, MSG_GETCURRENT)); }
  double Default(uint16_t cap) { return OneValue(Send(cap, MSG_GETDEFAULT)); }

  // Host containers.
  void* OneValueBlock(uint16_t type, double value) {
    // Zeroed first, so a 16-bit item leaves the upper two of its four value bytes at 0.
    uint8_t block[6] = {};
    std::memcpy(block, &type, 2);
    tanzelot::DoubleToItem(type, value, block + 2);
    return memory.HostBlock(block, sizeof(block));
  }
  void* TextBlock(uint16_t type, const std::string& text, size_t width) {
    std::vector<uint8_t> block(2 + width, 0);
    std::memcpy(block.data(), &type, 2);
    // Copies no terminator of its own. Shorter text ends in the zeros of the block, but text as
    // long as width fills it and stays unterminated, which one test relies on.
    std::memcpy(block.data() + 2, text.data(), std::min(text.size(), width));
    return memory.HostBlock(block.data(), block.size());
  }
  // Header of 14 bytes: type at 0, count at 2, current index at 6, default index at 10, then the
  // packed items. Passing declaredCount makes the header disagree with the items really stored;
  // 0xFFFFFFFF means the true count.
  void* EnumBlock(uint16_t type, const std::vector<double>& items, uint32_t current, uint32_t def,
                  uint32_t declaredCount = 0xFFFFFFFF) {
    const size_t size = tanzelot::ItemSize(type);
    std::vector<uint8_t> block(14 + items.size() * size, 0);
    const uint32_t count = declaredCount == 0xFFFFFFFF ? static_cast<uint32_t>(items.size()) : declaredCount;
    std::memcpy(block.data(), &type, 2);
    std::memcpy(block.data() + 2, &count, 4);
    std::memcpy(block.data() + 6, &current, 4);
    std::memcpy(block.data() + 10, &def, 4);
    for (size_t i = 0; i < items.size(); ++i) tanzelot::DoubleToItem(type, items[i], block.data() + 14 + i * size);
    return memory.HostBlock(block.data(), block.size());
  }
  void* RangeBlock(uint16_t type, double min, double max, double step, double def, double current) {
    uint8_t block[22] = {};
    std::memcpy(block, &type, 2);
    const double five[] = {min, max, step, def, current};
    // Each of the five values gets a four-byte slot whatever its type, hence 2 + 5 * 4 = 22 bytes.
    // The default comes before the current value.
    for (int i = 0; i < 5; ++i) tanzelot::DoubleToItem(type, five[i], block + 2 + 4 * i);
    return memory.HostBlock(block, sizeof(block));
  }

  struct Event {
    int code, cap, msg;
  };

  // Declared before engine so that it is destroyed after it, since the engine holds a pointer to
  // it.
  FakeHostMemory memory;
  tanzelot::DeVuvez engine;
  std::vector<Event> events;
  int eventResult = 0;

 private:
  std::vector<void*> replies_;
};

}  // namespace captest
