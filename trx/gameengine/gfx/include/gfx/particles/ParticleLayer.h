// ParticleLayer: one population of camera-facing textured quads (sparks,
// smoke, water, rain, fire) of a particle effect, simulated once per frame
// and drawn through one engine mesh buffer. ParticleLayerDesc holds the
// parameters the effect files carry; ParticleSlot is one particle, kept in a
// fixed 112-byte layout because saved effects carry the slots raw.
//
// Random draws come from the base library's runtime generator (BLRand, seed
// it with BLSrand): a random 0..1 is BLRand() / 32767 and a random -1..1 is
// 2 * BLRand() / 32767 - 1. The order of the draws is part of the layer's
// behaviour. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "baselib/text/BLString.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

// The parameters of a layer, with the defaults of a new template layer. The
// template gives layer i the priority -i (ParticleLayerDesc(i)).
struct ParticleLayerDesc {
  static constexpr const char* kDefaultTexture = "base:/textures/particles/default.dds";

  ParticleLayerDesc() = default;
  explicit ParticleLayerDesc(int layerIndex) : priority(-layerIndex) {}

  float birthrate = 100.0f;              // particles born per second
  float radius[3] = {0.0f, 0.0f, 0.0f};  // size of the birth volume per axis
  uint8_t enabled = 1;                   // a disabled layer neither moves nor draws
  int priority = 0;             // draw order: the mesh gets the engine order (0x8000, -priority)
  float speedStart = 100.0f;    // world units per second at the start of a life
  float speedEnd = 100.0f;      // ... and at its end
  float speedVariation = 0.0f;  // times a random 0..1, added to a particle's own speed
  uint8_t worldSpace = 0;       // direction in world axes; otherwise turned by the layer
  float direction[3] = {0.0f, 0.0f, 1.0f};           // mean direction of movement
  float directionVariation[3] = {0.2f, 0.2f, 0.2f};  // per axis, times a random -1..1
  float gravity[3] = {0.0f, 0.0f, 0.0f};             // acceleration, world units per second squared
  uint8_t rotation = 0;                              // particles spin (radians per second below)
  float rotationStartSpeed = 0.0f;
  float rotationStartVariation = 0.0f;
  float rotationEndSpeed = 0.0f;
  float rotationEndVariation = 0.0f;
  uint8_t distort = 0;                            // quads are stretched along a vector
  float distortionStart[3] = {0.0f, 0.0f, 0.0f};  // the stretch vector at birth
  float distortionEnd[3] = {0.0f, 0.0f, 0.0f};    // ... and at death
  float reserved3[3] = {0.0f, 0.0f, 0.0f};        // carried in the saved state only
  float sizeStart = 100.0f;                       // quad size, world units
  float sizeStartVariation = 1.0f;
  float sizeEnd = 100.0f;
  float sizeEndVariation = 1.0f;
  float lifetime = 2.0f;  // seconds
  float lifetimeVariation = 1.0f;
  float delay = 0.0f;                            // seconds after creation before the layer starts
  float reserved = 0.0f;                         // set to 0 by a reset, carried in the saved state
  uint8_t startColor[4] = {255, 255, 255, 255};  // r, g, b, a
  uint8_t endColor[4] = {0, 0, 0, 0};
  // 1: a particle at its end of life frees its slot for a new one; 0: each
  // slot lives once and the layer ends when all have died.
  int type = 1;
  int blendingMode = 0;                    // engine transparency type 3 for 0, type 2 for any other
  BLString textureName = kDefaultTexture;  // empty means the default
  int maxParticles = 50;                   // the number of slots; a layer makes at least 1
  int shape = 0;                           // birth volume: 0 ball, 1 box, 2 ellipsoid surface
  // 0 none; 1 traces the entities, 2 the world, 3 both (the toolkit's second
  // and first mode words).
  int collision = 0;
  uint8_t hasShader = 0;  // the mesh draws with the engine shader effect shaderName
  uint8_t hasShaderPadding[3] = {0, 0, 0};  // carried in the saved state as they are
  BLString shaderName;
  uint8_t restart = 0;  // a one-shot layer restarts after the delay
  float restartDelay = 0.0f;
  float restartDelayVariation = 0.0f;
  uint8_t fullInit = 0;                  // a reset fills the layer as if it had been running
  uint8_t computeAlways = 1;             // simulate while out of view
  float stayAlive = 0.0f;                // seconds simulated out of view when compute always is off
  float centre[3] = {0.0f, 0.0f, 0.0f};  // offset of the birth volume
};

