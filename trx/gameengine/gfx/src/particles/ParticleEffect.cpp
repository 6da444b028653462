/*
 * Runs a particle effect as a set of layers it owns. Setters keep the effect's own copy of
 * position, rotation and culling and pass the value to each layer, and AddLayer hands position and
 * culling to a newcomer. Update advances the layers, merges their boxes and latches m_finished,
 * after which it does nothing until Reset, Restart or ResumeEmitting clears the latch.
 */
#include "gfx/particles/ParticleEffect.h"

#include <algorithm>
#include <utility>

#include "gfx/particles/ParticleLayer.h"
#include "ostra71/math/OstMath.h"

ParticleEffect::ParticleEffect() = default;
// Defaulted here, where ParticleLayer is a complete type, as deleting the layers requires.
ParticleEffect::~ParticleEffect() = default;

ParticleLayer* ParticleEffect::GetLayer(int index) const {
  if (index < 0 || index >= GetLayerCount()) return nullptr;
  return m_layers[static_cast<size_t>(index)].get();
}

ParticleLayer* ParticleEffect::AddLayer(const ParticleLayerDesc& desc) {
  auto layer = std::make_unique<ParticleLayer>();
  layer->SetPosition(m_position);
  layer->Init(desc);
  // Init turns culling on; the layer takes the effect's flag after it.
  layer->SetVisibilityCulling(m_culling);
  m_layers.push_back(std::move(layer));
  // The effect keeps ownership. The pointer survives later additions, because the vector moves its
  // unique_ptrs and not the layers.
  return m_layers.back().get();
}

void ParticleEffect::SetPosition(const OstVector_cl& position) {
  m_position = position;
  for (const auto& layer : m_layers) layer->SetPosition(position);
}

void ParticleEffect::SetOrientation(const OstVector_cl& eulerDegrees) {
  m_orientation = eulerDegrees;
  // Euler angles and matrix are two forms of one rotation, so each setter derives the other form.
  Ostra::Math.EulerToMatrix(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z, m_rotation);
  for (const auto& layer : m_layers) layer->SetOrientation(eulerDegrees);
}

void ParticleEffect::SetRotationMatrix(const OstMatrix3x3_cl& rotation) {
  m_rotation = rotation;
  Ostra::Math.MatrixToEuler(rotation, m_orientation.x, m_orientation.y, m_orientation.z);
  for (const auto& layer : m_layers) layer->SetRotationMatrix(rotation);
}

bool ParticleEffect::Update() {
  if (m_finished) return true;
  // Starting from the effect's position keeps that point inside the box: at x = 0, a layer
  // spanning 3 to 8 gives 0 to 8.
  m_boxMin = m_position;
  m_boxMax = m_position;
  bool allFinished = true;
  for (const auto& layer : m_layers) {
    // No early exit: the remaining layers must still be updated and added to the box.
    if (!layer->Update()) allFinished = false;
    const OstBoundingBox_cl& box = layer->GetBoundingBox();
    m_boxMin = OstVector_cl(std::min(m_boxMin.x, box.minX), std::min(m_boxMin.y, box.minY),
                            std::min(m_boxMin.z, box.minZ));
    m_boxMax = OstVector_cl(std::max(m_boxMax.x, box.maxX), std::max(m_boxMax.y, box.maxY),
                            std::max(m_boxMax.z, box.maxZ));
  }
  // An effect without layers finishes on its first Update.
  if (allFinished) m_finished = true;
  return m_finished;
}

void ParticleEffect::Reset() {
  for (const auto& layer : m_layers) layer->Reset();
  m_finished = false;
}

void ParticleEffect::Restart() {
  for (const auto& layer : m_layers) {
    layer->SpawnAll();
    layer->Reset();
  }
  m_finished = false;
}

void ParticleEffect::Terminate() {
  for (const auto& layer : m_layers) layer->Terminate();
}

void ParticleEffect::StopEmitting() {
  for (const auto& layer : m_layers) layer->StopEmitting();
  m_stopped = true;
}

void ParticleEffect::ResumeEmitting() {
  for (const auto& layer : m_layers) layer->ResumeEmitting();
  m_stopped = false;
  // Without this, Update would return early and the resumed layers would never advance.
  m_finished = false;
}

void ParticleEffect::SetVisible(bool visible) {
  for (const auto& layer : m_layers) {
    if (visible)
      layer->Show();
    else
      layer->Hide();
  }
}

void ParticleEffect::SetVisibilityCulling(bool on) {
  m_culling = on;
  for (const auto& layer : m_layers) layer->SetVisibilityCulling(on);
}

bool ParticleEffect::IsFinished() const {
  // Asks the layers directly instead of reading m_finished, so it can be true before the next
  // Update notices.
  return std::all_of(m_layers.begin(), m_layers.end(),
                     [](const auto& layer) { return layer->IsFinished(); });
}

int ParticleEffect::GetDrawnCount() const {
  int drawn = 0;
  for (const auto& layer : m_layers) drawn += layer->GetDrawnCount();
  return drawn;
}
