/*
 * Simulates and draws a jet of water from an origin to a target. While active, each Update walks
 * along a ballistic curve in fixed ground steps, traces each segment for hits, pushes physics
 * bodies it meets and collects the points. BuildMesh then turns those points into two crossed
 * ribbons, and a splash effect is placed at the last one. The owner sets origin, target, elevation
 * and orientation, and must call Update for the jet to grow and move.
 */
#include "actions/classes/EWaterJet.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/scene/EShaderCache.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kDegToRad = 0.017453292f;
// Smallest launch angle in degrees; it keeps the sine that Update divides by above zero.
constexpr float kMinElevation = 0.1f;
constexpr float kGravity = 9.81f;
// The band widens from kMinWidth at the nozzle to kMaxWidth at the end.
constexpr float kMinWidth = 7.5f;
constexpr float kMaxWidth = 200.0f;
// The shader cache's "Water stream" effect.
constexpr int kWaterStreamFamily = 43;
constexpr int kMeshOrder = 0x8000;
constexpr const char* kTexture = "mod:Textures/wstream";

// Built once on first use and then shared by all jets. Both texture coordinate sets read the same
// u and v.
const OstMBVertexDescriptor_t& JetVertexDescriptor() {
  static const OstMBVertexDescriptor_t descriptor = [] {
    OstMBVertexDescriptor_t d;
    d.stride = sizeof(EWaterJet::Vertex);
    d.posOffset = offsetof(EWaterJet::Vertex, x);
    d.colorOffset = offsetof(EWaterJet::Vertex, r);
    d.texCoordOffset = offsetof(EWaterJet::Vertex, u);
    d.texCoordOffset2 = offsetof(EWaterJet::Vertex, u);
    d.normalOffset = offsetof(EWaterJet::Vertex, unusedNormal);
    return d;
  }();
  return descriptor;
}

// Without a registry or the variable, the answer is false.
bool MeshFastCopy() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry != nullptr ? registry->Find("tx_mbfastcopy") : nullptr;
  return var != nullptr && var->m_boolValue;
}

// A hit on the owner, on what the owner hosts, or on an entity whose user
// data is the owner: the jet passes through.
bool IsOwnHit(const EGenericObject* owner, const EObjectPhysicsServices::JetTraceHit& hit) {
  if (owner == nullptr) return false;
  if (hit.entityOwner == owner) return true;
  if (hit.owner == nullptr) return false;
  if (hit.owner == owner) return true;
  const auto* hosted = dynamic_cast<const EGenericObject*>(hit.owner);
  return hosted != nullptr && hosted->GetParentHouseId() == owner->GetID();
}

// Writes one vertex and moves the pointer on. Centre vertices are opaque and edge vertices fully
// transparent, which fades the ribbon outwards. For a centre vertex the v argument is ignored in
// favour of 0.5.
void PutVertex(EWaterJet::Vertex*& out, const OstVector_cl& at, bool centre, float u, float v) {
  EWaterJet::Vertex& vertex = *out++;
  vertex.x = at.x, vertex.y = at.y, vertex.z = at.z;
  vertex.r = vertex.g = vertex.b = 255;
  vertex.a = centre ? 255 : 0;
  vertex.u = u;
  vertex.v = centre ? 0.5f : v;
}

}  // namespace

// Approximates a square root by halving the exponent through the bit pattern. For 4, 0x40800000
// less 0x3f800000 is 0x01000000; half of that added back gives 0x40000000, exactly 2. Between even
// powers of two it comes out slightly high: 2 gives 1.5 instead of 1.414.
float EWaterJet::BitPatternSqrt(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  constexpr uint32_t kOne = 0x3f800000u;
  // Two's complement subtraction, then an arithmetic shift of the signed
  // difference.
  const int32_t halved = static_cast<int32_t>(bits - kOne) >> 1;
  const uint32_t result = static_cast<uint32_t>(halved) + kOne;
  float q = 0.0f;
  std::memcpy(&q, &result, sizeof q);
  return q;
}

EWaterJet::EWaterJet(EGenericObject* owner) : m_owner(owner) {
  // Room for the maximum is taken once, and Append drops points beyond it.
  m_points.Alloc(kMaxPoints);
  if (ParticleManager* manager = ParticleManager::GetInstance()) {
    m_splash = manager->CreateEffect("splash");
    if (m_splash != nullptr) m_splash->Terminate();
  }
}

EWaterJet::~EWaterJet() {
  if (m_splash != nullptr) {
    if (ParticleManager* manager = ParticleManager::GetInstance()) manager->DestroyEffect(m_splash);
    m_splash = nullptr;
  }
  // The mesh object was created on the buffer, so it goes first.
  delete m_meshObject;
  delete m_meshBuffer;
}