// One particle. The layout is fixed (saved games carry the bytes raw); the
// padding fields are zero and never written.
struct ParticleSlot {
  uint8_t alive;
  uint8_t finished;  // end of life reached
  uint8_t unused2[2];
  float position[3];
  uint8_t unused16[4];
  int32_t distort;      // copy of the description's distort flag
  float distortion[3];  // current distortion vector
  uint8_t unused36[4];
  float spinStart;  // spin speed at birth and at death, radians per second
  float spinEnd;
  float angle;  // spin angle, radians
  float oneMinusDistortionStart[3];
  uint8_t unused64[4];
  float size;        // current size
  uint8_t color[4];  // current colour r, g, b, a
  float age;         // seconds
  float sizeStart;   // size at birth and at death
  float sizeEnd;
  float speed;         // own speed: speed end + random 0..1 x speed variation
  float lifetime;      // seconds
  float direction[3];  // unit vector
  uint8_t unused108[4];
};

static_assert(sizeof(ParticleSlot) == 112, "saved games carry 112-byte slots");
static_assert(offsetof(ParticleSlot, alive) == 0 && offsetof(ParticleSlot, finished) == 1);
static_assert(offsetof(ParticleSlot, position) == 4);
static_assert(offsetof(ParticleSlot, distort) == 20);
static_assert(offsetof(ParticleSlot, distortion) == 24);
static_assert(offsetof(ParticleSlot, spinStart) == 40 && offsetof(ParticleSlot, spinEnd) == 44);
static_assert(offsetof(ParticleSlot, angle) == 48);
static_assert(offsetof(ParticleSlot, oneMinusDistortionStart) == 52);
static_assert(offsetof(ParticleSlot, size) == 68);
static_assert(offsetof(ParticleSlot, color) == 72);
static_assert(offsetof(ParticleSlot, age) == 76);
static_assert(offsetof(ParticleSlot, sizeStart) == 80 && offsetof(ParticleSlot, sizeEnd) == 84);
static_assert(offsetof(ParticleSlot, speed) == 88);
static_assert(offsetof(ParticleSlot, lifetime) == 92);
static_assert(offsetof(ParticleSlot, direction) == 96);

// The running state of a layer besides its description and slots, as saved
// effects carry it.
struct ParticleLayerState {
  float boxMax[3] = {0.0f, 0.0f, 0.0f};
  float boxMin[3] = {0.0f, 0.0f, 0.0f};
  float emission = 0.0f;  // particles owed
  uint8_t terminated = 0;
  uint8_t stopped = 0;
  uint8_t culling = 1;
  uint8_t needsInit = 1;
  float timeOutOfView = 0.0f;
  float startTime = 0.0f;  // seconds since creation or reset
  float restartTimer = 0.0f;
  int drawnCount = 0;
  float position[3] = {0.0f, 0.0f, 0.0f};
  float orientation[3] = {0.0f, 0.0f, 0.0f};  // Euler degrees (yaw, pitch, roll)
  float rotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

// Owned by its effect. Nothing works before Init but the setters of
// position, orientation and culling; Init allocates the slots and the mesh
// buffer once, and a frame allocates nothing.
class ParticleLayer {
 public:
  // The position before any SetPosition (10 to the power 30 on each axis).
  static constexpr float kUnsetPosition = 1e30f;
  static constexpr int kVertexStride = 24;  // position, uv, colour r, g, b, a
  static constexpr int kVerticesPerSlot = 4;
  static constexpr int kIndicesPerSlot = 6;
  // Slots beyond this would need vertex numbers past 16 bits.
  static constexpr int kMaxSlots = 65536 / kVerticesPerSlot;

  ParticleLayer();
  // Deletes the mesh object, then the mesh buffer.
  ~ParticleLayer();
  ParticleLayer(const ParticleLayer&) = delete;
  ParticleLayer& operator=(const ParticleLayer&) = delete;

  // Copies the description (max particles at least 1, at most kMaxSlots),
  // replaces the mesh buffer and object, makes zeroed slots, all dead, and
  // leaves the layer hidden until its first update initialises it.
  void Init(const ParticleLayerDesc& desc);
  // Applies a changed description to a running layer: mesh order,
  // transparency, texture (the default for an empty name) and shader effect,
  // then copies it. The slot count stays that of Init.
  void SetParameters(const ParticleLayerDesc& desc);
  void GetParameters(ParticleLayerDesc& desc) const;
  const ParticleLayerDesc& GetDescription() const { return m_desc; }

