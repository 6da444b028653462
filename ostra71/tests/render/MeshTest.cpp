// Mesh buffers and mesh objects: layouts, bad indices, deleted buffers, the
// draw order, the view test, rewrites inside OnRender and triangle counts.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/game/OstraApp.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71_test/ModelFixture.h"
#include "render/headless/OstHeadlessBackend.h"

namespace {

// Renders small scenes through a headless back end and checks the frame records it keeps, of which
// the last belongs to the latest render. Most tests fill a buffer through a lock, attach objects
// to it and render; others do the same with entities, which share the camera and the records.
// Buffers are declared before their objects, so the objects go first: deleting a buffer that still
// has objects makes a report. Polygon counts also need a present, as a render alone does not
// publish them.
const std::vector<OstFrameRecord_t>& Records() {
  return *OstGetHeadlessFrameRecords(OstraGetState().backend.get());
}

// Offsets are in bytes from the start of a vertex, and -1 marks a part that the layout lacks.
// Layout(24, 0, 20, -1, 12, -1) has a position at 0, texture coordinates at 12 and a colour at 20,
// which makes 12 + 8 + 4 = 24 bytes.
OstMBVertexDescriptor_t Layout(int stride, int pos, int color, int normal, int uv, int uv2) {
  OstMBVertexDescriptor_t d;
  d.stride = stride, d.posOffset = pos, d.colorOffset = color, d.normalOffset = normal;
  d.texCoordOffset = uv, d.texCoordOffset2 = uv2;
  return d;
}

// A triangle list of n triangles whose positions all lie at p.
std::unique_ptr<OstMeshBuffer_cl> Triangles(int n, const OstVector_cl& p = OstVector_cl()) {
  auto b = std::make_unique<OstMeshBuffer_cl>(Layout(16, 0, 12, -1, -1, -1), 3 * n,
                                              OST_MB_PRIMTYPE_TRILIST);
  auto* v = static_cast<uint8_t*>(b->LockVertices());
  // Steps by the 16-byte stride and copies the three position floats. The colour at offset 12 is
  // not written, so no test may rely on it.
  for (int i = 0; i < 3 * n; ++i) std::memcpy(v + 16 * i, &p, 12);
  b->UnLockVertices();
  b->SetPrimitiveCount(n);
  return b;
}

// A mesh object that notes the render depth at each OnRender call, so the length of the list is
// the number of calls. It still draws, through the base class.
class CountingObject : public OstMeshBufferObject_cl {
 public:
  using OstMeshBufferObject_cl::OstMeshBufferObject_cl;
  void OnRender(OstRenderContext_cl* context, OstCamera_cl* camera) override {
    depths.push_back(context->GetDepth());
    // The rewrite comes before the base call, because the render under way has to show the new
    // vertex.
    if (rewriteX) {
      auto* v = static_cast<float*>(GetMeshBuffer()->LockVertices());
      v[0] = *rewriteX;
      GetMeshBuffer()->UnLockVertices();
    }
    OstMeshBufferObject_cl::OnRender(context, camera);
  }
  std::vector<int> depths;
  // Not owned: the float must live as long as renders can reach the object. Null leaves the
  // vertices alone.
  const float* rewriteX = nullptr;
};

class Mesh : public ostra_test::ModelTest {};

// Each layout in use keeps what is written through a lock: a later lock
// reads it back, and the render copies the same bytes.
TEST_F(Mesh, EveryLayoutRoundTripsThroughLockWriteUnlockAndRead) {
  struct Case {
    int stride, pos, color, normal, uv, uv2;
  };
  // In the last layout both texture coordinate sets name offset 16, so they share the same eight
  // bytes.
  const Case cases[] = {
      {16, 0, 12, -1, -1, -1}, {24, 0, 20, -1, 12, -1}, {24, 0, -1, -1, 12, -1},
      {24, 0, 12, -1, 16, -1}, {36, 0, 32, 12, 24, -1}, {36, 0, 12, 24, 16, 16},
  };
  for (const Case& c : cases) {
    // Stride and colour offset together tell the cases apart: 1612, 2420, 2399 (no colour, 2400 -
    // 1), 2412, 3632 and 3612.
    SCOPED_TRACE(c.stride * 100 + c.color);
    const OstMBVertexDescriptor_t d = Layout(c.stride, c.pos, c.color, c.normal, c.uv, c.uv2);
    OstMeshBuffer_cl buffer(d, 3, OST_MB_PRIMTYPE_TRILIST);
    buffer.SetPrimitiveCount(1);
    auto* v = static_cast<uint8_t*>(buffer.LockVertices());
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 3; ++i) {
      uint8_t* at = v + c.stride * i;
      // The values differ from vertex to vertex, so a wrong stride or offset shows up when they
      // are read back.
      const float pos[3] = {100.0f + i, 2.0f * i, -3.0f};
      std::memcpy(at + c.pos, pos, sizeof pos);
      if (c.color >= 0) {
        const uint8_t rgba[4] = {10, 20, 30, static_cast<uint8_t>(40 + i)};
        std::memcpy(at + c.color, rgba, 4);
      }
      if (c.normal >= 0) {
        const float n[3] = {0, 0, 1};
        std::memcpy(at + c.normal, n, sizeof n);
      }
      if (c.uv >= 0) {
        const float uv[2] = {0.25f * i, 1.0f - 0.25f * i};
        std::memcpy(at + c.uv, uv, sizeof uv);
      }
    }
    buffer.UnLockVertices();
    EXPECT_EQ(buffer.GetChangeCount(), 1u);
    // This lock is for reading, yet its unlock counts as a change as well. That is why the render
    // below sees a change count of 2 and not 1.
    const auto* back = static_cast<const uint8_t*>(buffer.LockVertices());
    for (int i = 0; i < 3; ++i) {
      float pos[3];
      std::memcpy(pos, back + c.stride * i + c.pos, sizeof pos);
      EXPECT_FLOAT_EQ(pos[0], 100.0f + i);
      EXPECT_FLOAT_EQ(pos[1], 2.0f * i);
      if (c.color >= 0) {
        EXPECT_EQ(back[c.stride * i + c.color + 3], 40 + i);
      }
      if (c.uv >= 0) {
        float uv[2];
        std::memcpy(uv, back + c.stride * i + c.uv, sizeof uv);
        EXPECT_FLOAT_EQ(uv[1], 1.0f - 0.25f * i);
      }
    }
    // Copied while the lock is held, since the pointer is not to be used after the unlock.
    std::vector<uint8_t> written(back, back + 3 * c.stride);
    buffer.UnLockVertices();
    EXPECT_EQ(buffer.GetVertexDescriptor().stride, c.stride);
    EXPECT_EQ(buffer.GetVertexDescriptor().texCoordOffset2, c.uv2);
    // The object enters the scene when it is constructed and leaves it at the end of this pass of
    // the loop, so each render records exactly one mesh.
    OstMeshBufferObject_cl object(&buffer);
    Ostra::RenderScene();
    ASSERT_EQ(Records().back().meshes.size(), 1u);
    EXPECT_EQ(Records().back().meshes[0].vertices, written);
    EXPECT_EQ(Records().back().meshes[0].changeCount, 2u);
  }
}

