// The 3D view as the map tools' tests see it: the flat test world (its
// ground at z = -782) under the engine camera looking straight down, so
// that screen right is world +x and screen up is world +y, and the screen
// position of a world point under that camera.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "ostra71_test/ModelFixture.h"

namespace editor_test {

constexpr float kFlatGround = -782.0f;

// Loads the flat world; false when the build's world is missing.
inline bool LoadFlatWorld(image_test::ScopedMemoryManager& files) {
  const std::vector<unsigned char> flat = ostra_test::ReadBuiltModel("flat.o3d");
  if (flat.empty()) return false;
  files->files["mod:Maps/flat.o3d"] = flat;
  return Ostra::LoadWorld("mod:Maps/flat");
}

class TopDownCamera {
 public:
  // Over (x, y), height units above the flat ground.
  explicit TopDownCamera(float x = 0.0f, float y = 0.0f, float height = 2000.0f)
      : m_position(x, y, kFlatGround + height) {
    OstMatrix3x3_cl rotation;
    rotation.SetColumn(0, OstVector_cl(0.0f, 0.0f, -1.0f));  // forward
    rotation.SetColumn(1, OstVector_cl(-1.0f, 0.0f, 0.0f));  // left
    rotation.SetColumn(2, OstVector_cl(0.0f, 1.0f, 0.0f));   // up
    Ostra::Camera.Set(rotation, m_position);
  }

  // Where the world point shows on the screen (the rays run from the
  // camera through the lens distance u = width x 0.003125 x perspective).
  void ScreenOf(const OstVector_cl& p, float& sx, float& sy) const {
    const float width = static_cast<float>(Ostra::Renderer.GetScreenWidth());
    const float height = static_cast<float>(Ostra::Renderer.GetScreenHeight());
    const float lens = width * 0.003125f * Ostra::Renderer.GetPerspective();
    const float depth = m_position.z - p.z;
    sx = width / 2.0f + (p.x - m_position.x) * lens / depth;
    sy = height / 2.0f - (p.y - m_position.y) * lens / depth;
  }

  const OstVector_cl& GetPosition() const { return m_position; }

 private:
  OstVector_cl m_position;
};

}  // namespace editor_test