  // One frame of dt seconds (the engine timer's frame time for the form
  // without one). True when the layer has finished.
  bool Update(float dt);
  bool Update();

  // Position, size, life, direction, spin and colour of a new particle in
  // the slot; the caller marks it alive.
  void SpawnParticle(ParticleSlot& slot);
  // A birth in every slot without marking any alive; the reserved value is 0.
  void SpawnAll();
  // Starts the layer again: emission from 0, shown; with full init the
  // layer is filled as if it had been running.
  void Reset();
  // Every slot dead.
  void KillAll();
  // Rebuilds the quads facing the engine camera and the visibility box.
  void BuildMesh();

  // Moves the bounding box by the change (when a position was set before)
  // and stores the position; particles already born stay where they are.
  void SetPosition(const OstVector_cl& position);
  const OstVector_cl& GetPosition() const { return m_position; }
  // Euler degrees (yaw, pitch, roll), turned into the layer's rotation.
  void SetOrientation(const OstVector_cl& yawPitchRoll);
  const OstVector_cl& GetOrientation() const { return m_orientation; }
  void SetRotationMatrix(const OstMatrix3x3_cl& rotation);
  const OstMatrix3x3_cl& GetRotationMatrix() const { return m_rotation; }
  // Adds the offset to every alive particle that has not finished.
  void MoveParticles(const OstVector_cl& offset);

  // No new particles (the slots are initialised first when the layer still
  // needs it); the live ones die, then the layer reports finished.
  void StopEmitting();
  void ResumeEmitting();
  bool IsStopped() const { return m_stopped; }
  // Hides the layer; it counts as finished at its next update.
  void Terminate();
  void Show();
  // Also sets the drawn count to 0.
  void Hide();
  // Terminated, type 0 and no restart.
  bool IsFinished() const;
  // Null or empty gives the default texture.
  void SetTexture(const char* name);

  // Visibility culling (on by default): out of view, a layer whose compute
  // always is off stops after stay alive seconds.
  void SetVisibilityCulling(bool on) { m_culling = on; }
  bool GetVisibilityCulling() const { return m_culling; }

  // The slots, max particles of them (none before Init).
  ParticleSlot* GetSlots() { return m_slots; }
  const ParticleSlot* GetSlots() const { return m_slots; }
  int GetNumSlots() const { return m_numSlots; }
  const OstBoundingBox_cl& GetBoundingBox() const { return m_box; }
  int GetDrawnCount() const { return m_drawnCount; }
  float GetEmission() const { return m_emission; }
  float GetTimeOutOfView() const { return m_timeOutOfView; }
  bool IsTerminated() const { return m_terminated; }
  bool NeedsInit() const { return m_needsInit; }
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_buffer; }
  OstMeshBufferObject_cl* GetMeshObject() const { return m_object; }

  // The running state for saved effects. SetState takes it back after Init
  // and after the slots were copied in, and hands the box to the engine.
  void GetState(ParticleLayerState& state) const;
  void SetState(const ParticleLayerState& state);

 private:
  void DestroyMesh();
  void ApplyTexture(const char* name);
  void HandleVisibilityState();
  void FreeFinishedSlots();
  void PrefillSlot(ParticleSlot& slot);
  void UpdateSlot(ParticleSlot& slot, float dt);
  void RecomputeBox();
  void SetEngineBox();

  ParticleLayerDesc m_desc;
  OstMeshBuffer_cl* m_buffer = nullptr;
  OstMeshBufferObject_cl* m_object = nullptr;
  ParticleSlot* m_slots = nullptr;
  int m_numSlots = 0;
  OstBoundingBox_cl m_box;
  float m_emission = 0.0f;
  float m_startTime = 0.0f;
  float m_restartTimer = 0.0f;
  float m_timeOutOfView = 0.0f;
  int m_drawnCount = 0;
  OstVector_cl m_position{kUnsetPosition, kUnsetPosition, kUnsetPosition};
  OstVector_cl m_orientation;
  OstMatrix3x3_cl m_rotation;
  bool m_terminated = false;
  bool m_stopped = false;
  bool m_culling = true;
  bool m_needsInit = false;
};