TEST_F(Mesh, CountsOfZeroResizingAndPrimitiveCountsBeyondTheVertices) {
  OstMeshBuffer_cl empty(Layout(24, 0, 20, -1, 12, -1), 0, OST_MB_PRIMTYPE_INDEXED_TRILIST, 0);
  // A buffer with no vertices or indices answers a lock with null, and the unlock after it must do
  // no harm.
  EXPECT_EQ(empty.LockVertices(), nullptr);
  EXPECT_EQ(empty.LockIndices(), nullptr);
  empty.UnLockVertices();
  // The count of 4 is kept although nothing can be drawn yet. Once six indices exist, the smaller
  // of 4 and 6 / 3 = 2 is drawable, and after the buffers are freed it is 0 again.
  empty.SetPrimitiveCount(4);
  EXPECT_EQ(empty.GetDrawablePrimitiveCount(), 0);
  empty.AllocateVertices(Layout(24, 0, 20, -1, 12, -1), 4);
  empty.AllocateIndices(6);
  EXPECT_EQ(empty.GetVertexCount(), 4);
  EXPECT_EQ(empty.GetIndexCount(), 6);
  uint16_t* idx = empty.LockIndices();
  const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(idx, quad, sizeof quad);
  empty.UnLockIndices();
  EXPECT_EQ(empty.GetDrawablePrimitiveCount(), 2);
  empty.FreeVertices();
  empty.FreeIndices();
  EXPECT_EQ(empty.GetDrawablePrimitiveCount(), 0);

  struct Case {
    int type, vertices, count, drawn;
  };
  // A list draws at most vertices / 3 triangles and a strip at most vertices - 2, and neither more
  // than the count that was set. Six list vertices with a count of 5 give 2; five strip vertices
  // with a count of 10 give 3; two strip vertices give 0, not a negative number.
  const Case cases[] = {{OST_MB_PRIMTYPE_TRILIST, 6, 5, 2},
                        {OST_MB_PRIMTYPE_TRILIST, 6, 1, 1},
                        {OST_MB_PRIMTYPE_TRISTRIP, 5, 10, 3},
                        {OST_MB_PRIMTYPE_TRISTRIP, 2, 1, 0},
                        {OST_MB_PRIMTYPE_TRILIST, 6, 0, 0}};
  for (const Case& c : cases) {
    OstMeshBuffer_cl b(Layout(16, 0, 12, -1, -1, -1), c.vertices, c.type);
    b.SetPrimitiveCount(c.count);
    EXPECT_EQ(b.GetDrawablePrimitiveCount(), c.drawn) << c.type << " " << c.vertices;
  }
}

