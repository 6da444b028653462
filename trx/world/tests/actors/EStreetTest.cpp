/*
 * Streets pair a polygon with a width for each point except the last, and these tests follow the
 * widths through files, the save serializer and edits of the polygon. `Points` turns the street's
 * point list into pointers, which serve as keys for `GetWidth`, `SetWidth` and `HasWidth`. A fake
 * route finder logs the calls a street makes, so tests clear the log just before the step they
 * measure and then compare it. The damage tests patch fixed byte offsets that depend on the length
 * of the actor's name.
 */
#include "world/actors/EStreet.h"

#include "actors/ActorFakes.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "serializer/SerializerFixture.h"

#include <string>
#include <vector>

namespace {

using world_test::Bytes;
using world_test::RouteFinderFake;

class StreetFile : public world_test::FileTest {
 protected:
  bool WriteStreet(EStreet& street, const char* name) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_WRITE);
    const bool ok = street.Write(out);
    BLFileSystem::GetInstance()->Close(out);
    return ok;
  }
  bool ReadStreet(EStreet& street, const char* name) {
    BLFile* in = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_READ);
    const bool ok = street.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
  RouteFinderFake router;
};

// The pointers still belong to the street's polygon, so they are good only while it lives and
// keeps those points. Order is that of the list, head first.
std::vector<EPolygonPoint*> Points(const EStreet& street) {
  std::vector<EPolygonPoint*> points;
  for (auto* n = street.GetPolygon().GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    points.push_back(n->GetValue());
  }
  return points;
}

TEST_F(StreetFile, OnePointStreetWritesNoWidths) {
  EStreet one;
  one.GetPolygon().AddPoint(1, 2, 3);
  EStreet two;
  two.GetPolygon().AddPoint(1, 2, 3);
  two.GetPolygon().AddPoint(4, 5, 6);
  ASSERT_TRUE(WriteStreet(one, "one.bin"));
  ASSERT_TRUE(WriteStreet(two, "two.bin"));
  // The second street has one point (12 bytes) and one width (4 bytes) more.
  EXPECT_EQ(Read("two.bin").size(), Read("one.bin").size() + 16);
}

TEST_F(StreetFile, RoundTripSetsWidthsWithoutGraphRebuild) {
  EStreet street;
  street.SetName("main");
  for (int i = 0; i < 3; ++i) street.GetPolygon().AddPoint(100.0f * i, 0, 0);
  auto points = Points(street);
  street.SetWidth(points[0], 50.0f, true);
  street.SetWidth(points[1], 80.0f, true);
  ASSERT_TRUE(WriteStreet(street, "s.bin"));

  router.calls.clear();
  EStreet read;
  ASSERT_TRUE(ReadStreet(read, "s.bin"));
  const auto got = Points(read);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FLOAT_EQ(read.GetWidth(got[0]), 50.0f);
  EXPECT_FLOAT_EQ(read.GetWidth(got[1]), 80.0f);
  EXPECT_FALSE(read.HasWidth(got[2]));
  // Two widths give two remove and add pairs, then one closing update for the whole street. The
  // plain "update" differs from the "update+" that the save record and `UpdateWidths` end with.
  EXPECT_EQ(router.calls, (std::vector<std::string>{"remove", "add", "remove", "add", "update"}));
}

TEST_F(StreetFile, AnyVersionIsAccepted) {
  EStreet street;
  street.SetName("s");
  street.GetPolygon().AddPoint(0, 0, 0);
  ASSERT_TRUE(WriteStreet(street, "s.bin"));
  Bytes bytes = Read("s.bin");
  // The street's version follows the actor record (4 + 4 + 4 + (4 + 1 + 1) + 24).
  const size_t at = 42;
  ASSERT_EQ(bytes[at], 0u);
  ASSERT_EQ(bytes[at + 1], 1u);
  // Little-endian 44 + 9 × 256 = 2348 replaces 256, a version far from the written one, and the
  // street must still load.
  bytes[at] = 44;
  bytes[at + 1] = 9;
  Write("s.bin", bytes);
  EStreet read;
  EXPECT_TRUE(ReadStreet(read, "s.bin"));
  EXPECT_EQ(read.GetPolygon().GetNumPoints(), 1);
}

TEST_F(StreetFile, DamagedPolygonOrWidthsFail) {
  EStreet street;
  street.SetName("s");
  for (int i = 0; i < 3; ++i) street.GetPolygon().AddPoint(10.0f * i, 0, 0);
  ASSERT_TRUE(WriteStreet(street, "s.bin"));
  const Bytes good = Read("s.bin");
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes badCount = good;
  // The polygon's point count follows its version (actor 42 + street version 4 + 4).
  badCount[50] = 0xff;
  // The stored count 3 becomes 0x0000FFFF = 65535, many more points than the file holds.
  badCount[51] = 0xff;
  // Three points carry two widths; without the last two bytes the second float is only half there.
  Bytes cutWidths(good.begin(), good.end() - 2);
  Bytes badVersion = good;
  // The polygon version (at 46) raised far above 258.
  badVersion[46] = 0x03;
  // Together the two bytes make 0x7F03 = 32515.
  badVersion[47] = 0x7f;
  for (const Case& c : {Case{"point count", badCount}, Case{"widths cut", cutWidths},
                        Case{"polygon version", badVersion}}) {
    Write("d.bin", c.bytes);
    EStreet read;
    EXPECT_FALSE(ReadStreet(read, "d.bin")) << c.name;
  }
}

