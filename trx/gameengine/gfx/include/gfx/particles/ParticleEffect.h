// ParticleEffect: one running particle effect, a list of particle layers
// (ParticleLayer.h) made from a template by the particle manager, which
// updates every live effect once per frame and deletes it when its owner
// asks. Main thread only.
//
// An effect's complete running state packs into a byte block for save games
// (Pack, Unpack): little-endian, fields packed one after another, the layer
// count, one block per layer (its box, its description, its emission account,
// its raw particle slots, flags, times and pose), then an 86-byte tail with
// the effect's position, orientation, rotation, box and flags.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "gfx/particles/ParticleLayer.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class ParticleManager;

class ParticleEffect {
 public:
  // The tail of the saved state: 21 floats and two flag bytes.
  static constexpr size_t kPackedTailBytes = 86;
  // A saved layer with more particle slots than a layer can have is taken as
  // damaged.
  static constexpr int kMaxPackedSlots = ParticleLayer::kMaxSlots;

  // No layers, at the origin, unturned, culling on, not stopped, not
  // finished.
  ParticleEffect();
  // Deletes the layers.
  ~ParticleEffect();
  ParticleEffect(const ParticleEffect&) = delete;
  ParticleEffect& operator=(const ParticleEffect&) = delete;

  int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
  // The layer at index; null when there is none.
  ParticleLayer* GetLayer(int index) const;

  // World units; passed to every layer (particles already born stay where
  // they are).
  void SetPosition(const OstVector_cl& position);
  const OstVector_cl& GetPosition() const { return m_position; }
  // Euler angles (yaw, pitch, roll) in degrees: the rotation matrix follows
  // (Ostra::Math.EulerToMatrix) and every layer gets the angles.
  void SetOrientation(const OstVector_cl& eulerDegrees);
  const OstVector_cl& GetOrientation() const { return m_orientation; }
  // The matrix is stored, the angles follow (Ostra::Math.MatrixToEuler) and
  // every layer gets the matrix.
  void SetRotationMatrix(const OstMatrix3x3_cl& rotation);
  const OstMatrix3x3_cl& GetRotationMatrix() const { return m_rotation; }
  // The box around the layers' boxes after the last update.
  const OstVector_cl& GetBoundingBoxMin() const { return m_boxMin; }
  const OstVector_cl& GetBoundingBoxMax() const { return m_boxMax; }

  // Advances every layer by the engine's frame time and answers whether the
  // effect has finished (every layer finished, or no layers); a finished
  // effect answers true at once without updating.
  bool Update();
  // Every layer starts over; the effect is not finished.
  void Reset();
  // Every layer fills all its slots anew and starts over; not finished.
  void Restart();
  // Every layer hides and counts as finished at its next update.
  void Terminate();
  // No new particles; the live ones run out. The effect is marked stopped.
  void StopEmitting();
  // Emission again; stopped and finished cleared.
  void ResumeEmitting();
  bool IsStopped() const { return m_stopped; }
  // Shows or hides every layer.
  void SetVisible(bool visible);
  // Whether layers out of view skip work; stored here and on every layer.
  void SetVisibilityCulling(bool on);
  bool GetVisibilityCulling() const { return m_culling; }
  // True when every layer has finished (and for an effect without layers).
  bool IsFinished() const;
  // The particles the layers drew in the last update.
  int GetDrawnCount() const;

  // The number of bytes Pack writes for the effect as it is now.
  size_t PackedSize() const;
  // Writes the saved state into buffer; answers the bytes written, 0 (and
  // nothing written) when bufferSize is below PackedSize.
  size_t Pack(void* buffer, size_t bufferSize) const;
  // Replaces the layers and the pose with the saved state of size bytes at
  // buffer and shows every layer; answers the bytes read. A block that is
  // short or damaged (a count or length beyond the bytes left, a layer with
  // more than kMaxPackedSlots slots) answers 0, prints
  // "?ParticleEffect::Unpack(): damaged effect state" and leaves the effect
  // as it was.
  size_t Unpack(const void* buffer, size_t size);

 private:
  friend class ParticleManager;
  // Appends a layer at the effect's position, with its culling flag, set
  // up from desc (ParticleLayer::Init).
  ParticleLayer* AddLayer(const ParticleLayerDesc& desc);

  std::vector<std::unique_ptr<ParticleLayer>> m_layers;
  OstVector_cl m_position;
  OstVector_cl m_orientation;
  OstMatrix3x3_cl m_rotation;
  OstVector_cl m_boxMin;
  OstVector_cl m_boxMax;
  bool m_culling = true;
  bool m_stopped = false;
  bool m_finished = false;
};
