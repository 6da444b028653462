// OstWorld_cl (Ostra::World): the loaded world's lights, surfaces, static
// primitives, fog and extents; OstLightSource_cl: one light of the world;
// OstWorldSurface_cl: one surface (material) of the world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostra71/entity/OstObject3D.h"
#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;

// A world light, keyed by its node's name. The world owns it; it lives until
// the next Ostra::LoadWorld that succeeds, or Ostra::DeInit.
class OSTRA_API OstLightSource_cl : public OstObject3D_cl {
 public:
  // Dynamic lights are left out of the brightness evaluation.
  bool IsDynamic() const { return m_bDynamic; }
  float GetIntensity() const { return m_fIntensity; }
  // Red, green and blue on 0..255.
  const float* GetColor() const { return m_Color; }
  // The world and the object influence masks; (1, 1) after a load.
  void SetLightInfluenceBitMask(uint32_t worldMask, uint32_t objectMask) {
    m_iWorldMask = worldMask, m_iObjectMask = objectMask;
  }
  uint32_t GetWorldInfluenceBitMask() const { return m_iWorldMask; }
  uint32_t GetObjectInfluenceBitMask() const { return m_iObjectMask; }
  // A light lights an entity when its object mask and the entity's light
  // influence mask share a bit: a sun of mask 1 skips entities of mask 256,
  // a light of mask 257 lights both kinds. False for null.
  bool InfluencesEntity(const OstBaseEntity_cl* entity) const;

 private:
  friend struct OstWorldAccess;
  OstLightSource_cl() = default;

  bool m_bDynamic = false;
  float m_fIntensity = 1.0f;
  float m_Color[3] = {255.0f, 255.0f, 255.0f};
  uint32_t m_iWorldMask = 1;
  uint32_t m_iObjectMask = 1;
};

// A material of the world, by name; its id is its index in the file.
class OSTRA_API OstWorldSurface_cl {
 public:
  const char* GetName() const { return m_Name.c_str(); }
  int GetSurfaceID() const { return m_iId; }
  // The editor's user-data text (material extras "userdata"); "" when none.
  const char* GetUserDataString() const { return m_UserData.c_str(); }
  bool IsDoubleSided() const { return m_bDoubleSided; }
  // The effect id the surface draws with (Ostra::Shaders); 0 plain.
  int GetEffect() const { return m_iEffect; }

 private:
  friend struct OstWorldAccess;
  int m_iEffect = 0;
  std::string m_Name;
  std::string m_UserData;
  int m_iId = 0;
  bool m_bDoubleSided = false;
};

// Bits of the status the load-world callback receives, one per call: the
// load started (progress 0), made progress, or finished (progress 100).
constexpr int OST_LOADWORLD_STARTED = 1;
constexpr int OST_LOADWORLD_PROGRESS = 2;
constexpr int OST_LOADWORLD_FINISHED = 4;
// progressPercent runs over 0..100.
using OstLoadWorldStatusCallback = void (*)(float progressPercent, int status, void* user);

// Depth fog modes.
constexpr int OST_FOG_NONE = 0;
constexpr int OST_FOG_LINEAR = 1;
constexpr int OST_FOG_EXP = 2;
constexpr int OST_FOG_EXP2 = 3;

struct OstDepthFog_t {
  int mode = OST_FOG_NONE;
  float start = 0.0f, end = 0.0f;  // linear fog, world units from the camera
  float density = 0.0f;            // exponential fog
  uint8_t rgb[3] = {0, 0, 0};
};

// Every call comes from the main thread; the setters may be called before
// Ostra::Init and while no world is loaded.
class OSTRA_API OstWorld_cl {
 public:
  // Called by Ostra::LoadWorld; null removes it.
  void SetLoadWorldStatusCallback(OstLoadWorldStatusCallback callback, void* user = nullptr);
  // Stored; the engine never writes a tessellation cache.
  void SetCacheHeightfieldTesselationOnDisk(int on) { m_iCacheTesselation = on; }

  // The fog chosen last applies while a world is loaded, and again after
  // every load. Colours are bytes.
  void EnableLinearDepthFog(float start, float end, uint8_t r, uint8_t g, uint8_t b);
  void EnableExpDepthFog(float density, uint8_t r, uint8_t g, uint8_t b);
  void EnableExp2DepthFog(float density, uint8_t r, uint8_t g, uint8_t b);
  void DisableDepthFog();
  // The fog that applies now: none while no world is loaded.
  OstDepthFog_t GetDepthFog() const;

  // The box of the primitives and the terrain square (its heights as they
  // are now); both corners zero while no world is loaded.
  void GetWorldExtensions(OstVector_cl& min, OstVector_cl& max) const;
  // Primitive 1..N: bit 0 set when it is collidable; 0 for any other number.
  int GetPrimitiveCollisionFlags(int primitive) const;
  // The surface id (material index) of primitive 1..N; -1 for none and for
  // any other number.
  int GetSurfaceIDFromPrimitiveID(int primitive) const;
  // The surface named name, without case; null when there is none. Valid
  // until the next successful load.
  OstWorldSurface_cl* GetSurfaceHandle(const char* name);

  // Appends the world's entities and lights whose key equals key, without
  // case, and returns how many it appended.
  int FindObjectsByKey(const char* key, std::vector<OstBase_cl*>& out) const;
  int GetNumLightSources() const;
  // Null outside 0..GetNumLightSources()-1.
  OstLightSource_cl* GetLightSource(int index) const;

  // As OstGame_cl::Project2D.
  int Project2D(const OstVector_cl& point, float& x, float& y) const;

 private:
  friend struct OstWorldAccess;
  OstLoadWorldStatusCallback m_pStatusCallback = nullptr;
  void* m_pStatusUser = nullptr;
  int m_iCacheTesselation = 1;
  OstDepthFog_t m_Fog;
};

namespace Ostra {
OSTRA_API extern OstWorld_cl World;
}