TEST_F(StreetFile, SaveRecordRoundTripsWithRebuild) {
  EStreet street;
  for (int i = 0; i < 3; ++i) street.GetPolygon().AddPoint(10.0f * i, 0, 0);
  auto points = Points(street);
  street.SetWidth(points[0], 7.0f, false);
  street.SetWidth(points[1], 9.0f, false);
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("g.sav").c_str(), nullptr, 0));
    ASSERT_TRUE(street.SerializeTo(out));
  }
  // Drops whatever setting the widths above logged, so the five calls counted below come from
  // reading alone: two per width and the final update.
  router.calls.clear();
  EStreet read;
  {
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    ASSERT_TRUE(in.OpenRead(Url("g.sav").c_str(), &header, &size));
    delete[] header;
    in.SetVersion(260);
    ASSERT_TRUE(read.SerializeFrom(in));
  }
  const auto got = Points(read);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FLOAT_EQ(read.GetWidth(got[0]), 7.0f);
  EXPECT_FLOAT_EQ(read.GetWidth(got[1]), 9.0f);
  EXPECT_EQ(router.calls.back(), "update+");
  EXPECT_EQ(router.calls.size(), 5u);
}

TEST_F(StreetFile, DamagedSavePolygonFails) {
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("g.sav").c_str(), nullptr, 0));
    EStreet street;
    // The qualified call skips virtual dispatch and writes just the base actor's record. A street
    // reader therefore takes the next value as its polygon's point count, with no points behind
    // it.
    ASSERT_TRUE(static_cast<EActor&>(street).EActor::SerializeTo(out));
    out.WriteUInt(100000);  // far more points than the file holds
  }
  ESerializer in;
  uint8_t* header = nullptr;
  int size = 0;
  ASSERT_TRUE(in.OpenRead(Url("g.sav").c_str(), &header, &size));
  delete[] header;
  in.SetVersion(260);
  EStreet read;
  EXPECT_FALSE(read.SerializeFrom(in));
}

class StreetWidths : public testing::Test {
 protected:
  RouteFinderFake router;
};

// From head to tail the points end up at x = -100, 0, 100, 200, 300, 400. mid2 follows mid1, which
// had no width of its own, so a's 50 has to travel over both. The new head has no predecessor and
// borrows from its successor, while b keeps its 80 although it was the last point before the tail
// was added.
TEST_F(StreetWidths, InsertedPointsTakeThePreviousWidthAndANewHeadItsSuccessors) {
  EStreet street;
  EPolygon& polygon = street.GetPolygon();
  EPolygonPoint* a = polygon.AddPoint(0, 0, 0);
  EPolygonPoint* b = polygon.AddPoint(300, 0, 0);
  street.SetWidth(a, 50.0f, false);
  street.SetWidth(b, 80.0f, false);
  EPolygonPoint* mid1 = polygon.InsertPointAfter(a, OstVector_cl(100, 0, 0));
  EPolygonPoint* mid2 = polygon.InsertPointAfter(mid1, OstVector_cl(200, 0, 0));
  EPolygonPoint* head = polygon.AddPoint(-100, 0, 0, true);
  EPolygonPoint* tail = polygon.AddPoint(400, 0, 0);
  router.calls.clear();
  street.UpdateWidths();
  EXPECT_FLOAT_EQ(street.GetWidth(mid1), 50.0f);
  EXPECT_FLOAT_EQ(street.GetWidth(mid2), 50.0f);
  EXPECT_FLOAT_EQ(street.GetWidth(head), 50.0f);  // a's width, the point after it
  EXPECT_FLOAT_EQ(street.GetWidth(b), 80.0f);
  EXPECT_FALSE(street.HasWidth(tail));
  EXPECT_EQ(router.calls.back(), "update+");

  // Unchanged points: nothing happens.
  router.calls.clear();
  street.UpdateWidths();
  EXPECT_TRUE(router.calls.empty());
}

// Four points make three stretches, each with the default width. The last point has none, and
// asking for it yields 0 instead of failing.
TEST_F(StreetWidths, NoWidthsGiveTheDefaultButAtTheLastPoint) {
  EStreet street;
  for (int i = 0; i < 4; ++i) street.GetPolygon().AddPoint(10.0f * i, 0, 0);
  street.UpdateWidths();
  const auto points = Points(street);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    EXPECT_FLOAT_EQ(street.GetWidth(points[i]), EStreet::kDefaultWidth);
  }
  EXPECT_FALSE(street.HasWidth(points.back()));
  EXPECT_FLOAT_EQ(street.GetWidth(points.back()), 0.0f);
}

TEST_F(StreetWidths, OnePointStreetIsLeftAlone) {
  EStreet street;
  street.GetPolygon().AddPoint(0, 0, 0);
  street.UpdateWidths();
  EXPECT_TRUE(router.calls.empty());
}

}  // namespace
