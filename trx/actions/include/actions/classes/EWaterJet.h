// EWaterJet: the visible stream of water a hose or a water cannon throws.
// Once per game step it computes a ballistic curve from the nozzle (origin)
// towards the aim point (target), cuts it where it first hits something in
// the physics world, pushes a rigid body it hits and draws the curve as two
// crossed, widening bands with a "splash" effect at the end. It does not
// extinguish anything: its owner applies the water itself.
//
// A plain class, not saved: an owner read back from a save makes a new jet
// when it sprays again. The owner writes origin, target, elevation and
// trace, sets the orientation, switches the jet on and calls Update in
// every step it sprays. Main thread only.
#pragma once

#include "baselib/containers/BLArray.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class EGenericObject;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class ParticleEffect;

class EWaterJet {
 public:
  // The most points a curve holds after the origin.
  static constexpr int kMaxPoints = 100;
  // Horizontal distance between two points of the curve.
  static constexpr float kStepUnits = 50.0f;
  // The force pushed onto a rigid body the jet hits.
  static constexpr float kHitForce = 300.0f;
  // The elevation of a new jet, degrees.
  static constexpr float kInitialElevation = 0.1f;
  // Vertices of one segment of the band mesh (8 triangles).
  static constexpr int kVerticesPerSegment = 24;
  // The mesh's vertex: position, colour bytes R, G, B, A, one uv pair
  // serving both texture sets, and a normal slot that is declared but never
  // written (36 bytes).
  struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
    float unusedNormal[3];
  };
  static_assert(sizeof(Vertex) == 36, "the jet's vertex is 36 bytes");
  // A point of the curve (kept in 16-byte elements).
  struct Point {
    float x, y, z, w;
  };

  // owner holds the nozzle (not owned); the trace ignores it and what
  // belongs to it. The splash is made and at once terminated.
  explicit EWaterJet(EGenericObject* owner);
  ~EWaterJet();
  EWaterJet(const EWaterJet&) = delete;
  EWaterJet& operator=(const EWaterJet&) = delete;

  void SetOrientation(const OstMatrix3x3_cl& orientation) { m_orientation = orientation; }
  const OstMatrix3x3_cl& GetOrientation() const { return m_orientation; }
  // Off hides the mesh and terminates the splash; on shows the mesh, resets
  // the splash with its emission held until a point is found, and restarts
  // the growth of the reach at the current game time. Nothing when the
  // state does not change.
  void SetActive(bool on);
  bool IsActive() const { return m_active; }
  // One game step: the curve, its traces and the push, the splash and the
  // mesh. While off it only terminates the splash.
  void Update();

  int GetPointCount() const { return m_pointCount; }
  const Point& GetPoint(int index) const { return m_points[index]; }
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_meshBuffer; }
  OstMeshBufferObject_cl* GetMeshObject() const { return m_meshObject; }
  ParticleEffect* GetSplash() const { return m_splash; }
  bool IsSplashHeld() const { return m_splashHeld; }

  // The launch factor's square root: halving the exponent on the float's
  // bit pattern, bits(q) = ((bits(x) - bits(1)) >> 1 arithmetic) + bits(1).
  // Not exact; the curve depends on this very value.
  static float BitPatternSqrt(float x);

  // Written by the owner.
  OstVector_cl origin;
  OstVector_cl target;
  // Launch angle above the horizontal, degrees; below 0.1 counts as 0.1.
  float elevation = kInitialElevation;
  // The curve is traced against the physics world.
  bool trace = true;

 private:
  // Appends while fewer than kMaxPoints are stored.
  void Append(const OstVector_cl& point);
  void BuildMesh();

  BLArray<Point> m_points;
  OstMatrix3x3_cl m_orientation;
  ParticleEffect* m_splash = nullptr;
  EGenericObject* m_owner = nullptr;
  bool m_active = false;
  bool m_splashHeld = false;
  int m_pointCount = 0;
  float m_activationTime = 0.0f;
  OstMeshBuffer_cl* m_meshBuffer = nullptr;
  OstMeshBufferObject_cl* m_meshObject = nullptr;
};
