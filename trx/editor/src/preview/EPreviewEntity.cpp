/*
 * Puts one prototype into the world as a preview entity, either as a model or, for particle
 * prototypes, as an emitter running an effect. The shared base holds a reference to the prototype
 * and owns the entity made from it; new entities start hidden at the origin and appear through
 * ShowAt. The main entity stands at the shown position, while a child adds the offset and takes
 * the rotation from its record.
 */
#include "editor/preview/EPreviewEntity.h"

#include "baselib/text/BLString.h"
#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EShaderCache.h"

namespace {

constexpr const char* kPreviewModelClass = "OstBaseEntity_cl";
constexpr const char* kPreviewEmitterClass = "Emitter_cl";
constexpr int kPreviewTraceAll = 7;

int PreviewEffect(bool highlighted) {
  return EShaderCache::GetInstance()->GetEffect(
      highlighted ? EPreviewEntity::kEffectHighlight : EPreviewEntity::kEffectPreview, 0);
}

}  // namespace

EPreviewEntity::~EPreviewEntity() {
  RemoveEntity();
  if (m_prototype != nullptr) m_prototype->Release();
}

// Particles are hidden through their effect, models through the entity's world and mirror flags.
// m_visible is left alone.
void EPreviewEntity::Hide() {
  if (m_entity == nullptr) return;
  if (IsParticle()) {
    if (ParticleEffect* effect = GetEffect()) effect->SetVisible(false);
    return;
  }
  m_entity->SetInvisibleInWorld(true);
  m_entity->SetInvisibleInMirror(true);
}

void EPreviewEntity::SetPrototype(EPrototype* p) {
  // A missing entity is made again even for the same prototype. Rebuild relies on this, and does
  // nothing while the entity exists and the prototype is unchanged.
  if (m_entity != nullptr && p == m_prototype) return;
  RemoveEntity();
  m_burnState = kNormal;
  if (p != m_prototype) {
    // The new reference is taken before the old one is dropped, and m_prototype must be set before
    // CreateEntity asks IsParticle.
    if (p != nullptr) p->AddRef();
    EPrototype* old = m_prototype;
    m_prototype = p;
    if (old != nullptr) old->Release();
  }
  if (m_prototype != nullptr) CreateEntity(m_prototype->modelName.GetText());
}

void EPreviewEntity::SetHighlight(bool on) {
  if (m_entity != nullptr) m_entity->AssignEffect(PreviewEffect(on));
}

void EPreviewEntity::SetBurnState(int state) {
  if (state == m_burnState || m_prototype == nullptr) return;
  m_burnState = state;
  const BLString* model = &m_prototype->modelName;
  if (state == kHalfBurned) model = &m_prototype->halfBurnedModelName;
  if (state == kFullBurned) model = &m_prototype->fullBurnedModelName;
  // Without a model for the burned state the present entity stays, though the new state is already
  // recorded.
  if ((state == kHalfBurned || state == kFullBurned) && model->Length() == 0) return;
  RemoveEntity();
  // The new entity is hidden, at the origin and without highlight, so it has to be shown again.
  CreateEntity(model->GetText());
}

void EPreviewEntity::UpdateEffect(const OstVector_cl* position) {
  if (!IsParticle()) return;
  ParticleEffect* effect = GetEffect();
  if (effect == nullptr) return;
  if (position != nullptr) effect->SetPosition(*position);
  if (effect->Update()) effect->Restart();
}

bool EPreviewEntity::IsParticle() const {
  return m_prototype != nullptr && m_prototype->particle;
}

ParticleEffect* EPreviewEntity::GetEffect() const {
  // Gives null for a missing entity as well as for one that is no emitter, so callers need not
  // test m_entity first.
  const auto* emitter = dynamic_cast<const Emitter_cl*>(m_entity);
  return emitter != nullptr ? emitter->GetEffect() : nullptr;
}

void EPreviewEntity::ShowAt(const OstVector_cl& position, const OstMatrix3x3_cl* rotation) {
  if (m_entity == nullptr) return;
  m_entity->SetPosition(position);
  if (rotation != nullptr) m_entity->SetRotationMatrix(*rotation);
  if (IsParticle()) {
    // The effect has a position of its own and is moved before it becomes visible.
    UpdateEffect(&position);
    ParticleEffect* effect = GetEffect();
    if (m_visible && effect != nullptr) effect->SetVisible(true);
    return;
  }
  if (m_visible) {
    m_entity->SetInvisibleInWorld(false);
    m_entity->SetInvisibleInMirror(false);
  }
}

void EPreviewEntity::CreateEntity(const char* model) {
  const OstVector_cl origin(0.0f, 0.0f, 0.0f);
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  if (IsParticle()) {
    // The model path of a particle prototype names its effect file.
    const BLString parameters("emitter file=\"%s\"", model);
    m_entity = Ostra::Game.CreateEntity(kPreviewEmitterClass, origin, container, nullptr,
                                        parameters.GetText());
    if (ParticleEffect* effect = GetEffect()) effect->SetVisible(false);
    return;
  }
  m_entity = Ostra::Game.CreateEntity(kPreviewModelClass, origin, container, model);
  if (m_entity == nullptr) return;
  m_entity->SetInvisibleInWorld(true);
  m_entity->SetInvisibleInMirror(true);
  m_entity->SetTraceAccuracy(kPreviewTraceAll);
  m_entity->AssignEffect(PreviewEffect(false));
}

void EPreviewEntity::RemoveEntity() {
  if (m_entity == nullptr) return;
  // Effects come off while the entity still exists; clearing the pointer afterwards makes a second
  // call do nothing.
  m_entity->RemoveEffects();
  Ostra::Game.RemoveEntityAndFreeModel(m_entity);
  m_entity = nullptr;
}

EPreviewMainEntity::EPreviewMainEntity(EPrototype* prototype) {
  SetPrototype(prototype);
}

void EPreviewMainEntity::Rebuild() {
  SetPrototype(GetPrototype());
}

void EPreviewMainEntity::Show(const OstVector_cl& position) {
  // The main model stands where it is shown, as its children stand there
  // plus their offsets: vertex snapping reads both in the one frame.
  m_position = position;
  ShowAt(position, nullptr);
}

// The record is kept by pointer and read again by Show and Rebuild, so it must outlive its use
// here.
EPreviewChildEntity::EPreviewChildEntity(const EPrototypeChild* record) : m_record(record) {
  SetPrototype(record != nullptr ? record->prototype : nullptr);
}

// Read from the live entity, so it includes the position passed to Show, not just the record's
// offset.
OstVector_cl EPreviewChildEntity::GetPosition() const {
  return GetEntity() != nullptr ? GetEntity()->GetPosition() : OstVector_cl(0.0f, 0.0f, 0.0f);
}

OstMatrix3x3_cl EPreviewChildEntity::GetRotation() const {
  return GetEntity() != nullptr ? GetEntity()->GetRotationMatrix() : OstMatrix3x3_cl();
}

void EPreviewChildEntity::Rebuild() {
  SetPrototype(m_record != nullptr ? m_record->prototype : nullptr);
}

void EPreviewChildEntity::Show(const OstVector_cl& position) {
  if (m_record == nullptr) return;
  ShowAt(position + m_record->position, &m_record->rotation);
}
