#include "gfx/particles/ParticleLayer.h"

// The layer's behaviour follows; these bodies keep its callers building.

ParticleLayer::ParticleLayer() = default;

ParticleLayer::~ParticleLayer() {
  DestroyMesh();
}

void ParticleLayer::DestroyMesh() {}

void ParticleLayer::Init(const ParticleLayerDesc& desc) {
  m_desc = desc;
}

void ParticleLayer::SetParameters(const ParticleLayerDesc& desc) {
  m_desc = desc;
}

void ParticleLayer::GetParameters(ParticleLayerDesc& desc) const {
  desc = m_desc;
}

bool ParticleLayer::Update(float) {
  return false;
}

bool ParticleLayer::Update() {
  return Update(0.0f);
}

void ParticleLayer::SpawnParticle(ParticleSlot&) {}
void ParticleLayer::SpawnAll() {}
void ParticleLayer::Reset() {}
void ParticleLayer::KillAll() {}
void ParticleLayer::BuildMesh() {}

void ParticleLayer::SetPosition(const OstVector_cl& position) {
  m_position = position;
}

void ParticleLayer::SetOrientation(const OstVector_cl& yawPitchRoll) {
  m_orientation = yawPitchRoll;
}

void ParticleLayer::SetRotationMatrix(const OstMatrix3x3_cl& rotation) {
  m_rotation = rotation;
}

void ParticleLayer::MoveParticles(const OstVector_cl&) {}
void ParticleLayer::StopEmitting() {
  m_stopped = true;
}
void ParticleLayer::ResumeEmitting() {
  m_stopped = false;
}
void ParticleLayer::Terminate() {
  m_terminated = true;
}
void ParticleLayer::Show() {}
void ParticleLayer::Hide() {
  m_drawnCount = 0;
}
bool ParticleLayer::IsFinished() const {
  return m_terminated && m_desc.type == 0 && !m_desc.restart;
}
void ParticleLayer::SetTexture(const char*) {}
void ParticleLayer::GetState(ParticleLayerState&) const {}
void ParticleLayer::SetState(const ParticleLayerState&) {}
