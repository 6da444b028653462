/*
 * Tests ERadiusMarker by rendering a scene on the headless engine and reading the vertices and
 * indices back out of the marker's mesh buffer. The tests share one centre and pair of radii;
 * LookFrom aims the engine camera, Ostra::RenderScene makes the marker rebuild its vertices, and
 * Vertices and Indices copy the result out. The order matters: the disc turns towards the camera,
 * so the camera and any changed radius or centre must be set before the render, and the buffer
 * read after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/DrawFixture.h"
#include "gfx/draw/ERadiusMarker.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"

namespace {

// An unpacked copy of one 16-byte buffer vertex, so tests can keep it after the buffer is
// unlocked.
struct Vertex {
  OstVector_cl position;
  uint8_t rgba[4];
};

class Marker : public draw_test::DrawTest {
 protected:
  static constexpr float kInner = 30, kOuter = 40;
  const OstVector_cl centre{100, 200, 10};

  // The engine camera at from, looking at the marker's centre.
  void LookFrom(const OstVector_cl& from) {
    OstMatrix3x3_cl view;
    Ostra::Math.MatrixLookAt(from, centre, view);
    Ostra::Camera.Set(view, from);
  }
  // What the last render left in the buffer.
  static std::vector<Vertex> Vertices(const ERadiusMarker& m) {
    OstMeshBuffer_cl* b = m.GetMeshBuffer();
    std::vector<Vertex> out(static_cast<size_t>(b->GetVertexCount()));
    // Reads the raw layout by hand: three floats at offset 0 and four colour bytes at offset 12,
    // 16 bytes a vertex. The first test checks the same stride and colour offset, so a change of
    // the vertex format has to be made here as well.
    const auto* bytes = static_cast<const uint8_t*>(b->LockVertices());
    for (size_t i = 0; i < out.size(); ++i) {
      float xyz[3];
      std::memcpy(xyz, bytes + i * 16, sizeof xyz);
      out[i].position = OstVector_cl(xyz[0], xyz[1], xyz[2]);
      std::memcpy(out[i].rgba, bytes + i * 16 + 12, 4);
    }
    b->UnLockVertices();
    return out;
  }
  static std::vector<int> Indices(const ERadiusMarker& m) {
    OstMeshBuffer_cl* b = m.GetMeshBuffer();
    const uint16_t* p = b->LockIndices();
    // The indices are copied, widened to int, while the buffer is still locked; the pointer must
    // not be used after the unlock.
    std::vector<int> out(p, p + b->GetIndexCount());
    b->UnLockIndices();
    return out;
  }
  float Distance(const OstVector_cl& p) const { return (p - centre).GetLength(); }
};

TEST_F(Marker, TenSegmentsMakeTwentyOneVerticesAndNinetyIndicesInTheirOrder) {
  ERadiusMarker marker;
  ASSERT_TRUE(marker.Create(centre, kInner, kOuter, 10));
  const OstMeshBuffer_cl* b = marker.GetMeshBuffer();
  // One centre vertex and two for each segment give 1 + 2 * 10 = 21. Each segment has one inner
  // triangle and two ring triangles, 9 indices, so 10 segments give 90.
  EXPECT_EQ(b->GetVertexCount(), 21);
  EXPECT_EQ(b->GetIndexCount(), 90);
  EXPECT_EQ(b->GetVertexDescriptor().stride, 16);
  EXPECT_EQ(b->GetVertexDescriptor().colorOffset, 12);
  EXPECT_EQ(b->GetPrimitiveType(), OST_MB_PRIMTYPE_INDEXED_TRILIST);
  EXPECT_EQ(b->GetDefaultTransparency(), 2);
  EXPECT_TRUE(marker.GetMeshBufferObject()->IsVisible());

  LookFrom(centre + OstVector_cl(-300, 50, 120));
  Ostra::RenderScene();

  // The inner triangles fill the first 30 indices, three to a segment, and the ring follows with
  // six to a segment. Segment 9 thus has its inner triangle at 27 and its ring part at 30 + 9 * 6
  // = 84.
  const std::vector<int> idx = Indices(marker);
  EXPECT_EQ(std::vector<int>(idx.begin(), idx.begin() + 3), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(std::vector<int>(idx.begin() + 27, idx.begin() + 30), (std::vector<int>{0, 19, 1}));
  // The ring of segment 9 closes on the vertices of segment 0.
  EXPECT_EQ(std::vector<int>(idx.begin() + 84, idx.end()), (std::vector<int>{19, 20, 1, 1, 20, 2}));
  EXPECT_EQ(b->GetPrimitiveCount(), 30);

  const std::vector<Vertex> v = Vertices(marker);
  const OstVector_cl toCamera = Ostra::Camera.GetPosition() - centre;
  EXPECT_FLOAT_EQ(v[0].position.x, centre.x);
  EXPECT_EQ(std::vector<uint8_t>(v[0].rgba, v[0].rgba + 4), (std::vector<uint8_t>{255, 0, 0, 150}));
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Vertex 0 is the centre, so segment i has its inner vertex at 2 * i + 1 and its outer one at
    // 2 * i + 2; segment 9 ends at vertex 20.
    const Vertex& inner = v[static_cast<size_t>(2 * i + 1)];
    const Vertex& outer = v[static_cast<size_t>(2 * i + 2)];
    EXPECT_NEAR(Distance(inner.position), kInner, 1e-3f);
    EXPECT_NEAR(Distance(outer.position), kOuter, 1e-3f);
    // The disc faces the camera.
    EXPECT_NEAR((outer.position - centre).Dot(toCamera), 0.0f, 1e-2f);
    EXPECT_EQ(inner.rgba[1], 0);
    EXPECT_EQ(inner.rgba[3], 150);
    EXPECT_EQ(std::vector<uint8_t>(outer.rgba, outer.rgba + 4),
              (std::vector<uint8_t>{255, 255, 0, 50}));
  }
}

TEST_F(Marker, StraightAboveTheCentreTheDiscLiesFlatAndDefined) {
  ERadiusMarker marker;
  ASSERT_TRUE(marker.Create(centre, kInner, kOuter, 10));
  // From here the view direction is parallel to the z axis, where normalising a cross product with
  // that axis would give NaN; hence the check that the coordinates are finite.
  LookFrom(centre + OstVector_cl(0, 0, 500));
  Ostra::RenderScene();
  for (const Vertex& v : Vertices(marker)) {
    ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                std::isfinite(v.position.z));
    EXPECT_FLOAT_EQ(v.position.z, centre.z);
  }
  // Vertex 3 is the inner vertex of segment 1. Its distance shows that the disc kept its size and
  // did not shrink to a point, which the height check alone would accept.
  EXPECT_NEAR(Distance(Vertices(marker)[3].position), kInner, 1e-3f);
}

TEST_F(Marker, InnerRadiusZeroCollapsesTheInnerTrianglesOntoTheCentre) {
  ERadiusMarker marker;
  ASSERT_TRUE(marker.Create(centre, kInner, kOuter, 10));
  marker.SetInnerRadius(0);
  LookFrom(centre + OstVector_cl(200, 0, 200));
  Ostra::RenderScene();
  const std::vector<Vertex> v = Vertices(marker);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Distance(v[static_cast<size_t>(2 * i + 1)].position), 0.0f, 1e-5f);
    EXPECT_NEAR(Distance(v[static_cast<size_t>(2 * i + 2)].position), kOuter, 1e-3f);
  }
}

TEST_F(Marker, EachRenderTakesTheNewCentreAndSetsTheBoxToTheOuterRadius) {
  ERadiusMarker marker;
  ASSERT_TRUE(marker.Create(centre, kInner, kOuter, 10));
  LookFrom(centre + OstVector_cl(-300, 0, 100));
  Ostra::RenderScene();
  ERadiusMarkerObject* object = marker.GetMeshBufferObject();
  ASSERT_NE(object->GetVisibilityObject(), nullptr);
  EXPECT_EQ(object->GetVisibilityObject()->GetVisTestFlags(), 65537u);
  // The box reaches the outer radius along each axis however the disc is tilted: centre (100, 200,
  // 10) and radius 40 give minX 60, maxY 240, minZ -30 and maxZ 50.
  const OstBoundingBox_cl& box = object->GetVisibilityObject()->GetBoundingBox();
  EXPECT_FLOAT_EQ(box.minX, centre.x - kOuter);
  EXPECT_FLOAT_EQ(box.maxY, centre.y + kOuter);
  EXPECT_FLOAT_EQ(box.minZ, centre.z - kOuter);
  EXPECT_FLOAT_EQ(box.maxZ, centre.z + kOuter);

  marker.SetCenter(centre + OstVector_cl(10, 0, 0));
  marker.SetOuterRadius(60);
  // The second render is what carries the new centre and radius into the vertices and the box:
  // maxX becomes 100 + 10 + 60 = 170.
  Ostra::RenderScene();
  EXPECT_FLOAT_EQ(Vertices(marker)[0].position.x, centre.x + 10);
  EXPECT_FLOAT_EQ(object->GetVisibilityObject()->GetBoundingBox().maxX, centre.x + 70);
  EXPECT_NEAR((Vertices(marker)[2].position - Vertices(marker)[0].position).GetLength(), 60.0f,
              1e-3f);
}

TEST_F(Marker, DestroyDeletesBothAndASegmentCountOutsideTheRangeMakesNothing) {
  ERadiusMarker marker;
  ASSERT_TRUE(marker.Create(centre, kInner, kOuter, 10));
  marker.Destroy();
  EXPECT_EQ(marker.GetMeshBufferObject(), nullptr);
  EXPECT_EQ(marker.GetMeshBuffer(), nullptr);
  Ostra::RenderScene();  // nothing left to call
  // The setter has to cope with a marker that has no buffer or object.
  marker.SetCenter(centre);
  for (int segments : {0, -3, 32768}) {
    SCOPED_TRACE(segments);
    EXPECT_FALSE(marker.Create(centre, kInner, kOuter, segments));
    EXPECT_EQ(marker.GetMeshBuffer(), nullptr);
  }
  // The largest count accepted: 2 * 32767 + 1 = 65535 vertices, which 16-bit indices can still
  // address. One segment more would need 65537. It also shows that a marker can be created again
  // after Destroy and after failed attempts.
  EXPECT_TRUE(marker.Create(centre, kInner, kOuter, 32767));
  EXPECT_EQ(marker.GetMeshBuffer()->GetVertexCount(), 65535);
}

}  // namespace
