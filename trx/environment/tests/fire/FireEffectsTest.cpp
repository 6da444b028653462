// What a fire object shows: its flame lists (instances reused, placed in
// the fire's frame, faded and stopped), its smut strip, and its radii and
// soot in the editor and behind the editor's filter.
#include "FireFixture.h"

#include "environment/draw/EMeshBuffer.h"
#include "gfx/draw/ERadiusMarker.h"
#include "gfx/particles/ParticleEffect.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/ESceneGameServices.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace fire_test {
namespace {

// Checks what a fire object puts on screen: flame effects, the soot strip mesh and the radius
// marker. Each test builds a fire in the fixture's scene, drives it through its setters and start,
// fade and stop calls, and then reads back the particle effects, vertex memory or mesh objects
// that result. The material goes in after the base SetUp, before a test makes its fire, and the
// editor is unset before the base TearDown clears the scene. Particles only age when a test runs
// the particle manager's frames itself.
class FireShows : public FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    AddMaterial("Standard", 10000.0f, 200.0f, 120.0f, 50.0f);
  }
  // An editor set by a test is a local of that test and is already gone here, so the pointer is
  // dropped before the base class takes the fires apart.
  void TearDown() override {
    EEditorServices::Set(nullptr);
    FireTest::TearDown();
  }
  EFireObject* Fire() { return MakeFire(OstVector_cl(100.0f, 0.0f, 0.0f), 10.0f, 100.0f, ""); }

  // A patch of columns x rows cells: cell (i, j) at (j, i, 0), normal up,
  // texture coordinates (j, i).
  static std::vector<SmutCell> Patch(int columns, int rows) {
    std::vector<SmutCell> cells(static_cast<size_t>(columns) * rows);
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        // Position, normal and texture coordinates, 32 bytes in that order. Cells lie row by row:
        // in a 3 x 2 patch, i = 1 and j = 2 fill cell 5 with position (2, 1, 0).
        const float values[8] = {
            static_cast<float>(j), static_cast<float>(i), 0.0f, 0.0f, 0.0f, 1.0f,
            static_cast<float>(j), static_cast<float>(i)};
        std::memcpy(cells[static_cast<size_t>(i) * columns + j].bytes, values, sizeof(values));
      }
    }
    return cells;
  }
  // Points straight into the mesh's own vertex memory, so the fire must have a smut mesh. The
  // tests fetch it anew after a change of intensity instead of keeping the old pointer.
  static const EFireObject::SmutVertex* Vertices(const EFireObject& fire) {
    return reinterpret_cast<const EFireObject::SmutVertex*>(
        fire.GetSmutMesh()->GetBuffer()->GetVertexMemory());
  }
};

class EditorPresent : public EEditorServices {
 public:
  bool IsEditorPresent() const override { return true; }
};

TEST_F(FireShows, StartingPlacesEachFlameInTheFiresFrameAndARestartReusesIt) {
  EFireObject* fire = Fire();
  // Sends the offset (10, 0, 5) to (0, 10, 5); with the fire at x = 100 the flame belongs at (100,
  // 10, 5).
  const OstMatrix3x3_cl quarter(0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  fire->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f), quarter);
  EFireEffect* record =
      fire->AddSmallFireChild("flame", OstVector_cl(10.0f, 0.0f, 5.0f), OstVector_cl());
  fire->StartSmall();
  // Kept to compare addresses after the restart: the same pointer means the instance was reused,
  // not replaced.
  ParticleEffect* flame = record->instance;
  ASSERT_NE(flame, nullptr);
  // Turned a quarter: the offset's x goes to y.
  EXPECT_FLOAT_EQ(flame->GetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(flame->GetPosition().y, 10.0f);
  EXPECT_FLOAT_EQ(flame->GetPosition().z, 5.0f);
  EXPECT_FLOAT_EQ(flame->GetRotationMatrix().m[1], -1.0f);

  // A single fade call on a running list stops the emission but keeps the instance, which is what
  // lets the next start reuse it.
  fire->FadeSmall();
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsFading);
  EXPECT_TRUE(flame->IsStopped());
  fire->StartSmall();
  EXPECT_EQ(record->instance, flame);
  EXPECT_FALSE(flame->IsStopped());
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 1);

  // A move re-places the flames of a list that is not off.
  fire->SetPosition(OstVector_cl(200.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
  EXPECT_FLOAT_EQ(flame->GetPosition().x, 210.0f);

  // Unlike a fade, a stop gives up the instances at once, so the local flame pointer must not be
  // read from here on.
  fire->StopSmall();
  EXPECT_EQ(record->instance, nullptr);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 0);
  ASSERT_EQ(fire->GetSmallEffects().size(), 1u);  // the record stays
}

