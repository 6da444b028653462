/*
 * Exercises ESphere by changing its centre and radius and checking that everything derived from
 * them follows: the bounds, the mesh object's position, the vertex buffer and the wire list. The
 * editor fake is never handed to the sphere; creating one as a local is enough for ground heights,
 * undo steps and drawn lines to go through it, so it must exist before the operation under test.
 * The fixture at the end writes and reads the binary record, including records that have to be
 * refused.
 */
#include "world/mapactors/ESphere.h"

#include "baselib/files/BLFile.h"
#include "baselib_test/RecordingConsole.h"
#include "geometry/EditorFake.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "serializer/SerializerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

using world_test::Bytes;

// The editor with flat ground at one height.
class FlatEditor : public world_test::EditorFake {
 public:
  // Both coordinates are ignored, so a test can raise the ground between two calls just by
  // assigning the field.
  float GetGroundHeight(float, float) override { return ground; }
  float ground = 0.0f;
};

// The comparisons are non-fatal, so one call reports every component that differs. EXPECT_FLOAT_EQ
// allows for rounding of a few units in the last place.
void ExpectVector(const OstVector_cl& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

// A default sphere sits at the origin with radius 100. Move is relative and keeps the radius, so
// after the shift by 10 the maximum x is 10 + 50 = 60.
TEST(Sphere, SetRadiusRecomputesTheBounds) {
  ESphere sphere;
  ExpectVector(sphere.GetBoundsMin(), -100.0f, -100.0f, -100.0f);
  sphere.SetRadius(50.0f);
  ExpectVector(sphere.GetBoundsMin(), -50.0f, -50.0f, -50.0f);
  ExpectVector(sphere.GetBoundsMax(), 50.0f, 50.0f, 50.0f);
  sphere.Move(OstVector_cl(10.0f, 0.0f, 0.0f));
  ExpectVector(sphere.GetBoundsMax(), 60.0f, 50.0f, 50.0f);
}

// MoveToFloor rests the sphere on the ground, so z becomes ground plus radius, 0 + 40.
// MoveCenterToFloor sinks it halfway: z is the ground itself, 250, and the lower bound is 250 - 40
// = 210. The old height of 700 plays no part, and x and y stay.
TEST(Sphere, TheFloorMovesPutTheCentreOnTheGround) {
  FlatEditor editor;
  ESphere sphere(OstVector_cl(5.0f, 6.0f, 700.0f), 40.0f);
  sphere.MoveToFloor();
  ExpectVector(sphere.GetCentre(), 5.0f, 6.0f, 40.0f);
  ExpectVector(sphere.GetMeshObject()->GetPosition(), 5.0f, 6.0f, 40.0f);
  editor.ground = 250.0f;
  sphere.MoveCenterToFloor();
  ExpectVector(sphere.GetCentre(), 5.0f, 6.0f, 250.0f);
  ExpectVector(sphere.GetBoundsMin(), -35.0f, -34.0f, 210.0f);
}

TEST(Sphere, SetPositionTakesTheMeshAlong) {
  ESphere sphere;
  sphere.SetPosition(OstVector_cl(100.0f, 200.0f, 300.0f));
  ExpectVector(sphere.GetMeshObject()->GetPosition(), 100.0f, 200.0f, 300.0f);
  ExpectVector(sphere.GetBoundsMin(), 0.0f, 100.0f, 200.0f);
}

// The counts fit two poles and eight rings of ten points: 2 + 80 = 82 vertices. Two caps of 10
// triangles and seven bands of 20 make 160 triangles, which is 480 indices.
TEST(Sphere, TheMeshHas82VerticesAnd480IndicesOnTheSurface) {
  ESphere sphere(OstVector_cl(1.0f, 2.0f, 3.0f), 50.0f);
  OstMeshBuffer_cl* buffer = sphere.GetMeshBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetVertexCount(), 82);
  EXPECT_EQ(buffer->GetIndexCount(), 480);
  EXPECT_EQ(buffer->GetPrimitiveType(), OST_MB_PRIMTYPE_INDEXED_TRILIST);
  EXPECT_EQ(buffer->GetDefaultTransparency(), 2);
  // Every index is used by a drawn triangle: none lies past the vertices.
  EXPECT_EQ(buffer->GetDrawIndices().size(), 480u);
  const int stride = buffer->GetVertexDescriptor().stride;
  const uint8_t* memory = buffer->GetVertexMemory();
  std::set<int> used(buffer->GetDrawIndices().begin(), buffer->GetDrawIndices().end());
  // The set drops repeats, so 82 distinct indices mean that no vertex is left unused.
  EXPECT_EQ(used.size(), 82u);
  for (int i = 0; i < 82; ++i) {
    SCOPED_TRACE(i);
    float p[3];
    std::memcpy(p, memory + i * stride, sizeof p);
    // Vertices are relative to the centre: the sphere stands at (1, 2, 3), yet their distance is
    // measured from the origin.
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 50.0f, 1e-3f);
    const uint8_t* colour = memory + i * stride + buffer->GetVertexDescriptor().colorOffset;
    EXPECT_EQ(colour[0], 255);
    EXPECT_EQ(colour[3], 100);
  }
  // The poles are the first and the last vertex, 0 and 81. They are copied out with memcpy because
  // the buffer is raw bytes.
  float top[3], bottom[3];
  std::memcpy(top, memory, sizeof top);
  std::memcpy(bottom, memory + 81 * stride, sizeof bottom);
  EXPECT_FLOAT_EQ(top[2], 50.0f);
  EXPECT_FLOAT_EQ(bottom[2], -50.0f);
}

