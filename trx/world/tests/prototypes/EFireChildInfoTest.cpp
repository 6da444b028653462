/*
 * Checks the fire child record along the routes its data takes: construction, copying, the binary
 * stream, editing, and the marker that stands for it in the editor. Records are written through
 * ESerializer to a file, whose bytes are compared, damaged or read back into a fresh record. Two
 * pieces of state outlive a single object: the static id counter, which the record fixture resets
 * before each test, and the current editor services, which the marker fixture clears afterwards.
 * Two short tests at the end pin the defaults of a light and a smut cell.
 */
#include "world/prototypes/EFireChildInfo.h"

#include "gfx/draw/ERadiusMarker.h"
#include "ostra71_test/EngineFixture.h"
#include "serializer/SerializerFixture.h"
#include "world/geometry/EditorServices.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using world_test::Bytes;

class FireChildRecord : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The counter is static and would carry over from one test to the next. Resetting it lets the
    // tests expect fixed ids, such as 1 for the first named record.
    EFireChildInfo::ResetIdCounter();
  }
  // The inner scope destroys the serializer before the file is read back, so Read does not meet a
  // file that is still open for writing.
  Bytes WriteInfo(const EFireChildInfo& info) {
    {
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url("fc.bin").c_str(), nullptr, 0));
      EXPECT_TRUE(info.Write(out));
    }
    return Read("fc.bin");
  }
  // Returns false both when the stream does not open and when the record refuses it. OpenRead
  // hands back a header buffer that the caller frees; delete[] accepts null as well.
  bool ReadInfo(const Bytes& bytes, EFireChildInfo* info) {
    Write("in.bin", bytes);
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("in.bin").c_str(), &header, &headerSize)) return false;
    delete[] header;
    return info->Read(in);
  }
};

TEST_F(FireChildRecord, DefaultsAndTheNamedConstructorTakeIdsFromTheCounter) {
  // The default constructor draws nothing from the counter: the first record built by the named
  // constructor below still gets 1.
  const EFireChildInfo plain;
  EXPECT_EQ(plain.id, -1);
  EXPECT_FLOAT_EQ(plain.innerRadius, 10.0f);
  EXPECT_FLOAT_EQ(plain.outerRadius, 100.0f);
  EXPECT_FLOAT_EQ(plain.rayRadius, 100.0f);
  EXPECT_STREQ(plain.smutTexture.GetText(), "dummysmut.tga");
  EXPECT_EQ(plain.smutCells, nullptr);
  EXPECT_FALSE(plain.inHouse);
  EXPECT_FALSE(plain.unlink);

  // The named constructor also starts rayRadius at the outer radius, here 50, and smutCentre at
  // the given position.
  const EFireChildInfo first("roof", OstVector_cl(1, 2, 3), 5.0f, 50.0f, "Wood");
  const EFireChildInfo second("door", OstVector_cl(), 5.0f, 60.0f, "Wood");
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(second.id, 2);
  EXPECT_FLOAT_EQ(first.rayRadius, 50.0f);
  EXPECT_FLOAT_EQ(first.smutCentre.y, 2.0f);
}

TEST_F(FireChildRecord, CopyOwnsItsOwnCells) {
  EFireChildInfo info("roof", OstVector_cl(), 5.0f, 50.0f, "Wood");
  // Three by two makes six cells, so the mark goes into the last one, and a copy that stopped
  // short would miss it.
  SmutCell* cells = new SmutCell[6];
  cells[5].bytes[39] = 0x5a;
  info.SetSmutData(cells, 3, 2);
  info.AddSmallFire("small.eff", OstVector_cl(1, 0, 0), OstVector_cl(0, 0, 1));
  const EFireChildInfo copy(info);
  ASSERT_NE(copy.smutCells, nullptr);
  EXPECT_NE(copy.smutCells, info.smutCells);
  EXPECT_EQ(copy.smutCells[5].bytes[39], 0x5a);
  EXPECT_EQ(copy.smallFires.size(), 1u);
  // A copy keeps its source's id instead of drawing a new one.
  EXPECT_EQ(copy.id, info.id);
}

