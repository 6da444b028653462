// EFootprintTrail: one footprint of a walking person ("footsteps.tga") or
// one stretch of a driving vehicle's skid mark ("skidmarks.tga"): a quad on
// the terrain between two points that darkens and becomes transparent
// together over its lifetime (tx_footprinttime, which the movement actions
// pass under tx_footprints) and is deleted at the first update after its
// colour reached 0. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "environment/decals/EDecalQuad.h"
#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneUpdateServices.h"

class EFootprintTrail final : public ESceneEffect {
 public:
  static constexpr int kOrder = 8;
  static constexpr int kSubOrder = -998;
  // The shader cache's "FootPrint".
  static constexpr int kFamily = 37;

  // What Build lays: from start to end, halfWidth to either side, with the
  // texture (a file under "Textures\"), lasting lifetimeSec; firstHalf
  // takes the upper half of the texture (v 0..1), else the lower (0.5..1.5):
  // persons alternate it between their feet.
  struct Description {
    OstVector_cl start{0.0f, 0.0f, 0.0f};
    OstVector_cl end{0.0f, 0.0f, 0.0f};
    float halfWidth = 0.0f;
    const char* texture = "";
    float lifetimeSec = 1.0f;
    bool firstHalf = false;
  };

  // An empty buffer and the hidden mesh object; lifetime 1.
  EFootprintTrail();
  ~EFootprintTrail() override = default;
  EFootprintTrail(const EFootprintTrail&) = delete;
  EFootprintTrail& operator=(const EFootprintTrail&) = delete;

  // Lays the quad: corners start - w n, start + w n, end - w n, end + w n,
  // n the side of the ground direction from start to end, each at the
  // terrain height; colour 255; shown; while a game runs its start is the
  // game time.
  void Build(const Description& description);
  // Sets the colour bytes to 255 x (1 - age / lifetime) and answers true;
  // false once they had reached 0. A lifetime of 0 or less fades the print
  // at its first update (no division by zero).
  bool Update() override;

  // lifetime, clock, start (floats), texture name (string), the corners
  // without normals. Reading gives the print the effect and base texture
  // Build gives it, so a loaded print looks like a new one; a damaged
  // record answers false.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetLifetime() const { return m_lifetime; }
  float GetClock() const { return m_clock; }
  float GetStart() const { return m_start; }
  const BLString& GetTextureName() const { return m_textureName; }
  const EDecalQuad& GetQuad() const { return m_quad; }

 private:
  EDecalQuad m_quad;
  float m_lifetime = 1.0f;
  float m_clock = 0.0f;
  float m_start = 0.0f;
  BLString m_textureName;
};
