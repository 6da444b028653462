// The weather: five independent effects the scene has one each of. Rain
// (falling streaks drawn as one mesh around the camera, and the
// "rainsplash" particle effect), snow (the "snow" particle effect following
// the camera), fog (a screen layer whose opacity rises from the bottom of
// the screen to the top), a storm cloud layer (a scrolling screen layer
// with the "ChangeScrollSpeed" shader callback) and lightning flashes (a
// white screen quad fading out within 250 ms).
//
// The intensities (0..1), the fog colour and the storm speed live in the
// current scene's map values (EScene::GetMapValues), which the scene reads
// from maps and save games itself: each effect reads them every frame and
// its setters write them there (without a scene, into one stand-in set of
// values). Values that are not finite count as 0, others are taken within
// 0..1. Each effect has its own visible flag; below intensity 0.02 an
// effect's mesh is hidden.
//
// The meshes use 24-byte vertices (position, texture coordinate, colour
// bytes R, G, B, A), effects of the shader cache's families 22 "Fog", 23
// "Dust", 24 "StormFlash" and 25 "Rain", and the orders (2097152, 0) fog,
// (2097152, 1) storm, (2097152, 2) flash, (2097152, 3) rain; fog, storm and
// flash lie in screen space (-1..1).
//
// Random numbers are BLRand's (seed them with BLSrand); the flashes time
// themselves by the tick source (the platform's millisecond tick count
// unless a test sets another). Main thread only.
#pragma once

#include "environment/draw/EMeshBuffer.h"
#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/serializer/ESerializer.h"

#include <array>
#include <cstdint>

struct EMapSceneValues;
struct OstShaderInstance_t;
class ParticleEffect;

// The vertex of every weather mesh.
struct EWeatherVertex {
  float x, y, z;
  float u, v;
  uint8_t r, g, b, a;
};
static_assert(sizeof(EWeatherVertex) == 24, "the weather meshes' vertex is 24 bytes");

class ERain {
 public:
  static constexpr int kDrops = 1000;
  static constexpr int kVertices = 3 * kDrops;

  // The mesh hidden, the splash effect made and terminated, visible.
  ERain();
  ~ERain();
  ERain(const ERain&) = delete;
  ERain& operator=(const ERain&) = delete;

  // Per frame while visible: the splash effect's birth rate (intensity x
  // 400) when the intensity moved by more than 0.05 since it was last
  // applied, started when that was below 0.01 (or none was applied yet) and
  // ended when the new one is;
  // the splash moved in front of the camera; the drops fallen on and drawn
  // (drops 0 .. intensity x 1000 lit) unless the intensity is below 0.02.
  void Update();
  // No effect when unchanged; shows the mesh and restarts the splash, or
  // hides the mesh and ends the splash.
  void SetVisible(bool visible);
  bool IsVisible() const { return m_visible; }
  float GetIntensity() const;
  void SetIntensity(float intensity);

  const EMeshBuffer& GetMesh() const { return m_mesh; }
  // Null once the particle manager no longer holds it.
  ParticleEffect* GetSplash() const;

 private:
  struct Drop {
    float x, y, z, dx, dy;
  };
  EMeshBuffer m_mesh;
  ParticleEffect* m_splash = nullptr;
  std::array<Drop, kDrops> m_drops{};
  bool m_dropsMade = false;
  bool m_visible = true;
  // The intensity last applied to the splash; 100 (none yet) so that the
  // first update applies whatever the intensity is, and starts the splash
  // when it is on. Each rain has its own, since each scene's splash starts
  // terminated.
  float m_splashApplied = 100.0f;
};

class ESnow {
 public:
  // The effect made and terminated, visible.
  ESnow();
  ~ESnow();
  ESnow(const ESnow&) = delete;
  ESnow& operator=(const ESnow&) = delete;

  // Per frame while visible: the birth rate (intensity x 150) as the rain's
  // splash takes its own, then the effect moved to snowoffs units ahead of
  // the camera and snowzoffs above it, its live particles of layer 0 moved
  // along by 0.95 of the move.
  void Update();
  // No effect when unchanged; restarts or ends the effect.
  void SetVisible(bool visible);
  bool IsVisible() const { return m_visible; }
  float GetIntensity() const;
  void SetIntensity(float intensity);
  // Null once the particle manager no longer holds it.
  ParticleEffect* GetEffect() const;

 private:
  ParticleEffect* m_effect = nullptr;
  bool m_visible = true;
  float m_applied = 100.0f;
};

// What the fog and the storm share: a screen layer of 8 vertices (four
// rows of two from the bottom of the screen to the top) with its visible
// flag.
class EWeatherLayer {
 public:
  EWeatherLayer(const EWeatherLayer&) = delete;
  EWeatherLayer& operator=(const EWeatherLayer&) = delete;

  // No effect when unchanged; shows or hides the mesh.
  void SetVisible(bool visible);
  bool IsVisible() const { return m_visible; }
  const EMeshBuffer& GetMesh() const { return m_mesh; }

 protected:
  // The layer's mesh of the shader cache's family at (2097152, suborder).
  EWeatherLayer(int family, int suborder);
  ~EWeatherLayer() = default;
  // Per frame while visible: hidden below intensity 0.02, else shown and
  // written in the colour with the rows' alphas intensity x alphas[row],
  // the texture coordinates offset by (u, v) and a third further per row.
  void Draw(float intensity, const uint8_t* rgb, const float* alphas, float u, float v);

