// The save records of boxes and prisms: round trips, the owner found again
// by its id, the id counter raised past the ids read, refused ids, and the
// failure lines of records cut short or damaged.
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionVObject.h"

#include "router_test/CollisionRecords.h"
#include "router_test/RouterTestObjects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using router_test::CollisionRecords;
using router_test::CutShort;
using router_test::RecordBytes;
using router_test::RouterObjectsTest;
using router_test::TestObject;

constexpr const char* kObjectFailed = "ECollisionObject::SerializeFrom failed";
constexpr const char* kPrismFailed = "ECollisionVObject::SerializeFrom failed";
constexpr const char* kBoxFailed1 = "ECollisionBox::SerializeFrom failed 1";
constexpr const char* kBoxFailed2 = "ECollisionBox::SerializeFrom failed 2";

// The size of the values the serializer writes, without tags.
constexpr size_t kIntBytes = 4;
constexpr size_t kVectorBytes = 12;

class CollisionRecordTest : public RouterObjectsTest {
 protected:
  // A box of a plain object in the scene, placed off the origin and turned.
  ECollisionBox SampleBox() {
    owner = Add(ACTOR_OBJECT, "fence");
    const OstMatrix3x3_cl turned(0, -1, 0, 1, 0, 0, 0, 0, 1);
    ECollisionBox box(OstVector_cl(40, 10, 5), OstVector_cl(300, 200, 5), turned,
                      OstVector_cl(2, 3, 4), turned, owner, false);
    box.GetOutline().SetClearance(1, 6.5f);
    return box;
  }
  // A new box for the sample's owner.
  ECollisionBox BoxFor() {
    return ECollisionBox(OstVector_cl(1, 1, 1), OstVector_cl(0, 0, 0), OstMatrix3x3_cl(),
                         OstVector_cl(0, 0, 0), OstMatrix3x3_cl(), owner, false);
  }
  RecordBytes Save(ECollisionObject& object) {
    return records.Write([&](ESerializer& out) { return object.SerializeTo(out); });
  }
  bool Load(const RecordBytes& bytes, ECollisionObject& object) {
    return records.Read(bytes, [&](ESerializer& in) { return object.SerializeFrom(in); });
  }
  // The record's bytes with the int32 at offset (from the first value)
  // replaced.
  static RecordBytes WithInt(RecordBytes bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + CollisionRecords::kFileStart + offset, &value, 4);
    return bytes;
  }
  const std::vector<std::string>& Lines() const { return records.console.lines; }

  CollisionRecords records;
  TestObject* owner = nullptr;
};

TEST_F(CollisionRecordTest, ABoxReadsBackAsItWasWrittenWithItsOwner) {
  ticks.ticks = 41;
  ECollisionBox box = SampleBox();
  const RecordBytes saved = Save(box);
  ASSERT_FALSE(saved.empty());

  ECollisionBox read;
  ASSERT_TRUE(Load(saved, read));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Save(read), saved);
  EXPECT_EQ(read.GetId(), box.GetId());
  EXPECT_EQ(read.GetOwner(), owner);
  EXPECT_EQ(read.GetTimeStamp(), 41);
  EXPECT_FLOAT_EQ(read.GetOutline().GetClearance(1), 6.5f);
  EXPECT_FLOAT_EQ(read.GetOutline().GetArea(), box.GetOutline().GetArea());
  EXPECT_TRUE(read.HasSameSpeedFactors(box));
  EXPECT_FLOAT_EQ(read.GetLocalOffset().y, 3.0f);
  // The label is not stored.
  EXPECT_STREQ(read.GetLabel().GetText(), "");
}

TEST_F(CollisionRecordTest, TheStoredTypeHoldsUntilAfterLoad) {
  ECollisionBox box = SampleBox();
  // A record whose type says moving, for a plain object.
  const RecordBytes saved = WithInt(Save(box), kIntBytes, ECollisionObject::kTypeMoving);
  ECollisionBox read;
  ASSERT_TRUE(Load(saved, read));
  EXPECT_EQ(read.GetType(), ECollisionObject::kTypeMoving);
  read.AfterLoad();
  EXPECT_EQ(read.GetType(), ECollisionObject::kTypeStatic);
}

TEST_F(CollisionRecordTest, AnOwnerTheSceneDoesNotHoldIsNone) {
  ECollisionBox box = SampleBox();
  for (int32_t ownerId : {-1, 9999}) {
    SCOPED_TRACE(ownerId);
    ECollisionBox read;
    ASSERT_TRUE(Load(WithInt(Save(box), 2 * kIntBytes, ownerId), read));
    EXPECT_EQ(read.GetOwner(), nullptr);
  }
}

