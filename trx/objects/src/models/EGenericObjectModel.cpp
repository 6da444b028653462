// The object's engine entity from its prototype's model, the entity's
// change when the object burns, and the darkening of a burnt object's child
// entities and attached objects.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/models/ObjectShading.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstShaders.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* kModelEntityClass = "OstBaseEntity_cl";
constexpr const char* kEmitterClass = "Emitter_cl";
// Stands in for a model that cannot be found, so that the object still gets an entity.
constexpr const char* kEmptyModel = "mod:Models/Objects/Misc/empty.o3o";
// Children are drawn at this share of an adult's size.
constexpr float kChildScale = 0.7f;
// The person prototype's gender of children (GENDER_CHILD).
constexpr int kGenderChild = 2;
// The scorch mark's value under a burnt-down object.
constexpr int kDirtSpotValue = 180;

// The console variables the application defines, looked up by name; their
// defaults while they are not registered.
int ModelDetailLevel() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* level = registry ? registry->Find("tx_detaillevel") : nullptr;
  return level ? level->m_intValue : 2;
}

bool FakeShadowsOn() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* on = registry ? registry->Find("tx_fakeshadow") : nullptr;
  return on ? on->m_boolValue : false;
}

bool SceneIsLoading() {
  const EScene* scene = EScene::GetInstance();
  // Without a scene, nothing counts as loading.
  return scene != nullptr && scene->IsLoading();
}

// Model entities are checked with this to notice a missing model. The entity itself must not be
// null.
bool HasNoVertices(const OstBaseEntity_cl* entity) {
  return entity->GetModel() == nullptr || entity->GetModel()->GetNumOfVertices() == 0;
}

// Sets the three scale places on the diagonal and leaves the rest as the matrix's constructor made
// it.
OstMatrix4x4_cl ScaleMatrix(float s) {
  OstMatrix4x4_cl m;
  m.m[0] = s;
  m.m[5] = s;
  m.m[10] = s;
  return m;
}

}  // namespace

OstBaseEntity_cl* EGenericObject::CreateModelEntity(const char* model) {
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  const bool particle = m_prototype != nullptr && m_prototype->particle;
  const char* prototypeModel = m_prototype ? m_prototype->modelName.GetText() : "";
  OstBaseEntity_cl* entity = nullptr;
  // A model that is passed in wins even for a particle prototype. Without one, a particle
  // prototype gets an emitter and the others get an entity with the prototype's model.
  if (model != nullptr) {
    entity = Ostra::Game.CreateEntity(kModelEntityClass, m_position, container, model);
  } else if (particle) {
    BLString parameters;
    parameters.Format("emitter file=\"%s\"", prototypeModel);
    entity = Ostra::Game.CreateEntity(kEmitterClass, m_position, container, nullptr,
                                      parameters.GetText());
  } else {
    entity = Ostra::Game.CreateEntity(kModelEntityClass, m_position, container, prototypeModel);
  }
  // Objects of a particle prototype skip the vertex test, as an emitter has no mesh to count.
  if (entity != nullptr && !particle && HasNoVertices(entity)) {
    Ostra::Game.RemoveEntityAndFreeModel(entity);
    entity = nullptr;
  }
  if (entity == nullptr) {
    BLGetConsole()->PrintLog("!Model not found: %s", prototypeModel);
    entity = Ostra::Game.CreateEntity(kModelEntityClass, m_position, container, kEmptyModel);
  }
  return entity;
}

void EGenericObject::SetupModelEntity() {
  if (m_entity == nullptr) return;
  // The pointer is cast to ESceneObject first because the engine stores it untyped: whoever reads
  // it back must cast to that same type.
  m_entity->SetUserData(static_cast<ESceneObject*>(this));
  m_entity->SetGameMarker(1);
  m_entity->SetPosition(m_position);
  m_entity->SetRotationMatrix(m_rotation);
  m_entity->SetCacheability(false);
  if (m_prototype != nullptr && m_prototype->particle) {
    // Emitters need none of the model's setup, so they stop here.
    m_entity->SetTraceAccuracy(0);
    return;
  }
  if (m_prototype != nullptr) m_prototype->SetupModel(m_entity, false);
  m_entity->SetTraceAccuracy(7);
  m_entity->SetTranslucencyWriteToZBuffer(false);
  m_entity->SetAmbientColor(255, 255, 255);
}