TEST_F(Mesh, AnIndexPastTheVerticesDropsOnlyItsTrianglesAndReportsOncePerBuffer) {
  OstMeshBuffer_cl b(Layout(16, 0, 12, -1, -1, -1), 4, OST_MB_PRIMTYPE_INDEXED_TRILIST, 9);
  b.SetPrimitiveCount(3);
  // With four vertices the valid indices are 0 to 3, so the 7 spoils the middle triangle (1, 7, 3)
  // and leaves the other two.
  const uint16_t tri[9] = {0, 1, 2, 1, 7, 3, 2, 1, 3};
  std::memcpy(b.LockIndices(), tri, sizeof tri);
  b.UnLockIndices();
  // Further unlocks, with or without a lock before them, must not repeat the report.
  b.UnLockIndices();
  b.UnLockVertices();
  EXPECT_EQ(b.GetDrawablePrimitiveCount(), 2);
  EXPECT_EQ(reports.size(), 1u);
  OstMeshBufferObject_cl object(&b);
  Ostra::RenderScene();
  ASSERT_EQ(Records().back().meshes.size(), 1u);
  // The triangles that remain close up and keep their order, and the back end never sees the bad
  // index.
  const std::vector<uint16_t> kept = {0, 1, 2, 2, 1, 3};
  EXPECT_EQ(Records().back().meshes[0].indices, kept);
  EXPECT_EQ(Records().back().meshes[0].primitives, 2);
  // Reading back gives what was written, the bad triangle included.
  EXPECT_EQ(b.LockIndices()[4], 7);
}

// The objects of a deleted buffer draw nothing and read no freed memory
// (AddressSanitizer would say so); the deletion reports once.
TEST_F(Mesh, ABufferDeletedUnderItsObjectsLeavesThemDrawingNothing) {
  // Made with a plain new, so that the test can delete the buffer while its two objects still
  // point to it.
  auto* buffer = new OstMeshBuffer_cl(Layout(16, 0, 12, -1, -1, -1), 3, OST_MB_PRIMTYPE_TRILIST);
  buffer->SetPrimitiveCount(1);
  buffer->SetBaseTexture("mod:Textures/missing.dds");  // silently none
  EXPECT_EQ(buffer->GetBaseTexture(), nullptr);
  auto first = std::make_unique<OstMeshBufferObject_cl>(buffer);
  auto second = std::make_unique<OstMeshBufferObject_cl>(buffer);
  EXPECT_TRUE(reports.empty());
  delete buffer;
  EXPECT_EQ(reports.size(), 1u);
  // The deletion clears the pointer in its objects. Code that holds an object must therefore
  // expect a null buffer.
  EXPECT_EQ(first->GetMeshBuffer(), nullptr);
  Ostra::RenderScene();
  EXPECT_TRUE(Records().back().meshes.empty());
  // The objects now go after their buffer. Their destructors must cope with having none, and must
  // not report a second time.
  first.reset();
  second.reset();
  Ostra::RenderScene();
  EXPECT_EQ(reports.size(), 1u);
}

