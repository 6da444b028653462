/*
 * Runs a dirt or burn mark that waits out a delay and then fades away. Place fixes the heading,
 * texture and starting time, and Update counts the delay and lowers the alpha until it returns
 * false. In the editor a mark with an owner instead follows that owner and lasts while the owner
 * looks burnt. Moving the mark needs a full Rebuild, whereas fading only rewrites the colours.
 */
#include "environment/decals/EDirtSpot.h"

#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/EditorServices.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>

namespace {

constexpr float kDirtBoxMargin = 1.0f;
constexpr int kBurnedSpotCount = 3;

}  // namespace

EDirtSpot::EDirtSpot() {
  m_quad.Create(EDecalQuad::kWithNormal, EDecalQuad::kCorners, kFamily);
  m_quad.AddObject(kOrder, kSubOrder, kFamily);
  m_quad.AddObject(kOverlayOrder, kSubOrder, kOverlayFamily);
}

// A vehicle is judged by being wrecked, whatever its burn status; other objects have to be fully
// burned.
bool EDirtSpot::ShowsBurntState(const EGenericObject& owner) {
  if (owner.GetType() == ACTOR_VEHICLE) return owner.IsWrecked();
  return owner.GetBurnStatus() == OBS_FULLBURNED;
}

void EDirtSpot::Place(EGenericObject* owner, const OstVector_cl& position, float size,
                      float delaySec, const char* textureName) {
  const float angle = static_cast<float>(Ostra::Game.GetRand() % 360);
  Ostra::Math.EulerToMatrix(angle, 0.0f, 0.0f, m_rotation);
  m_ownerId = owner != nullptr ? owner->GetID() : -1;
  m_delay = delaySec;
  m_size = size;
  m_position = position;
  Rebuild();
  m_quad.SetVisible(true);
  if (textureName != nullptr && textureName[0] != '\0') {
    m_textureName.Format("DirtSpots\\%s", textureName);
  } else {
    // The remainder is 0 to 2, so the names run from burned_spot01.dds to burned_spot03.dds. This
    // second random number is drawn only when no texture name is given.
    m_textureName.Format("burned_spot0%i.dds", Ostra::Game.GetRand() % kBurnedSpotCount + 1);
  }
  SetTexture();
  if (EDecalQuad::IsGameRunning()) m_clock = EDecalQuad::GetGameTime();
  // The delay counts from here, whichever clock is in use.
  m_start = m_clock;
}

void EDirtSpot::Rebuild() {
  // The rotation's rows are the axes the corners are laid along.
  const float* m = m_rotation.m;
  const OstVector_cl a(m_size * m[1], m_size * m[4], 0.0f);
  const OstVector_cl b(m_size * m[0], m_size * m[3], 0.0f);
  m_quad.Lay(m_position, a, b, 0.0f, EDecalQuad::kFloorOrTerrain, EDecalQuad::kLift);
  m_quad.SetColour(255, 255, 255, EDecalQuad::AlphaByte(m_alpha));
  m_quad.Upload();
  m_quad.SetBounds(kDirtBoxMargin, kVisTestFlags);
}

void EDirtSpot::SetTexture() {
  m_quad.SetTexture(m_textureName.GetText());
}

bool EDirtSpot::Update() {
  // The delay and the fade are bypassed in this branch, and the clock stands still.
  if (EEditorServices::Get()->IsEditorPresent() && m_ownerId >= 0) {
    EGenericObject* owner = EDecalQuad::FindObject(m_ownerId, false);
    if (owner == nullptr || owner->IsHidden()) return false;
    m_position = owner->GetObjectPosition();
    if (!ShowsBurntState(*owner)) return false;
    Rebuild();
    return true;
  }

  float dt = EDecalQuad::GetTickSeconds();
  if (EDecalQuad::IsGameRunning()) {
    const float now = EDecalQuad::GetGameTime();
    // A game time that went back gives a step of 0, so the alpha can't rise again.
    dt = std::max(0.0f, now - m_clock);
    m_clock = now;
  } else {
    m_clock += dt;
  }

  if (m_state == kWaiting) {
    // With a start of 100 and a delay of 5 the mark is left untouched until the clock reaches 105.
    // That update sets the alpha to 1 and already takes off its own first step.
    if (m_clock - m_start < m_delay) return true;
    m_state = kFading;
    m_alpha = 1.0f;
  }
  // Checked before the fade step, so the mark is uploaded once at alpha 0 and removed by the
  // following update.
  if (m_alpha <= 0.0f) return false;
  m_alpha = std::max(0.0f, m_alpha - kFadePerSec * dt);

  m_quad.SetAlpha(EDecalQuad::AlphaByte(m_alpha));
  m_quad.Upload();
  m_quad.SetObjectVisible(0, true);
  return true;
}

bool EDirtSpot::SerializeTo(ESerializer& s) {
  for (float value : {m_delay, m_size, m_alpha, m_clock, m_start}) s.WriteFloat(value);
  s.WriteInt(m_state);
  s.WriteVector(m_position);
  s.WriteMatrix3(m_rotation);
  m_quad.WriteCorners(s);
  s.WriteBLString(m_textureName);
  return !s.Failed();
}

bool EDirtSpot::SerializeFrom(ESerializer& s) {
  for (float* value : {&m_delay, &m_size, &m_alpha, &m_clock, &m_start}) s.ReadFloat(value);
  int32_t state = 0;
  s.ReadInt(&state);
  s.ReadVector(&m_position);
  s.ReadMatrix3(&m_rotation);
  m_quad.ReadCorners(s);
  BLString texture;
  s.ReadBLString(&texture);
  // State and texture name are taken over only once the whole record has been read and the state
  // is in range. The values read directly into members have changed by then even when the record
  // is refused.
  if (s.Failed() || state < kWaiting || state > kFading) return false;
  m_state = static_cast<State>(state);
  m_textureName = texture;
  // Lays the corners again from the restored position, rotation and size, replacing those just
  // read.
  Rebuild();
  m_quad.SetVisible(true);
  SetTexture();
  return true;
}
