/*
 * Runs a pool of blood that grows and fades in under a person, lies for its lifetime and then
 * fades out. Place sets the starting state, and Update advances the clock and the phase once per
 * call, returning false when the pool is finished. Changes to position, size or opacity reach the
 * mesh through Rebuild, so it has to follow them. A saved pool is restored from its state values
 * and laid out afresh.
 */
#include "environment/decals/EBloodSpot.h"

#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/EditorServices.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>

namespace {

// The visibility box reaches this far below and above the corners.
constexpr float kBloodBoxMargin = 1.0f;

// Only wounds that bleed keep a pool in the editor.
bool BleedsFrom(InjuryReason reason) {
  return reason == INJUREREASON_FIRE || reason == INJUREREASON_SHOT ||
         reason == INJUREREASON_ENERGY;
}

}  // namespace

EBloodSpot::EBloodSpot() {
  m_quad.Create(EDecalQuad::kWithNormal, EDecalQuad::kCorners, kGroundFamily);
  m_quad.AddObject(kOrder, kSubOrder, kGroundFamily);
  m_quad.AddObject(kOverlayOrder, kSubOrder, kOverlayFamily);
}

void EBloodSpot::Place(EGenericObject* person, const OstVector_cl& position, float fullSize,
                       float lifetimeSec, bool atFullSize) {
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(static_cast<float>(Ostra::Game.GetRand() % 360), 0.0f, 0.0f, turn);
  // The turn is applied to the axes as they are, so both stay at the same angle to each other
  // while the pool gets a random heading of 0 to 359 whole degrees.
  m_firstAxis = turn * m_firstAxis;
  m_secondAxis = turn * m_secondAxis;
  m_fullSize = fullSize;
  m_lifetime = lifetimeSec;
  m_position = position;
  // The phase is not changed here: a full-size pool skips the growth in size but still fades in
  // from alpha 0.
  if (atFullSize) m_size = m_fullSize;
  if (person != nullptr) m_personId = person->GetID();
  m_alpha = 0.0f;
  Rebuild();
  if (EDecalQuad::IsGameRunning()) m_time = EDecalQuad::GetGameTime();
}

// The axes are scaled by the current size with z dropped, so the ground alone decides the corners'
// heights. Bounds are taken last because they are computed from the corners just laid.
void EBloodSpot::Rebuild() {
  const OstVector_cl a(m_size * m_firstAxis.x, m_size * m_firstAxis.y, 0.0f);
  const OstVector_cl b(m_size * m_secondAxis.x, m_size * m_secondAxis.y, 0.0f);
  m_quad.Lay(m_position, a, b, 0.0f, EDecalQuad::kFloorOrTerrain, EDecalQuad::kLift);
  m_quad.SetColour(255, 255, 255, EDecalQuad::AlphaByte(m_alpha));
  m_quad.Upload();
  m_quad.SetBounds(kBloodBoxMargin, kVisTestFlags);
  m_quad.SetVisible(m_shown);
}

bool EBloodSpot::Update() {
  // A game time that went back (a new game) leaves the pool on its own
  // clock until the game's catches up.
  float dt = EDecalQuad::GetTickSeconds();
  if (EDecalQuad::IsGameRunning() && EDecalQuad::GetGameTime() - m_time >= 0.0f) {
    const float now = EDecalQuad::GetGameTime();
    dt = now - m_time;
    m_time = now;
  } else {
    m_time += dt;
  }

  EGenericObject* person = EDecalQuad::FindObject(m_personId, true);
  // In the editor the pool follows its person and lasts only while that person is shown, injured,
  // has a puddle and bleeds from the wound. It then goes through the same phases as in the game.
  if (EEditorServices::Get()->IsEditorPresent()) {
    if (person == nullptr || person->IsHidden()) return false;
    m_position = person->GetObjectPosition();
    Rebuild();
    const auto* injured = dynamic_cast<const EPerson*>(person);
    if (injured == nullptr || !injured->IsInjured() || !injured->HasBloodPuddle() ||
        !BleedsFrom(injured->GetInjuryReason())) {
      return false;
    }
  }
  const bool lyingOnIt =
      person != nullptr && (person->GetObjectPosition() - m_position).GetLength() < kPersonReach;
  // A grown pool waits, unchanged, for as long as the person is within reach. A person who can't
  // be found counts as gone.
  if (m_phase == kGrown && lyingOnIt) return true;
  // Leaving early stops the growth at the size and alpha reached. The switch then takes the pool
  // from grown to lying in this same call.
  if (m_phase == kGrowing && !lyingOnIt) m_phase = kGrown;

  switch (m_phase) {
    case kGrowing: {
      bool changed = false;
      if (m_size < m_fullSize) {
        m_size = std::min(m_fullSize, m_size + kGrowthPerSec * dt);
        changed = true;
      }
      if (m_alpha < 1.0f) {
        m_alpha = std::min(1.0f, m_alpha + kFadePerSec * dt);
        changed = true;
      }
      if (!changed) m_phase = kGrown;
      break;
    }
    case kGrown:
      m_phase = kLying;
      m_lyingSince = m_time;
      break;
    case kLying:
      if (m_time - m_lyingSince > m_lifetime) m_phase = kFading;
      // The quad is as it was.
      return true;
    case kFading:
      // Tested before the alpha is lowered, so the update that reaches 0 still uploads the
      // invisible pool and the next one reports the end.
      if (m_alpha <= 0.0f) return false;
      m_alpha = std::max(0.0f, m_alpha - kFadePerSec * dt);
      break;
  }
  Rebuild();
  return true;
}

bool EBloodSpot::SerializeTo(ESerializer& s) {
  for (float value : {m_lifetime, m_fullSize, m_size, m_alpha, m_time, m_lyingSince}) {
    s.WriteFloat(value);
  }
  s.WriteInt(m_phase);
  s.WriteVector(m_position);
  s.WriteVector(m_firstAxis);
  s.WriteVector(m_secondAxis);
  m_quad.WriteCorners(s);
  s.WriteInt(m_personId);
  s.WriteBool(m_shown);
  return !s.Failed();
}

bool EBloodSpot::SerializeFrom(ESerializer& s) {
  for (float* value : {&m_lifetime, &m_fullSize, &m_size, &m_alpha, &m_time, &m_lyingSince}) {
    s.ReadFloat(value);
  }
  int32_t phase = 0;
  s.ReadInt(&phase);
  s.ReadVector(&m_position);
  s.ReadVector(&m_firstAxis);
  s.ReadVector(&m_secondAxis);
  // The corners are read to keep the stream in step; Rebuild below lays them again from position,
  // axes and size.
  m_quad.ReadCorners(s);
  int32_t personId = -1;
  s.ReadInt(&personId);
  s.ReadBool(&m_shown);
  // The phase is checked as a plain integer before the cast, so a value outside the enum never
  // reaches the switch in Update.
  if (s.Failed() || phase < kGrowing || phase > kFading) return false;
  m_phase = static_cast<Phase>(phase);
  m_personId = personId;
  Rebuild();
  return true;
}
