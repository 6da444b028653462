/*
 * Checks an actor's map record, its save record, its bounds with the values derived from them, the
 * type table and the drawing of its box. The map tests feed bytes, built by hand or written by the
 * actor, through a file into a fresh actor. The save tests write with one serializer and read back
 * with another in the same order. The remaining tests work on actors in memory, except for the
 * drawing test, which counts the engine's queued lines.
 */
#include "world/actors/EActor.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/EngineFixture.h"
#include "serializer/SerializerFixture.h"
#include "baselib_test/RecordingConsole.h"

#include <cmath>
#include <cstring>

namespace {

using world_test::Append;
using world_test::Bytes;

class TestActor : public EActor {
 public:
  explicit TestActor(ActorType type = ACTOR_OBJECT) : EActor(type) {}
};

using test_support::RecordingConsole;

class ActorFile : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The console is a member of the fixture, so TearDown takes it out again before the fixture is
    // destroyed.
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(nullptr);
    FileTest::TearDown();
  }
  // Overwrites a.bin on each call and closes it whatever Read returns, so one test can try several
  // records in a row.
  bool ReadRecord(EActor& actor, const Bytes& bytes) {
    Write("a.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("a.bin").c_str(), BLFM_READ);
    const bool ok = actor.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
  RecordingConsole console;
};

// Builds a map record by hand: version, type, the ID 77, name length, name and, if asked for, six
// floats of bounds. The name "p" without bounds makes 16 + 2 = 18 bytes.
Bytes Record(uint32_t version, uint32_t type, const char* name, bool bounds) {
  Bytes b;
  Append(b, version);
  Append(b, type);
  Append<int32_t>(b, 77);
  // The length leaves out the terminating zero, although that byte follows the name: "path" stores
  // 4 and then 5 bytes.
  Append<int32_t>(b, static_cast<int32_t>(std::strlen(name)));
  b.insert(b.end(), name, name + std::strlen(name) + 1);
  if (bounds) {
    // The minimum corner comes first, then the maximum, so the last value, 6, is the maxZ the
    // cases expect.
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) Append(b, f);
  }
  return b;
}

TEST_F(ActorFile, MapRecordVersions) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
    ActorType type;
    float maxZ;
  };
  // Versions 256 and 257 store the type as a bit index, 258 as the bit itself. Index 4 means 1 <<
  // 4 = 16, and index 36 gives the same type because 36 modulo 32 is 4.
  const Case cases[] = {
      {"256: an index, no bounds", Record(256, 4, "p", false), true, ACTOR_PERSON, 0.0f},
      {"257: an index and bounds", Record(257, 8, "path", true), true, ACTOR_PATH, 6.0f},
      {"index 36 wraps to 16", Record(256, 36, "w", false), true, ACTOR_PERSON, 0.0f},
      {"258: the bit", Record(258, ACTOR_TRIGGER, "t", true), true, ACTOR_TRIGGER, 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestActor actor;
    EXPECT_EQ(ReadRecord(actor, c.bytes), c.ok);
    EXPECT_EQ(actor.GetType(), c.type);
    EXPECT_EQ(actor.GetID(), 77);
    EXPECT_EQ(actor.GetBounds().maxZ, c.maxZ);
    EXPECT_TRUE(actor.AreBoundsEmpty());  // Read leaves the flag
  }
  TestActor late;
  // Version 259 is refused with a console message. Comparing the whole list also shows that the
  // four reads above printed nothing.
  EXPECT_FALSE(ReadRecord(late, Record(259, 2, "x", true)));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Invalid actor version"});
  Bytes cut = Record(258, 2, "a long name", true);
  TestActor cutName;
  // The full record has 16 + 12 + 24 = 52 bytes. Twenty bytes end four characters into the name,
  // and leaving off the last four bytes removes maxZ; both reads must fail.
  EXPECT_FALSE(ReadRecord(cutName, Bytes(cut.begin(), cut.begin() + 20)));
  TestActor cutBounds;
  EXPECT_FALSE(ReadRecord(cutBounds, Bytes(cut.begin(), cut.end() - 4)));
  EXPECT_FALSE(late.Read(nullptr));
  EXPECT_FALSE(late.Write(nullptr));
}

