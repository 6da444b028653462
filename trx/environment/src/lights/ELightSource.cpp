// A light's life outside its meshes: creation, placement, the switch rules,
// the frame's update with flashing and the corona's line of sight, and the
// editor's sync with the description.
#include "environment/lights/ELightSource.h"

#include "environment/lights/ELightEditorView.h"
#include "environment/lights/LightVars.h"
#include "environment/sky/ESun.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "platform/Timer.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/scene/EScene.h"

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

constexpr double kLightPi = 3.14159265358979323846;
// The countdown of a randomly switched lamp restarts at 60 + (random mod
// 100) seconds.
constexpr float kLightCountdownBase = 60.0f;
constexpr int kLightCountdownSpread = 100;
// The editor's random start switches on above this engine random number.
constexpr int kLightRandomStartOn = 0x4000;
// The corona's trace ends this far in front of it, towards the viewer.
const OstVector_cl kCoronaTraceBack(-15.0f, 0.0f, 0.0f);

ELightSource::TickClock g_lightTickClock = &platform::TickCountMilliseconds;

bool LightsInEditor() {
  return EEditorServices::Get()->IsEditorPresent();
}

// Later than a time when its (hours, minutes, seconds) are greater.
bool IsLaterThan(const ESceneTimeOfDay& now, const ELightTime& time) {
  // The tuples compare hours first, then minutes, then seconds: 20:05:00 is later than 19:59:59.
  // Equal times are neither later nor earlier, and IsNight relies on that at its bounds.
  return std::tie(now.hours, now.minutes, now.seconds) >
         std::tie(time.hours, time.minutes, time.seconds);
}
bool IsEarlierThan(const ESceneTimeOfDay& now, const ELightTime& time) {
  return std::tie(now.hours, now.minutes, now.seconds) <
         std::tie(time.hours, time.minutes, time.seconds);
}

ESceneTimeOfDay LightSceneTime() {
  const EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetTimeOfDay() : ESceneTimeOfDay();
}

// The game time in seconds, or without a running game the tick count's.
double LightFlashSeconds() {
  const EObjectGameServices* game = EObjectGameServices::Get();
  if (game->IsGameRunning()) return game->GetGameTime();
  return static_cast<double>(g_lightTickClock()) * 0.001;
}

// The last game step's length, or without a running game one step's.
float LightStepSeconds() {
  const EObjectGameServices* game = EObjectGameServices::Get();
  if (game->IsGameRunning()) return game->GetStepSeconds();
  const int ticks = tx_tickspersecond.m_intValue;
  // A tick rate of zero or less counts as one, which avoids a division by zero. A rate of 50 gives
  // a step of 0.02 seconds.
  return 1.0f / static_cast<float>(ticks > 0 ? ticks : 1);
}

float NewLightCountdown() {
  return kLightCountdownBase + static_cast<float>(Ostra::Game.GetRand() % kLightCountdownSpread);
}

}  // namespace

void ELightSource::SetTickClock(TickClock clock) {
  g_lightTickClock = clock != nullptr ? clock : &platform::TickCountMilliseconds;
}

// Update's line-of-sight trace and BuildCorona both take the camera from here, so they agree on
// the view. The game camera also serves in the editor when the editor view has none to give.
void ELightSource::GetViewCamera(OstVector_cl& position, OstMatrix3x3_cl& rotation) {
  if (LightsInEditor() && ELightEditorView::Get()->GetSceneCameraView(position, rotation)) return;
  position = Ostra::Camera.GetPosition();
  rotation = Ostra::Camera.GetRotationMatrix();
}

// The light keeps a pointer to the description, so the description must outlive it. The copied
// flags, names, offset and points record what is currently applied, and SyncWithDescription
// compares against them. Textures load before CreateMeshes because the new buffers take them
// there.
ELightSource::ELightSource(const ELightInfo& desc)
    : m_desc(&desc),
      m_radiate(desc.radiate),
      m_corona(desc.corona),
      m_billboard(desc.billboard),
      m_coronaPosition(desc.offset),
      m_appliedOffset(desc.offset),
      m_lightmapName(desc.lightmap),
      m_coronaName(desc.coronaTexture) {
  m_countdown = NewLightCountdown();
  // A random start within the interval spreads the corona tests of lights created together over
  // different frames.
  m_coronaTestCounter = Ostra::Game.GetRand() % kCoronaTestInterval;
  for (int i = 0; i < 4; ++i) m_appliedPoints[i] = desc.points[i];
  LoadTextures();
  CreateMeshes();
}

ELightSource::ELightSource() : m_lightmapName(kDefaultLightmap), m_coronaName(kDefaultCorona) {
  LoadTextures();
}