TEST_F(FireChildRecord, BinaryFormRoundTripsAndStartsWithTheVersionMark) {
  EFireChildInfo info("roof", OstVector_cl(1, 2, 3), 5.0f, 50.0f, "Wood");
  info.inHouse = true;
  info.unlink = true;
  // Width and height are set without a cell array, so the round trip must bring back 4 and 2 while
  // smutCells stays null.
  info.smutWidth = 4;
  info.smutHeight = 2;
  info.smutTexture = "soot.tga";
  info.smutTarget = OstVector_cl(7, 8, 9);
  info.AddSmallFire("small.eff", OstVector_cl(1, 0, 0), OstVector_cl(0, 0, 1));
  info.AddLargeFire("large.eff", OstVector_cl(0, 2, 0), OstVector_cl(0, 1, 0));
  info.AddLargeFire("large2.eff", OstVector_cl(0, 3, 0), OstVector_cl(1, 0, 0));
  const Bytes bytes = WriteInfo(info);
  // Five bytes of flag and empty header plus the four of the float make nine. Offset 5 is not
  // aligned for a float, hence the memcpy.
  ASSERT_GE(bytes.size(), 9u);
  float mark = 0;
  std::memcpy(&mark, bytes.data() + 5, 4);  // after the flag and empty header
  EXPECT_FLOAT_EQ(mark, 0.1f);

  EFireChildInfo back;
  ASSERT_TRUE(ReadInfo(bytes, &back));
  EXPECT_STREQ(back.name.GetText(), "roof");
  EXPECT_STREQ(back.material.GetText(), "Wood");
  EXPECT_EQ(back.id, info.id);
  EXPECT_TRUE(back.inHouse);
  EXPECT_TRUE(back.unlink);
  EXPECT_EQ(back.smutWidth, 4);
  EXPECT_EQ(back.smutHeight, 2);
  EXPECT_EQ(back.smutCells, nullptr);
  EXPECT_STREQ(back.smutTexture.GetText(), "soot.tga");
  EXPECT_FLOAT_EQ(back.smutTarget.z, 9.0f);
  ASSERT_EQ(back.largeFires.size(), 2u);
  EXPECT_STREQ(back.largeFires[1].effect.GetText(), "large2.eff");
  EXPECT_FLOAT_EQ(back.largeFires[1].rotation.x, 1.0f);
  // Writing the read record again also covers fields without a check of their own above, such as
  // the position and the small fire.
  EXPECT_EQ(WriteInfo(back), bytes);
}

TEST_F(FireChildRecord, ReadingMovesTheCounterPastTheReadIdOnly) {
  EFireChildInfo stored("roof", OstVector_cl(), 5.0f, 50.0f, "Wood");
  stored.id = 40;
  const Bytes high = WriteInfo(stored);
  stored.id = 3;
  const Bytes low = WriteInfo(stored);
  // Constructing the stored record already took an id. With the counter started afresh, the ids
  // expected below follow from the reads alone.
  EFireChildInfo::ResetIdCounter();

  EFireChildInfo back;
  ASSERT_TRUE(ReadInfo(high, &back));
  EXPECT_EQ(back.id, 40);
  // A fire child made after the read never meets the read one.
  const EFireChildInfo made("door", OstVector_cl(), 5.0f, 60.0f, "Wood");
  EXPECT_EQ(made.id, 41);
  // An id below the counter leaves it where it is.
  EFireChildInfo older;
  ASSERT_TRUE(ReadInfo(low, &older));
  EXPECT_EQ(older.id, 3);
  // Reading 40 made 41 the next id, the record made above took it, and reading 3 changed nothing,
  // so 42 follows. If a low id set the counter back, numbers already in use would be given out
  // again.
  EXPECT_EQ(EFireChildInfo::NextId(), 42);
}

TEST_F(FireChildRecord, DamagedStreamsAreRefused) {
  EFireChildInfo info("roof", OstVector_cl(), 5.0f, 50.0f, "Wood");
  info.AddSmallFire("small.eff", OstVector_cl(), OstVector_cl());
  const Bytes bytes = WriteInfo(info);
  // Cut short inside the effect list.
  EFireChildInfo cut;
  EXPECT_FALSE(ReadInfo(Bytes(bytes.begin(), bytes.end() - 20), &cut));
  // A huge effect count.
  Bytes huge = bytes;
  // Counted back from the end: 42 bytes follow the small count, nine of them the text small.eff,
  // and the count itself takes four, so it starts 46 bytes before the end.
  const size_t countAt = bytes.size() - 1 - 4 - 28 - 9 - 4;  // small count
  int32_t count = 0;
  std::memcpy(&count, huge.data() + countAt, 4);
  // Proves the offset before the patch: if the record's layout changes, the test stops here
  // instead of overwriting some other field.
  ASSERT_EQ(count, 1);
  const int32_t big = 0x7fffffff;
  std::memcpy(huge.data() + countAt, &big, 4);
  EFireChildInfo refused;
  EXPECT_FALSE(ReadInfo(huge, &refused));
  EXPECT_TRUE(refused.smallFires.empty());
}