// Does nothing if the state is unchanged, so repeated calls don't restart the jet's growth. The
// splash is restarted but held back, as its place is not known until Update has found an end
// point.
void EWaterJet::SetActive(bool on) {
  if (on == m_active) return;
  m_active = on;
  if (!on) {
    if (m_meshObject != nullptr) m_meshObject->SetVisible(false);
    if (m_splash != nullptr) m_splash->Terminate();
    return;
  }
  if (m_meshObject != nullptr) m_meshObject->SetVisible(true);
  if (m_splash != nullptr) {
    m_splash->Reset();
    m_splash->Restart();
    m_splash->StopEmitting();
  }
  m_splashHeld = true;
  m_activationTime = EObjectGameServices::Get()->GetGameTime();
}

void EWaterJet::Append(const OstVector_cl& point) {
  if (m_pointCount >= kMaxPoints) return;
  m_points[m_pointCount++] = Point{point.x, point.y, point.z, 0.0f};
}

void EWaterJet::Update() {
  if (!m_active) {
    if (m_splash != nullptr) m_splash->Terminate();
    return;
  }
  const float dx = target.x - origin.x;
  const float dy = target.y - origin.y;
  const float horizontal = std::sqrt(std::fabs(dx) * std::fabs(dx) + std::fabs(dy) * std::fabs(dy));
  // The jet shoots out over time: it covers its full distance after a sixth of a time unit. With
  // 600 units to go, it reaches 360 after 0.1.
  const float grown =
      (EObjectGameServices::Get()->GetGameTime() - m_activationTime) * horizontal * 6.0f;
  const float reach = horizontal < grown ? horizontal : grown;

  float stepX = 0.0f;
  float stepY = kStepUnits;
  // The step is split by the angle in the ground plane so that its length stays kStepUnits. With
  // almost no x distance the whole step goes along y, which avoids a division by nearly zero. The
  // signs are applied afterwards, because the angle comes from absolute values.
  if (std::fabs(dx) >= 0.01f) {
    const float a = std::atan(std::fabs(dy) / std::fabs(dx));
    stepX = kStepUnits * std::cos(a);
    stepY = kStepUnits * std::sin(a);
  }
  if (origin.x > target.x) stepX = -stepX;
  if (origin.y > target.y) stepY = -stepY;

  const float theta = (elevation < kMinElevation ? kMinElevation : elevation) * kDegToRad;
  const float tanTheta = std::tan(theta);
  const float sinTheta = std::sin(theta);
  // Height the straight launch line would have above the target at the end of the reach, and so
  // the drop that gravity must cause by then. It can't go below 0.
  float rise = reach * tanTheta + origin.z - target.z;
  if (rise < 0.0f) rise = 0.0f;
  // The sine cancels out in fall, so the drop at distance s is about rise * (s / reach)^2. With
  // reach 200, 45 degrees and an origin 100 above the target, rise is 300: the jet is 125 above
  // the target at s = 100 and close to it at 200.
  const float launch = (reach / sinTheta) * BitPatternSqrt(kGravity / (2.0f * rise));
  const float fall = 2.0f * launch * launch * sinTheta * sinTheta;
  const int reachWhole = static_cast<int>(reach);

  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const bool drawDebug = s_debug.m_boolValue;
  m_pointCount = 0;
  float x = origin.x;
  float y = origin.y;
  OstVector_cl previous = origin;
  bool end = false;
  for (float s = 0.0f; s <= horizontal; s += kStepUnits) {
    if (end) break;
    // The first step past the current reach becomes the last point, with x and y drawn back
    // according to the overshoot.
    if (s > static_cast<float>(reachWhole)) {
      end = true;
      const float back = (s - reach) * 0.02f;
      x -= stepX * back;
      y -= stepY * back;
    }
    float z = origin.z + s * tanTheta;
    // Skipped while the reach is still 0, when fall would be 0 too.
    if (launch > 0.0f) z -= kGravity * s * s / fall;
    const OstVector_cl current(x, y, z);
    bool stop = false;
    // The starting point itself gets no entry, since BuildMesh begins its first segment at the
    // origin.
    if (s >= 1.0f) {
      EObjectPhysicsServices::JetTraceHit hit;
      if (trace && drawDebug) Ostra::Game.DrawSingleLine(previous, current, 255, 0, 0, 2.0f);
      if (trace && physics->TraceJetSegment(previous, current, hit)) {
        // Bodies are tested first: they are pushed along the segment's direction and end the jet
        // at the contact. Hits on the owner's own things let it go on, and anything else stops it
        // at the hit point.
        if (hit.bodyObject != nullptr) {
          OstVector_cl direction = current - previous;
          const float length = direction.GetLength();
          if (length > 0.0f) direction = direction * (1.0f / length);
          physics->ApplyForce(hit.bodyObject, hit.body, hit.contactPoint, direction * kHitForce);
          Append(hit.contactPoint);
          stop = true;
        } else if (hit.collisionObject != nullptr && IsOwnHit(m_owner, hit)) {
          Append(current);
        } else {
          Append(hit.point);
          stop = true;
        }
      } else {
        Append(current);
      }
    }
    if (stop) break;
    previous = current;
    x += stepX;
    y += stepY;
  }

  // A target nearer than one step can leave no points, so there is nothing to draw and the splash
  // is held until there is.
  if (m_pointCount == 0) {
    if (m_splash != nullptr) m_splash->StopEmitting();
    m_splashHeld = true;
    if (m_meshObject != nullptr) m_meshObject->SetVisible(false);
    return;
  }
  if (m_splashHeld) {
    if (m_splash != nullptr) m_splash->ResumeEmitting();
    m_splashHeld = false;
  }
  const Point& last = m_points[m_pointCount - 1];
  if (m_splash != nullptr) m_splash->SetPosition(OstVector_cl(last.x, last.y, last.z));
  BuildMesh();
}

