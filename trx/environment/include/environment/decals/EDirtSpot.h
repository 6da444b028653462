// EDirtSpot: the scorched patch under a burnt-down object or a burnt-out
// vehicle, a square decal at a random rotation. It waits its delay (the
// owners pass 180 seconds), then fades out over 10 seconds; the scene
// deletes it when its update answers false. While the map editor runs the
// spot follows its owner as long as the owner shows its burnt state.
//
// The owner is kept by its scene id and looked up when it is needed: an
// owner the editor deletes only ends the spot. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "environment/decals/EDecalQuad.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneUpdateServices.h"

class EGenericObject;

class EDirtSpot final : public ESceneEffect {
 public:
  enum State { kWaiting = 0, kFading = 1 };
  static constexpr float kDefaultDelaySec = 60.0f;
  static constexpr float kFadePerSec = 0.1f;
  // Draw orders and effect families ("Dirtspot", "Dirtspot2") of the two
  // mesh objects.
  static constexpr int kOrder = 8;
  static constexpr int kOverlayOrder = 32;
  static constexpr int kSubOrder = -996;
  static constexpr int kFamily = 40;
  static constexpr int kOverlayFamily = 41;
  static constexpr uint32_t kVisTestFlags = 0x10001;

  EDirtSpot();
  ~EDirtSpot() override = default;
  EDirtSpot(const EDirtSpot&) = delete;
  EDirtSpot& operator=(const EDirtSpot&) = delete;

  // Lays the spot: a rotation about the vertical by the engine's next
  // random number modulo 360 degrees, half edge size, the texture
  // "DirtSpots\<name>" or, without a name (null or empty), one of
  // "burned_spot01.dds" .. "burned_spot03.dds" by the next random number;
  // while a game runs its clock and start are the game time.
  void Place(EGenericObject* owner, const OstVector_cl& position, float size, float delaySec,
             const char* textureName);
  // False when the spot is to be deleted.
  bool Update() override;
  // The corners again from position, rotation and size, into the buffer.
  void Rebuild();

  // delay, size, alpha, clock, start (floats), state (int), position
  // (vector), rotation (matrix), the corners with their normals, texture
  // name (string). Reading rebuilds the quad and sets its texture again; a
  // damaged record (short, a state outside 0..1) answers false. The owner
  // is not part of the record.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  State GetState() const { return m_state; }
  float GetAlpha() const { return m_alpha; }
  float GetDelay() const { return m_delay; }
  float GetSize() const { return m_size; }
  float GetClock() const { return m_clock; }
  float GetStart() const { return m_start; }
  int GetOwnerId() const { return m_ownerId; }
  const BLString& GetTextureName() const { return m_textureName; }
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  const EDecalQuad& GetQuad() const { return m_quad; }

 private:
  // Whether the owner still shows its burnt state: a vehicle its wreck,
  // any other object full-burned.
  static bool ShowsBurntState(const EGenericObject& owner);
  void SetTexture();

  EDecalQuad m_quad;
  float m_delay = kDefaultDelaySec;
  float m_clock = 0.0f;
  float m_start = 0.0f;
  float m_alpha = 1.0f;
  float m_size = 0.0f;
  State m_state = kWaiting;
  int m_ownerId = -1;
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_rotation;
  BLString m_textureName;
};
