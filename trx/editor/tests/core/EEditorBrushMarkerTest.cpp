// The terrain brush marker over flat ground, with a terrain tool's state
// the test sets, and the editor's traces.
#include "editor/core/EEditor.h"
#include "editor/core/ETerrainBrushState.h"
#include "editor_test/RunningEditor.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EPrototypeManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Checks the brush marker by reading its vertex memory and its scene object after calls to
// UpdateBrushMarker. The fixture loads a flat world and heightmap before the editor starts, aims
// the engine camera down at the ground and puts the mouse at (320, 240), so the marker's trace has
// something to hit. Tests then change the brush, the mode or the camera and update again. This
// struct mirrors the marker's vertex: five floats and four colour bytes, 24 bytes without padding.
struct MarkerVertex {
  float x, y, z, u, v;
  uint8_t rgba[4];
};

constexpr float kGround = -782.0f;

class BrushMarker : public editor_test::RunningEditorTest {
 protected:
  // Runs before the editor starts. The model's bytes go into the test's file table first, because
  // the world is then loaded by that name. Equal samples throughout keep the heightmap flat.
  void BeforeStart() override {
    const std::vector<unsigned char> flat = ostra_test::ReadBuiltModel("flat.o3d");
    ASSERT_FALSE(flat.empty());
    files->files["mod:Maps/flat.o3d"] = flat;
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    std::vector<uint16_t> samples(513 * 513, 32512);
    ASSERT_TRUE(scene->SetHeightmap(513, 513, samples.data(), samples.size()));
    // The flat world's ground lies at z = -782.
    LookAt(OstVector_cl(0, -100, 1200), OstVector_cl(0, 0, kGround));
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    // The marker is shown only in the terrain mode, so the tests begin there. The input state must
    // be updated to take over the moved mouse.
    main->SetMode(EDITOR_MODE_TERRAIN);
    input.MoveTo(320, 240);
    XGetInputState().Update();
  }
  // Turns the engine's camera directly, without the editor's cameras, so an update afterwards
  // traces along the new view.
  static void LookAt(const OstVector_cl& from, const OstVector_cl& to) {
    OstMatrix3x3_cl rotation;
    Ostra::Math.MatrixLookAt(from, to, rotation);
    Ostra::Camera.Set(rotation, from);
  }
  // The cast holds as long as the buffer's stride and offsets match MarkerVertex, which the first
  // test checks before reading.
  const MarkerVertex* Vertices() const {
    return reinterpret_cast<const MarkerVertex*>(main->GetBrushMarkerBuffer()->GetVertexMemory());
  }
};