// Orders 8 and 32 fall in pass 0, 0x8000 in pass 1 and 0x200000 in pass 2. Within a pass the lower
// suborder draws first, then the lower order, then the object created earlier. At suborder -21998
// "tie 8" goes before "corona" although it was created later, because 8 is less than 32. The two
// overlays tie on both values, so creation decides.
TEST_F(Mesh, TheOrderPicksThePassAndSuborderOrderAndCreationSortWithinIt) {
  auto buffer = Triangles(1, OstVector_cl(100, 0, 0));
  struct Entry {
    int order, suborder;
    const char* name;
  };
  // In creation order.
  const Entry entries[] = {
      {0x200000, 0, "overlay A"},  {8, -19999, "upper ring"},       {0x8000, -19999, "lower ring"},
      {32, -21998, "corona"},      {32, -21999, "lightmap pass 2"}, {8, -22000, "lightmap pass 1"},
      {32, -22001, "lit polygon"}, {0x200000, 0, "overlay B"},      {8, -21998, "tie 8"}};
  std::vector<std::unique_ptr<OstMeshBufferObject_cl>> objects;
  std::map<uint64_t, std::string> names;
  for (const Entry& e : entries) {
    objects.push_back(std::make_unique<OstMeshBufferObject_cl>(buffer.get()));
    objects.back()->SetOrder(e.order, e.suborder);
    // A frame record identifies a mesh by its creation number, so the names are looked up by it.
    names[objects.back()->GetCreationNumber()] = e.name;
  }
  Ostra::RenderScene();
  std::vector<std::string> drawn;
  std::vector<int> passes;
  for (const OstDrawnMesh_t& m : Records().back().meshes) {
    drawn.push_back(names[m.creation]);
    passes.push_back(m.pass);
  }
  const std::vector<std::string> expected = {"lit polygon", "lightmap pass 1", "lightmap pass 2",
                                             "tie 8",       "corona",          "upper ring",
                                             "lower ring",  "overlay A",       "overlay B"};
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(passes, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 2, 2}));
}

// The engine camera sits at the origin looking along +x, 90 degrees wide,
// the far plane at 32000.
TEST_F(Mesh, OnlyObjectsInViewRenderAndCountAsVisibleLastFrame) {
  auto buffer = Triangles(1);
  struct Case {
    OstVector_cl at;
    bool inView;
  };
  // With a view 90 degrees wide, half the width at x = 1000 is also 1000. A box of 10 units around
  // y = 3000 is therefore well outside it.
  const Case cases[] = {{OstVector_cl(1000, 0, 0), true},
                        {OstVector_cl(-1000, 0, 0), false},    // behind
                        {OstVector_cl(40000, 0, 0), false},    // past the far plane
                        {OstVector_cl(1000, 3000, 0), false},  // beside the view
                        {OstVector_cl(-1000, 0, 0), true}};    // no box: always
  std::vector<std::unique_ptr<CountingObject>> objects;
  for (size_t i = 0; i < std::size(cases); ++i) {
    objects.push_back(std::make_unique<CountingObject>(buffer.get(), cases[i].at));
    // The last object gets no box. It stands behind the camera like the second one, but with
    // nothing to test it is always rendered.
    if (i + 1 < std::size(cases))
      objects.back()->SetVisibilityBoundingBox(OstVector_cl(-10, -10, -10),
                                               OstVector_cl(10, 10, 10));
  }
  // A new visibility object has no result until a render has tested it.
  EXPECT_EQ(objects[0]->GetVisibilityObject()->GetVisibilityState(), OST_VIS_STATE_UNTESTED);
  EXPECT_EQ(objects[4]->GetVisibilityObject(), nullptr);
  Ostra::RenderScene();
  Ostra::Video.UpdateScreen();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(objects[i]->depths.size(), cases[i].inView ? 1u : 0u);
    EXPECT_EQ(objects[i]->WasVisibleLastFrame(), cases[i].inView);
  }
  EXPECT_EQ(objects[1]->GetVisibilityObject()->GetVisibilityState(), OST_VIS_STATE_HIDDEN);
  // The meshes of the first object and of the one without a box.
  EXPECT_EQ(Records().back().meshes.size(), 2u);
  // Hiding works from the next render on: OnRender is not called again, so the list keeps its
  // single entry from before.
  objects[0]->SetVisible(false);
  Ostra::RenderScene();
  EXPECT_FALSE(objects[0]->WasVisibleLastFrame());
  EXPECT_EQ(objects[0]->depths.size(), 1u);
}