TEST_F(ActorFile, MapRecordRoundTrips) {
  TestActor actor(ACTOR_STREET);
  actor.SetID(12);
  actor.SetName("Main street");
  actor.AddPointToBounds(-1, -2, -3);
  actor.AddPointToBounds(4, 5, 6);
  BLFile* out = BLFileSystem::GetInstance()->Open(Url("w.bin").c_str(), BLFM_WRITE);
  EXPECT_TRUE(actor.Write(out));
  BLFileSystem::GetInstance()->Close(out);
  const Bytes bytes = Read("w.bin");
  // Version, type, ID and name length take 4 bytes each, "Main street" takes 11 plus its zero, and
  // the bounds are six floats: 52 bytes in all.
  EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 12 + 24);
  TestActor read;
  EXPECT_TRUE(ReadRecord(read, bytes));
  EXPECT_EQ(read.GetType(), ACTOR_STREET);
  EXPECT_STREQ(read.GetName().GetText(), "Main street");
  EXPECT_EQ(read.GetBounds().minY, -2.0f);
  EXPECT_EQ(read.GetBounds().maxX, 4.0f);
}

TEST_F(ActorFile, SaveRecordsReadTheUserDataFromVersion260) {
  TestActor actor(ACTOR_VEHICLE);
  actor.SetUserData(42);
  actor.SetName("car");
  actor.Hide();
  actor.SetBurningFlag(true);
  {
    // The writer lives in its own block so that it is gone before the file is opened for reading.
    // The actor is saved twice because the reader takes one copy as version 260 and the next as
    // 259.
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("s.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(actor.SerializeTo(out));
    EXPECT_TRUE(actor.SerializeTo(out));
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("s.bin").c_str(), nullptr, nullptr));
  in.SetVersion(260);
  TestActor newer;
  EXPECT_TRUE(newer.SerializeFrom(in));
  EXPECT_EQ(newer.GetUserData(), 42);
  EXPECT_EQ(newer.GetType(), ACTOR_VEHICLE);
  EXPECT_STREQ(newer.GetName().GetText(), "car");
  EXPECT_TRUE(newer.IsHidden());
  EXPECT_TRUE(newer.IsBurning());
  in.SetVersion(259);
  TestActor older;
  EXPECT_TRUE(older.SerializeFrom(in));
  // The second copy was saved from the same actor, but a version 259 read does not take the user
  // data, so it keeps the value 0.
  EXPECT_EQ(older.GetUserData(), 0);
}

// A fresh actor read from a save has the saved bounds as its own: they are
// not empty and a point added widens them; saved empty bounds stay empty.
TEST_F(ActorFile, SavedBoundsAreTheReadActorsBounds) {
  TestActor boxed;
  boxed.AddBoxToBounds(OstBoundingBox_cl(-3, 2, 0, 5, 10, 7));
  TestActor unbounded;
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("b.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(boxed.SerializeTo(out));
    EXPECT_TRUE(unbounded.SerializeTo(out));
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("b.bin").c_str(), nullptr, nullptr));
  TestActor read;
  ASSERT_TRUE(read.SerializeFrom(in));
  EXPECT_FALSE(read.AreBoundsEmpty());
  // The saved box runs from -3 to 5 in x and from 2 to 10 in y. Adding 6 raises maxX to 6 and
  // leaves minX and maxY alone. Had the bounds counted as empty, the point would have replaced
  // them and minX would be 6.
  read.AddPointToBounds(6, 6, 6);
  EXPECT_EQ(read.GetBounds().minX, -3.0f);
  EXPECT_EQ(read.GetBounds().maxX, 6.0f);
  EXPECT_EQ(read.GetBounds().maxY, 10.0f);
  TestActor none;
  // Reads the second record, so the order has to match the writes above.
  ASSERT_TRUE(none.SerializeFrom(in));
  EXPECT_TRUE(none.AreBoundsEmpty());
}