// Just a physics object of the rigid body kind counts. SetAnimation uses the answer to put off a
// person's animation.
bool EGenericObject::HasSimulatedPhysicsBody() const {
  return m_physicsObject != nullptr && EObjectPhysicsServices::Get()->GetKind(m_physicsObject) ==
                                           EObjectPhysicsServices::kRigidBodies;
}

bool EGenericObject::IsPhysicsBoundToEntity() const {
  return m_physicsObject != nullptr && m_entity != nullptr &&
         EObjectPhysicsServices::Get()->GetBoundEntity(m_physicsObject) != nullptr;
}

void EGenericObject::RebindPhysicsToEntity(bool followed) {
  // Only a physics object that followed the old entity follows the new one;
  // without a new one it follows none rather than the one that is gone.
  if (!followed || m_physicsObject == nullptr) return;
  EObjectPhysicsServices::Get()->BindToEntity(m_physicsObject, m_entity);
}

void EGenericObject::RemoveModelEntity() {
  if (m_entity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(m_entity);
  m_entity = nullptr;
  // The animation components went with the entity.
  SetCurrentAnimation(nullptr);
}

void EGenericObject::ScaleChildSkeleton() {
  // The cast below relies on this test: a prototype of type 1 is taken for a person prototype.
  if (m_entity == nullptr || m_prototype == nullptr || m_prototype->type != 1) return;
  const auto* person = static_cast<const EPersonPrototype*>(m_prototype);
  OstModelInterface_cl* model = m_entity->GetModel();
  if (person->gender != kGenderChild || model == nullptr || model->GetNumOfBones() == 0) return;
  const char* rootName = model->GetRootBoneName();
  if (rootName == nullptr) return;
  // The scale sits in the bone matrices, and renormalising them would take it out again.
  m_entity->SetObjectNoMatrixRenormalization(true);
  const OstMatrix4x4_cl scale = ScaleMatrix(kChildScale);
  OstBone_cl root(m_entity, rootName);
  root.SetJointMatrix(scale);
  // The root and its direct children get the scale set; bones further down are not touched here.
  for (int i = 0; i < root.GetNumOfChildren(); ++i) {
    OstBone_cl child(m_entity, root.GetChildBoneName(i));
    child.SetJointMatrix(scale);
  }
}

void EGenericObject::UpdateModelBounds() {
  OstBoundingBox_cl box;
  if (m_entity != nullptr && m_entity->GetModel() != nullptr) {
    box = m_entity->GetModel()->GetModelBoundingBox();
  }
  ResetBounds();
  // These two points are the model's box moved to the position without the rotation.
  AddPointToBounds(box.minX + m_position.x, box.minY + m_position.y, box.minZ + m_position.z);
  AddPointToBounds(box.maxX + m_position.x, box.maxY + m_position.y, box.maxZ + m_position.z);
  // Opposite corners are turned and moved, and their midpoint is the turned box's centre, whatever
  // the rotation.
  const OstVector_cl a = m_rotation * OstVector_cl(box.minX, box.minY, box.minZ) + m_position;
  const OstVector_cl b = m_rotation * OstVector_cl(box.maxX, box.maxY, box.maxZ) + m_position;
  m_boundsCentre = OstVector_cl((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
  // The radii come from the model's own axes, so a tilted object keeps the
  // ground-plane radius of its upright model; the bounding radius is half
  // the square root of the diagonal's length.
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  // A box of 3 by 4 by 12 has a diagonal of 13, so the bounding radius is about 1.8. The
  // ground-plane radius takes no second root and comes out as 2.5.
  m_boundingRadius = 0.5f * std::sqrt(std::sqrt(dx * dx + dy * dy + dz * dz));
  m_boundingRadius2D = 0.5f * std::sqrt(dx * dx + dy * dy);
}

void EGenericObject::RebuildFireObjectsFromPrototype(bool burnOnlyWhereItMayBurn) {
  EObjectFireServices* fire = EObjectFireServices::Get();
  // The fire service made these objects, so they go back to it before the array forgets them.
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) fire->ReleaseFireObject(m_fireObjects[i]);
  m_fireObjects.Clear();
  if (m_prototype == nullptr) return;
  // Only the fire objects the fire subsystem made are kept: an empty slot
  // would count as a burnt-out fire in the fire level.
  std::vector<EFireObject*> made;
  for (const auto& slot : m_prototype->fireChildren) {
    const EFireChildInfo* info = slot ? slot->GetInfo() : nullptr;
    EFireObject* object = info ? fire->CreateFireObject(*this, *info) : nullptr;
    if (object == nullptr) continue;
    made.push_back(object);
    // A saved state is found by the fire object's key and restored at once; whether it can burn is
    // set before it is lit.
    if (const auto* state = m_fireObjectStates.Find(fire->GetKey(object))) {
      fire->SetCanBurn(object, state->GetValue().canBurn);
      // A state that is burning but may not burn is lit again when the flag is false and stays out
      // when it is true.
      const bool burns =
          state->GetValue().burning && (state->GetValue().canBurn || !burnOnlyWhereItMayBurn);
      if (burns) fire->Burn(object);
    }
  }
  if (!m_fireObjects.SetSize(static_cast<int>(made.size()))) {
    // If the array cannot grow, the new objects go back to the service, since nothing would own
    // them after this return.
    for (EFireObject* object : made) fire->ReleaseFireObject(object);
    return;
  }
  for (size_t i = 0; i < made.size(); ++i) m_fireObjects[static_cast<int>(i)] = made[i];
}

void EGenericObject::PlaceFireObjects() {
  // Every fire object at its fire child's offset turned by the rotation
  // plus the position; the fire objects stand in the order of the fire
  // children (a fire object's key is its fire child's index).
  if (m_prototype == nullptr) return;
  EObjectFireServices* fire = EObjectFireServices::Get();
  const int count = m_fireObjects.GetSize();
  const int children = static_cast<int>(m_prototype->fireChildren.size());
  // Stops at the shorter of the two lists, because the array can hold fewer objects than the
  // prototype has fire children.
  for (int i = 0; i < count && i < children; ++i) {
    const EFireChildInfo* info = m_prototype->fireChildren[i]->GetInfo();
    if (info == nullptr) continue;
    fire->SetPosition(m_fireObjects[i], m_rotation * info->position + m_position, m_rotation);
  }
}

bool EGenericObject::SetModel(const char* model) {
  // Has to be asked before the entity is removed, as the answer depends on m_entity being there.
  const bool physicsFollowed = IsPhysicsBoundToEntity();
  RemoveModelEntity();
  if (tx_ineditor.m_boolValue && m_prototype != nullptr) m_prototype->CreateEntity();
  m_entity = CreateModelEntity(model);
  SetupModelEntity();
  RebindPhysicsToEntity(physicsFollowed);
  ScaleChildSkeleton();
  if (m_entity != nullptr) {
    // The object's entity has both think functions switched off.
    m_entity->SetThinkFunctionStatus(false);
    m_entity->SetPreThinkFunctionStatus(false);
    m_entity->SetAnimationLODDistance(1.0f);
  }
  UpdateModelBounds();
  RebuildChildren();
  // While the scene loads, fire objects are not rebuilt here; those already present are still
  // placed by the next step.
  if (!SceneIsLoading()) RebuildFireObjectsFromPrototype(false);
  PlaceFireObjects();
  // A hidden object keeps its shadow hidden until it is shown.
  if (!IsHidden()) SetFakeShadowVisible(true);
  // Comes after RebuildChildren because SetAnimation also passes the animation on to the children.
  PlayDefaultAnimation();
  // The new entity shows the unburnt model, so a burnt state is applied again. Force is needed,
  // since the status equals the stored one and the call would return at once.
  if (m_burnStatus != OBS_NORMAL && !SceneIsLoading()) SetBurnStatus(m_burnStatus, true);
  SetupShaderEffectById();
  if (m_entity != nullptr && HasAnimation("fly")) m_entity->SetRenderLate(true);
  if (tx_ineditor.m_boolValue) SetEntityReleased(false);
  return true;
}

void EGenericObject::RecreateModel() {
  SetModel(nullptr);
  SetupShaderEffectById();
  CreateLights();
  // Setting the unchanged position and rotation again passes them on to what was just made anew.
  SetPosition(m_position);
  SetRotation(m_rotation);
}

void EGenericObject::SetBurnStatus(ObjectBurnStatus status, bool force) {
  // Force is how SetModel applies a status the object already has. It also makes the fire objects'
  // fuel follow the status further down.
  if (status == m_burnStatus && !force) return;
  if (m_prototype == nullptr || m_prototype->particle) return;
  // The object leaves the grid while its model changes and comes back when
  // it belongs there: an object out of the grid or hidden stays out.
  EScene* scene = EScene::GetInstance();
  // Asked before RemoveActor takes the object out of the grid.
  const bool wasInGrid = scene != nullptr && m_inGrid && !IsHidden();
  if (scene != nullptr) scene->GetGrid().RemoveActor(this, true);
  // Stops the running animation while its component still exists; the entity may be replaced
  // below.
  SetAnimation(BLString("none"), true, false);
  // Set before the steps below because SetBurnDarkening reads it.
  m_burnStatus = status;
  EObjectFireServices* fire = EObjectFireServices::Get();
  // Asked while the present entity lives: a replaced one is freed.
  const bool physicsFollowed = IsPhysicsBoundToEntity();

  // A status without a model of its own keeps the model and is darkened;
  // the others replace the entity.
  bool keepsModel = false;
  const char* replacement = nullptr;
  if (status == OBS_FULLBURNED) {
    // The mark is placed while the ground-plane radius is still that of the model before the
    // change.
    if (m_prototype->dirtSpot) {
      fire->PlaceDirtSpot(*this, m_position, m_boundingRadius2D, kDirtSpotValue,
                          m_prototype->dirtSpotTexture.GetText());
    }
    OnBurnedDown();
    if (m_prototype->fullBurnedModelName.Length() == 0) {
      keepsModel = true;
      CreateLights();
      // The child entities go before the rebuild makes new ones, and the darkening follows after
      // it because it works on the entities that exist then.
      RemoveChildEntities();
      RebuildChildren();
      SetupShaderEffectById();
      if (force) {
        for (int i = 0; i < m_fireObjects.GetSize(); ++i)
          fire->SetCombustible(m_fireObjects[i], 0.0f);
      }
      SetBurnDarkening(1.0f);
    } else {
      replacement = m_prototype->fullBurnedModelName.GetText();
    }
  } else if (status == OBS_HALFBURNED) {
    if (m_prototype->halfBurnedModelName.Length() == 0) {
      keepsModel = true;
      CreateLights();
      RemoveChildEntities();
      RebuildChildren();
      if (force) {
        for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
          // Half of what is left is kept: 80 becomes 40. A burnt-down object gets 0 instead.
          fire->SetCombustible(m_fireObjects[i], fire->GetCombustible(m_fireObjects[i]) * 0.5f);
        }
      }
      SetBurnDarkening(0.5f);
    } else {
      replacement = m_prototype->halfBurnedModelName.GetText();
    }
  } else if (status == OBS_NORMAL) {
    replacement = m_prototype->modelName.GetText();
  }

  if (!keepsModel) {
    // A status other than the three above has no replacement, so the present entity is kept and
    // just goes through the setup again.
    if (replacement != nullptr) {
      if (m_entity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(m_entity);
      m_entity = Ostra::Game.CreateEntity(kModelEntityClass, m_position,
                                          Ostra::Game.GetContainerEntity(), replacement);
    }
    // Covers a failed creation as well as a model without vertices; either way the empty model
    // takes its place.
    if (m_entity == nullptr || HasNoVertices(m_entity)) {
      if (m_entity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(m_entity);
      BLGetConsole()->PrintLog("!Model not found: %s", m_prototype->modelName.GetText());
      m_entity = Ostra::Game.CreateEntity(kModelEntityClass, m_position,
                                          Ostra::Game.GetContainerEntity(), kEmptyModel);
    }
    SetupModelEntity();
    // The old entity's animation components are gone, and PlayDefaultAnimation below would skip an
    // animation that still counts as current.
    SetCurrentAnimation(nullptr);
    // Uses the answer taken before the entity was replaced, since by now the old one is freed.
    RebindPhysicsToEntity(physicsFollowed);
    if (m_entity != nullptr) {
      m_entity->SetPosition(m_position);
      m_entity->SetRotationMatrix(m_rotation);
    }
    UpdateModelBounds();
    PlaceFireObjects();
    CreateLights();
    RemoveChildEntities();
    RebuildChildren();

    float darkness = 0.0f;
    if (status == OBS_HALFBURNED) darkness = 0.5f;
    if (status == OBS_FULLBURNED) darkness = 1.0f;
    // Without force the fuel and soot of the fire objects stay as they are and just the look
    // changes.
    if (force) {
      for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
        EFireObject* object = m_fireObjects[i];
        if (status == OBS_NORMAL) fire->ResetSoot(object);
        if (status == OBS_HALFBURNED)
          fire->SetCombustible(object, fire->GetCombustible(object) * 0.5f);
        if (status == OBS_FULLBURNED) fire->SetCombustible(object, 0.0f);
      }
    }
    // Has to follow RebuildChildren, because it sets the effects on the child entities that exist
    // at that moment.
    SetBurnDarkening(darkness);
    PlayDefaultAnimation();
    SetupShaderEffectById();
  }

  if (ModelDetailLevel() > 0 && FakeShadowsOn() && m_prototype->fakeShadow) UpdateFakeShadow(1.0f);
  // The children may have been rebuilt, so the doors are put back into their states.
  ReapplyDoorStates();
  // wasInGrid can be true just when there is a scene, so the pointer needs no second test.
  if (wasInGrid) scene->GetGrid().AddActor(this);
}

void EGenericObject::SetBurnDarkening(float darkness) {
  const int level = ObjectShading::DarkeningLevel(darkness, m_burnStatus == OBS_FULLBURNED);
  m_darkeningLevel = level;
  // The darkening level shares one bit field with the object's variant flags, and together with
  // the shader family it selects the effect.
  const uint32_t bits = static_cast<uint32_t>(level) | static_cast<uint32_t>(m_shaderVariantFlags);
  EShaderCache* cache = EShaderCache::GetInstance();
  const int oneSided = cache->GetEffect(m_shaderFamily, bits);
  const int doubleSided =
      cache->GetEffect(m_shaderFamily, bits | ObjectShading::kVariantDoubleSided);
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    // The children receive the effects here; the object's own entity is not touched by this
    // method.
    ObjectShading::ApplyEffectPair(node->GetValue().entity, oneSided, doubleSided, mirrored, true);
  }
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  for (int id : m_attachedObjects) {
    // Attached objects are held by id, so one that has left the scene is simply passed over.
    auto* attached = static_cast<EGenericObject*>(scene->GetGameObject(id));
    if (attached == nullptr) continue;
    if (attached->m_entity != nullptr) Ostra::Shaders.RemoveFXFromEntity(attached->m_entity);
    // The level is added to the attached object's own flags for this call, and its effects are
    // removed first so that the darkened one does not come on top of them.
    attached->ApplyShaderEffectById(attached->m_shaderFamily,
                                    attached->m_shaderVariantFlags | level);
  }
}