TEST_F(BrushMarker, TheMarkerTakesTheBrushSizeAndTheModesColour) {
  main->UpdateBrushMarker();
  OstMeshBufferObject_cl* marker = main->GetBrushMarker();
  ASSERT_TRUE(marker->IsVisible());
  EXPECT_NEAR(marker->GetPosition().z, kGround, 0.5f);
  // The size 11 set further down is one sample more, so this is size 10: 10 x 31.94 = 319.4. Size
  // 11 then gives about 351.3.
  EXPECT_NEAR(main->GetBrushMarkerHalfSize(), 319.4f, 0.05f);
  const OstMBVertexDescriptor_t& format = main->GetBrushMarkerBuffer()->GetVertexDescriptor();
  EXPECT_EQ(format.stride, 24);
  EXPECT_EQ(format.posOffset, 0);
  EXPECT_EQ(format.texCoordOffset, 12);
  EXPECT_EQ(format.colorOffset, 20);
  EXPECT_EQ(main->GetBrushMarkerBuffer()->GetPrimitiveType(), OST_MB_PRIMTYPE_TRISTRIP);
  const float h = main->GetBrushMarkerHalfSize();
  // Strip order: along x first, then along y. Both texture coordinates fall from 1 to 0 as x and y
  // rise.
  const MarkerVertex expected[4] = {{-h, -h, 0, 1, 1, {0, 96, 96, 128}},
                                    {h, -h, 0, 0, 1, {0, 96, 96, 128}},
                                    {-h, h, 0, 1, 0, {0, 96, 96, 128}},
                                    {h, h, 0, 0, 0, {0, 96, 96, 128}}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Comparing whole vertices as bytes works because the struct has no padding. It is exact, so
    // even -0 would differ from 0.
    EXPECT_EQ(std::memcmp(&Vertices()[i], &expected[i], sizeof(MarkerVertex)), 0);
  }

  // One sample more: about 31.9 more.
  const uint32_t changes = main->GetBrushMarkerBuffer()->GetChangeCount();
  brush.size = 11;
  main->UpdateBrushMarker();
  EXPECT_NEAR(main->GetBrushMarkerHalfSize() - h, 31.9f, 0.05f);
  EXPECT_EQ(main->GetBrushMarkerBuffer()->GetChangeCount(), changes + 1);
  // Unchanged: no rebuild.
  main->UpdateBrushMarker();
  EXPECT_EQ(main->GetBrushMarkerBuffer()->GetChangeCount(), changes + 1);
  // The mode alone rebuilds with its colour.
  struct Colour {
    int mode;
    uint8_t rgba[4];
  };
  // The size stays at 11, so a rebuild here can come from the mode alone. One vertex is enough to
  // see the colour.
  for (const Colour& c : {Colour{ETerrainBrushState::kRaise, {96, 0, 96, 128}},
                          Colour{ETerrainBrushState::kSet, {96, 96, 96, 128}},
                          Colour{ETerrainBrushState::kSoften, {96, 96, 0, 128}}}) {
    SCOPED_TRACE(c.mode);
    brush.mode = c.mode;
    main->UpdateBrushMarker();
    EXPECT_EQ(std::memcmp(Vertices()[3].rgba, c.rgba, 4), 0);
  }
}

TEST_F(BrushMarker, TheMarkerHidesOutsideTheTerrainModeAndStaysWhereATraceMisses) {
  main->UpdateBrushMarker();
  OstMeshBufferObject_cl* marker = main->GetBrushMarker();
  ASSERT_TRUE(marker->IsVisible());
  // A copy, not a reference, so it keeps the old place while the marker is updated.
  const OstVector_cl at = marker->GetPosition();

  // Looking at the sky: the trace misses, the marker stays.
  LookAt(OstVector_cl(0, 0, 100), OstVector_cl(0, 10, 50000));
  main->UpdateBrushMarker();
  EXPECT_TRUE(marker->IsVisible());
  EXPECT_EQ(marker->GetPosition().x, at.x);
  EXPECT_EQ(marker->GetPosition().y, at.y);

  brush.masks = true;
  main->UpdateBrushMarker();
  EXPECT_FALSE(marker->IsVisible());
  // Each cause of hiding is undone before the next is tried, so a hidden marker has a single
  // reason.
  brush.masks = false;
  SetToolkitShown(false);
  main->UpdateBrushMarker();
  EXPECT_FALSE(marker->IsVisible());
  SetToolkitShown(true);
  main->SetMode(EDITOR_MODE_SCENE);
  main->UpdateBrushMarker();
  EXPECT_FALSE(marker->IsVisible());
}

TEST_F(BrushMarker, TheGroundTraceHitsTheGroundAndTheObjectTraceMissesIt) {
  OstTraceLineInfo_t info{};
  // The ground trace takes the world's geometry and no entity; the object
  // trace no world geometry, so over bare ground it misses.
  EXPECT_TRUE(EditorTrace(OstVector_cl(120, 210, 500), OstVector_cl(120, 210, -2000),
                          EDITOR_TRACE_GROUND, &info));
  EXPECT_NEAR(info.touchPoint.z, kGround, 0.5f);
  EXPECT_EQ(info.hitEntity, nullptr);
  EXPECT_FALSE(EditorTrace(OstVector_cl(10, 10, 500), OstVector_cl(10, 10, -2000),
                           EDITOR_TRACE_OBJECTS, &info));
}

}  // namespace
