/*
 * Checks the drawing helpers by reading back what they leave in the engine: lines queued in
 * Ostra::Game, texts held by Ostra::Message and vectors written through output arguments. The
 * arithmetic tests need no engine and use plain TEST. The others run on a fixture that first puts
 * a flat map and a person model into the test's file table, so that a world can be loaded and an
 * entity with bones created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draw/DrawFixture.h"
#include "gfx/draw/GFXUtil.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71_test/ModelFixture.h"

namespace {

class Util : public draw_test::DrawTest {
 protected:
  // Puts the built models into the file table before the base set-up runs, so they are in place
  // for whatever the engine opens from then on. An empty read fails here, with the file's name,
  // rather than later as a missing world or entity.
  void SetUp() override {
    struct Built {
      const char* file;
      const char* path;
    };
    for (const Built& b :
         {Built{"flat.o3d", "mod:Maps/flat.o3d"}, Built{"person.o3o", "mod:Models/person.o3o"}}) {
      draw_test::Bytes bytes = ostra_test::ReadBuiltModel(b.file);
      ASSERT_FALSE(bytes.empty()) << b.file;
      files->files[b.path] = bytes;
    }
    DrawTest::SetUp();
  }
};

TEST(GFXUtilMath, NextPowerOfTwoIsTheSmallestNotBelowStartingAtOne) {
  struct Case {
    int n, expected;
  };
  // Negative numbers and 0 give 1, an exact power stays as it is (64), and one more goes to the
  // next power (65 gives 128).
  constexpr Case kCases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(GFXUtil::NextPowerOfTwo(c.n), c.expected);
  }
}

TEST(GFXUtilMath, FiftyUnitsMakeAMetre) {
  EXPECT_FLOAT_EQ(GFXUtil::MetresToUnits(2.5f), 125.0f);
  EXPECT_FLOAT_EQ(GFXUtil::UnitsToMetres(1.0f), 0.02f);
  const OstVector_cl units = GFXUtil::MetresToUnits(OstVector_cl(1, -2, 0.5f));
  EXPECT_FLOAT_EQ(units.y, -100.0f);
  EXPECT_FLOAT_EQ(units.z, 25.0f);
  EXPECT_FLOAT_EQ(GFXUtil::UnitsToMetres(OstVector_cl(0, 0, 150)).z, 3.0f);
}

TEST_F(Util, DrawSphereDrawsThirtySpokesOfTheRadiusOnlyWithAWorld) {
  const OstVector_cl centre(100, 200, 300);
  GFXUtil::DrawSphere(centre, 40, 1, 2, 3, 2.0f);
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), 0);  // no world yet

  // The same call as above now has a world to draw into, so the two counts, 0 and 30, differ by
  // the loaded map alone.
  Ostra::LoadWorld("mod:Maps/flat");
  ASSERT_NE(Ostra::Game.GetContainerEntity(), nullptr);
  GFXUtil::DrawSphere(centre, 40, 1, 2, 3, 2.0f);
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), 30);
  int inGroundPlane = 0;
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    OstVector_cl start, end;
    uint8_t rgb[3];
    float width = 0;
    ASSERT_TRUE(Ostra::Game.GetQueuedLine(i, start, end, rgb, width));
    EXPECT_FLOAT_EQ(start.x, centre.x);
    EXPECT_FLOAT_EQ(start.y, centre.y);
    EXPECT_FLOAT_EQ(start.z, centre.z);
    EXPECT_NEAR((end - start).GetLength(), 40.0f, 1e-3f);
    // Packs the colour into one number, 1 * 100 + 2 * 10 + 3 = 123, so that swapped channels would
    // show.
    EXPECT_EQ(rgb[0] * 100 + rgb[1] * 10 + rgb[2], 123);
    EXPECT_FLOAT_EQ(width, 2.0f);
    if (std::abs(end.z - centre.z) < 1e-3f) ++inGroundPlane;
  }
  // The yaw turns keep the spokes level, the roll turns leave (r, 0, 0)
  // where it is, and of the pitch turns those of 0 and 180 degrees.
  EXPECT_EQ(inGroundPlane, 22);
}

TEST_F(Util, DrawMessage3DCutsItsTextAt1023Characters) {
  const std::string longText(2000, 'x');
  GFXUtil::DrawMessage3D(OstVector_cl(1, 2, 3), "%s", longText.c_str());
  GFXUtil::DrawMessage3D(OstVector_cl(), "%d units", 50);
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 2);
  const OstMessageText_t* cut = Ostra::Message.GetText(0);
  EXPECT_TRUE(cut->is3D);
  EXPECT_EQ(cut->text, std::string(1023, 'x'));
  EXPECT_FLOAT_EQ(cut->point.z, 3.0f);
  EXPECT_EQ(Ostra::Message.GetText(1)->text, "50 units");
}

TEST_F(Util, BonePositionsComeFromTheGlobalBoneMatrixAndNothingIsWrittenWithoutABone) {
  OstBaseEntity_cl* person = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(500, 0, 0),
                                                      nullptr, "mod:Models/person.o3o");
  ASSERT_NE(person, nullptr);
  const OstBone_cl head(person, "head");
  ASSERT_TRUE(head.IsValid());
  const OstVector_cl expected = head.GetNormalizedGlobalBoneMatrix().GetTranslation();

  OstVector_cl position, offset, viaBone;
  GFXUtil::GetBonePosition(person, "head", position);
  GFXUtil::GetBoneOffset(person, "head", offset);
  GFXUtil::GetBonePosition(&head, viaBone);
  EXPECT_FLOAT_EQ(position.x, expected.x);
  EXPECT_FLOAT_EQ(position.z, expected.z);
  EXPECT_FLOAT_EQ(viaBone.z, expected.z);
  // The offset is the bone's position less the entity's origin. The entity stands at x = 500 with
  // z = 0, so x differs by 500 and z is the same.
  EXPECT_FLOAT_EQ(offset.x, expected.x - 500.0f);
  EXPECT_FLOAT_EQ(offset.z, expected.z);
  EXPECT_GT(offset.z, 0.0f);  // the head is above the entity's origin

  const OstVector_cl sentinel(-7, -7, -7);
  // One vector goes through all six failing calls without being reset: a write by one of them
  // would still show in the checks at the end, unless it wrote -7 itself.
  OstVector_cl out = sentinel;
  GFXUtil::GetBonePosition(nullptr, "head", out);
  GFXUtil::GetBonePosition(person, "no_such_bone", out);
  GFXUtil::GetBonePosition(person, nullptr, out);
  GFXUtil::GetBonePosition(static_cast<const OstBone_cl*>(nullptr), out);
  GFXUtil::GetBoneOffset(nullptr, "head", out);
  GFXUtil::GetBoneOffset(person, "no_such_bone", out);
  EXPECT_FLOAT_EQ(out.x, -7.0f);
  EXPECT_FLOAT_EQ(out.y, -7.0f);
  EXPECT_FLOAT_EQ(out.z, -7.0f);
}

}  // namespace
