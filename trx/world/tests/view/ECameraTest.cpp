/*
 * Checks how a camera turns a requested height into a stored relative height and an absolute one,
 * where its ground comes from, and how it is saved. Normally the absolute height is lower limit +
 * ground + stored height; with the absolute-height flag it is ground + stored height. The fixtures
 * set the global limit variables before a test builds its camera, because the constructor copies
 * them. CameraHeight and CameraRecord use a fake ground, while CameraGround goes through the
 * engine or a scene.
 */
#include "world/view/ECamera.h"

#include "gfx/engine/RendererVars.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71_test/EngineFixture.h"
#include "serializer/SerializerFixture.h"
#include "view/ViewFakes.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

namespace {

using view_test::FakeGround;

// A camera over flat fake ground at height 300, with the default band 2000
// to 4000.
class CameraHeight : public testing::Test {
 protected:
  void SetUp() override {
    tx_mincamz.SetFloat(2000.0f);
    tx_maxcamz.SetFloat(4000.0f);
    tx_mincampitch.SetFloat(40.0f);
    tx_maxcampitch.SetFloat(70.0f);
  }
  // No test hands this to a camera; its being alive is enough for cameras to stand on it.
  FakeGround ground{300.0f};
};

TEST_F(CameraHeight, TheRelativeHeightIsKeptWithinTheBand) {
  struct Case {
    const char* name;
    bool absoluteFlag;
    float h;
    float stored;    // the relative height kept
    float absolute;  // the height the camera answers
  };
  // Without the flag the stored height is held between 0 and 4000 - 2000 = 2000, so a request of
  // 5000 keeps 2000 and answers 2000 + 300 + 2000 = 4300. With the flag the lower limit drops out
  // of the sum and just the lower end, 0, still holds.
  constexpr Case kCases[] = {
      {"below the band", false, -100.0f, 0.0f, 2300.0f},
      {"inside the band", false, 1500.0f, 1500.0f, 3800.0f},
      {"above the band", false, 5000.0f, 2000.0f, 4300.0f},
      {"flag: below the ground", true, -100.0f, 0.0f, 300.0f},
      {"flag: no upper end", true, 50000.0f, 50000.0f, 50300.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ECamera camera;
    camera.SetAbsoluteHeightFlag(c.absoluteFlag);
    camera.SetPosition(10.0f, 20.0f, c.h);
    EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, c.stored);
    EXPECT_FLOAT_EQ(camera.GetPosition().z, c.absolute);
    EXPECT_FLOAT_EQ(camera.GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(camera.GetPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(camera.GetGroundHeight(), 300.0f);
  }
}

TEST_F(CameraHeight, AnAbsoluteHeightIsKeptWithinTheSameBand) {
  ECamera camera;
  // Stored as 3300 - 2000 - 300 = 1000. The later 100 would give -2200 and is raised to 0, and
  // 9000 would give 6700 and is cut to 2000.
  camera.SetAbsolutePosition(0.0f, 0.0f, 3300.0f);  // 1000 into the band
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, 1000.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 3300.0f);
  camera.SetAbsolutePosition(0.0f, 0.0f, 100.0f);  // below the band's lower end
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, 0.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 2300.0f);
  camera.SetAbsolutePosition(0.0f, 0.0f, 9000.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 4300.0f);
}

TEST_F(CameraHeight, SetPositionDirectAppliesNoLimits) {
  ECamera camera;
  // The height is stored as given, even below 0, but still counts from the lower limit: 2000 + 300
  // - 700 = 1600.
  camera.SetPositionDirect(5.0f, 6.0f, -700.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, -700.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 2000.0f + 300.0f - 700.0f);
  camera.SetAbsoluteHeightFlag(true);
  camera.SetPositionDirect(5.0f, 6.0f, 9000.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 9300.0f);
}

TEST_F(CameraHeight, MoveRelativeTurnsTheOffsetByTheYawAlone) {
  ECamera camera;
  camera.SetPosition(0.0f, 0.0f, 500.0f);
  camera.SetOrientation(90.0f, 60.0f, 0.0f);  // the pitch must not tilt the move
  // Yaw 90 turns +x into +y. Had the pitch of 60 taken part, the horizontal step would shrink to
  // 50 and the height would change. The checks allow a small error because the cosine of 90
  // degrees is not exactly 0 in floats.
  camera.MoveRelative(OstVector_cl(100.0f, 0.0f, 0.0f));
  const OstVector_cl p = camera.GetStoredPosition();
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.y, 100.0f, 1e-3f);
  EXPECT_NEAR(p.z, 500.0f, 1e-3f);
}

