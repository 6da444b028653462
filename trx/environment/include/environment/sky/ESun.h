// ESun: the scene's sun. It turns the time of day into the sun's position
// and direction and into three levels from hourly tables: the lamp level and
// the bright-lamp level that dim every light, and the shadow strength that
// scales the shadow on the multi-pass shader path. It also holds the shadow
// camera and the shadow map of the sun's shadow (RenderShadowPBuffer, once
// per frame before the scene is drawn) and registers the three per-frame
// shader callbacks that project the map onto objects and terrain.
//
// The scene owns one sun (ESceneSky makes and deletes it). Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/serializer/ESerializer.h"

#include <functional>
#include <memory>

class OstScreenMask_cl;
class OstTextureObject_cl;
struct OstShaderInstance_t;
struct OstTextureManipulationData_t;

class ESun : public ESerializable {
 public:
  // Zeroed vectors and matrix, no shadow map; becomes the current sun,
  // registers "ModelLightUpdate", "ModelFadeLightUpdate" and
  // "TerrainLightUpdate" with the engine, and takes day time 0.5 (noon) with
  // the perspective value 1000 and the levels of hour 12.
  ESun();
  // The current sun is the last one made that still exists.
  ~ESun() override;
  ESun(const ESun&) = delete;
  ESun& operator=(const ESun&) = delete;

  // The current sun (the last one made that still exists); null for none.
  static ESun* GetCurrent();

  // The time of day in whole minutes (seconds are not used): the day time
  // t = (hours * 60 + minutes) / 1440, wrapped into 0 .. 1 so that values
  // outside a day (a negative hour from a damaged map) name a time of the
  // day; the position on the day arc between tx_sunrise and tx_sunset or on
  // the night arc below it; then UpdateLevels.
  void SetDayTime(int hours, int minutes, int seconds);
  // The levels of the hour t * 24 (truncated), interpolated between that
  // hour's and the next hour's table values by the fraction of the hour,
  // computed when the hour differs from the last one computed and held for
  // the rest of it.
  void UpdateLevels();

  // The lamp and bright-lamp levels (0..255) and the shadow strength (0..1)
  // of the time of day.
  int GetLampLevel() const;
  int GetBrightLampLevel() const;
  float GetShadowStrength() const;
  // The fraction of the day, 0 .. 1.
  float GetDayTime() const { return m_dayTime; }
  // World units; the direction is the negated position, normalised.
  const OstVector_cl& GetPosition() const { return m_position; }
  const OstVector_cl& GetDirection() const { return m_direction; }

  // The shadow camera: position, target, rotation (column 0 the view
  // direction) and perspective value (a lens: tan(hfov / 2) = 160 / F).
  const OstVector_cl& GetShadowPosition() const { return m_shadowPosition; }
  const OstVector_cl& GetShadowTarget() const { return m_shadowTarget; }
  const OstMatrix3x3_cl& GetShadowRotation() const { return m_shadowRotation; }
  float GetShadowPerspective() const { return m_shadowPerspective; }
  // The render target "DepthBuffer", held by the engine's texture manager;
  // null until CreateShadowPBuffer made it.
  OstTextureObject_cl* GetShadowMap() const { return m_shadowMap; }

  // Makes the shadow map when the sun has none: an r_ds_size square render
  // target with a 24-bit depth texture that compares (unless tx_dbgpbuffer
  // is 1), and with tx_dbgpbuffer 1 or 2 a screen mask that shows it.
  void CreateShadowPBuffer();
  // Once per frame, before the scene is drawn: nothing while tx_shadow is
  // off; else the shadow camera fitted to the floor the screen shows (while
  // tx_shadowupdate is on), the debug drawing while r_ds_debug is on, and
  // the scene's depth rendered into the shadow map.
  void RenderShadowPBuffer();

  // The "Sun" section of the save game: the direction, position, shadow
  // camera position and target, the perspective value, the shadow camera's
  // rotation, the day time and the two lamp levels. Reading restores them
  // without computing anything; a record that does not read, or holds a
  // value that is not finite, is refused (false) and changes nothing. The
  // lamp levels are taken within 0 .. 255.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The floor point under a screen pixel (top-left origin): true with the
  // point when the view ray hits the floor. The default traces the engine
  // camera's view ray through the pixel against the world.
  using FloorPick = std::function<bool(float x, float y, OstVector_cl& point)>;
  // Returns the pick it replaces; null puts the default back.
  static FloorPick SetFloorPick(FloorPick pick);
  // The render of the shadow map (the engine's RenderToTexture by default);
  // tests record it. Null puts the default back.
  using ShadowRender = void (*)(OstTextureManipulationData_t& record, const OstVector_cl& position,
                                const OstMatrix3x3_cl& rotation, float lens, float nearPlane,
                                float farPlane, int flags);
  static ShadowRender SetShadowRender(ShadowRender render);

  // The per-frame shader callbacks, as the engine calls them.
  static void ModelLightUpdate(OstShaderInstance_t* instance, float frameTime);
  static void ModelFadeLightUpdate(OstShaderInstance_t* instance, float frameTime);
  static void TerrainLightUpdate(OstShaderInstance_t* instance, float frameTime);

 private:
  // The camera fit of RenderShadowPBuffer (while tx_shadowupdate is on).
  void FitShadowCamera();
  void DrawShadowDebug() const;
  // Gives tx_shadow its change handler (once a sun exists, so that the
  // world's variable is surely constructed).
  static void AttachShadowSwitch();
  // A new sun hands the texel shift to every shader's first shadow pass
  // once more.
  static void ForgetShiftedShaders();

  // Fields in the order of the save record, then the level cache.
  OstVector_cl m_direction;
  OstVector_cl m_position;
  OstVector_cl m_shadowPosition;
  OstVector_cl m_shadowTarget;
  float m_shadowPerspective = 1000.0f;
  OstTextureObject_cl* m_shadowMap = nullptr;
  OstMatrix3x3_cl m_shadowRotation;
  float m_dayTime = 0.5f;
  int m_lampLevel = 0;
  int m_brightLampLevel = 0;
  float m_shadowStrength = 0.0f;
  int m_levelHour = -1;

  // What the last fit found, for the debug drawing: the floor points under
  // the four screen corners and the points 1400 units above them on the
  // same view rays, with the camera they were seen from.
  struct ShadowFit {
    OstVector_cl camera;
    OstVector_cl floor[4];
    OstVector_cl raised[4];
  };
  ShadowFit m_fit;
  bool m_profilingAdded = false;
  // The map shown on screen (tx_dbgpbuffer 1 or 2).
  std::unique_ptr<OstScreenMask_cl> m_debugMask;
};