TEST(Actor, BoundsAndTheValuesDerivedFromThem) {
  TestActor actor;
  EXPECT_EQ(actor.GetID(), -1);
  EXPECT_STREQ(actor.GetName().GetText(), "Unnamed");
  EXPECT_EQ(actor.GetGridCells()[3], -1);
  actor.AddPointToBounds(5, 6, 7);
  EXPECT_FALSE(actor.AreBoundsEmpty());
  EXPECT_EQ(actor.GetPosition().x, 5.0f);
  EXPECT_EQ(actor.GetPosition().z, 7.0f);
  // A single point is its own centre and has no extent.
  EXPECT_EQ(actor.GetRadius(), 0.0f);
  actor.AddBoxToBounds(OstBoundingBox_cl(-3, 2, 7, 5, 10, 7));
  EXPECT_EQ(actor.GetBounds().minX, -3.0f);
  EXPECT_EQ(actor.GetBounds().maxY, 10.0f);
  // The point and the box together span -3 to 5 in x and 2 to 10 in y. Half of each side is 4, so
  // the 2D radius is the square root of 32, about 5.66.
  EXPECT_FLOAT_EQ(actor.GetRadius2D(), std::sqrt(16.0f + 16.0f));
  actor.ResetBounds();
  EXPECT_TRUE(actor.AreBoundsEmpty());
  EXPECT_EQ(actor.GetBounds().maxX, 0.0f);
}

TEST(Actor, DistancesAndTheApproachPoint) {
  TestActor a;
  a.AddPointToBounds(-3, -4, 0);
  a.AddPointToBounds(3, 4, 2);  // 2D radius 5
  TestActor b;
  b.AddPointToBounds(5, -4, 0);
  b.AddPointToBounds(11, 4, 2);  // centre (8, 0, 1), radius 5
  // The distance runs between the circles' edges, not the centres: 8 less both radii gives -2,
  // negative because the circles overlap.
  EXPECT_FLOAT_EQ(a.GetDistanceTo(b), 8.0f - 10.0f);
  EXPECT_FLOAT_EQ(a.GetDistanceToPoint(20, 0), 15.0f);
  // The height 99 has no effect, since the distance is measured in the plane: 20 - 5 = 15.
  EXPECT_FLOAT_EQ(a.GetDistanceToPoint(OstVector_cl(0, 20, 99)), 15.0f);
  // The approach point lies on a's circle in the direction of b, 5 along x from a's centre, at the
  // height of 1 that both centres share.
  const OstVector_cl toward = a.GetApproachPoint(&b, 0, 0, 0);
  EXPECT_FLOAT_EQ(toward.x, 5.0f);
  EXPECT_FLOAT_EQ(toward.z, 1.0f);
  TestActor same;
  same.AddPointToBounds(-3, -4, 0);
  same.AddPointToBounds(3, 4, 2);
  // Two actors with the same centre give no direction to normalise. The expected result is the
  // point along positive x, with no NaN.
  const OstVector_cl along = a.GetApproachPoint(&same, 0, 0, 0);
  EXPECT_FLOAT_EQ(along.x, 5.0f);
  EXPECT_EQ(along.y, 0.0f);
  EXPECT_FALSE(std::isnan(along.z));
  EXPECT_EQ(a.GetApproachPoint(nullptr, 0, 0, 0).x, 0.0f);
}

TEST(ActorType, NamesAndTheScriptTable) {
  EXPECT_STREQ(GetActorTypeName(ACTOR_BRIDGEINSTALLPOINT), "Brigdeinstall");
  EXPECT_STREQ(GetActorTypeName(ACTOR_SPAWNPOINT), "Spawn");
  // The value 3 has two bits set, so it matches no single type.
  EXPECT_STREQ(GetActorTypeName(3), "Unknown actor type");
  char entry[64];
  // Entry 20 holds bit 1 << 19, which is 524288.
  FormatActorTypeEntry(20, entry, sizeof(entry));
  EXPECT_STREQ(entry, "ACTOR_STOPPINGPOINT=524288");
  FormatActorTypeEntry(1, entry, sizeof(entry));
  EXPECT_STREQ(entry, "ACTOR_FLOOR=1");
  // Starts at 2 because entry 1 was checked just above; for entry 0 the formula would shift by -1.
  for (int i = 2; i < 21; ++i) EXPECT_EQ(kActorTypes[i].bit, 1u << (i - 1)) << i;
}

class ActorDraw : public ostra_test::EngineTest {};

TEST_F(ActorDraw, OnlyBoundsThatAreNotEmptyAreDrawn) {
  TestActor actor;
  // Comparing with the count from before keeps the test independent of lines already in the queue.
  const int before = Ostra::Game.GetNumQueuedLines();
  actor.DrawBoundingBox(255, 0, 0);
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), before);
  actor.AddPointToBounds(0, 0, 0);
  actor.AddPointToBounds(1, 1, 1);
  actor.DrawBoundingBox(255, 0, 0);
  // A box has 12 edges, and each is queued as one line.
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), before + 12);
}

}  // namespace