TEST_F(CollisionRecordTest, ReadingAnIdRaisesTheCounterPastIt) {
  ECollisionBox box = SampleBox();
  const RecordBytes saved = WithInt(Save(box), 0, 500);
  ECollisionBox read;
  ASSERT_TRUE(Load(saved, read));
  EXPECT_EQ(read.GetId(), 500);
  EXPECT_EQ(BoxFor().GetId(), 501);
  // A smaller id leaves the counter where it is.
  ASSERT_TRUE(Load(WithInt(saved, 0, 20), read));
  EXPECT_EQ(BoxFor().GetId(), 502);
}

TEST_F(CollisionRecordTest, IdsThatWouldOverflowTheCounterAreRefused) {
  ECollisionBox box = SampleBox();
  const RecordBytes saved = Save(box);
  const int lastId = ECollisionObject::GetLastId();
  struct Case {
    int32_t id;
    bool accepted;
  };
  const Case cases[] = {{2147483647, false}, {(1 << 30) + 1, false}, {0, false},
                        {-5, false},         {1 << 30, true},        {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ECollisionBox read = box;
    ASSERT_EQ(Load(WithInt(saved, 0, c.id), read), c.accepted);
    if (c.accepted) continue;
    EXPECT_EQ(Lines(), (std::vector<std::string>{kObjectFailed, kBoxFailed1}));
    EXPECT_EQ(ECollisionObject::GetLastId(), lastId);
    // The box is as it was.
    EXPECT_EQ(read.GetId(), box.GetId());
    EXPECT_EQ(Save(read), saved);
  }
}

// The record laid out: base values, outline, factors, static flag; then the
// box's own record and the local pose.
TEST_F(CollisionRecordTest, ARecordCutShortPrintsTheLinesOfTheWholeRecord) {
  ECollisionBox box = SampleBox();
  const RecordBytes saved = Save(box);
  const size_t baseBytes =
      records.Write([&](ESerializer& out) { return box.ECollisionObject::SerializeTo(out); })
          .size();
  const size_t total = saved.size();
  struct Case {
    const char* where;
    size_t keep;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"inside the id", CollisionRecords::kFileStart + 2, {kObjectFailed, kBoxFailed1}},
      {"inside the outline",
       CollisionRecords::kFileStart + 4 * kIntBytes + kVectorBytes,
       {kObjectFailed, kBoxFailed1}},
      {"without the static flag", baseBytes - 1, {kObjectFailed, kBoxFailed1}},
      {"base only", baseBytes, {kBoxFailed2}},
      {"inside the box", baseBytes + 40, {kBoxFailed2}},
      {"without the time stamp", total - 4, {kBoxFailed2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ECollisionBox read;
    EXPECT_FALSE(Load(CutShort(saved, total - c.keep), read));
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(read.GetId(), 0);
  }
}

TEST_F(CollisionRecordTest, AnOutlineCountThePolygonRefusesFailsTheRecord) {
  ECollisionBox box = SampleBox();
  const RecordBytes saved = Save(box);
  // The point count follows id, type and owner id.
  for (int32_t count : {-1, 100000, 1000}) {
    SCOPED_TRACE(count);
    ECollisionBox read;
    EXPECT_FALSE(Load(WithInt(saved, 3 * kIntBytes, count), read));
    EXPECT_EQ(Lines(), (std::vector<std::string>{kObjectFailed, kBoxFailed1}));
  }
}

TEST_F(CollisionRecordTest, APrismReadsBackAndNamesItsOwnFailures) {
  ECollisionVObject prism(
      AddArea({{0, 0, 5}, {100, 0, 5}, {100, 100, 7}, {0, 100, 5}}, 50, "Water"));
  const RecordBytes saved = Save(prism);
  ECollisionVObject read;
  ASSERT_TRUE(Load(saved, read));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Save(read), saved);
  EXPECT_FLOAT_EQ(read.GetBoundsMax().z, 7.0f + 350.0f);
  EXPECT_TRUE(read.IsPointInside(OstVector_cl(50, 50, 100)));

  // Cut in the corners, and in the base record.
  EXPECT_FALSE(Load(CutShort(saved, kVectorBytes + 1), read));
  EXPECT_EQ(Lines(), (std::vector<std::string>{kPrismFailed}));
  EXPECT_FALSE(Load(CutShort(saved, 2 * kVectorBytes + 1), read));
  EXPECT_EQ(Lines(), (std::vector<std::string>{kObjectFailed, kPrismFailed}));
  // The failed reads left the prism as it was.
  EXPECT_EQ(Save(read), saved);
}

}  // namespace
