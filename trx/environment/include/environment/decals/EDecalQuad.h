// EDecalQuad: the flat textured quad that blood pools, dirt spots and
// footprints lay on the ground, and the clock their fading runs on. It owns
// the engine mesh buffer of the four corners (one triangle strip) and the
// mesh objects that draw it; each decal class keeps its own phases, record
// and parameters and tells the quad where to lie and how opaque to be.
//
// Corners, in vertex order: centre - a - b, centre - a + b, centre + a - b,
// centre + a + b with (u, v) = (0, v0), (1, v0), (0, v0 + 1), (1, v0 + 1).
// A corner is 36 bytes: position (3 floats) at 0, colour (bytes R, G, B, A)
// at 12, texture coordinates (2 floats) at 16, normal (3 floats) at 24; the
// layout without the normal is its first 24 bytes.
//
// Main thread only.
#pragma once

#include "environment/draw/EMeshBuffer.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class EGenericObject;
class ESerializer;

struct EDecalVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  float u = 0.0f;
  float v = 0.0f;
  float nx = 0.0f;
  float ny = 0.0f;
  float nz = 1.0f;
};

class EDecalQuad {
 public:
  static constexpr int kCorners = 4;
  // How far a blood pool or dirt spot lies above what it lies on.
  static constexpr float kLift = 0.4f;
  // A ground this much above the terrain is a floor (a bridge, a roof).
  static constexpr float kFloorAboveTerrain = 5.0f;
  // The floor is looked for from this high above the centre.
  static constexpr float kFloorProbeHeight = 50.0f;

  enum Layout { kWithNormal, kWithoutNormal };
  // kTerrain: every corner at the terrain height at its own x, y.
  // kFloorOrTerrain: when the ground at the centre lies more than 5 above the
  // terrain, every corner at the floor found from 50 above the centre (the
  // quad lies flat on it); otherwise as kTerrain.
  enum Ground { kTerrain, kFloorOrTerrain };

  // The buffer with room for vertexCount corners (0 or 4), the cache's
  // effect of the family as its default, blended, no depth writes; made
  // again when called twice.
  void Create(Layout layout, int vertexCount, int effectFamily);
  // A hidden mesh object at the draw order with the cache's effect of the
  // family.
  void AddObject(int order, int suborder, int effectFamily);
  // The buffer's base texture "Textures\<name>".
  void SetTexture(const char* textureName);

  // Places the corners (see above) with their heights by the rule plus
  // lift, and with the layout that has one, each corner's terrain normal.
  // Without a current scene the corners keep the centre's height. Colours
  // are left as they are.
  void Lay(const OstVector_cl& centre, const OstVector_cl& a, const OstVector_cl& b, float v0,
           Ground ground, float lift);
  void SetColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void SetAlpha(uint8_t a);

  // Copies the corners into the buffer (sized to four first when needed).
  void Upload();
  // Gives every object the corners' bounds as its visibility box, z
  // widened by zMargin, with the visibility test flags (0: left alone).
  void SetBounds(float zMargin, uint32_t visTestFlags);
  void SetVisible(bool visible) { m_mesh.SetVisible(visible); }
  void SetObjectVisible(int index, bool visible);

  // The corners in the save records: per corner x, y, z (floats), the four
  // colour bytes (uchar), u, v and, with the normal layout, the normal's
  // three floats. Reading answers false on a damaged stream.
  void WriteCorners(ESerializer& serializer) const;
  bool ReadCorners(ESerializer& serializer);

  const EDecalVertex& GetCorner(int index) const { return m_corners[index & 3]; }
  const EMeshBuffer& GetMesh() const { return m_mesh; }
  EMeshBuffer& GetMesh() { return m_mesh; }

  // The clock of the decals: whether a game runs and its time in seconds
  // (EObjectGameServices), and the length of a game step when none runs
  // (1 / tx_tickspersecond, a tick count below 1 taken as 1).
  static bool IsGameRunning();
  static float GetGameTime();
  static float GetTickSeconds();
  // The alpha byte of an opacity 0..1, truncated (outside: 0 or 255).
  static uint8_t AlphaByte(float alpha);
  // The game object the current scene holds under the id (with person,
  // among its persons); null without a scene, for -1 and for an id it does
  // not hold. Decals keep their person or owner by id and look it up so.
  static EGenericObject* FindObject(int id, bool person);

 private:
  EMeshBuffer m_mesh;
  Layout m_layout = kWithNormal;
  EDecalVertex m_corners[kCorners];
};