TEST_F(Mesh, NestedRendersCallOnRenderButOnlyTheMainRenderSetsVisibleLastFrame) {
  auto buffer = Triangles(1);
  CountingObject seen(buffer.get(), OstVector_cl(1000, 0, 0));
  CountingObject onlyNested(buffer.get(), OstVector_cl(1000, 0, 0));
  seen.SetVisibilityBoundingBox(OstVector_cl(-5, -5, -5), OstVector_cl(5, 5, 5));
  onlyNested.SetVisibilityBoundingBox(OstVector_cl(-5, -5, -5), OstVector_cl(5, 5, 5));
  // The game loop runs inside the main render, before that render culls and draws. Moving the
  // object here therefore decides what the main render sees.
  struct App : OstraApp {
    CountingObject* move = nullptr;
    void OnRunGameLoop() override {
      OstraApp::OnRunGameLoop();
      move->SetPosition(OstVector_cl(1000, 0, 0));
      // A nested render does not run the game loop again; otherwise this call would never end.
      Ostra::RenderScene();  // a preview: both in view
      move->SetPosition(OstVector_cl(-1000, 0, 0));
    }
  } app;
  app.move = &onlyNested;
  Ostra::SetApplication(&app);
  Ostra::RenderScene();
  Ostra::Video.UpdateScreen();
  // The application is a local of this test, so the engine must let go of it before the scope
  // ends.
  Ostra::SetApplication(nullptr);
  // The main render has depth 1 and the preview inside it depth 2. The preview finishes first,
  // hence 2 before 1.
  EXPECT_EQ(seen.depths, (std::vector<int>{2, 1}));
  EXPECT_EQ(onlyNested.depths, (std::vector<int>{2}));
  EXPECT_TRUE(seen.WasVisibleLastFrame());
  EXPECT_FALSE(onlyNested.WasVisibleLastFrame());
}

TEST_F(Mesh, VerticesRewrittenInOnRenderShowInTheSameRender) {
  auto buffer = Triangles(1, OstVector_cl(1, 2, 3));
  CountingObject object(buffer.get());
  const float x = 42.0f;
  object.rewriteX = &x;
  Ostra::RenderScene();
  ASSERT_EQ(Records().back().meshes.size(), 1u);
  float drawnX = 0;
  // The position lies at offset 0, so the first four bytes of the mesh are the x of its first
  // vertex.
  std::memcpy(&drawnX, Records().back().meshes[0].vertices.data(), 4);
  EXPECT_FLOAT_EQ(drawnX, 42.0f);
  // One change from the unlock in Triangles and one from the unlock in OnRender.
  EXPECT_EQ(Records().back().meshes[0].changeCount, 2u);
}

TEST_F(Mesh, EntitiesBehindTheCameraOrPastTheirFarClipAreLeftOut) {
  OstBaseEntity_cl* ahead = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(1000, 0, 0),
                                                     nullptr, "mod:Models/box.o3o");
  OstBaseEntity_cl* behind = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(-1000, 0, 0),
                                                      nullptr, "mod:Models/box.o3o");
  OstBaseEntity_cl* clipped = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(2000, 0, 0),
                                                       nullptr, "mod:Models/box.o3o");
  ASSERT_NE(clipped, nullptr);
  // The camera is at the origin, so the box at 2000 is beyond its own limit of 1500 though well
  // within the far plane.
  clipped->SetFarClipDistance(1500);
  Ostra::RenderScene();
  ASSERT_EQ(Records().back().entities.size(), 1u);
  EXPECT_FLOAT_EQ(Records().back().entities[0].position.x, 1000.0f);
  EXPECT_TRUE(ahead->WasVisibleLastFrame());
  EXPECT_FALSE(behind->WasVisibleLastFrame());
  EXPECT_FALSE(clipped->WasVisibleLastFrame());
  clipped->SetFarClipDistance(0);  // never clipped
  Ostra::RenderScene();
  EXPECT_EQ(Records().back().entities.size(), 2u);
}

