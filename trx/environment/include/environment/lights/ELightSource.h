// ELightSource: one lamp of the world as it is shown (the objects keep their
// own record of it, objects/children/ELight.h, and reach it through
// EObjectLightServices). It draws up to three things with the engine's mesh
// buffers: a lightmap quad in the description's colour in two passes
// ("Lightsource0", "Lightsource1"), a corona that faces the camera and fades
// with its line of sight ("Corona"), and a lit polygon filled with its own
// colour ("LitPolygon", or "LitPolygon_glow" when textured).
//
// Switch rules by kind: 0 a plain lamp by its light visibility (0 always
// on, 1 at night, 2 at night on and off at random intervals), 1 brake, 2
// blue, 4 special by their switches, 3 a head light at night while its
// switch is on, 5 to 7 the traffic colours green, yellow, red by the traffic
// state. Day is strictly between the morning and the evening time of the
// light (hours, minutes, seconds of the scene's time of day), night any other
// time. Brightness follows the current sun's lamp level (bright-lamp level
// for brightlight descriptions; 255 without a sun) and, for flashing lights,
// a sine of the game time.
//
// The description is the caller's (it must outlive the light) until a save
// record gives the light a copy of its own. Main thread only.
#pragma once

#include "environment/draw/EMeshBuffer.h"
#include "objects/core/EObjectLightServices.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneUpdateServices.h"

#include "baselib/text/BLString.h"

#include <cstdint>
#include <memory>

class ELightInfo;
class ELightRecordReader;
class ELightRecordWriter;
class OstMeshBufferObject_cl;
class OstTextureObject_cl;

// A time of day of a light (its morning and evening times).
struct ELightTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

class ELightSource final : public ESceneFlareListener {
 public:
  static constexpr const char* kLightmapFolder = "mod:/Textures/lightmaps/";
  static constexpr const char* kCoronaFolder = "mod:/Textures/coronas/";
  static constexpr const char* kDefaultLightmap = "lightmap0_nos3tc.tga";
  static constexpr const char* kDefaultCorona = "corona0.tga";
  // The shader cache's families of the four mesh objects.
  static constexpr int kLightmapFamily = 18;
  static constexpr int kLightmapSecondFamily = 19;
  static constexpr int kCoronaFamily = 20;
  static constexpr int kPolygonFamily = 30;
  static constexpr int kGlowPolygonFamily = 31;
  // Draw orders (order, suborder): lit polygon, then the lightmap's two
  // passes, then the corona.
  static constexpr int kPolygonOrder[2] = {32, -22001};
  static constexpr int kLightmapOrder[2] = {8, -22000};
  static constexpr int kLightmapSecondOrder[2] = {32, -21999};
  static constexpr int kCoronaOrder[2] = {32, -21998};
  // A corona is tested on every sixth update; each test moves its fade by
  // a quarter.
  static constexpr int kCoronaTestInterval = 5;
  static constexpr float kCoronaFadeStep = 0.25f;

  // 24 bytes: position, texture coordinate, colour R, G, B, A.
  struct Vertex {
    float x, y, z;
    float u, v;
    uint8_t red, green, blue, alpha;
  };

  // The light of the description: on its creation times (08:00:00 and
  // 20:00:00), with a random countdown (60 + engine random mod 100 seconds)
  // and corona test counter (engine random mod 5), its textures loaded and
  // its meshes made (all hidden until the switch rules turn it on).
  explicit ELightSource(const ELightInfo& desc);
  // An empty light with the default textures and no description, for a
  // save record to fill; it shows nothing.
  ELightSource();
  ~ELightSource();
  ELightSource(const ELightSource&) = delete;
  ELightSource& operator=(const ELightSource&) = delete;

  // Takes the light out of the scene's corona queue and makes its meshes
  // again; nothing at all while tx_lightsenabled is off, and no meshes for
  // a disabled light or one without a description.
  void CreateMeshes();
  void SetPosition(const OstVector_cl& position);
  // Euler angles in degrees (yaw, pitch, roll).
  void SetOrientation(const OstVector_cl& euler);
  void SetRotation(const OstMatrix3x3_cl& rotation);
  // A change makes the meshes again; enabling applies the switch rules
  // (forced), disabling switches the light off.
  void SetEnabled(bool enabled);
  // Shows or hides the mesh objects.
  void SetOn(bool on);
  // Switches by the light's rules; force switches even when the state
  // would not change.
  void ApplySwitchRules(bool force);
  // The frame's update (the owner calls it while the owner was drawn):
  // switching, flashing, the lamp level, the billboard turn, the corona's
  // line of sight on every sixth update, and the rebuilds. A light that is
  // shown but of whose meshes none was drawn in the last frame stops early.
  void Update();
  // The scene's depth-buffer answer for a corona test.
  void OnCoronaDepthTest(bool visible);
  void SetFlareVisible(bool visible) override { OnCoronaDepthTest(visible); }
  // Moves a non-billboard lightmap quad off its corners (a searchlight's
  // spot) and rebuilds it at once.
  void SetLightmapOffset(const OstVector_cl& offset);
  // Takes the light out of the scene's corona queue and deletes its meshes.
  void Release();
  // The editor: takes over what was edited in the description.
  void SyncWithDescription();

  // The save record: enabled, whether a description follows, its record,
  // then the light's state.
  void SerializeTo(ELightRecordWriter& out) const;
  // False for a damaged record, which changes nothing; otherwise the light
  // takes it, reloads its textures and makes its meshes again.
  bool SerializeFrom(ELightRecordReader& in);

