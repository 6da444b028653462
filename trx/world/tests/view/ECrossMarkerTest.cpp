/*
 * Checks the mesh a cross marker builds: a flat disc, drawn as a fan of triangles and turned to
 * face the camera. The marker owns no vertices until RebuildVertices gets the camera's rotation
 * and position, so the geometry tests call it first and then read the buffer's memory back. Shader
 * effects come from a factory that records each request, and tx_cross_fix chooses between a disc
 * at the target and one at a fixed distance from the camera.
 */
#include "world/view/ECrossMarker.h"

#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Must match the buffer's layout byte for byte, because Vertices copies raw memory into it: six
// floats make the stride of 24 that a test below checks.
struct Vertex {
  float x, y, z, u, v, unused;
};

std::vector<Vertex> Vertices(const OstMeshBuffer_cl& buffer) {
  std::vector<Vertex> out(static_cast<size_t>(buffer.GetVertexCount()));
  std::memcpy(out.data(), buffer.GetVertexMemory(), out.size() * sizeof(Vertex));
  return out;
}

float Distance(const Vertex& v, const OstVector_cl& p) {
  return std::sqrt((v.x - p.x) * (v.x - p.x) + (v.y - p.y) * (v.y - p.y) +
                   (v.z - p.z) * (v.z - p.z));
}

// The shader-effect cache answers every family with a number of its own.
class CrossMarker : public testing::Test {
 protected:
  void SetUp() override {
    // Installed before a test builds its marker, so that the marker's effect request reaches it.
    EShaderCache::GetInstance()->SetEffectFactory([this](const char* name, const char*, int) {
      asked.emplace_back(name != nullptr ? name : "");
      return 77;
    });
    tx_cross_fix.SetBool(false);
    // A camera at (100, 0, 50), turned to yaw 30 and pitch 10.
    Ostra::Math.EulerToMatrix(30.0f, 10.0f, 0.0f, rotation);
  }
  void TearDown() override {
    tx_cross_fix.SetBool(false);
    // The factory captures this fixture, so the cache holding it must not outlive the test.
    EShaderCache::DestroyInstance();
  }
  std::vector<std::string> asked;
  OstMatrix3x3_cl rotation;
  const OstVector_cl camera{100.0f, 0.0f, 50.0f};
};

TEST_F(CrossMarker, TheBufferTakesFamily33AndTheDiscIsDrawnLateAndVisible) {
  ECrossMarker marker(OstVector_cl(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(marker.GetMeshBuffer()->GetDefaultEffect(), 77);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(marker.GetMeshBuffer()->GetVertexCount(), 0);  // no vertices before a render
  EXPECT_EQ(marker.GetDisc()->GetOrder(), 2097152);
  EXPECT_TRUE(marker.GetDisc()->IsVisible());
  EXPECT_EQ(marker.GetDisc()->GetMeshBuffer(), marker.GetMeshBuffer());
  marker.SetPosition(OstVector_cl(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(marker.GetDisc()->GetMarkerPosition().z, 6.0f);
}

TEST_F(CrossMarker, AtTheTargetTheRimIsFourTimesTheRadiusAndFacesTheCamera) {
  const OstVector_cl target(3000.0f, 1500.0f, 0.0f);
  ECrossMarker marker(target);
  marker.GetDisc()->RebuildVertices(rotation, camera);
  const OstMeshBuffer_cl& buffer = *marker.GetMeshBuffer();
  // One centre and 20 rim vertices make 21; 20 triangles of three indices make 60.
  ASSERT_EQ(buffer.GetVertexCount(), 21);
  ASSERT_EQ(buffer.GetIndexCount(), 60);
  EXPECT_EQ(buffer.GetVertexDescriptor().stride, 24);
  const std::vector<Vertex> v = Vertices(buffer);
  EXPECT_EQ(v[0].x, target.x);
  EXPECT_EQ(v[0].u, 0.5f);
  // The camera's forward axis is the first column of the matrix. A rim vertex lies in the image
  // plane when its offset from the centre has no part along this axis.
  const OstVector_cl forward(rotation.m[0], rotation.m[3], rotation.m[6]);
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    // Four times the radius of 15 that the fixed disc has.
    EXPECT_NEAR(Distance(v[static_cast<size_t>(i)], target), 60.0f, 1e-3f);
    // In the camera's image plane.
    const float along = (v[static_cast<size_t>(i)].x - target.x) * forward.x +
                        (v[static_cast<size_t>(i)].y - target.y) * forward.y +
                        (v[static_cast<size_t>(i)].z - target.z) * forward.z;
    EXPECT_NEAR(along, 0.0f, 1e-3f);
  }
  // Vertex 1 is at angle 0: texture (1, 0.5).
  EXPECT_FLOAT_EQ(v[1].u, 1.0f);
  EXPECT_FLOAT_EQ(v[1].v, 0.5f);
}

TEST_F(CrossMarker, FixedTheCentreIs500FromTheCameraWhateverTheDistance) {
  tx_cross_fix.SetBool(true);
  for (float far : {800.0f, 20000.0f}) {
    SCOPED_TRACE(far);
    // The target lies straight ahead along +x, so the centre must land at x = 100 + 500 = 600 for
    // both distances, nearer than either target.
    ECrossMarker marker(OstVector_cl(camera.x + far, camera.y, camera.z));
    marker.GetDisc()->RebuildVertices(rotation, camera);
    const std::vector<Vertex> v = Vertices(*marker.GetMeshBuffer());
    EXPECT_NEAR(Distance(v[0], camera), 500.0f, 1e-3f);
    EXPECT_NEAR(v[0].x, camera.x + 500.0f, 1e-3f);
    const OstVector_cl centre(v[0].x, v[0].y, v[0].z);
    EXPECT_NEAR(Distance(v[5], centre), 15.0f, 1e-3f);
  }
}

TEST_F(CrossMarker, TheFanClosesWithTheLastTriangle) {
  ECrossMarker marker(OstVector_cl(500.0f, 0.0f, 0.0f));
  marker.GetDisc()->RebuildVertices(rotation, camera);
  const std::vector<uint16_t>& drawn = marker.GetMeshBuffer()->GetDrawIndices();
  ASSERT_EQ(drawn.size(), 60u);
  EXPECT_EQ((std::vector<uint16_t>(drawn.begin(), drawn.begin() + 3)),
            (std::vector<uint16_t>{0, 1, 2}));
  // The rim has no repeated vertex, so the last triangle goes from vertex 20 back to vertex 1;
  // without that wrap a wedge of the disc would be missing.
  EXPECT_EQ((std::vector<uint16_t>(drawn.end() - 3, drawn.end())),
            (std::vector<uint16_t>{0, 20, 1}));
  // Rebuilt in every render without growing.
  marker.GetDisc()->RebuildVertices(rotation, OstVector_cl());
  EXPECT_EQ(marker.GetMeshBuffer()->GetVertexCount(), 21);
  EXPECT_EQ(marker.GetMeshBuffer()->GetPrimitiveCount(), 20);
}

}  // namespace
