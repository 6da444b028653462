// The lighting shader effect of the object's model and child entities, by
// identifier (family and variant bits of the shader cache) and by effect
// name, the darkening of a new child entity, and the painted shadow quad
// under the object.
#include "objects/core/EGenericObject.h"

#include "objects/core/EObjectFireServices.h"
#include "objects/models/ObjectShading.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EShaderCache.h"

#include <cstdint>
#include <cstring>

namespace {

// Beyond this half size the quad is not drawn (an object larger than
// 1000 / 0.7 units at full strength).
constexpr float kMaxFakeShadowSize = 1000.0f;
// At strength 1 the quad's half size is this share of the object's longer side, so the whole quad
// spans 1.4 times that side.
constexpr float kFakeShadowShare = 0.7f;
constexpr float kFakeShadowHeight = 0.3f;
// The lift raises the drawn objects and kFakeShadowHeight raises the vertices inside them, so
// together the quad lies 0.5 above the object's z.
constexpr float kFakeShadowLift = 0.2f;
// The two drawn objects: render order and depth key.
constexpr int kFakeShadowOrder = 8;
constexpr int kFakeShadowDepthKey = 1999;
constexpr int kFakeShadow2Order = 0x8000;
constexpr int kFakeShadow2DepthKey = 19999;

// One vertex of the shadow quad: 24 bytes.
struct ShadowVertex {
  float position[3];
  float texCoord[2];
  uint8_t colour[4];
};
static_assert(sizeof(ShadowVertex) == 24, "the shadow quad's vertex is 24 bytes");

// The offsets repeat the layout of ShadowVertex by hand: three floats fill bytes 0 to 11, two
// floats 12 to 19 and the colour 20 to 23. Reordering the struct's fields needs the same change
// here, because the static_assert sees only the total size.
OstMBVertexDescriptor_t ShadowVertexDescriptor() {
  OstMBVertexDescriptor_t descriptor;
  descriptor.stride = sizeof(ShadowVertex);
  descriptor.posOffset = 0;
  descriptor.texCoordOffset = 12;
  descriptor.colorOffset = 20;
  return descriptor;
}

// The object's burn status as the darkening level reads it.
bool IsFullBurned(ObjectBurnStatus status) {
  return status == OBS_FULLBURNED;
}

}  // namespace

// False leaves the prototype's reflection flag to decide alone whether ChooseShader takes a shiny
// family.
bool EGenericObject::HasNoReflection() const {
  return false;
}

void EGenericObject::OnBurnedDown() {}

void EGenericObject::ReapplyDoorStates() {}

// Stores the family without the burnt look and the flags without the texture bit, then applies the
// full choice. ShadeChildEntity later starts from the stored values, so this has to run before a
// child is shaded. With no entity or prototype, or for a particle, the stored values stay as they
// were.
void EGenericObject::SetupShaderEffectById() {
  if (m_entity == nullptr || m_prototype == nullptr || m_prototype->particle) return;
  const ObjectShading::Choice choice = ObjectShading::ChooseShader(
      *m_prototype, m_burnStatus, GetType(), HasNoReflection(), Ostra::Game.GetRand());
  m_shaderFamily = choice.storedFamily;
  m_shaderVariantFlags = static_cast<int>(choice.flags);
  int applied = choice.appliedFamily;
  // Only the applied family is swapped for its occluded form; m_shaderFamily keeps the plain one.
  if (m_shaderLevel > 3) applied = ObjectShading::OccludedFamily(applied);
  ApplyShaderEffectById(applied, static_cast<int>(choice.flags | choice.textureBit));
}

// Makes the same choice as SetupShaderEffectById but keeps it as an effect name and a parameter
// string. The random number is drawn anew on each call, so a repeated setup can pick another burn
// texture.
void EGenericObject::SetupShaderEffect() {
  if (m_entity == nullptr || m_prototype == nullptr || m_prototype->particle) return;
  const ObjectShading::Choice choice = ObjectShading::ChooseShader(
      *m_prototype, m_burnStatus, GetType(), HasNoReflection(), Ostra::Game.GetRand());
  BLString parameters(ObjectShading::AmbientParameter(choice.flags));
  parameters += ObjectShading::CullParameter(choice.flags);
  m_shaderEffectName = ObjectShading::FamilyEffectName(choice.storedFamily);
  m_shaderParameters = parameters;
  BLString applied(ObjectShading::FamilyEffectName(choice.appliedFamily));
  if (m_shaderLevel > 3) applied += "_Occ";
  // The texture file goes only into the applied parameters, not into m_shaderParameters. Texture
  // number 2, for instance, appends the file fullburned02.dds.
  BLString appliedParameters;
  appliedParameters.Format("%sfilename=\"Textures\\fullburned0%i.dds\";", parameters.GetText(),
                           choice.textureNumber);
  ApplyShaderEffect(applied.GetText(), appliedParameters.GetText());
}