// Rebuilds all vertices from the current points, while the buffer and its object are created once
// and reused. With n points there are n segments, the first starting at the origin.
void EWaterJet::BuildMesh() {
  const OstMBVertexDescriptor_t& descriptor = JetVertexDescriptor();
  if (m_meshBuffer == nullptr) {
    m_meshBuffer = new OstMeshBuffer_cl(descriptor, 0, OST_MB_PRIMTYPE_TRILIST, 0, MeshFastCopy());
    m_meshBuffer->SetBaseTexture(kTexture);
    m_meshBuffer->SetDefaultEffect(EShaderCache::GetInstance()->GetEffect(kWaterStreamFamily, 0));
  }
  const int n = m_pointCount;
  m_meshBuffer->AllocateVertices(descriptor, n * kVerticesPerSegment);
  auto* out = static_cast<Vertex*>(m_meshBuffer->LockVertices());
  // The sideways axis: the orientation's left axis in the ground plane.
  const OstVector_cl side(m_orientation.m[1], m_orientation.m[4], 0.0f);
  OstVector_cl p0 = origin;
  for (int i = 0; i < n && out != nullptr; ++i) {
    const OstVector_cl p1(m_points[i].x, m_points[i].y, m_points[i].z);
    const float f0 = static_cast<float>(i) / static_cast<float>(n);
    const float f1 = static_cast<float>(i + 1) / static_cast<float>(n);
    // Distance from the centre line to the edge, so each ribbon is twice as wide. With 10 points
    // the first segment goes from 7.5, where the minimum applies, to 20, and the last ends at 200.
    const float w0 = f0 * kMaxWidth > kMinWidth ? f0 * kMaxWidth : kMinWidth;
    const float w1 = f1 * kMaxWidth > kMinWidth ? f1 * kMaxWidth : kMinWidth;
    const OstVector_cl s0 = side * w0;
    const OstVector_cl s1 = side * w1;
    const OstVector_cl up0(0.0f, 0.0f, w0);
    const OstVector_cl up1(0.0f, 0.0f, w1);
    // The vertical ribbon's upper half, the horizontal one's minus side,
    // the vertical one's lower half, the horizontal one's plus side.
    PutVertex(out, p0, true, f0, 0.0f);
    PutVertex(out, p0 + up0, false, f0, 1.0f);
    PutVertex(out, p1 + up1, false, f1, 1.0f);
    PutVertex(out, p0, true, f0, 0.0f);
    PutVertex(out, p1 + up1, false, f1, 1.0f);
    PutVertex(out, p1, true, f1, 0.0f);

    PutVertex(out, p0, true, f0, 0.0f);
    PutVertex(out, p0 - s0, false, f0, 0.0f);
    PutVertex(out, p1 - s1, false, f1, 0.0f);
    PutVertex(out, p0, true, f0, 0.0f);
    PutVertex(out, p1, true, f1, 0.0f);
    PutVertex(out, p1 - s1, false, f1, 0.0f);

    PutVertex(out, p0 - up0, false, f0, 0.0f);
    PutVertex(out, p0, true, f0, 0.0f);
    PutVertex(out, p1, true, f1, 0.0f);
    PutVertex(out, p0 - up0, false, f0, 0.0f);
    PutVertex(out, p1 - up1, false, f1, 0.0f);
    PutVertex(out, p1, true, f1, 0.0f);

    PutVertex(out, p0 + s0, false, f0, 1.0f);
    PutVertex(out, p1 + s1, false, f1, 1.0f);
    PutVertex(out, p1, true, f1, 0.0f);
    PutVertex(out, p0 + s0, false, f0, 1.0f);
    PutVertex(out, p0, true, f0, 0.0f);
    PutVertex(out, p1, true, f1, 0.0f);

    if (i == n - 1 && m_splash != nullptr) m_splash->SetRotationMatrix(m_orientation);
    p0 = p1;
  }
  m_meshBuffer->UnLockVertices();
  // Each segment writes four quads of two triangles, 24 vertices in all. The allocation above must
  // match this: 3 points need 72 vertices and make 24 triangles.
  m_meshBuffer->SetPrimitiveCount(n * 8);
  if (m_meshObject == nullptr) {
    m_meshObject = new OstMeshBufferObject_cl(m_meshBuffer);
    m_meshObject->SetOrder(kMeshOrder, 0);
    m_meshObject->SetVisible(true);
  }
}