 private:
  EMeshBuffer m_mesh;
  bool m_visible = true;
};

class EFog : public EWeatherLayer {
 public:
  EFog();

  // Per frame while visible: the layer in the fog colour, alphas intensity
  // x 60, 140, 200 and 255, the texture drifting with the engine camera.
  void Update();
  float GetIntensity() const;
  void SetIntensity(float intensity);
  // Component 0, 1, 2: red, green, blue; others are ignored (0).
  void SetColor(int component, uint8_t value);
  uint8_t GetColor(int component) const;
};

class EStorm : public EWeatherLayer, public ESerializable {
 public:
  // Registers "ChangeScrollSpeed".
  EStorm();

  // Per frame: the storm speed becomes the current scroll speed (also while
  // hidden); while visible the layer is drawn as the fog's, white, alphas
  // intensity x 128, 220, 240 and 255, drifting twice as fast.
  void Update();
  float GetIntensity() const;
  void SetIntensity(float intensity);
  float GetSpeed() const;
  void SetSpeed(float speed);

  // The storm record: intensity, scroll speed (floats). A record that does
  // not read, or whose values are not finite, is refused.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  static bool WriteRecord(ESerializer& serializer, float intensity, float speed);
  static bool ReadRecord(ESerializer& serializer, float* intensity, float* speed);

  // The scroll speed the last storm update took.
  static float GetCurrentScrollSpeed();
  // The shader callback: the texture scroll of two consecutive passes set
  // against the camera's heading in the ground plane, (-s d.y, -0.88 s d.x)
  // and (-0.9 s d.y, -0.57 s d.x).
  static void ChangeScrollSpeed(OstShaderInstance_t* instance, float frameTime);
};

class EFlash : public ESerializable {
 public:
  static constexpr uint32_t kFlashMilliseconds = 250;

  EFlash();
  EFlash(const EFlash&) = delete;
  EFlash& operator=(const EFlash&) = delete;

  // Per frame while visible: a running flash ends on the first update more
  // than 249 ms after its start; else, above intensity 0.02, one starts
  // when BLRand() is below intensity x 218.44667 (about intensity / 150 a
  // frame). A running flash fades from white to transparent black over its
  // 250 ms.
  void Update();
  // No effect when unchanged; hiding also hides the mesh and ends a running
  // flash.
  void SetVisible(bool visible);
  bool IsVisible() const { return m_visible; }
  // Starts a flash at once: flashing, visible, the mesh shown.
  void FlashNow();
  bool IsFlashing() const { return m_flashing; }
  float GetIntensity() const;
  void SetIntensity(float intensity);

  // The flash record: intensity (float), flashing (bool), flash start (int,
  // milliseconds of the tick count, compared with the tick count as it is
  // after a load). A record that does not read, or whose intensity is not
  // finite, is refused and changes nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  static bool WriteRecord(ESerializer& serializer, float intensity, bool flashing, uint32_t start);
  // The outputs change only when the whole record is taken.
  static bool ReadRecord(ESerializer& serializer, float* intensity, bool* flashing,
                         uint32_t* start);
  uint32_t GetFlashStart() const { return m_start; }
  // A flash's state as a record held it.
  void RestoreFlash(bool flashing, uint32_t start);

  const EMeshBuffer& GetMesh() const { return m_mesh; }

 private:
  EMeshBuffer m_mesh;
  bool m_visible = true;
  bool m_flashing = false;
  uint32_t m_start = 0;
};

// The scene's five effects, and the weather's answers to the scene's seams
// (ESceneEnvironmentServices, ESceneStreamServices), which the program's
// composition forwards. Each scene makes its weather in its constructor and
// deletes it in its destructor; the newest is the one in use.
class EWeather {
 public:
  EFog fog;
  EStorm storm;
  ERain rain;
  ESnow snow;
  EFlash flash;

  // The weather in use; null for none.
  static EWeather* GetCurrent();
  // The values the effects read: the current scene's map values, or the
  // stand-in set without a scene.
  static EMapSceneValues& Values();

  // A new weather, in use from now on; the oldest is deleted.
  static void CreateSceneWeather();
  static void DeleteSceneWeather();
  static void UpdateSceneWeather(ESceneEnvironmentServices::Weather which);
  // Every effect's SetVisible.
  static void SetSceneWeatherVisible(bool visible);
  // The storm's and the flash's records in the "Weather" section, given the
  // values the scene keeps for them; without a weather the flash writes
  // and reads a flash that is not running.
  static bool SerializeStorm(ESerializer& serializer, float intensity, float speed);
  static bool DeserializeStorm(ESerializer& serializer, float* intensity, float* speed);
  static bool SerializeFlash(ESerializer& serializer, float intensity);
  static bool DeserializeFlash(ESerializer& serializer, float* intensity);
  // The rain, fog (with its colour) and snow values read from a save game.
  static void ApplyWeather(float rain, float fog, const uint8_t* fogColor, float snow);

  // The milliseconds the flashes time themselves by; null puts the
  // platform's tick count back. Returns the source it replaces.
  using TickSource = uint32_t (*)();
  static TickSource SetTickSource(TickSource source);
  static uint32_t Now();
};