TEST_F(CameraHeight, TurnAddsToTheAnglesWithoutLimits) {
  ECamera camera;
  camera.SetOrientation(350.0f, 60.0f, 0.0f);
  // 350 + 20 stays 370 instead of wrapping to 10, and 60 + 40 = 100 passes the maximum pitch of
  // 70.
  camera.Turn(20.0f, 40.0f, 5.0f);
  EXPECT_FLOAT_EQ(camera.GetOrientation().x, 370.0f);
  EXPECT_FLOAT_EQ(camera.GetOrientation().y, 100.0f);
  EXPECT_FLOAT_EQ(camera.GetOrientation().z, 5.0f);
}

TEST_F(CameraHeight, TheLimitsComeFromTheVariablesAtConstruction) {
  tx_mincamz.SetFloat(100.0f);
  tx_maxcamz.SetFloat(600.0f);
  ECamera camera;
  // Changed after construction, so it must have no effect: the band stays 100 to 600, which keeps
  // 600 - 100 = 500 of the requested 5000 and answers 100 + 300 + 500 = 900.
  tx_mincamz.SetFloat(2000.0f);
  camera.SetPosition(0.0f, 0.0f, 5000.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, 500.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 900.0f);
}

// Without an installed ground the camera stands on the current scene's grid,
// and without a scene it traces the engine's terrain (flat at -782 from
// the engine's start).
class CameraGround : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tx_mincamz.SetFloat(2000.0f);
    tx_maxcamz.SetFloat(4000.0f);
  }
};

TEST_F(CameraGround, WithoutASceneTheEngineTerrainIsTraced) {
  // A scene left over from another test would supply the ground instead of the terrain.
  ASSERT_EQ(EScene::GetInstance(), nullptr);
  ECamera camera;
  camera.SetPosition(100.0f, 200.0f, 500.0f);
  EXPECT_FLOAT_EQ(camera.GetGroundHeight(), -782.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 2000.0f - 782.0f + 500.0f);
}

TEST_F(CameraGround, TheDebugLineShowsTheGroundAndTheRequestedHeight) {
  ECamera camera;
  // Cleared first so that the counts below start from zero.
  Ostra::Message.ClearTexts();
  camera.SetPosition(0.0f, 0.0f, 500.0f);
  EXPECT_EQ(Ostra::Message.GetNumTexts(), 0);
  r_debug.SetBool(true);
  camera.SetPosition(0.0f, 0.0f, 600.0f);
  // Switched off before the assertion, which may leave the test early; the variable is global and
  // would stay on for later tests.
  r_debug.SetBool(false);
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 1);
  const OstMessageText_t* text = Ostra::Message.GetText(0);
  EXPECT_EQ(text->x, 200);
  EXPECT_EQ(text->y, 200);
  EXPECT_EQ(text->text, "-782.000000 600.000000");
  Ostra::Message.ClearTexts();
}

TEST_F(CameraGround, WithASceneItsGridsTopHeightIsTaken) {
  EScene scene;
  EScene::SetInstance(&scene);
  // The grid samples a ground of its own at 250.
  scene.GetGrid().SetTraceFunction(
      [](const OstVector_cl& start, const OstVector_cl&, OstVector_cl& hit, OstVector_cl& normal) {
        // The hit lies at 250 wherever the trace starts, a height that cannot be mistaken for the
        // terrain's -782.
        hit = OstVector_cl(start.x, start.y, 250.0f);
        normal = OstVector_cl(0.0f, 0.0f, 1.0f);
        return true;
      });
  ECamera camera;
  camera.SetPosition(100.0f, 200.0f, 500.0f);
  EXPECT_FLOAT_EQ(camera.GetGroundHeight(), 250.0f);
  EXPECT_FLOAT_EQ(camera.GetPosition().z, 2000.0f + 250.0f + 500.0f);
  // The scene is a local object, so the global pointer must be cleared before it goes. The checks
  // above do not leave the test on failure, so this line is still reached.
  EScene::SetInstance(nullptr);
}