ELightSource::ELightSource(NoTextures) {}

ELightSource::~ELightSource() {
  // Release also withdraws this light's queued tests from the scene, which was handed the raw
  // pointer and must not use it after destruction.
  Release();
}

void ELightSource::LoadTextures() {
  const BLString lightmap = BLString(kLightmapFolder) + m_lightmapName;
  const BLString corona = BLString(kCoronaFolder) + m_coronaName;
  m_lightmapTexture = Ostra::Shaders.LoadShaderTexture(lightmap.GetText());
  m_coronaTexture = Ostra::Shaders.LoadShaderTexture(corona.GetText());
}

// --- Placement ---

void ELightSource::SetPosition(const OstVector_cl& position) {
  m_position = position;
  for (int i = 0; i < m_lightmap.GetObjectCount(); ++i)
    m_lightmap.GetObject(i)->SetPosition(position);
  if (OstMeshBufferObject_cl* corona = m_coronaMesh.GetObject()) {
    corona->SetPosition(position);
    // The corona's size and spin follow from the distance and coordinates of camera and light, so
    // a move needs new vertices. The other meshes only shift.
    m_rebuildCorona = true;
  }
  if (OstMeshBufferObject_cl* polygon = m_polygon.GetObject()) polygon->SetPosition(position);
}

void ELightSource::SetOrientation(const OstVector_cl& euler) {
  // The angles and the matrix are kept in step here and in SetRotation. SetEnabled and
  // SyncWithDescription use the stored angles to turn freshly made meshes.
  m_euler = euler;
  Ostra::Math.EulerToMatrix(euler.x, euler.y, euler.z, m_rotation);
  ApplyRotation();
}

void ELightSource::SetRotation(const OstMatrix3x3_cl& rotation) {
  m_rotation = rotation;
  Ostra::Math.MatrixToEuler(rotation, m_euler.x, m_euler.y, m_euler.z);
  ApplyRotation();
}

// --- Switching ---

void ELightSource::SetTimes(const ELightTime& morning, const ELightTime& evening) {
  m_morning = morning;
  m_evening = evening;
}

void ELightSource::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  // CreateMeshes reads m_enabled, so the flag must be set first. New objects have neither position
  // nor rotation, hence the two calls that follow.
  CreateMeshes();
  SetPosition(m_position);
  SetOrientation(m_euler);
  if (enabled) {
    // Forcing makes SetOn run even if the wanted state equals m_on. A randomly switched lamp at
    // night is the exception: it keeps its state until its countdown ends.
    ApplySwitchRules(true);
  } else {
    SetOn(false);
  }
}

void ELightSource::SetOn(bool on) {
  m_on = on;
  m_lightmap.SetVisible(on);
  m_coronaMesh.SetVisible(on);
  // A polygon without triangles stays hidden: shown, it would count as in
  // view wherever it is.
  m_polygon.SetVisible(on && m_polygonDrawable);
}

// The two forms differ only at the bounds. With morning 6:00:00 and evening 20:00:00, exactly
// 20:00:00 is night for the loose form and not for the strict one. If morning is later than
// evening, both call every time night.
bool ELightSource::IsNight(bool strict) const {
  const ESceneTimeOfDay now = LightSceneTime();
  if (strict) return IsLaterThan(now, m_evening) || IsEarlierThan(now, m_morning);
  return !(IsLaterThan(now, m_morning) && IsEarlierThan(now, m_evening));
}

void ELightSource::ApplySwitchRules(bool force) {
  // Light type 0 follows the time of day through lightVis, and the other types follow the switches
  // their owner sets. An unknown type or lightVis returns without touching the light, even when
  // forced.
  if (m_desc == nullptr) return;
  bool wanted = false;
  switch (m_desc->lightType) {
    case 0:
      if (m_desc->lightVis == 0) {
        wanted = true;
      } else if (m_desc->lightVis == 1) {
        wanted = IsNight(false);
      } else if (m_desc->lightVis == 2) {
        if (IsNight(false)) {
          // At night the lamp toggles whenever its countdown runs out.
          m_countdown -= LightStepSeconds();
          if (m_countdown < 0.0f) {
            SetOn(!m_on);
            m_countdown = NewLightCountdown();
          }
          // The toggle has already set the state. Going on with wanted still false would switch
          // the lamp off again.
          return;
        }
        // By day the lamp is off and its countdown stands still, to go on from the same value at
        // night.
        wanted = false;
      } else {
        return;
      }
      break;
    case 1:
      wanted = m_switches.brakeOn;
      break;
    case 2:
      wanted = m_switches.blueOn;
      break;
    case 3:
      wanted = m_switches.headOn && IsNight(false);
      break;
    case 4:
      wanted = m_switches.specialOn;
      break;
    case 5:
    case 6:
    case 7:
      // Types 5, 6 and 7 answer to traffic colours 1, 2 and 3. Any other colour turns all three
      // off.
      wanted = m_switches.trafficColour == m_desc->lightType - 4;
      break;
    default:
      return;
  }
  // SetOn would also show a corona that ApplyCoronaResult has hidden, so without force it runs
  // only on a change.
  if (wanted != m_on || force) SetOn(wanted);
}