  // The owner's switch values; the owner applies the rules afterwards.
  void SetSwitches(const EObjectLightSwitches& switches) { m_switches = switches; }
  const EObjectLightSwitches& GetSwitches() const { return m_switches; }
  void SetTimes(const ELightTime& morning, const ELightTime& evening);
  const ELightTime& GetMorning() const { return m_morning; }
  const ELightTime& GetEvening() const { return m_evening; }
  // Added to the game time of the flashing (0..1).
  void SetFlashPhase(float phase) { m_flashPhase = phase; }
  float GetFlashPhase() const { return m_flashPhase; }
  // The editor's preview: 0 none, 1 forced off, 2 forced on.
  void SetPreviewOverride(int mode) { m_previewOverride = mode; }
  int GetPreviewOverride() const { return m_previewOverride; }

  bool IsEnabled() const { return m_enabled; }
  bool IsOn() const { return m_on; }
  const ELightInfo* GetDescription() const { return m_desc; }
  int GetIntensity() const { return m_intensity; }
  float GetCoronaFade() const { return m_coronaFade; }
  float GetCountdown() const { return m_countdown; }
  int GetCoronaTestCounter() const { return m_coronaTestCounter; }
  const OstVector_cl& GetPosition() const { return m_position; }
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  const OstVector_cl& GetCoronaPosition() const { return m_coronaPosition; }
  const OstVector_cl& GetLightmapOffset() const { return m_lightmapOffset; }
  const BLString& GetLightmapName() const { return m_lightmapName; }
  const BLString& GetCoronaName() const { return m_coronaName; }
  OstTextureObject_cl* GetLightmapTexture() const { return m_lightmapTexture; }
  OstTextureObject_cl* GetCoronaTexture() const { return m_coronaTexture; }
  // The meshes (buffers without objects when not made): the lightmap's
  // objects 0 and 1, the corona's and the lit polygon's object 0.
  const EMeshBuffer& GetLightmapMesh() const { return m_lightmap; }
  const EMeshBuffer& GetCoronaMesh() const { return m_coronaMesh; }
  const EMeshBuffer& GetPolygonMesh() const { return m_polygon; }

  // The clock of the flashing without a running game (milliseconds; the
  // platform's tick count by default, null restores it).
  using TickClock = uint32_t (*)();
  static void SetTickClock(TickClock clock);

 private:
  struct Box {
    OstVector_cl min;
    OstVector_cl max;
  };
  struct NoTextures {};
  explicit ELightSource(NoTextures);

  template <class Stream, class Light>
  static void TransferState(Stream& s, Light& light);

  // The builders (each only while its flag is set, which it clears).
  void BuildLightmap();
  void BuildCorona();
  void BuildPolygon();
  void RecolourPolygon();
  // The meshes' parts of SetOrientation and SetRotation.
  void ApplyRotation();
  void ApplyCoronaResult(bool visible);
  bool IsNight(bool strict) const;
  // Whether the update goes on: a mesh object was drawn in the last frame,
  // or one is hidden (the engine tests only what it draws, so a light that
  // is off or whose corona faded out cannot know and asks its rules); false
  // without mesh objects.
  bool WasSeen() const;
  int GetLampLevel() const;
  // The camera lights face and trace from: the editor's scene camera while
  // its active view uses it, else the engine's.
  static void GetViewCamera(OstVector_cl& position, OstMatrix3x3_cl& rotation);
  void LoadTextures();
  void DropDescription();
  ELightInfo& OwnDescription();

  bool m_enabled = true;
  const ELightInfo* m_desc = nullptr;
  std::unique_ptr<ELightInfo> m_ownedDesc;
  int m_maxIntensity = 255;
  int m_intensity = 255;
  float m_coronaFade = 0.0f;
  bool m_radiate = false;
  bool m_corona = false;
  bool m_billboard = false;
  bool m_rebuildLightmap = true;
  bool m_rebuildCorona = true;
  bool m_rebuildPolygon = true;
  int m_polygonEditCount = 0;
  EObjectLightSwitches m_switches;
  bool m_on = false;
  bool m_randomStartPending = true;
  OstVector_cl m_position;
  OstVector_cl m_euler;
  OstVector_cl m_coronaPosition;
  OstVector_cl m_appliedOffset;
  BLString m_lightmapName;
  BLString m_coronaName;
  OstMatrix3x3_cl m_rotation;
  OstMatrix3x3_cl m_billboardRotation;
  int m_lastLampLevel = 0;
  ELightTime m_morning{8, 0, 0};
  ELightTime m_evening{20, 0, 0};
  float m_countdown = 60.0f;
  float m_flashPhase = 0.0f;
  OstTextureObject_cl* m_lightmapTexture = nullptr;
  OstTextureObject_cl* m_coronaTexture = nullptr;
  EMeshBuffer m_lightmap;
  EMeshBuffer m_coronaMesh;
  EMeshBuffer m_polygon;
  Box m_lightmapBox;
  Box m_coronaBox;
  Box m_polygonBox;
  OstVector_cl m_appliedPoints[4];
  int m_previewOverride = 0;
  OstVector_cl m_lightmapOffset;
  int m_coronaTestCounter = 0;
  // The lit polygon has triangles to show (fewer than 3 corners have none).
  bool m_polygonDrawable = false;
};
