/*
 * Simulates the particles of one layer in a fixed array of slots and draws them as quads in a
 * single mesh. Init makes the mesh and the slots; the first Update after the delay fills them, and
 * later ones age the living particles, start new ones from the emission credit and call BuildMesh.
 * The alive and finished flags of a slot steer all these steps. BuildMesh also computes the
 * bounding box for the engine's visibility test, whose answer decides whether an unseen layer goes
 * on being simulated. GetState and SetState carry the running state, without description and
 * slots, for a saved effect.
 */
#include "gfx/particles/ParticleLayer.h"

#include <cmath>
#include <cstring>

#include "baselib/math/BLMath.h"
#include "baselib/math/BLRand.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/system/OstTimer.h"

namespace {

constexpr int kMeshOrder = 0x8000;
constexpr float kTwoPi = 6.2831855f;
// A particle's direction after it bounces keeps this share of its length.
constexpr float kBounce = 0.7f;

float Rand01() {
  return static_cast<float>(BLRand()) / static_cast<float>(BL_RAND_MAX);
}

// Stretches one draw over -1 to 1: a draw at half of BL_RAND_MAX gives 2 * 0.5 - 1 = 0.
float Rand11() {
  return 2.0f * static_cast<float>(BLRand()) / static_cast<float>(BL_RAND_MAX) - 1.0f;
}

// Three draws, in x, y, z order.
OstVector_cl RandomVector11() {
  const float x = Rand11();
  const float y = Rand11();
  const float z = Rand11();
  return OstVector_cl(x, y, z);
}

OstVector_cl Vec(const float v[3]) {
  return OstVector_cl(v[0], v[1], v[2]);
}

void Put(float out[3], const OstVector_cl& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

OstVector_cl Scaled(const OstVector_cl& v, const float s[3]) {
  return OstVector_cl(v.x * s[0], v.y * s[1], v.z * s[2]);
}

// start + ((end - start) * floor(t * 256)) >> 8 per channel, in integers:
// the shift rounds towards minus infinity, so (0 - 255) * 128 gives -128.
void BlendColor(const uint8_t start[4], const uint8_t end[4], float t, uint8_t out[4]) {
  // floor(t * 256); t is 0..1, the truncation corrected for a negative one.
  // Damaged effect data can give an infinite or NaN fraction, which no int
  // holds: such a fraction stands at the end it points to (NaN at the start).
  float scaled = t * 256.0f;
  // The limit also keeps the product below within an int: 255 * 65536 is about 16.7 million.
  if (!(scaled > -65536.0f && scaled < 65536.0f)) scaled = scaled > 0.0f ? 256.0f : 0.0f;
  int step = static_cast<int>(scaled);
  if (scaled < static_cast<float>(step)) --step;
  for (int i = 0; i < 4; ++i) {
    const int s = start[i];
    // At t = 1 step is 256, which the shift by 8 undoes exactly, so the end colour is reached; a
    // step of 255 would take 0 only to 254 on the way to 255.
    out[i] = static_cast<uint8_t>(s + (((static_cast<int>(end[i]) - s) * step) >> 8));
  }
}

struct ParticleVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
};
// The mesh buffer is told the layout by number in Init: position at 0, uv at 12, colour at 20,
// which makes 24 bytes. The struct is written straight into locked memory, so it has to agree.
static_assert(sizeof(ParticleVertex) == ParticleLayer::kVertexStride);

void PutVertex(ParticleVertex* v, const OstVector_cl& p, float u, float w, const uint8_t color[4]) {
  v->position[0] = p.x;
  v->position[1] = p.y;
  v->position[2] = p.z;
  v->uv[0] = u;
  v->uv[1] = w;
  std::memcpy(v->color, color, 4);
}

// Widens box to hold a cube around c: centre 5 and half 2 cover 3 to 7 on an axis. The first call
// after empty was set replaces the old box instead, so callers need not clear it.
void Grow(OstBoundingBox_cl& box, bool& empty, const float c[3], float half) {
  const float lo[3] = {c[0] - half, c[1] - half, c[2] - half};
  const float hi[3] = {c[0] + half, c[1] + half, c[2] + half};
  if (empty) {
    box = OstBoundingBox_cl(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    empty = false;
    return;
  }
  // Plain comparisons: std::fmin and std::fmax are library calls here.
  if (lo[0] < box.minX) box.minX = lo[0];
  if (lo[1] < box.minY) box.minY = lo[1];
  if (lo[2] < box.minZ) box.minZ = lo[2];
  if (hi[0] > box.maxX) box.maxX = hi[0];
  if (hi[1] > box.maxY) box.maxY = hi[1];
  if (hi[2] > box.maxZ) box.maxZ = hi[2];
}

}  // namespace

ParticleLayer::ParticleLayer() = default;

ParticleLayer::~ParticleLayer() {
  DestroyMesh();
  delete[] m_slots;
}

// The object goes first because it was made on the buffer. Clearing both pointers lets Init and
// the destructor call this in any state.
void ParticleLayer::DestroyMesh() {
  delete m_object;
  m_object = nullptr;
  delete m_buffer;
  m_buffer = nullptr;
}

// Can be called again: the old mesh and slots are released and the running state starts over. No
// particle is spawned here; m_needsInit leaves that to the first Update after the delay.
void ParticleLayer::Init(const ParticleLayerDesc& desc) {
  m_desc = desc;
  if (m_desc.maxParticles < 1) m_desc.maxParticles = 1;
  if (m_desc.maxParticles > kMaxSlots) m_desc.maxParticles = kMaxSlots;
  const int n = m_desc.maxParticles;

  DestroyMesh();
  OstMBVertexDescriptor_t format;
  format.stride = kVertexStride;
  format.posOffset = 0;
  format.texCoordOffset = 12;
  format.colorOffset = 20;
  m_buffer = new OstMeshBuffer_cl(format, kVerticesPerSlot * n, OST_MB_PRIMTYPE_INDEXED_TRILIST,
                                  kIndicesPerSlot * n);
  m_object = new OstMeshBufferObject_cl(m_buffer);

  delete[] m_slots;
  m_slots = new ParticleSlot[n]();  // zeroed: dead, and the unused bytes stay 0
  m_numSlots = n;

  m_object->SetOrder(kMeshOrder, -m_desc.priority);
  m_object->SetVisible(false);
  m_buffer->SetDefaultTransparency(3);
  ApplyTexture(m_desc.textureName.GetBuffer());
  m_buffer->SetPrimitiveCount(0);
  m_buffer->EnableDefaultZBufferWriting(false);
  // The argument is m_desc itself, so the comparison with the former description finds no
  // difference and the limited slot count stays.
  SetParameters(m_desc);

  m_emission = 0.0f;
  m_timeOutOfView = 0.0f;
  m_startTime = 0.0f;
  m_culling = true;
  m_restartTimer =
      m_desc.restart ? m_desc.restartDelay + Rand01() * m_desc.restartDelayVariation : 0.0f;
  m_drawnCount = 0;
  m_needsInit = true;
}

void ParticleLayer::SetParameters(const ParticleLayerDesc& desc) {
  if (m_object != nullptr) m_object->SetOrder(kMeshOrder, -desc.priority);
  if (m_buffer != nullptr) {
    m_buffer->SetDefaultTransparency(desc.blendingMode == 0 ? 3 : 2);
    ApplyTexture(desc.textureName.GetBuffer());
    // Compares with the former description, so this must run before m_desc is replaced below: a
    // layer that had a shader and has none now gets its default effect reset.
    if (desc.hasShader) {
      m_buffer->SetDefaultEffect(desc.shaderName.GetBuffer(), "");
    } else if (m_desc.hasShader) {
      m_buffer->SetDefaultEffect(0);
    }
  }
  // Init with 100 slots and then a description asking for 500 leaves 100, so the description keeps
  // agreeing with the array.
  const int numSlots = m_desc.maxParticles;
  m_desc = desc;
  // The slots were made by Init; their number stays.
  if (m_slots != nullptr) m_desc.maxParticles = numSlots;
}

void ParticleLayer::GetParameters(ParticleLayerDesc& desc) const {
  desc = m_desc;
}

void ParticleLayer::SetTexture(const char* name) {
  m_desc.textureName =
      (name != nullptr && name[0] != '\0') ? name : ParticleLayerDesc::kDefaultTexture;
  ApplyTexture(m_desc.textureName.GetBuffer());
}

void ParticleLayer::ApplyTexture(const char* name) {
  if (m_buffer == nullptr) return;
  m_buffer->SetBaseTexture(
      (name != nullptr && name[0] != '\0') ? name : ParticleLayerDesc::kDefaultTexture);
}

// Fills a slot with a new particle but leaves it dead; the caller sets alive when the particle is
// to run. Update relies on this to free a slot by spawning into it.
void ParticleLayer::SpawnParticle(ParticleSlot& slot) {
  const ParticleLayerDesc& d = m_desc;
  OstVector_cl local;
  // Shape 2 puts particles on the surface of an ellipsoid, 1 anywhere in a box, and other values
  // inside an ellipsoid. In the last case the distance from the middle is drawn evenly, so
  // particles lie denser there.
  if (d.shape == 2) {
    OstVector_cl dir = RandomVector11();
    dir.Normalize();
    local = Scaled(dir, d.radius);
  } else if (d.shape == 1) {
    local = Scaled(RandomVector11(), d.radius);
  } else {
    OstVector_cl dir = RandomVector11();
    dir.Normalize();
    local = Scaled(dir * Rand01(), d.radius);
  }
  // The position is stored in world space, so a later move or turn of the layer does not carry the
  // particle along; MoveParticles does that on request.
  Put(slot.position, m_rotation * (local + Vec(d.centre)) + m_position);

  slot.sizeStart = d.sizeStart + Rand11() * d.sizeStartVariation;
  slot.size = slot.sizeStart;
  slot.sizeEnd = d.sizeEnd + Rand11() * d.sizeEndVariation;
  slot.age = 0.0f;
  slot.alive = 0;
  slot.finished = 0;
  slot.lifetime = d.lifetime + Rand11() * d.lifetimeVariation;
  slot.speed = d.speedEnd + Rand01() * d.speedVariation;

  const OstVector_cl variation = RandomVector11();
  OstVector_cl dir = Vec(d.direction) + Scaled(variation, d.directionVariation);
  // worldSpace affects the direction alone: the spawn point above is turned with the layer either
  // way.
  if (!d.worldSpace) dir = m_rotation * dir;
  dir.Normalize();
  Put(slot.direction, dir);

  if (d.rotation) {
    slot.angle = Rand01() * kTwoPi;
    slot.spinStart = d.rotationStartSpeed + Rand11() * d.rotationStartVariation;
    slot.spinEnd = d.rotationEndSpeed + Rand11() * d.rotationEndVariation;
  } else {
    slot.angle = 0.0f;
    slot.spinStart = 0.0f;
    slot.spinEnd = 0.0f;
  }

  std::memcpy(slot.color, d.startColor, 4);
  slot.distort = d.distort;
  for (int i = 0; i < 3; ++i) {
    slot.distortion[i] = d.distortionStart[i];
    slot.oneMinusDistortionStart[i] = 1.0f - d.distortionStart[i];
  }
}

// Gives all slots valid contents while leaving them dead. Reset or the emission in Update brings
// them to life.
void ParticleLayer::SpawnAll() {
  for (int i = 0; i < m_numSlots; ++i) SpawnParticle(m_slots[i]);
  m_desc.reserved = 0.0f;
}

// Outside type 1 a finished particle keeps its slot, alive and finished at once. Clearing alive
// hands the slot back to the emission; particles still running are not touched.
void ParticleLayer::FreeFinishedSlots() {
  for (int i = 0; i < m_numSlots; ++i) {
    if (m_slots[i].finished) m_slots[i].alive = 0;
  }
}

// Starts the layer over, also after Terminate or StopEmitting. Without fullInit it frees the
// finished slots and lets the emission fill them; with it, a share of the slots is respawned at
// random ages at once.
void ParticleLayer::Reset() {
  m_terminated = false;
  m_stopped = false;
  m_desc.reserved = 0.0f;
  m_emission = 0.0f;
  Show();
  if (!m_desc.fullInit) {
    FreeFinishedSlots();
    m_restartTimer = m_desc.restartDelay + Rand11() * m_desc.restartDelayVariation;
    return;
  }
  // Estimates how many particles a running layer holds: lifetime 2, variation 1 and birthrate 10
  // give (0.5 + 2) * 10 = 25. The negated test below also turns NaN into 0, and comparing with the
  // slot count before the cast keeps a huge value out of the int.
  float wanted = (m_desc.lifetimeVariation * 0.5f + m_desc.lifetime) * m_desc.birthrate;
  if (!(wanted > 0.0f)) wanted = 0.0f;
  const int count =
      wanted >= static_cast<float>(m_numSlots) ? m_numSlots : static_cast<int>(wanted);
  for (int i = 0; i < count; ++i) {
    SpawnParticle(m_slots[i]);
    m_slots[i].alive = 1;
    PrefillSlot(m_slots[i]);
  }
}

// Advances a new particle to a random point of its life, as if the layer had
// been running. A lifetime of 0 keeps the particle at its birth (age 0), and
// a speed sum of 0 leaves its direction as it was: both would divide by 0.
void ParticleLayer::PrefillSlot(ParticleSlot& slot) {
  const ParticleLayerDesc& d = m_desc;
  const float t = Rand01();
  const float age = slot.lifetime != 0.0f ? t * slot.lifetime : 0.0f;
  slot.age = age;
  BlendColor(d.startColor, d.endColor, t, slot.color);
  slot.size = slot.sizeStart + (slot.sizeEnd - slot.sizeStart) * t;

  const OstVector_cl dir = Vec(slot.direction);
  const OstVector_cl gravity = Vec(d.gravity);
  if (slot.lifetime != 0.0f) {
    // Constant acceleration from speedStart to the slot's speed over the lifetime, plus gravity.
    // With speeds 2 and 6, lifetime 4 and age 2, the acceleration is 1 and the way (0.5 * 1 * 2 +
    // 2) * 2 = 6 along the direction, gravity aside.
    const OstVector_cl accel = dir * ((slot.speed - d.speedStart) / slot.lifetime) + gravity;
    const OstVector_cl move = (accel * (0.5f * age) + dir * d.speedStart) * age;
    Put(slot.position, Vec(slot.position) + move);
  }
  const float speedSum = slot.speed + d.speedStart;
  // The velocity gained from gravity is divided by the mean of the two speeds, as direction is
  // stored apart from speed. dir is the copy taken at birth, so the order of the two Put calls
  // does not matter.
  if (speedSum != 0.0f) Put(slot.direction, dir + gravity * (2.0f * age / speedSum));

  if (d.rotation) slot.angle = Rand01() * 6.28318f;
  if (d.distort) {
    for (int i = 0; i < 3; ++i) {
      slot.distortion[i] = d.distortionStart[i] + (d.distortionEnd[i] - d.distortionStart[i]) * t;
    }
  }
}

void ParticleLayer::KillAll() {
  for (int i = 0; i < m_numSlots; ++i) m_slots[i].alive = 0;
}

// Asks for a visibility test while the object is still untested, and does nothing otherwise. It
// uses m_object unchecked, so the mesh must exist.
void ParticleLayer::HandleVisibilityState() {
  OstVisibilityObject_cl* vis = m_object->GetVisibilityObject();
  if (vis != nullptr && vis->GetVisibilityState() == OST_VIS_STATE_UNTESTED) {
    vis->SetVisTestFlags(1);
    vis->ScheduleVisibilityTest();
  }
}

bool ParticleLayer::Update() {
  return Update(Ostra::Timer.GetTimeDifference());
}

bool ParticleLayer::Update(float dt) {
  // Init makes the slots and the mesh together, so this test also covers the unchecked uses of
  // m_object below.
  if (m_slots == nullptr) return false;
  m_startTime += dt;
  // During the delay nothing is spawned, and false tells the caller that the layer is not over.
  if (m_startTime < m_desc.delay) return false;
  if (m_terminated) {
    Hide();
    return true;
  }
  // Because this waits for the delay to end, the first particles take the position and rotation
  // the layer has by then, not those at Init.
  if (m_needsInit) {
    SpawnAll();
    Reset();
    m_needsInit = false;
  }
  if (m_desc.type == 0 && m_desc.restart) {
    m_restartTimer -= dt;
    if (m_restartTimer < 0.0f) {
      FreeFinishedSlots();
      // Reset draws a new delay itself without fullInit; with fullInit it leaves the timer alone,
      // and the value set here counts.
      m_restartTimer = m_desc.restartDelay + Rand11() * m_desc.restartDelayVariation;
      Reset();
    }
  }
  if (!m_desc.enabled) {
    Hide();
    return false;
  }
  // Out of view, a layer that does not compute always runs on for stay alive
  // seconds, then freezes until it is seen again. The time out of view is
  // cleared only by a frame in view: cleared after every simulated frame, it
  // would never reach stay alive and the layer would never freeze.
  bool outOfView = false;
  if (!m_stopped) {
    if (m_culling && m_object->GetVisibilityObject() != nullptr &&
        !m_object->WasVisibleLastFrame() && !m_desc.computeAlways) {
      HandleVisibilityState();
      m_timeOutOfView += dt;
      // With stayAlive 1 and steps of 0.25, three unseen frames are simulated and the fourth stops
      // here. The start and restart timers above go on running.
      if (m_timeOutOfView >= m_desc.stayAlive) return false;
      outOfView = true;
    }
    // Credit for new particles, one unit each: birthrate 10 and a step of 0.25 add 2.5, so two
    // free slots are filled and 0.5 is carried over.
    m_emission += dt * m_desc.birthrate;
  }

  int numFinished = 0;
  int numAlive = 0;
  for (int i = 0; i < m_numSlots; ++i) {
    ParticleSlot& slot = m_slots[i];
    // The particle finished in an earlier step. Type 1 frees its slot for the emission of a later
    // frame; other types keep it occupied and count it as alive, so equal counts below mean that
    // all particles have finished.
    if (slot.alive && slot.finished) {
      ++numFinished;
      if (m_desc.type == 1) {
        SpawnParticle(slot);
      } else {
        ++numAlive;
      }
    } else if (slot.alive) {
      UpdateSlot(slot, dt);
      ++numAlive;
    } else if (m_emission >= 1.0f) {
      // A new particle is drawn at its birth state and first aged in the next frame.
      SpawnParticle(slot);
      slot.alive = 1;
      m_emission -= 1.0f;
      ++numAlive;
    }
  }
  if (!outOfView) m_timeOutOfView = 0.0f;
  // When no slot was free, the credit would pile up and burst out as soon as slots open; this
  // keeps one particle's worth.
  if (m_emission > 1.0f) m_emission = 1.0f;

  if (!m_stopped || numAlive > 0) {
    // Each particle of a type 0 layer without restart has finished. This call still returns false;
    // the next one finds m_terminated and returns true.
    if (numAlive > 0 && numFinished == numAlive && m_desc.type == 0 && !m_desc.restart) {
      m_terminated = true;
      Hide();
    }
    m_drawnCount = numAlive;
    BuildMesh();
    return false;
  }
  // Emission was stopped and the last particle is gone.
  m_drawnCount = 0;
  m_terminated = true;
  Hide();
  return true;
}

// One step of an alive particle. A lifetime of 0 finishes it at once with
// t = 1, and a speed of 0 leaves its direction as it was for the step: both
// would divide by 0 and spread not-a-number into the position and colour.
void ParticleLayer::UpdateSlot(ParticleSlot& slot, float dt) {
  const ParticleLayerDesc& d = m_desc;
  slot.age += dt;
  if (slot.age > slot.lifetime) {
    // Holding the age at the lifetime makes the last step end at exactly t = 1, on the end colour
    // and size, however long dt is.
    slot.age = slot.lifetime;
    slot.finished = 1;
  }
  float t = 1.0f;
  if (slot.lifetime != 0.0f) {
    t = slot.age / slot.lifetime;
  } else {
    slot.finished = 1;
  }
  BlendColor(d.startColor, d.endColor, t, slot.color);
  slot.size = slot.sizeStart + (slot.sizeEnd - slot.sizeStart) * t;
  if (d.rotation) slot.angle += (slot.spinStart + (slot.spinEnd - slot.spinStart) * t) * dt;
  if (d.distort) {
    for (int i = 0; i < 3; ++i) {
      slot.distortion[i] = d.distortionStart[i] + (d.distortionEnd[i] - d.distortionStart[i]) * t;
    }
  }
  const float s = d.speedStart + (d.speedEnd - d.speedStart) * t;
  const OstVector_cl gravity = Vec(d.gravity);
  const OstVector_cl from = Vec(slot.position);
  OstVector_cl dir = Vec(slot.direction);
  const OstVector_cl to = from + (gravity * dt + dir * s) * dt;
  Put(slot.position, to);
  // Gravity bends the direction by its share of the speed: with gravity -10, dt 0.1 and speed 5
  // the direction changes by -0.2, which times 5 is the velocity change of -1. The direction
  // therefore does not keep length 1.
  if (s != 0.0f) dir += gravity * (dt / s);

  if (d.collision != 0) {
    // The world is the toolkit's first mode word, the entities its second.
    const uint32_t worldMask = (d.collision == 2 || d.collision == 3) ? 0xFFFFFFFFu : 0u;
    const uint32_t entityMask = (d.collision == 1 || d.collision == 3) ? 0xFFFFFFFFu : 0u;
    OstTraceLineInfo_t hit;
    if (Ostra::CollisionToolkit.TraceLine(from, to, worldMask, entityMask, nullptr, nullptr,
                                          &hit) == 0) {
      const OstVector_cl& n = hit.normal;
      // Mirrors the direction at the surface and shortens it: (1, 0, -1) on a floor with normal
      // (0, 0, 1) becomes (0.7, 0, 0.7). The next step moves along the result.
      dir = (dir - n * (2.0f * dir.Dot(n))) * kBounce;
    }
  }
  Put(slot.direction, dir);
}

void ParticleLayer::SetEngineBox() {
  if (m_object == nullptr) return;
  m_object->SetVisibilityBoundingBox(OstVector_cl(m_box.minX, m_box.minY, m_box.minZ),
                                     OstVector_cl(m_box.maxX, m_box.maxY, m_box.maxZ));
}

// Computes the box from the slots without touching the mesh, for a layer that runs unseen. With no
// particle to hold, the box reaches 1 unit to each side of the layer's position instead of staying
// where the last ones were.
void ParticleLayer::RecomputeBox() {
  bool empty = true;
  for (int i = 0; i < m_numSlots; ++i) {
    const ParticleSlot& slot = m_slots[i];
    if (slot.alive && !slot.finished) Grow(m_box, empty, slot.position, slot.size * 0.5f);
  }
  if (empty) {
    const float p[3] = {m_position.x, m_position.y, m_position.z};
    Grow(m_box, empty, p, 1.0f);
  }
  SetEngineBox();
}

void ParticleLayer::BuildMesh() {
  if (m_object == nullptr || m_slots == nullptr) return;
  // An unseen layer skips the mesh. With computeAlways its box still follows the particles, since
  // the visibility test works on that box.
  if (m_culling && m_object->GetVisibilityObject() != nullptr && !m_object->WasVisibleLastFrame()) {
    HandleVisibilityState();
    if (!m_desc.computeAlways) return;
    RecomputeBox();
    return;
  }

  auto* vertices = static_cast<ParticleVertex*>(m_buffer->LockVertices());
  uint16_t* indices = m_buffer->LockIndices();
  const OstMatrix3x3_cl camera = Ostra::Camera.GetRotationMatrix();
  const OstVector_cl axis = camera.GetColumn(0) * -1.0f;
  const OstVector_cl left = camera.GetColumn(1);
  const OstVector_cl up = camera.GetColumn(2);

  int drawn = 0;
  bool empty = true;
  for (int i = 0; i < m_numSlots; ++i) {
    const ParticleSlot& slot = m_slots[i];
    if (!slot.alive || slot.finished) continue;
    const float half = slot.size * 0.5f;
    OstVector_cl u = up * half;
    OstVector_cl v = left * half;
    if (m_desc.distort) {
      // The quad reaches along the distortion vector to both sides of its centre, and its other
      // side is perpendicular to that vector and the view axis.
      u = Vec(slot.distortion) * -1.0f;
      OstVector_cl across = axis.Cross(u);
      across.Normalize();
      v = across * slot.size;
    }
    if (m_desc.rotation) {
      // Turning about the view axis spins the quad without tilting it out of its plane to the
      // camera.
      OstMatrix3x3_cl turn;
      MatrixFromAxisAngle(turn.m, axis.x, axis.y, axis.z, slot.angle);
      u = turn * u;
      v = turn * v;
    }
    const OstVector_cl c = Vec(slot.position);
    if (vertices != nullptr && indices != nullptr) {
      // Quads are packed by drawn, not by slot number, so skipped slots leave no gap and the first
      // 2 * drawn triangles are the living particles.
      ParticleVertex* q = vertices + kVerticesPerSlot * drawn;
      PutVertex(q + 0, c + u - v, 1.0f, 0.0f, slot.color);
      PutVertex(q + 1, c + u + v, 0.0f, 0.0f, slot.color);
      PutVertex(q + 2, c - u + v, 0.0f, 1.0f, slot.color);
      PutVertex(q + 3, c - u - v, 1.0f, 1.0f, slot.color);
      const int b = kVerticesPerSlot * drawn;
      uint16_t* k = indices + kIndicesPerSlot * drawn;
      // Two triangles, 1-2-3 and 0-1-3, share the diagonal 1-3. Indices have 16 bits: at four
      // vertices a slot, 16384 slots end at index 65535, the highest that fits.
      k[0] = static_cast<uint16_t>(b + 1);
      k[1] = static_cast<uint16_t>(b + 2);
      k[2] = static_cast<uint16_t>(b + 3);
      k[3] = static_cast<uint16_t>(b);
      k[4] = static_cast<uint16_t>(b + 1);
      k[5] = static_cast<uint16_t>(b + 3);
    }
    Grow(m_box, empty, slot.position, half);
    ++drawn;
  }
  if (vertices != nullptr) m_buffer->UnLockVertices();
  if (indices != nullptr) m_buffer->UnLockIndices();
  if (empty) {
    const float p[3] = {m_position.x, m_position.y, m_position.z};
    Grow(m_box, empty, p, 1.0f);
  }
  SetEngineBox();
  m_buffer->SetPrimitiveCount(2 * drawn);
}

void ParticleLayer::SetPosition(const OstVector_cl& position) {
  // Until a first position is set there is no old place to measure from, and the box is left
  // alone. Later the box moves by the difference, from x 10 to 14 by 4, so the visibility test
  // follows the layer before the next mesh is built. Particles stay where they are.
  if (m_position.x != kUnsetPosition || m_position.y != kUnsetPosition ||
      m_position.z != kUnsetPosition) {
    const OstVector_cl delta = position - m_position;
    m_box.minX += delta.x;
    m_box.minY += delta.y;
    m_box.minZ += delta.z;
    m_box.maxX += delta.x;
    m_box.maxY += delta.y;
    m_box.maxZ += delta.z;
    SetEngineBox();
  }
  m_position = position;
}

void ParticleLayer::SetOrientation(const OstVector_cl& yawPitchRoll) {
  m_orientation = yawPitchRoll;
  Ostra::Math.EulerToMatrix(yawPitchRoll.x, yawPitchRoll.y, yawPitchRoll.z, m_rotation);
}

// Leaves m_orientation as it was, so the angles and the matrix can differ afterwards; GetState
// stores both.
void ParticleLayer::SetRotationMatrix(const OstMatrix3x3_cl& rotation) {
  m_rotation = rotation;
}

void ParticleLayer::MoveParticles(const OstVector_cl& offset) {
  for (int i = 0; i < m_numSlots; ++i) {
    ParticleSlot& slot = m_slots[i];
    if (slot.alive && !slot.finished) Put(slot.position, Vec(slot.position) + offset);
  }
}

void ParticleLayer::StopEmitting() {
  // The first spawn is done now because Reset clears m_stopped: left to the next Update, it would
  // undo the stop. Particles that exist live out their time, and Update then terminates the layer.
  if (m_needsInit && m_slots != nullptr) {
    SpawnAll();
    Reset();
    m_needsInit = false;
  }
  m_stopped = true;
}

void ParticleLayer::ResumeEmitting() {
  m_stopped = false;
}

// Ends the layer at once, living particles included. Update then returns true until Reset clears
// the flag.
void ParticleLayer::Terminate() {
  m_terminated = true;
  Hide();
}

void ParticleLayer::Show() {
  if (m_object != nullptr) m_object->SetVisible(true);
}

void ParticleLayer::Hide() {
  if (m_object != nullptr) m_object->SetVisible(false);
  m_drawnCount = 0;
}

// A type 1 or restarting layer is not reported as finished here, even once it is terminated.
bool ParticleLayer::IsFinished() const {
  return m_terminated && m_desc.type == 0 && !m_desc.restart;
}

void ParticleLayer::GetState(ParticleLayerState& state) const {
  state.boxMax[0] = m_box.maxX;
  state.boxMax[1] = m_box.maxY;
  state.boxMax[2] = m_box.maxZ;
  state.boxMin[0] = m_box.minX;
  state.boxMin[1] = m_box.minY;
  state.boxMin[2] = m_box.minZ;
  state.emission = m_emission;
  state.terminated = m_terminated;
  state.stopped = m_stopped;
  state.culling = m_culling;
  state.needsInit = m_needsInit;
  state.timeOutOfView = m_timeOutOfView;
  state.startTime = m_startTime;
  state.restartTimer = m_restartTimer;
  state.drawnCount = m_drawnCount;
  Put(state.position, m_position);
  Put(state.orientation, m_orientation);
  std::memcpy(state.rotation, m_rotation.m, sizeof(state.rotation));
}

// Needs a layer that Init has set up, as Init would overwrite these values. The position is
// assigned directly, because SetPosition would shift the box that has just been restored.
void ParticleLayer::SetState(const ParticleLayerState& state) {
  m_box = OstBoundingBox_cl(state.boxMin[0], state.boxMin[1], state.boxMin[2], state.boxMax[0],
                            state.boxMax[1], state.boxMax[2]);
  m_emission = state.emission;
  m_terminated = state.terminated != 0;
  m_stopped = state.stopped != 0;
  m_culling = state.culling != 0;
  m_needsInit = state.needsInit != 0;
  m_timeOutOfView = state.timeOutOfView;
  m_startTime = state.startTime;
  m_restartTimer = state.restartTimer;
  m_drawnCount = state.drawnCount;
  m_position = Vec(state.position);
  m_orientation = Vec(state.orientation);
  std::memcpy(m_rotation.m, state.rotation, sizeof(state.rotation));
  SetEngineBox();
}