TEST_F(FireShows, AnUnlinkedFlameStandsRelativeToItsOwner) {
  RecordingOwner owner;
  owner.Place(OstVector_cl(500.0f, 0.0f, 0.0f));
  EFireObject* fire = Fire();
  fire->SetOwner(&owner);
  // The owner stands at x = 500 and the fire at 100. The flame is expected at 500, so the fire's
  // own position must not enter the sum.
  fire->SetUnlinked(true);
  fire->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
  fire->AddSmallFireChild("flame", OstVector_cl(0.0f, 0.0f, 7.0f), OstVector_cl());
  fire->StartSmall();
  EXPECT_FLOAT_EQ(fire->GetSmallEffects()[0]->instance->GetPosition().x, 500.0f);
  EXPECT_FLOAT_EQ(fire->GetSmallEffects()[0]->instance->GetPosition().z, 7.0f);
}

TEST_F(FireShows, AFadingListStopsOnceItsParticlesAreGone) {
  EFireObject* fire = Fire();
  fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->StartSmall();
  // At 100 births per second there is ample time to fill the layer, whose limit is 4 particles.
  RunParticles(0.3f);
  EXPECT_EQ(fire->GetLiveParticleCount(), 4);
  fire->FadeSmall();
  fire->FadeSmall();  // live particles keep it fading
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsFading);
  // Longer than the 1 s a particle lives, and a fading flame bears no new ones, so the count must
  // reach 0.
  RunParticles(1.5f);
  EXPECT_EQ(fire->GetLiveParticleCount(), 0);
  // With no live particles left, this call turns the list off and releases its instance.
  fire->FadeSmall();
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsOff);
  EXPECT_EQ(fire->GetSmallEffects()[0]->instance, nullptr);
}

TEST_F(FireShows, AFlameAddedToARunningListStartsAtOnce) {
  EFireObject* fire = Fire();
  EFireEffect* first = fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->StartSmall();
  // The large list is off, so its new record waits without an instance; only a running list starts
  // an added flame.
  EXPECT_EQ(fire->AddLargeFireChild("flame", OstVector_cl(), OstVector_cl())->instance, nullptr);
  ParticleEffect* old = first->instance;
  EFireEffect* second = fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  EXPECT_NE(second->instance, nullptr);
  EXPECT_EQ(first->instance, old);
  EXPECT_FALSE(old->IsStopped());
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);

  // A record of the other list is refused; the last record takes the state.
  EXPECT_FALSE(fire->RemoveLargeFireChild(first));
  EXPECT_EQ(fire->GetSmallEffects().size(), 2u);
  EXPECT_TRUE(fire->RemoveSmallFireChild(first));
  EXPECT_TRUE(fire->RemoveSmallFireChild(second));
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsOff);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 0);
}