// The inner radius is held between 0 and the outer one, and the outer one is not set below the
// inner. From 10 and 100, an inner 150 becomes 100 and -1 becomes 0; with the inner back at 10, an
// outer 5 becomes 10, and an inner 30 then stops at 10.
TEST(FireChildEditing, TheRadiiKeepTheirOrder) {
  EFireChildInfo info("roof", OstVector_cl(), 10.0f, 100.0f, "Wood");
  info.SetInnerRadius(150.0f);
  EXPECT_FLOAT_EQ(info.innerRadius, 100.0f);
  info.SetInnerRadius(-1.0f);
  EXPECT_FLOAT_EQ(info.innerRadius, 0.0f);
  info.SetInnerRadius(10.0f);
  info.SetOuterRadius(5.0f);
  EXPECT_FLOAT_EQ(info.outerRadius, 10.0f);
  info.SetInnerRadius(30.0f);
  EXPECT_FLOAT_EQ(info.innerRadius, 10.0f);
  info.DoubleOuterRadius();
  EXPECT_FLOAT_EQ(info.outerRadius, 20.0f);
  info.SetPosition(OstVector_cl(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(info.position.y, 2.0f);
}

// Removal goes by the address of an element, so an entry of the other list, or null, returns false
// and changes nothing. Removing an entry moves the later ones down, so each call takes the address
// from the list anew.
TEST(FireChildEditing, AnEffectOfTheOtherListIsNotRemoved) {
  EFireChildInfo info("roof", OstVector_cl(), 10.0f, 100.0f, "Wood");
  info.AddSmallFire("small.eff", OstVector_cl(), OstVector_cl());
  info.AddSmallFire("small2.eff", OstVector_cl(), OstVector_cl());
  info.AddLargeFire("large.eff", OstVector_cl(), OstVector_cl());
  EXPECT_FALSE(info.RemoveLargeFire(&info.smallFires[0]));
  EXPECT_FALSE(info.RemoveSmallFire(&info.largeFires[0]));
  EXPECT_FALSE(info.RemoveSmallFire(nullptr));
  EXPECT_EQ(info.smallFires.size(), 2u);
  EXPECT_EQ(info.largeFires.size(), 1u);
  EXPECT_TRUE(info.RemoveSmallFire(&info.smallFires[0]));
  ASSERT_EQ(info.smallFires.size(), 1u);
  EXPECT_STREQ(info.smallFires[0].effect.GetText(), "small2.eff");
  EXPECT_TRUE(info.RemoveLargeFire(&info.largeFires[0]));
  EXPECT_TRUE(info.largeFires.empty());
}

class FireChildMarker : public ostra_test::EngineTest {
 protected:
  class Editor : public EEditorServices {
   public:
    bool IsEditorPresent() const override { return true; }
  };
  void TearDown() override {
    // The editor is a member of the fixture, so the global pointer to it has to be cleared before
    // the fixture is destroyed.
    EEditorServices::Set(nullptr);
    ostra_test::EngineTest::TearDown();
  }
  Editor editor;
};

TEST_F(FireChildMarker, OnlyTheEditorMakesAMarkerAndACopyHasOneOnlyWhenItsSourceHas) {
  EFireChildInfo info("roof", OstVector_cl(5.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Wood");
  EXPECT_FALSE(info.CreateMarker());
  EXPECT_EQ(info.GetMarker(), nullptr);
  const EFireChildInfo bare(info);
  EXPECT_EQ(bare.GetMarker(), nullptr);

  EEditorServices::Set(&editor);
  ASSERT_TRUE(info.CreateMarker());
  ASSERT_NE(info.GetMarker(), nullptr);
  const ERadiusMarkerObject* object = info.GetMarker()->GetMeshBufferObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetNumSegments(), 10);
  info.SetPosition(OstVector_cl(7.0f, 8.0f, 9.0f));
  // The pointer was fetched before the move, so this shows that SetPosition shifts the existing
  // marker object instead of replacing it.
  EXPECT_FLOAT_EQ(object->GetCenter().y, 8.0f);

  // Copying a record that has a marker gives the copy its own even with no editor set, and at the
  // moved position, x 7.
  EEditorServices::Set(nullptr);
  const EFireChildInfo copy(info);
  ASSERT_NE(copy.GetMarker(), nullptr);
  EXPECT_NE(copy.GetMarker(), info.GetMarker());
  EXPECT_FLOAT_EQ(copy.GetMarker()->GetMeshBufferObject()->GetCenter().x, 7.0f);
  EFireChildInfo assigned;
  assigned = bare;
  EXPECT_EQ(assigned.GetMarker(), nullptr);
  info.DestroyMarker();
  EXPECT_EQ(info.GetMarker(), nullptr);
}

TEST(LightRecord, DefaultLight) {
  const ELightInfo light;
  EXPECT_EQ(light.id, 1);
  EXPECT_TRUE(light.radiate && light.corona && light.billboard);
  EXPECT_FLOAT_EQ(light.coronaSize, 128.0f);
  EXPECT_EQ(light.colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(light.points[0].x, -100.0f);
  EXPECT_FLOAT_EQ(light.points[2].y, 100.0f);
  EXPECT_FLOAT_EQ(light.points[3].x, -100.0f);
  EXPECT_STREQ(light.lightmap.GetText(), "lightmap0_nos3tc.tga");
  EXPECT_STREQ(light.coronaTexture.GetText(), "corona0.tga");
  EXPECT_EQ(light.burnStatus, 3);
  EXPECT_FALSE(light.litPolygon);
  EXPECT_TRUE(light.polygonPoints.empty());
}

TEST(SmutCellRecord, NewCellIsZero) {
  const SmutCell cell;
  // The loop looks at the first 32 bytes and prints the index of one that fails.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(cell.bytes[i], 0) << i;
}

}  // namespace