// The entity tree follows every move: after a render has built it, culling
// and traces see the entity where it is now, not where it was.
TEST_F(Mesh, CullingAndTracesFollowAnEntityMovedAfterTheTreeWasBuilt) {
  OstBaseEntity_cl* box = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(1000, 0, 0),
                                                   nullptr, "mod:Models/box.o3o");
  ASSERT_NE(box, nullptr);
  box->SetTraceAccuracy(1);
  // Traces straight down at the given x, from z = 500 to z = 1. A result of 0 from TraceLine means
  // that something was hit.
  auto blocked = [](float x) {
    OstTraceLineInfo_t info{};
    return Ostra::CollisionToolkit.TraceLine(OstVector_cl(x, 0, 500), OstVector_cl(x, 0, 1), 0,
                                             0xFFFFFFFFu, nullptr, nullptr, &info) == 0;
  };
  Ostra::RenderScene();
  EXPECT_TRUE(box->WasVisibleLastFrame());
  EXPECT_TRUE(blocked(1000));
  box->SetPosition(OstVector_cl(-1000, 0, 0));
  Ostra::RenderScene();
  EXPECT_FALSE(box->WasVisibleLastFrame());
  // The old place has to be free as well: an entity added to the tree again without being taken
  // out first would still block here.
  EXPECT_FALSE(blocked(1000));
  EXPECT_TRUE(blocked(-1000));
  // A visibility box of its own reaches into the view again.
  box->SetVisibilityBoundingBox(OstBoundingBox_cl(0, -10, -10, 2500, 10, 10));
  Ostra::RenderScene();
  EXPECT_TRUE(box->WasVisibleLastFrame());
  // Removal must take the entity out of the tree too, since the render and the trace below would
  // otherwise still find it. The pointer is not used after this.
  Ostra::Game.RemoveEntity(box);
  Ostra::RenderScene();
  EXPECT_TRUE(Records().back().entities.empty());
  EXPECT_FALSE(blocked(-1000));
}

TEST_F(Mesh, TheInverseEyeMatrixTakesCameraAxesToTheWorldInRowVectorForm) {
  OstMatrix3x3_cl yaw90;
  Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, yaw90);
  Ostra::Camera.Set(yaw90, OstVector_cl(1, 2, 3));
  float m[16];
  OstRenderer_cl::GetInverseEyeMatrix(m);
  // (1, 0, 0, 1) x M: one unit along the view from the camera.
  const float p[4] = {1, 0, 0, 1};
  float out[4] = {0, 0, 0, 0};
  // The vector stands on the left, so each result is the sum over the rows of one column. The
  // camera position thus comes from the fourth row, m[12] to m[14].
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c] += p[r] * m[r * 4 + c];
  // A yaw of 90 degrees turns +x into +y, so one unit ahead of (1, 2, 3) is (1, 3, 3).
  EXPECT_NEAR(out[0], 1.0f, 1e-6f);
  EXPECT_NEAR(out[1], 3.0f, 1e-6f);
  EXPECT_NEAR(out[2], 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);
}

// A box entity (12 triangles), a mesh object of 5 triangles and the terrain
// sectors in view, summed over every scene render of the frame.
TEST_F(Mesh, ThePolygonCountSumsEveryRenderBetweenTheLastTwoPresents) {
  ASSERT_NE(Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(1000, 0, 0), nullptr,
                                     "mod:Models/box.o3o"),
            nullptr);
  auto buffer = Triangles(5, OstVector_cl(500, 0, 0));
  OstMeshBufferObject_cl object(buffer.get());
  Ostra::RenderScene();
  // A copy, because later renders add records and a reference into the list might not survive
  // that.
  const OstFrameRecord_t first = Records().back();
  // Some sectors but not all of them: the terrain is culled against the view as well.
  EXPECT_GT(first.terrainSectors, 0);
  EXPECT_LT(first.terrainSectors, 256);
  // Each sector in view adds 2048 triangles. Ten sectors, for example, would give 12 + 5 + 20480 =
  // 20497.
  const int once = 12 + 5 + first.terrainSectors * 2048;
  EXPECT_EQ(first.triangles, once);
  EXPECT_EQ(Ostra::Profiling.GetOverallPolygonCount(), 0);  // not presented yet
  Ostra::Video.UpdateScreen();
  EXPECT_EQ(Ostra::Profiling.GetOverallPolygonCount(), once);
  Ostra::RenderScene();
  Ostra::RenderScene();  // a second render in the frame adds its own
  Ostra::Video.UpdateScreen();
  EXPECT_EQ(Ostra::Profiling.GetOverallPolygonCount(), 2 * once);
  // A present with no render before it publishes 0. The count is not carried over from the frame
  // before.
  Ostra::Video.UpdateScreen();
  EXPECT_EQ(Ostra::Profiling.GetOverallPolygonCount(), 0);
}

}  // namespace