// A zero in either argument stands for the stored value, so a caller cannot ask for "no variant
// bits" while m_shaderVariantFlags is set.
void EGenericObject::ApplyShaderEffectById(int family, int variantBits) {
  if (family == 0) family = m_shaderFamily;
  if (variantBits == 0) variantBits = m_shaderVariantFlags;
  const ObjectShading::EffectPair effects =
      ObjectShading::CachedEffectPair(family, static_cast<uint32_t>(variantBits));
  const int oneSided = effects.oneSided;
  const int doubleSided = effects.doubleSided;
  // The castShadow flag also decides whether the entities show in mirrors; without a prototype
  // they are hidden there.
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  // A particle, or an object without a prototype, keeps its own entity untouched, yet the loop
  // below still treats its children.
  if (m_prototype != nullptr && !m_prototype->particle) {
    ObjectShading::ApplyEffectPair(m_entity, oneSided, doubleSided, mirrored, false);
  }
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    const ChildRecord& record = node->GetValue();
    if (record.emitter) continue;
    ObjectShading::ApplyEffectPair(record.entity, oneSided, doubleSided, mirrored, false);
  }
}

// Only a null argument selects the stored name or parameters; an empty string is used as given.
void EGenericObject::ApplyShaderEffect(const char* effectName, const char* parameters) {
  const BLString name = effectName != nullptr ? BLString(effectName) : m_shaderEffectName;
  const BLString params = parameters != nullptr ? BLString(parameters) : m_shaderParameters;
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  if (m_prototype != nullptr && !m_prototype->particle) {
    ObjectShading::ApplyEffectByName(m_entity, name.GetText(), params.GetText(), mirrored);
  }
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    const ChildRecord& record = node->GetValue();
    if (record.emitter) continue;
    ObjectShading::ApplyEffectByName(record.entity, name.GetText(), params.GetText(), mirrored);
  }
}

// The darkness is the share of the fire objects that the last fire level no longer covers: level 1
// with 4 fire objects gives 1 - 1/4 = 0.75. The result is kept within 0 to 1.
float EGenericObject::GetBurnDarkness() const {
  const int count = m_fireObjects.GetSize();
  // The count check also guards the division below against zero.
  if (m_lastFireLevel >= kNoFireLevel || count <= 0) return 0.0f;
  const float darkness = 1.0f - m_lastFireLevel / static_cast<float>(count);
  return darkness < 0.0f ? 0.0f : darkness > 1.0f ? 1.0f : darkness;
}

void EGenericObject::SetChildBurnShader(OstBaseEntity_cl* entity) {
  // The child takes the darkening its parent has (1 - level / n), not the
  // remaining fire level itself, so both show the same variant.
  ShadeChildEntity(entity, GetBurnDarkness());
}

// Replaces the child's effects with the object's stored family and flags plus a darkening level,
// leaving the object's own entity alone.
void EGenericObject::ShadeChildEntity(OstBaseEntity_cl* entity, float darkness) {
  if (entity == nullptr) return;
  const int level = ObjectShading::DarkeningLevel(darkness, IsFullBurned(m_burnStatus));
  // DarkeningLevel stays within kVariantDarkenMask, so the OR yields the intended level only while
  // the stored flags leave those bits clear. The setup methods store just ambient and cull bits
  // there.
  const uint32_t bits = static_cast<uint32_t>(m_shaderVariantFlags) | static_cast<uint32_t>(level);
  const ObjectShading::EffectPair effects = ObjectShading::CachedEffectPair(m_shaderFamily, bits);
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  ObjectShading::ApplyEffectPair(entity, effects.oneSided, effects.doubleSided, mirrored, true);
}

// Short of full burning the intensity is halved here, and DarkeningLevel halves its own value as
// well: intensity 1 becomes darkness 0.5, which gives level 3.
void EGenericObject::ApplyChildBurnShading(float intensity) {
  const float darkness = IsFullBurned(m_burnStatus) ? intensity : intensity * 0.5f;
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    const ChildRecord& record = node->GetValue();
    if (!record.emitter) ShadeChildEntity(record.entity, darkness);
  }
}