// --- The frame ---

bool ELightSource::WasSeen() const {
  // A hidden object cannot tell whether it would have been in view (the
  // engine tests only what it draws), so a light whose meshes are hidden
  // goes on to its switch rules; its owner was drawn, or it would not be
  // updated.
  for (const OstMeshBufferObject_cl* object :
       {m_lightmap.GetObject(0), m_coronaMesh.GetObject(0),
        m_polygonDrawable ? m_polygon.GetObject(0) : nullptr}) {
    if (object != nullptr && (!object->IsVisible() || object->WasVisibleLastFrame())) return true;
  }
  // Reached when there are no meshes to ask, or when all of them are shown but none was in view.
  // Update then stops before the switch rules.
  return false;
}

int ELightSource::GetLampLevel() const {
  const ESun* sun = ESun::GetCurrent();
  if (sun == nullptr) return 255;
  return m_desc != nullptr && m_desc->brightLight ? sun->GetBrightLampLevel() : sun->GetLampLevel();
}

void ELightSource::Update() {
  if (!m_enabled || m_desc == nullptr) return;
  const bool editor = LightsInEditor();
  // Syncing comes before the visibility check, so edits reach a light that is out of view too.
  if (editor) SyncWithDescription();
  if (!WasSeen()) return;
  ApplySwitchRules(false);
  if (editor && m_previewOverride == 2) SetOn(true);
  if (editor && m_previewOverride == 1) SetOn(false);
  if (!m_on) return;

  bool colourChanged = false;
  int intensity = m_maxIntensity;
  if (m_desc->flashFrequency > 0.001f) {
    const double t = LightFlashSeconds();
    // The sine is mapped from -1..1 to 0..1, and a full cycle takes 2 / flashFrequency seconds.
    // With frequency 1 and no phase or offset, f is 0.5 at 0 s, 1 at 0.5 s and 0 at 1.5 s.
    double f =
        (std::sin(((t + m_flashPhase) * m_desc->flashFrequency + m_desc->flashOffset) * kLightPi) +
         1.0) *
        0.5;
    // Values under the limit go dark instead of being raised to it: with a limit of 0.7, 0.6
    // becomes 0 while 0.8 stays.
    if (m_desc->capIntensity && f < m_desc->intensityLimit) f = 0.0;
    // A frequency or phase out of all range gives no number: dark.
    if (!(f > 0.0)) f = 0.0;
    if (f > 1.0) f = 1.0;
    intensity = static_cast<int>(f * m_maxIntensity);
  }
  if (intensity != m_intensity) {
    m_intensity = intensity;
    m_rebuildLightmap = true;
    colourChanged = true;
  }

  // The builders multiply this level with the intensity into the vertex colours, so a change in
  // either needs new ones. Level 128 and intensity 200 give 128 * 200 / 255 = 100.
  const int level = GetLampLevel();
  if (level != m_lastLampLevel) {
    m_rebuildLightmap = true;
    colourChanged = true;
  }
  m_lastLampLevel = level;

  OstVector_cl camera;
  OstMatrix3x3_cl cameraRotation;
  GetViewCamera(camera, cameraRotation);
  if (m_billboard) {
    // This must precede BuildLightmap, which turns the quad with this matrix. The camera may have
    // moved, so the quad is rebuilt on each pass.
    Ostra::Math.MatrixLookAt(camera, m_position, m_billboardRotation);
    if (m_radiate) m_rebuildLightmap = true;
  }
  if (m_corona && m_coronaMesh.GetObject() != nullptr) {
    // Between two tests the corona is still rebuilt on every pass, because its size on screen
    // depends on the camera's distance.
    if (m_coronaTestCounter < kCoronaTestInterval) {
      ++m_coronaTestCounter;
      m_rebuildCorona = true;
    } else {
      m_coronaTestCounter = 0;
      if (tx_use_zbr.m_boolValue) {
        if (EScene* scene = EScene::GetInstance()) {
          // The scene only queues the test here; OnCoronaDepthTest takes the answer.
          scene->QueueLightTest(this, m_position, m_coronaPosition);
        }
      } else {
        const OstVector_cl target =
            m_position + m_coronaPosition + cameraRotation * kCoronaTraceBack;
        // The toolkit answers 0 for a hit: anything else is a clear sight.
        const int clear = Ostra::CollisionToolkit.TraceLine(camera, target, 0xFFFFFFFFu,
                                                            0xFFFFFFFFu, nullptr, nullptr, nullptr);
        ApplyCoronaResult(clear != 0);
      }
    }
  }

  // The builders come last and act only on their rebuild flags, so they pick up everything decided
  // above. BuildPolygon sets colours itself, so recolouring is needed only when the shape stays.
  BuildLightmap();
  BuildCorona();
  if (m_rebuildPolygon) {
    BuildPolygon();
  } else if (colourChanged) {
    RecolourPolygon();
  }
}

