// The effect tests' scene: the GL engine fixture's box scene, textures of
// their own and mesh quads that draw with an effect. Link as
// GLEngineFixture.h says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71_test/GLEngineFixture.h"

namespace ostra_test {

class GLEffectTest : public GLEngineTest {
 protected:
  void SetUp() override {
    // 16 x 8: the left half red, the right half blue.
    image_test::Bytes t = image_test::TgaHeader(16, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool left = x < 8;
        t.push_back(left ? 0 : 255), t.push_back(0), t.push_back(left ? 255 : 0);  // B, G, R
      }
    files_->files["stripes.tga"] = t;
    files_->files["grey.tga"] = PlainTga(8, 8, 128, 128, 128);
    GLEngineTest::SetUp();
  }

  void TearDown() override {
    m_Objects.clear();
    m_Buffers.clear();
    Ostra::Shaders.SetShaderExclusionTagString("");
    GLEngineTest::TearDown();
  }

  // A quad of two triangles from (x0, y0) to (x1, y1) at height z with
  // texture coordinates 0..1 (u along x, v along y), white vertices, drawn
  // with the effect. Without the projection the corners are screen space,
  // -1..1 with y up.
  OstMeshBufferObject_cl* Quad(float x0, float y0, float x1, float y1, float z, const char* texture,
                               int effect, bool projection = true, int order = 8) {
    struct V {
      float p[3];
      uint8_t c[4];
      float uv[2];
    };
    OstMBVertexDescriptor_t d;
    d.stride = sizeof(V), d.posOffset = 0, d.colorOffset = 12, d.texCoordOffset = 16;
    auto b = std::make_unique<OstMeshBuffer_cl>(d, 6, OST_MB_PRIMTYPE_TRILIST);
    V* v = static_cast<V*>(b->LockVertices());
    const float corner[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
      v[i].p[0] = x0 + (x1 - x0) * corner[i][0];
      v[i].p[1] = y0 + (y1 - y0) * corner[i][1];
      v[i].p[2] = z;
      for (int k = 0; k < 4; ++k) v[i].c[k] = 255;
      v[i].uv[0] = corner[i][0], v[i].uv[1] = corner[i][1];
    }
    b->UnLockVertices();
    b->SetPrimitiveCount(2);
    b->SetUseProjectionMatrix(projection);
    b->SetBaseTexture(texture);
    auto o = std::make_unique<OstMeshBufferObject_cl>(b.get(), OstVector_cl());
    o->SetOrder(order, 0);
    o->SetEffect(effect);
    m_Buffers.push_back(std::move(b));
    m_Objects.push_back(std::move(o));
    return m_Objects.back().get();
  }

  // One frame's scene render read back: after a present, so the render runs
  // the frame's hook and the per-frame callbacks.
  static std::vector<unsigned char> Render() {
    Ostra::Video.UpdateScreen();
    Ostra::RenderScene();
    return ReadScreen();
  }

  // The pixels whose channels differ by more than the tolerance.
  static int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                       int tolerance = 2) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
      for (size_t k = 0; k < 3; ++k)
        if (std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k])) > tolerance) {
          ++n;
          break;
        }
    return n;
  }

  std::vector<std::unique_ptr<OstMeshBuffer_cl>> m_Buffers;
  std::vector<std::unique_ptr<OstMeshBufferObject_cl>> m_Objects;
};

}  // namespace ostra_test
