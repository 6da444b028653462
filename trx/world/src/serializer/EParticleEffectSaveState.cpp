/*
 * Fits a particle effect to the int sizes the serializer's pack interface works with; without an
 * effect each call yields 0.
 */
#include "world/serializer/EParticleEffectSaveState.h"

#include "gfx/particles/ParticleEffect.h"

#include <cstddef>
#include <limits>

int EParticleEffectSaveState::PackedSize() const {
  const size_t size = m_effect != nullptr ? m_effect->PackedSize() : 0;
  // A size beyond int's range becomes 0, so Pack writes nothing instead of working with a wrapped
  // size.
  return size <= static_cast<size_t>(std::numeric_limits<int>::max()) ? static_cast<int>(size) : 0;
}

int EParticleEffectSaveState::Pack(uint8_t* buffer) {
  const int size = PackedSize();
  if (m_effect == nullptr || size == 0) return 0;
  return static_cast<int>(m_effect->Pack(buffer, static_cast<size_t>(size)));
}

int EParticleEffectSaveState::Unpack(const uint8_t* buffer, int size) {
  if (m_effect == nullptr || buffer == nullptr || size <= 0) return 0;
  return static_cast<int>(m_effect->Unpack(buffer, static_cast<size_t>(size)));
}
