// The record the data source hands the device back end: one per model of the table,
// with the same hello code, object id and network set-up key the source itself uses.
#include "scanner/tanzelot/engine/app/device_model_record.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceModelRecord, OnePerModelOfTheTable) {
  struct Case {
    int index;
    uint8_t helloCode;
    const char* objectId;
    const char* networkKey;
  } const kCases[] = {
      {0, 'y', "1.3.6.1.4.1.54321.2.7310",
       "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7310MF Scanner\\ZurOvo"},
      {1, 'z', "", "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7315MF Scanner\\ZurOvo"},
      {2, '{', "", "Software\\NORVEL TASCOMI\\NORVEL TASCOMI corvan X30 Scanner\\ZurOvo"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    const tanzelot::DeviceModel model = tanzelot::DeviceModelRecord(c.index);
    EXPECT_EQ(model.index, c.index);
    EXPECT_EQ(model.helloCode, c.helloCode);
    EXPECT_EQ(model.snmpObjectId, c.objectId);
    EXPECT_EQ(model.networkSetupKey, c.networkKey);
  }
}

TEST(DeviceModelRecord, OutsideTheTableIsNoModel) {
  for (int index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    const tanzelot::DeviceModel model = tanzelot::DeviceModelRecord(index);
    EXPECT_EQ(model.index, -1);
    EXPECT_EQ(model.helloCode, 0);
    EXPECT_TRUE(model.snmpObjectId.empty());
    EXPECT_TRUE(model.networkSetupKey.empty());
  }
}

}  // namespace