void ELightSource::OnCoronaDepthTest(bool visible) {
  // An answer may arrive after the light was disabled or its corona released.
  if (!m_enabled || m_coronaMesh.GetObject() == nullptr) return;
  ApplyCoronaResult(visible);
}

void ELightSource::ApplyCoronaResult(bool visible) {
  OstMeshBufferObject_cl* corona = m_coronaMesh.GetObject();
  if (corona == nullptr) return;
  // BuildCorona multiplies the quad's size by this fade, so a blocked corona shrinks over several
  // tests and is hidden only once the fade drops below zero. Clamping to 0..1 lets the next change
  // of sight take effect at once.
  m_coronaFade += visible ? kCoronaFadeStep : -kCoronaFadeStep;
  if (m_coronaFade < 0.0f) {
    corona->SetVisible(false);
    m_coronaFade = 0.0f;
  } else if (m_on) {
    corona->SetVisible(true);
    m_rebuildCorona = true;
  }
  if (m_coronaFade > 1.0f) m_coronaFade = 1.0f;
}

// --- The editor ---

void ELightSource::SyncWithDescription() {
  if (m_desc == nullptr) return;
  const ELightInfo& desc = *m_desc;
  // Textures are swapped in the existing buffers. Doing this before the flags below lets
  // CreateMeshes pick up the new ones.
  if (desc.lightmap != m_lightmapName) {
    m_lightmapName = desc.lightmap;
    const BLString path = BLString(kLightmapFolder) + m_lightmapName;
    m_lightmapTexture = Ostra::Shaders.LoadShaderTexture(path.GetText());
    if (m_lightmap.IsCreated()) m_lightmap.GetBuffer()->SetBaseTexture(m_lightmapTexture);
  }
  if (desc.coronaTexture != m_coronaName) {
    m_coronaName = desc.coronaTexture;
    const BLString path = BLString(kCoronaFolder) + m_coronaName;
    m_coronaTexture = Ostra::Shaders.LoadShaderTexture(path.GetText());
    if (m_coronaMesh.IsCreated()) m_coronaMesh.GetBuffer()->SetBaseTexture(m_coronaTexture);
  }
  // These flags decide which meshes exist and how they are turned, so all are made again and then
  // placed and turned anew.
  if (desc.radiate != m_radiate || desc.corona != m_corona || desc.billboard != m_billboard) {
    m_radiate = desc.radiate;
    m_corona = desc.corona;
    m_billboard = desc.billboard;
    CreateMeshes();
    SetPosition(m_position);
    SetOrientation(m_euler);
  }
  const int edits = ELightEditorView::Get()->GetPolygonEditCount(desc);
  if (edits != m_polygonEditCount) {
    m_polygonEditCount = edits;
    m_rebuildPolygon = true;
  }
  if (m_corona && !(desc.offset.x == m_appliedOffset.x && desc.offset.y == m_appliedOffset.y &&
                    desc.offset.z == m_appliedOffset.z)) {
    m_appliedOffset = desc.offset;
    m_coronaPosition = m_rotation * m_appliedOffset;
    m_rebuildCorona = true;
  }
  if (m_radiate || m_billboard) {
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
      const OstVector_cl& p = desc.points[i];
      const OstVector_cl& q = m_appliedPoints[i];
      if (p.x != q.x || p.y != q.y || p.z != q.z) moved = true;
      // The loop copies all four points even after finding a move, so the next sync compares
      // against a complete set.
      m_appliedPoints[i] = p;
    }
    if (moved) {
      m_rebuildLightmap = true;
      // Built at once because Update may return early for an unseen light, and the visibility box
      // comes from these corners.
      BuildLightmap();
    }
  }
  if (desc.lightVis == 2 && m_randomStartPending) {
    // The random start gets a single chance: the flag is cleared by day too, and the lamp then
    // follows its usual rules.
    m_randomStartPending = false;
    if (IsNight(true)) {
      m_countdown = NewLightCountdown();
      SetOn(Ostra::Game.GetRand() > kLightRandomStartOn);
    }
  }
}