TEST_F(FireShows, TheSmutStripRunsRowByRowWithTheIntensityInItsAlpha) {
  EFireObject* fire = Fire();
  // Set before the patch, so the alpha is already in the vertices when the mesh is built: 0.5 x
  // 255 = 127.5, cut to 127.
  fire->SetSmutIntensity(0.5f);
  const std::vector<SmutCell> cells = Patch(3, 2);
  fire->SetSmutPatch(cells.data(), 3, 2);
  ASSERT_NE(fire->GetSmutMesh(), nullptr);
  const OstMeshBuffer_cl* buffer = fire->GetSmutMesh()->GetBuffer();
  // (2 x 2 - 2) x (3 + 1) - 1 vertices of 36 bytes in one strip.
  ASSERT_EQ(buffer->GetVertexCount(), 7);
  EXPECT_EQ(buffer->GetVertexDescriptor().stride, 36);
  // Position 12, normal 12 and texture coordinates 8 bytes put the colour at 32; its 4 bytes
  // complete the stride of 36.
  EXPECT_EQ(buffer->GetVertexDescriptor().colorOffset, 32);
  EXPECT_EQ(buffer->GetPrimitiveType(), OST_MB_PRIMTYPE_TRISTRIP);
  EXPECT_FALSE(buffer->IsDefaultZBufferWritingEnabled());
  // The strip zigzags between the two rows, column by column, and ends with a copy of its last
  // vertex, (2, 1).
  const float wantX[7] = {0, 0, 1, 1, 2, 2, 2};
  const float wantY[7] = {0, 1, 0, 1, 0, 1, 1};
  const EFireObject::SmutVertex* v = Vertices(*fire);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].position[0], wantX[i]);
    EXPECT_FLOAT_EQ(v[i].position[1], wantY[i]);
    EXPECT_FLOAT_EQ(v[i].normal[2], 1.0f);
    EXPECT_FLOAT_EQ(v[i].uv[0], wantX[i]);
    EXPECT_EQ(v[i].colour[0], 255);
    EXPECT_EQ(v[i].colour[3], 127);
  }
  const OstMeshBufferObject_cl* object = fire->GetSmutMesh()->GetObject();
  EXPECT_EQ(object->GetOrder(), 32);
  EXPECT_EQ(object->GetSubOrder(), -1000);
  ASSERT_GT(object->GetEffect(), 0);
  // The fixture's effect factory hands out the list size after adding a name, so effect numbers
  // start at 1 and the index is one less.
  EXPECT_EQ(effectNames[static_cast<size_t>(object->GetEffect()) - 1],
            EShaderCache::GetFamilyName(21));
  EXPECT_TRUE(object->IsVisible());

  // A change of the intensity rewrites the alpha only.
  const uint32_t changes = buffer->GetChangeCount();
  fire->SetSmutIntensity(1.0f);
  EXPECT_EQ(buffer->GetChangeCount(), changes + 1);
  EXPECT_EQ(Vertices(*fire)[4].colour[3], 255);
  EXPECT_FLOAT_EQ(Vertices(*fire)[4].position[0], 2.0f);
  fire->SetSmutIntensity(3.0f);  // kept at 1: nothing to rewrite
  EXPECT_EQ(buffer->GetChangeCount(), changes + 1);
  // Zero intensity hides the object but keeps the mesh, so a later positive value only has to show
  // it again.
  fire->SetSmutIntensity(0.0f);
  EXPECT_FALSE(object->IsVisible());
  fire->SetSmutIntensity(0.2f);
  EXPECT_TRUE(object->IsVisible());
}

TEST_F(FireShows, ThreeRowsJoinTheirStripsWithCopiedVertices) {
  EFireObject* fire = Fire();
  const std::vector<SmutCell> cells = Patch(2, 3);
  fire->SetSmutPatch(cells.data(), 2, 3);
  ASSERT_NE(fire->GetSmutMesh(), nullptr);
  // (6 - 2) x 3 - 1 = 11: row 0: 4 + copy; row 1: copy of (1, 0), 4, copy.
  ASSERT_EQ(fire->GetSmutMesh()->GetVertexCount(), 11);
  // Each pair of rows takes 2 x 2 vertices and 2 copies, less the one copy the first pair doesn't
  // need: 2 x 6 - 1 = 11. The copies make the triangles across a join empty, so nothing is drawn
  // between the strips.
  const float wantY[11] = {0, 1, 0, 1, 1, 1, 1, 2, 1, 2, 2};
  const EFireObject::SmutVertex* v = Vertices(*fire);
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(v[i].position[1], wantY[i]) << i;
  // Hidden while there is no soot.
  EXPECT_FALSE(fire->GetSmutMesh()->GetObject()->IsVisible());
}