class CameraRecord : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    tx_mincamz.SetFloat(2000.0f);
    tx_maxcamz.SetFloat(4000.0f);
    tx_mincampitch.SetFloat(40.0f);
    tx_maxcampitch.SetFloat(70.0f);
  }
  // The version is set after opening and before the camera writes, as it decides which fields
  // belong to the record. The serializer ends with this function, so a later Load finds the file
  // finished.
  bool Save(ECamera& camera, const std::string& name, int version) {
    ESerializer out;
    if (!out.OpenWrite(Url(name).c_str(), nullptr, 0)) return false;
    out.SetVersion(version);
    return camera.SerializeTo(out);
  }
  // The version is given by the caller, which lets a test read the same bytes as an older or a
  // newer stream. OpenRead hands over a header array that the caller must delete.
  bool Load(ECamera& camera, const std::string& name, int version) {
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    if (!in.OpenRead(Url(name).c_str(), &header, &size)) return false;
    delete[] header;
    in.SetVersion(version);
    return camera.SerializeFrom(in);
  }
  FakeGround ground{300.0f};
};

TEST_F(CameraRecord, ARoundTripIsByteIdentical) {
  ECamera camera("Saved");
  camera.SetHeightLimits(100.0f, 900.0f);
  camera.SetPitchLimits(30.0f, 80.0f);
  // Limits and flag come before SetPosition, which applies them to the height it is given.
  camera.SetAbsoluteHeightFlag(true);
  camera.SetPosition(1.0f, 2.0f, 700.0f);
  camera.SetOrientation(10.0f, 50.0f, 0.0f);
  ASSERT_TRUE(Save(camera, "a.sav", 264));
  ECamera read;
  ASSERT_TRUE(Load(read, "a.sav", 264));
  ASSERT_TRUE(Save(read, "b.sav", 264));
  // Comparing two saves also catches fields that no getter below looks at.
  EXPECT_EQ(Read("a.sav"), Read("b.sav"));
  EXPECT_STREQ(read.GetName().GetText(), "Saved");
  EXPECT_FLOAT_EQ(read.GetMinHeight(), 100.0f);
  EXPECT_FLOAT_EQ(read.GetMaxPitch(), 80.0f);
  EXPECT_TRUE(read.GetAbsoluteHeightFlag());
  EXPECT_FLOAT_EQ(read.GetPosition().z, 1000.0f);
  EXPECT_FLOAT_EQ(read.GetStoredPosition().z, 700.0f);
}

TEST_F(CameraRecord, BeforeVersion262TheLimitsComeFromTheVariables) {
  ECamera camera;
  camera.SetPosition(0.0f, 0.0f, 100.0f);
  // An old stream ends after the flag: the four limits are not in it.
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("old.sav").c_str(), nullptr, 0));
    out.WriteBLString(BLString("Old"));
    out.WriteBool(false);
    out.WriteFloat(160.0f);
    out.WriteVector(OstVector_cl(1.0f, 2.0f, 100.0f));
    out.WriteVector(OstVector_cl(0.0f, 50.0f, 0.0f));
    out.WriteFloat(2400.0f);
    out.WriteFloat(300.0f);
    out.WriteBool(false);
  }
  // These values differ from those of SetUp, so the checks can tell the current variables from the
  // earlier ones.
  tx_mincamz.SetFloat(111.0f);
  tx_maxcamz.SetFloat(222.0f);
  tx_mincampitch.SetFloat(33.0f);
  tx_maxcampitch.SetFloat(44.0f);
  ECamera read;
  ASSERT_TRUE(Load(read, "old.sav", 261));
  EXPECT_FLOAT_EQ(read.GetMinHeight(), 111.0f);
  EXPECT_FLOAT_EQ(read.GetMaxHeight(), 222.0f);
  EXPECT_FLOAT_EQ(read.GetMinPitch(), 33.0f);
  EXPECT_FLOAT_EQ(read.GetMaxPitch(), 44.0f);
  // The absolute height is taken from the stream as it stands. Worked out anew from the new lower
  // limit it would be 111 + 300 + 100 = 511.
  EXPECT_FLOAT_EQ(read.GetPosition().z, 2400.0f);
  // The same bytes read as a newer stream run out where the limits should be.
  ECamera newer;
  EXPECT_FALSE(Load(newer, "old.sav", 262));
}

}  // namespace
