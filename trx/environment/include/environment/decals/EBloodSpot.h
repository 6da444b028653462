// EBloodSpot: the blood pool under a person hurt by fire, a shot or energy.
// It grows from its start size to its full size while it fades in, waits
// while its person lies on it, then lies for its lifetime once the person
// has gone (carried away, more than 5 units off) and fades out; the scene
// deletes it when its update answers false.
//
// Phases: 0 growing (size + 5 / s, alpha + 0.1 / s), 1 grown (waits while
// the person lies within 5), 2 lying (lifetime seconds after the person has
// left), 3 fading (alpha - 0.1 / s, deleted after reaching 0). While the map
// editor runs the pool follows its person and goes with the person's
// injury.
//
// The person is kept by its scene id and looked up at every update, so a
// person deleted meanwhile only ends the pool. Main thread only.
#pragma once

#include "environment/decals/EDecalQuad.h"
#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneUpdateServices.h"

class EGenericObject;

class EBloodSpot final : public ESceneEffect {
 public:
  enum Phase { kGrowing = 0, kGrown = 1, kLying = 2, kFading = 3 };
  static constexpr float kDefaultLifetimeSec = 60.0f;
  static constexpr float kDefaultFullSize = 48.0f;
  static constexpr float kStartSize = 2.0f;
  // Growth in units and fading in alpha per second.
  static constexpr float kGrowthPerSec = 5.0f;
  static constexpr float kFadePerSec = 0.1f;
  // The person counts as lying on the pool within this distance.
  static constexpr float kPersonReach = 5.0f;
  // The draw orders of the ground and the overlay object; the families of
  // their effects ("Bloodspot", "Bloodspot2").
  static constexpr int kOrder = 8;
  static constexpr int kOverlayOrder = 32;
  static constexpr int kSubOrder = -997;
  static constexpr int kGroundFamily = 38;
  static constexpr int kOverlayFamily = 39;
  static constexpr uint32_t kVisTestFlags = 65537;

  // The defaults; the buffer and both mesh objects, hidden.
  EBloodSpot();
  ~EBloodSpot() override = default;
  EBloodSpot(const EBloodSpot&) = delete;
  EBloodSpot& operator=(const EBloodSpot&) = delete;

  // Lays the pool at the position: both axes turned about the vertical by
  // the engine's next random number modulo 360 degrees (as they are, so a
  // second Place turns them again), the full size and lifetime stored,
  // with atFullSize the size at once the full size, the person's id kept
  // (none for null); corners with alpha 0, both objects shown; while a game
  // runs the pool's time is the game time.
  void Place(EGenericObject* person, const OstVector_cl& position, float fullSize,
             float lifetimeSec, bool atFullSize);
  // False when the pool is to be deleted.
  bool Update() override;

  // lifetime, full size, size, alpha, time, lying since (floats), phase
  // (int), position, first axis, second axis (vectors), the corners with
  // their normals, person id (int), shown (bool). Reading rebuilds the quad
  // (its effects are the constructor's); a pool not shown is hidden. A damaged record (short,
  // or a phase outside 0..3) answers false.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  Phase GetPhase() const { return m_phase; }
  float GetSize() const { return m_size; }
  float GetFullSize() const { return m_fullSize; }
  float GetAlpha() const { return m_alpha; }
  float GetLifetime() const { return m_lifetime; }
  float GetTime() const { return m_time; }
  float GetLyingSince() const { return m_lyingSince; }
  int GetPersonId() const { return m_personId; }
  const OstVector_cl& GetPosition() const { return m_position; }
  const EDecalQuad& GetQuad() const { return m_quad; }

 private:
  // The corners from position, axes and size at the current alpha, into
  // the buffer, both objects shown (while the pool is shown).
  void Rebuild();

  EDecalQuad m_quad;
  float m_lifetime = kDefaultLifetimeSec;
  float m_fullSize = kDefaultFullSize;
  float m_size = kStartSize;
  float m_alpha = 0.0f;
  float m_time = 0.0f;
  float m_lyingSince = 0.0f;
  Phase m_phase = kGrowing;
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  OstVector_cl m_firstAxis{0.0f, 1.0f, 0.0f};
  OstVector_cl m_secondAxis{1.0f, 0.0f, 0.0f};
  int m_personId = -1;
  bool m_shown = true;
};