// Builds the mesh and its two drawn objects on the first call that gets past the size check, then
// only rewrites the vertices, bounds, position and visibility. It has to run again after the
// object moves, since the position is copied here.
void EGenericObject::UpdateFakeShadow(float strength) {
  if (strength < 0.0f) strength = 0.0f;
  if (strength > 1.0f) strength = 1.0f;
  // The model's own box is preferred; the object's bounds serve only while there is no entity or
  // model.
  OstBoundingBox_cl box = GetBounds();
  if (m_entity != nullptr && m_entity->GetModel() != nullptr) {
    box = m_entity->GetModel()->GetModelBoundingBox();
  }
  const float extentX = box.maxX - box.minX;
  const float extentY = box.maxY - box.minY;
  // This is half the quad's edge, as the corners lie at plus and minus size. A box of 10 by 4 at
  // strength 0.5 gives 0.7 * 0.5 * 10 = 3.5, a quad 7 units wide.
  const float size = kFakeShadowShare * strength * (extentX > extentY ? extentX : extentY);
  if (size > kMaxFakeShadowSize) return;

  EShaderCache* cache = EShaderCache::GetInstance();
  if (m_fakeShadowMesh == nullptr) {
    m_fakeShadowMesh = new OstMeshBuffer_cl(ShadowVertexDescriptor(), 4, OST_MB_PRIMTYPE_TRISTRIP);
    m_fakeShadowMesh->SetPrimitiveCount(2);
    m_fakeShadowMesh->SetDefaultEffect(cache->GetEffect(ObjectShading::kFamilyFakeShadow, 0));
  }
  if (auto* vertices = static_cast<ShadowVertex*>(m_fakeShadowMesh->LockVertices())) {
    // The corner order suits a triangle strip: corners 0, 1, 2 form the first triangle and 1, 2, 3
    // the second. Swapping two of them would break the square.
    const float corners[4][2] = {{-size, -size}, {size, -size}, {-size, size}, {size, size}};
    const float texCoords[4][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    int sun = EObjectFireServices::Get()->GetSunValue();
    sun = sun < 0 ? 0 : sun > 255 ? 255 : sun;
    // A sun value of 0 gives alpha 255 and 255 gives 128. The clamp above keeps the result within
    // a byte.
    const uint8_t alpha = static_cast<uint8_t>(255 - sun / 2);
    for (int i = 0; i < 4; ++i) {
      ShadowVertex& v = vertices[i];
      v.position[0] = corners[i][0];
      v.position[1] = corners[i][1];
      v.position[2] = kFakeShadowHeight;
      v.texCoord[0] = texCoords[i][0];
      v.texCoord[1] = texCoords[i][1];
      v.colour[0] = v.colour[1] = v.colour[2] = 255;
      v.colour[3] = alpha;
    }
    m_fakeShadowMesh->UnLockVertices();
  }
  if (m_fakeShadowObjects[0] == nullptr) {
    m_fakeShadowObjects[0] = new OstMeshBufferObject_cl(m_fakeShadowMesh);
    m_fakeShadowObjects[0]->SetOrder(kFakeShadowOrder, kFakeShadowDepthKey);
    m_fakeShadowObjects[0]->SetEffect(cache->GetEffect(ObjectShading::kFamilyFakeShadow, 0));
  }
  // Both objects draw the same mesh, so one vertex update serves both; they differ in order, depth
  // key and effect.
  if (m_fakeShadowObjects[1] == nullptr) {
    m_fakeShadowObjects[1] = new OstMeshBufferObject_cl(m_fakeShadowMesh);
    m_fakeShadowObjects[1]->SetOrder(kFakeShadow2Order, kFakeShadow2DepthKey);
    m_fakeShadowObjects[1]->SetEffect(cache->GetEffect(ObjectShading::kFamilyFakeShadow2, 0));
  }
  m_fakeShadowBox = OstBoundingBox_cl(-size, -size, -1.0f, size, size, 1.0f);
  // A position of exactly zero in x and y keeps the quad hidden, whatever the flags say.
  const bool visible =
      (m_flags & OF_HIDDEN) == 0 && !(m_position.x == 0.0f && m_position.y == 0.0f);
  for (OstMeshBufferObject_cl* object : m_fakeShadowObjects) {
    object->SetVisibilityBoundingBox(OstVector_cl(-size, -size, -1.0f),
                                     OstVector_cl(size, size, 1.0f));
    object->SetPosition(OstVector_cl(m_position.x, m_position.y, m_position.z + kFakeShadowLift));
    object->SetVisible(visible);
  }
}

// Either object may still be null before the first UpdateFakeShadow. The setting lasts until the
// next such call, which works out visibility again.
void EGenericObject::SetFakeShadowVisible(bool visible) {
  for (OstMeshBufferObject_cl* object : m_fakeShadowObjects) {
    if (object != nullptr) object->SetVisible(visible);
  }
}
