/*
 * Turns a prototype's flags and burn state into a shader family and variant bits, and puts the
 * resulting effects on an entity's surfaces. ChooseShader makes the decision, which then goes
 * either through CachedEffectPair and ApplyEffectPair by identifier, or through the name and
 * parameter helpers and ApplyEffectByName. Both ways list the model's surfaces first, so that
 * double-sided ones get their own effect. The functions keep no state of their own; callers store
 * the choice.
 */
#include "objects/models/ObjectShading.h"

#include "baselib/text/BLString.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstShaders.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EShaderCache.h"

#include <cmath>

namespace ObjectShading {

namespace {

constexpr int kMaxSurfaces = 64;

// The burn status whose darkening is not halved (OBS_FULLBURNED).
constexpr int kFullBurned = 4;

// The actor types whose burnt-down look is drawn by the shader instead of a
// model of their own.
bool TakesBurntLook(int objectType) {
  return objectType == 2 || objectType == 4 || objectType == 8192;
}

// The surfaces of the entity's model and whether any of them is
// double-sided.
struct Surfaces {
  const char* names[kMaxSurfaces];
  bool doubleSided[kMaxSurfaces];
  int count = 0;
  bool anyDoubleSided = false;
};

// A surface without a handle counts as one-sided.
void ListSurfaces(OstModelInterface_cl* model, Surfaces& out) {
  out.count = model->GetSurfaceNameList(out.names, kMaxSurfaces);
  for (int i = 0; i < out.count; ++i) {
    OstSurfaceHandle_cl* surface = model->GetSurfaceHandle(out.names[i]);
    out.doubleSided[i] = surface != nullptr && surface->IsDoubleSided();
    out.anyDoubleSided = out.anyDoubleSided || out.doubleSided[i];
  }
}

}  // namespace

// Scales the darkness to 0 to 80, or 0 to 40 short of full burning, rounds down to a step of 5 and
// turns the steps into a level. Darkness 1 gives 80 and level 15 when fully burned, otherwise 40
// and level 7.
int DarkeningLevel(float darkness, bool fullBurned) {
  double c = static_cast<double>(darkness) * 100.0 * 0.8;
  if (!fullBurned) c *= 0.5;
  const int k = static_cast<int>(c) % 5;
  const double level = std::floor(c - k);
  // The constant is the float 0.01, which lies just below 0.01; the product
  // is formed in double so that 25 gives 4.99999... and not 5.
  int variant = static_cast<int>(level * static_cast<double>(0.01f) * 20.0);
  if (variant < 0) variant = 0;
  // Callers OR the level into the variant bits, so a larger value would spill into other flags.
  if (variant > static_cast<int>(kVariantDarkenMask)) variant = kVariantDarkenMask;
  return variant;
}

Choice ChooseShader(const EPrototype& prototype, int burnStatus, int objectType, bool noReflection,
                    int r) {
  Choice choice;
  const bool shiny = prototype.reflection && !noReflection;
  // Families 1 to 3 encode the shadow flags; casting and receiving both, or neither, gives 1.
  // Shiny adds 3 and the burnt look adds 6, so a burnt object that only casts gets 3 + 6 = 9.
  int base = 1;
  if (!prototype.castShadow && prototype.receiveShadow) {
    base = 2;
  } else if (prototype.castShadow && !prototype.receiveShadow) {
    base = 3;
  }
  choice.burntLook = burnStatus == kFullBurned && prototype.fullBurnedModelName.Length() == 0 &&
                     TakesBurntLook(objectType);
  if (choice.burntLook) {
    // The burnt look leaves out the shiny step, and the stored family stays the unburnt one.
    choice.storedFamily = base;
    choice.appliedFamily = base + 6;
  } else {
    choice.storedFamily = shiny ? base + 3 : base;
    choice.appliedFamily = choice.storedFamily;
  }
  if (prototype.ambient) choice.flags |= kVariantAmbient;
  if (prototype.shadowCull == 0) {
    choice.flags |= kVariantCullBack;
  } else if (prototype.shadowCull == 1) {
    choice.flags |= kVariantCullFront;
  }
  // The second modulo keeps a negative r in range: -4 % 3 is -1, which becomes 2 and so texture
  // number 3.
  const int texture = ((r % 3) + 3) % 3;
  choice.textureNumber = texture + 1;
  choice.textureBit = texture == 0   ? kVariantBurnTexture1
                      : texture == 1 ? kVariantBurnTexture2
                                     : kVariantBurnTexture3;
  return choice;
}

// Families 2 and 5, which receive shadows without casting them, and the burnt ones 7 to 9 come
// back unchanged.
int OccludedFamily(int family) {
  switch (family) {
    case 1:
      return kFamilyLightOcc;
    case 3:
      return kFamilyLightNoRecvOcc;
    case 4:
      return kFamilyShinyLightOcc;
    case 6:
      return kFamilyShinyLightNoRecvOcc;
    default:
      return family;
  }
}

const char* FamilyEffectName(int family) {
  if (family < 1 || family > 9) return "";
  return EShaderCache::GetFamilyName(family);
}

const char* AmbientParameter(uint32_t flags) {
  return (flags & kVariantAmbient) != 0 ? "ambient=1.0;" : "ambient=0.0;";
}

// With neither cull bit set, as for a shadowCull other than 0 or 1, culling is off.
const char* CullParameter(uint32_t flags) {
  if ((flags & kVariantCullFront) != 0) return "cullmode=front;";
  if ((flags & kVariantCullBack) != 0) return "cullmode=back;";
  return "cullmode=none;";
}

void ApplyEffectPair(OstBaseEntity_cl* entity, int oneSided, int doubleSided, bool mirrored,
                     bool removeFirst) {
  if (entity == nullptr || entity->GetModel() == nullptr) return;
  // Drops the effects assigned earlier before the new ones go on.
  if (removeFirst) Ostra::Shaders.RemoveFXFromEntity(entity);
  Surfaces surfaces;
  ListSurfaces(entity->GetModel(), surfaces);
  for (int i = 0; i < surfaces.count; ++i) {
    Ostra::Shaders.AssignFXToEntity(entity, surfaces.doubleSided[i] ? doubleSided : oneSided,
                                    surfaces.names[i]);
  }
  // The key is the low byte of the one-sided effect, moved by 128 when no surface is double-sided:
  // effect 300 gives 44, then 172.
  int key = oneSided & 0xFF;
  if (!surfaces.anyDoubleSided) key = (key + 128) & 0xFF;  // less 128, modulo 256
  entity->SetPrimarySortingKey(key);
  // The flag is only ever set here, so a later call with mirrored true does not bring the
  // reflection back.
  if (!mirrored) entity->SetInvisibleInMirror(true);
}

// Both effects share family and bits and differ only in the double-sided bit.
EffectPair CachedEffectPair(int family, uint32_t variantBits) {
  EShaderCache* cache = EShaderCache::GetInstance();
  return {cache->GetEffect(family, variantBits),
          cache->GetEffect(family, variantBits | kVariantDoubleSided)};
}

// Unlike ApplyEffectPair, this leaves the sorting key alone and removes no earlier effects.
void ApplyEffectByName(OstBaseEntity_cl* entity, const char* name, const char* parameters,
                       bool mirrored) {
  if (entity == nullptr || entity->GetModel() == nullptr) return;
  const char* params = parameters != nullptr ? parameters : "";
  BLString doubleParams(params);
  doubleParams += "/doublesided;";
  Surfaces surfaces;
  ListSurfaces(entity->GetModel(), surfaces);
  for (int i = 0; i < surfaces.count; ++i) {
    const int id = Ostra::Shaders.CreateEffect(
        name, surfaces.doubleSided[i] ? doubleParams.GetText() : params);
    Ostra::Shaders.AssignFXToEntity(entity, id, surfaces.names[i]);
  }
  if (!mirrored) entity->SetInvisibleInMirror(true);
}

}  // namespace ObjectShading