TEST(Sphere, TheWireListHas100PointsAnd170DistinctEdges) {
  ESphere sphere(OstVector_cl(), 10.0f);
  ASSERT_EQ(sphere.GetWirePoints().size(), 100u);
  // Lines are stored flat as pairs of point indices, so 340 entries are 170 edges.
  ASSERT_EQ(sphere.GetWireLines().size(), 340u);
  std::set<std::pair<int, int>> edges;
  for (size_t i = 0; i < 340; i += 2) {
    const int a = sphere.GetWireLines()[i];
    const int b = sphere.GetWireLines()[i + 1];
    ASSERT_GE(a, 0);
    ASSERT_LT(b, 100);
    // Ordering each pair makes a-b and b-a the same edge, so an edge stored twice in opposite
    // directions would lower the count.
    edges.insert({std::min(a, b), std::max(a, b)});
  }
  EXPECT_EQ(edges.size(), 170u);
  // Ring 1 is closed: its last point joins its first.
  EXPECT_EQ(edges.count({10, 19}), 1u);
}

TEST(Sphere, EachOperationRecordsANamedUndoStepThatSwapsBack) {
  FlatEditor editor;
  editor.ground = 0.0f;
  ESphere sphere(OstVector_cl(1.0f, 2.0f, 3.0f), 20.0f);
  sphere.SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f));
  sphere.Move(OstVector_cl(1.0f, 1.0f, 1.0f));
  sphere.MoveToFloor();
  sphere.MoveCenterToFloor();
  sphere.SetRadius(70.0f);
  EXPECT_EQ(editor.Names(),
            (std::vector<std::string>{"Edit Sphere : Position", "Edit Sphere : Move",
                                      "Edit Sphere : MoveToFloor",
                                      "Edit Sphere : MoveCenterToFloor", "Edit Sphere : Radius"}));
  EXPECT_EQ(editor.flags, std::vector<int>(5, 1));
  for (const auto& step : editor.steps) EXPECT_EQ(step->GetMemorySize(), 60);

  // The radius step undoes to the radius before, then redoes again.
  ASSERT_TRUE(editor.steps[4]->Undo());
  EXPECT_FLOAT_EQ(sphere.GetRadius(), 20.0f);
  // Before the radius step the centre had gone from (10, 20, 30) to (11, 21, 31), then to z = 20
  // on the floor and z = 0 in it. The maximum z is therefore 0 + 20.
  ExpectVector(sphere.GetCentre(), 11.0f, 21.0f, 0.0f);
  ExpectVector(sphere.GetBoundsMax(), 31.0f, 41.0f, 20.0f);
  ASSERT_TRUE(editor.steps[4]->Redo());
  EXPECT_FLOAT_EQ(sphere.GetRadius(), 70.0f);
  // The first step takes the centre back to where it started.
  ASSERT_TRUE(editor.steps[0]->Undo());
  ExpectVector(sphere.GetCentre(), 1.0f, 2.0f, 3.0f);
  // A step restores the centre and the radius together, so undoing the position step also brings
  // back radius 20, although steps 1 to 4 were not undone first.
  EXPECT_FLOAT_EQ(sphere.GetRadius(), 20.0f);
  ExpectVector(sphere.GetMeshObject()->GetPosition(), 1.0f, 2.0f, 3.0f);
}

TEST(Sphere, WithoutTheEditorNoStepIsRecorded) {
  FlatEditor editor;
  editor.present = false;
  ESphere sphere;
  sphere.SetRadius(5.0f);
  EXPECT_TRUE(editor.steps.empty());
  EXPECT_FLOAT_EQ(sphere.GetRadius(), 5.0f);
}