TEST_F(FireShows, APatchWithoutCellsOrWithTooFewRowsOrColumnsBuildsNoMesh) {
  EFireObject* fire = Fire();
  const std::vector<SmutCell> cells = Patch(4, 4);
  // The vertex formula gives no usable count here: 4 x 1 yields (2 - 2) x 5 - 1 = -1, and 0 x 4
  // yields 5 vertices with no cell to read.
  struct {
    const SmutCell* cells;
    int columns;
    int rows;
  } const kCases[] = {{nullptr, 4, 4},
                      {cells.data(), 4, 1},
                      {cells.data(), 0, 4},
                      {cells.data(), -3, 4},
                      {cells.data(), 4, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    fire->SetSmutPatch(c.cells, c.columns, c.rows);
    EXPECT_EQ(fire->GetSmutMesh(), nullptr);
    // Setting the intensity must also work while there is no mesh to rewrite.
    fire->SetSmutIntensity(0.5f);
  }
}

TEST_F(FireShows, TheEditorShowsTheRadiiAndTheFilterHidesEverything) {
  EFireObject* fire = Fire();
  fire->ShowRadii(true);
  EXPECT_EQ(fire->GetRadiusMarker(), nullptr);  // no editor: no marker
  fire->ShowRadii(false);

  EditorPresent editor;
  // The marker appears only if an editor is present when the radii are shown, so this comes before
  // the next ShowRadii(true).
  EEditorServices::Set(&editor);
  fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->StartSmall();
  const std::vector<SmutCell> cells = Patch(2, 2);
  fire->SetSmutPatch(cells.data(), 2, 2);
  fire->SetSmutIntensity(0.5f);
  fire->ShowRadii(true);
  ASSERT_NE(fire->GetRadiusMarker(), nullptr);
  EXPECT_TRUE(fire->AreRadiiShown());
  // Both changes happen while the marker is up; its centre must follow the fire to y = 8.
  fire->SetOuterRadius(250.0f);
  fire->SetPosition(OstVector_cl(7.0f, 8.0f, 9.0f), OstMatrix3x3_cl());
  EXPECT_FLOAT_EQ(fire->GetRadiusMarker()->GetMeshBufferObject()->GetCenter().y, 8.0f);

  fire->Hide();
  EXPECT_TRUE(fire->IsHidden());
  EXPECT_EQ(fire->GetRadiusMarker(), nullptr);
  EXPECT_FALSE(fire->GetSmutMesh()->GetObject()->IsVisible());
  // Hiding leaves the flame's instance in place and only makes its layer's mesh object invisible,
  // whereas the radius marker is removed.
  const ParticleLayer* layer = fire->GetSmallEffects()[0]->instance->GetLayer(0);
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->GetMeshObject()->IsVisible());
  fire->Show();
  EXPECT_FALSE(fire->IsHidden());
  EXPECT_NE(fire->GetRadiusMarker(), nullptr);
  EXPECT_TRUE(fire->GetSmutMesh()->GetObject()->IsVisible());

  fire->SetMarkerVisible(false);
  EXPECT_EQ(fire->GetRadiusMarker(), nullptr);
  fire->SetMarkerVisible(true);
  EXPECT_NE(fire->GetRadiusMarker(), nullptr);
}

TEST_F(FireShows, TheRadiiKeepTheirOrder) {
  EFireObject* fire = Fire();
  // The inner radius is held between 0 and the outer one: 150 becomes 100 and -5 becomes 0. The
  // outer radius is in turn never below the inner: 5 becomes 10. This is why MakeFire zeroes the
  // inner radius before it sets the outer.
  fire->SetInnerRadius(150.0f);
  EXPECT_FLOAT_EQ(fire->GetInnerRadius(), 100.0f);
  fire->SetInnerRadius(-5.0f);
  EXPECT_FLOAT_EQ(fire->GetInnerRadius(), 0.0f);
  fire->SetInnerRadius(10.0f);
  fire->SetOuterRadius(5.0f);
  EXPECT_FLOAT_EQ(fire->GetOuterRadius(), 10.0f);
  // The bounds are the position +- the inner radius.
  EXPECT_FLOAT_EQ(fire->GetBounds().minX, 90.0f);
  // Half the diagonal of the square bounds: a half side of 10 gives about 14.14.
  EXPECT_FLOAT_EQ(fire->GetRadius2D(), 10.0f * std::sqrt(2.0f));
}

TEST_F(FireShows, AnInactiveFireStaysWhereItIsWhileAGameRuns) {
  struct RunningGame : ESceneGameServices {
    bool IsGameRunning() const override { return true; }
  } game;
  ESceneGameServices::Set(&game);
  EFireObject* fire = Fire();
  // Without fuel, the next update takes the fire out of the simulation, which is the state this
  // test needs.
  fire->SetFuel(0.0f);
  fire->Update();
  ASSERT_FALSE(fire->IsActive());
  fire->SetPosition(OstVector_cl(900.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, 100.0f);
  // Ends the running game, so the same move now succeeds, and drops the pointer to a local before
  // the test returns.
  ESceneGameServices::Set(nullptr);
  fire->SetPosition(OstVector_cl(900.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, 900.0f);
}

}  // namespace
}  // namespace fire_test