TEST(Sphere, DrawingSelectedAddsTheCentreCrossAndEveryWireLine) {
  FlatEditor editor;
  editor.ground = 7.0f;
  ESphere sphere(OstVector_cl(0.0f, 0.0f, 500.0f), 30.0f);
  sphere.Draw();
  // Three lines form the cross on the ground and twenty the circle around it. A line holds its
  // start in 0 to 2, its end in 3 to 5 and its colour in 6 to 8.
  ASSERT_EQ(editor.lines.size(), 3u + 20u);
  // Everything yellow lies on the ground but the cross's vertical line.
  int onGround = 0;
  for (const auto& line : editor.lines) {
    if (line[2] == 7.0f && line[5] == 7.0f) ++onGround;
    EXPECT_EQ(line[6], 255.0f);
    EXPECT_EQ(line[8], 0.0f);
  }
  EXPECT_EQ(onGround, 22);
  // The vertical line is centred on the ground, not on the sphere at 500: 7 - 30 = -23 up to 7 +
  // 30 = 37.
  EXPECT_FLOAT_EQ(editor.lines[2][2], -23.0f);
  EXPECT_FLOAT_EQ(editor.lines[2][5], 37.0f);
  editor.lines.clear();
  sphere.DrawSelected();
  // DrawSelected repeats the 23 lines of Draw first, so index 23 is the first line it adds itself.
  ASSERT_EQ(editor.lines.size(), 23u + 3u + 170u);
  EXPECT_FLOAT_EQ(editor.lines[23][2], 500.0f);  // the white cross through the centre
  EXPECT_EQ(editor.lines[23][8], 255.0f);
}

class SphereFile : public world_test::FileTest {
 protected:
  // The file is closed before the result is returned, so a test can read it back at once.
  bool WriteSphere(ESphere& sphere, const char* name) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_WRITE);
    const bool ok = sphere.Write(out);
    BLFileSystem::GetInstance()->Close(out);
    return ok;
  }
  bool ReadSphere(ESphere& sphere, const char* name) {
    BLFile* in = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_READ);
    const bool ok = sphere.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
};

TEST_F(SphereFile, TheRecordRoundTrips) {
  ESphere sphere(OstVector_cl(1.0f, -2.0f, 3.5f), 12.0f);
  ASSERT_TRUE(WriteSphere(sphere, "s.bin"));
  // The record is 20 bytes: the version 256, then the centre's x, y and z and the radius as
  // floats.
  Bytes expected;
  world_test::Append<uint32_t>(expected, 256);
  for (float f : {1.0f, -2.0f, 3.5f, 12.0f}) world_test::Append(expected, f);
  EXPECT_EQ(Read("s.bin"), expected);
  ESphere read;
  ASSERT_TRUE(ReadSphere(read, "s.bin"));
  ExpectVector(read.GetCentre(), 1.0f, -2.0f, 3.5f);
  ExpectVector(read.GetBoundsMax(), 13.0f, 10.0f, 15.5f);
  // Reading rebuilds the wire points for the new radius. Ring 1 lies 20 degrees from the pole, at
  // 12 * cos(20) = 11.28 relative to the centre.
  EXPECT_NEAR(read.GetWirePoints()[10].z, 12.0f * std::cos(20.0f * 3.14159265f / 180.0f), 1e-4f);
}

TEST_F(SphereFile, ALaterVersionOrAShortRecordIsRefused) {
  test_support::RecordingConsole console;
  // The console is a local behind a global pointer, so the pointer has to be reset before the test
  // returns.
  BLSetConsole(&console);
  Bytes newer;
  world_test::Append<uint32_t>(newer, 257);
  // This record has its full length, which leaves the version as the only reason to refuse it. The
  // short one stops after the first of four floats.
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f}) world_test::Append(newer, f);
  Write("newer.bin", newer);
  Bytes shortRecord;
  world_test::Append<uint32_t>(shortRecord, 256);
  world_test::Append(shortRecord, 1.0f);
  Write("short.bin", shortRecord);

  ESphere sphere(OstVector_cl(9.0f, 9.0f, 9.0f), 9.0f);
  EXPECT_FALSE(ReadSphere(sphere, "newer.bin"));
  EXPECT_EQ(console.Count("?Invalid sphere version"), 1);
  EXPECT_FALSE(ReadSphere(sphere, "short.bin"));
  ExpectVector(sphere.GetCentre(), 9.0f, 9.0f, 9.0f);
  EXPECT_FLOAT_EQ(sphere.GetRadius(), 9.0f);
  BLSetConsole(nullptr);
}

}  // namespace
