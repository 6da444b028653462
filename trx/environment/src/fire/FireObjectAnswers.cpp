// The fire objects behind the lower layers' seams, and the default of the
// fire objects' editor seam.
#include "environment/fire/FireObjectAnswers.h"

#include "environment/fire/EFireEditorServices.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EGenericObject.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EMaterial.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves as both the inner and the outer radius of a person's fire.
constexpr float kPersonFireRadius = 50.0f;
// A full turn in radians, which DrawGroundCircle divides by its segments: 20 segments give about
// 0.314, or 18 degrees, each.
constexpr float kFireCircleStep = 6.28318530718f;

EFireEditorServices g_defaultFireEditor;
// Is never null: it starts at the default, and Set puts the default back when given null.
EFireEditorServices* g_fireEditor = &g_defaultFireEditor;

}  // namespace

// --- The editor seam's default ---

EFireEditorServices* EFireEditorServices::Get() {
  return g_fireEditor;
}

// Just the pointer is kept, so the services must outlive their use here. Passing null before they
// are destroyed returns to the default.
void EFireEditorServices::Set(EFireEditorServices* services) {
  g_fireEditor = services != nullptr ? services : &g_defaultFireEditor;
}

// Joins neighbouring points of the circle with straight lines. Each point takes the ground height
// at its own x and y, so the ring follows the terrain and the z of the centre plays no part.
void EFireEditorServices::DrawGroundCircle(const OstVector_cl& centre, float radius, int segments,
                                           uint8_t r, uint8_t g, uint8_t b, float width) {
  // Fewer than one segment would make the angle divide by zero.
  if (segments < 1) return;
  EEditorServices* editor = EEditorServices::Get();
  auto point = [&](int i) {
    const float angle = kFireCircleStep * static_cast<float>(i) / static_cast<float>(segments);
    const float x = centre.x + radius * std::cos(angle);
    const float y = centre.y + radius * std::sin(angle);
    return OstVector_cl(x, y, editor->GetGroundHeight(x, y));
  };
  OstVector_cl from = point(0);
  // Runs up to and including segments, where the angle is a full turn: the last line ends at the
  // starting point and closes the ring. With 4 segments the points lie at 0, 90, 180, 270 and 360
  // degrees.
  for (int i = 1; i <= segments; ++i) {
    const OstVector_cl to = point(i);
    editor->DrawLine3DCoords(from.x, from.y, from.z, to.x, to.y, to.z, r, g, b, width);
    from = to;
  }
}

// --- The seams' answers ---

namespace FireObjectAnswers {

void RegisterFireObjectCreator() {
  EScene::RegisterActorCreator(ACTOR_FIREOBJECT, []() -> EActor* { return new EFireObject(); });
}

// The type is compared first and the cast confirms it, so another kind of actor gives null, as a
// null actor does. The callers here rely on that and test just the result.
EFireObject* FromActor(EActor* actor) {
  return actor != nullptr && actor->GetType() == ACTOR_FIREOBJECT
             ? dynamic_cast<EFireObject*>(actor)
             : nullptr;
}

EFireObject* CreateFireObject(EGenericObject& owner, const EFireChildInfo& child) {
  EScene* scene = EScene::GetInstance();
  EFireObject* fire = scene != nullptr ? FromActor(scene->CreateFireObject(false)) : nullptr;
  if (fire == nullptr) return nullptr;
  // The owner first: an owned fire object records no editor undo steps.
  fire->SetOwner(&owner);
  fire->SetName(child.name.GetText());
  // Inner first to 0, so that neither clamp meets the default radii.
  fire->SetInnerRadius(0.0f);
  fire->SetOuterRadius(child.outerRadius);
  fire->SetInnerRadius(child.innerRadius);
  fire->SetMaterial(child.material.GetText());
  fire->SetInHouse(child.inHouse);
  for (const EFireEffectEntry& e : child.smallFires)
    fire->AddSmallFireChild(e.effect.GetText(), e.position, e.rotation);
  for (const EFireEffectEntry& e : child.largeFires)
    fire->AddLargeFireChild(e.effect.GetText(), e.position, e.rotation);
  fire->SetSmutTexture(child.smutTexture.GetText());
  fire->SetSmutPatch(child.smutCells, child.smutWidth, child.smutHeight);
  fire->SetChildId(child.id);
  fire->SetUnlinked(child.unlink);
  const OstMatrix3x3_cl& rotation = owner.GetObjectRotation();
  // The child's position is given in the owner's frame, so it is turned by the owner's rotation
  // and then shifted: an unturned owner at (100, 200, 0) and a child at (10, 0, 5) give (110, 200,
  // 5). The owner must be set by now, because SetPosition asks for it to place the smut patch.
  SetPosition(fire, rotation * child.position + owner.GetObjectPosition(), rotation);
  return fire;
}

void ReleaseFireObject(EFireObject* fire) {
  if (fire == nullptr) return;
  EScene* scene = EScene::GetInstance();
  // The pointers are compared because the scene may know another fire object, or none, under this
  // id. RemoveActor is called just for the one the scene really holds.
  if (scene != nullptr && scene->GetFireObject(fire->GetID()) == fire) {
    scene->RemoveActor(fire);
  } else if (scene == nullptr || !scene->IsKeptRemoved(fire)) {
    // A fire the editor's scene keeps as removed is the scene's to delete.
    delete fire;
  }
}

// An id counts just while the scene returns this very object for it. A null fire, a missing scene
// or an id that leads elsewhere gives -1.
int GetSceneId(const EFireObject* fire) {
  const EScene* scene = EScene::GetInstance();
  if (fire == nullptr || scene == nullptr) return -1;
  return scene->GetFireObject(fire->GetID()) == fire ? fire->GetID() : -1;
}

EFireObject* FindBySceneId(int id) {
  const EScene* scene = EScene::GetInstance();
  return scene != nullptr ? FromActor(scene->GetFireObject(id)) : nullptr;
}

// The rotation passed in also turns the patch, so for an owned fire object it should be the
// owner's, as in CreateFireObject. Without an owner the patch stays where it is.
void SetPosition(EFireObject* fire, const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
  if (fire == nullptr) return;
  fire->SetPosition(position, rotation);
  // The patch lies in the owner's frame.
  if (const EGenericObject* owner = fire->GetOwner()) {
    fire->SetSmutPosition(owner->GetObjectPosition());
    fire->SetSmutRotation(rotation);
  }
}

// Works one way: false takes away the fuel, and true changes nothing, so it does not bring the
// fuel back.
void SetCanBurn(EFireObject* fire, bool canBurn) {
  if (fire != nullptr && !canBurn) fire->SetFuel(0.0f);
}

EFireObject* CreatePersonFireObject(EGenericObject& person, const char* material,
                                    float* heatResistance) {
  // Cleared before anything can fail, so the caller gets 0 when there is no scene, no fire object
  // or no material.
  if (heatResistance != nullptr) *heatResistance = 0.0f;
  EScene* scene = EScene::GetInstance();
  EFireObject* fire = scene != nullptr ? FromActor(scene->CreateFireObject(true)) : nullptr;
  if (fire == nullptr) return nullptr;
  fire->SetOwner(&person);
  // The person is both owner and receiver of the heat. This function does not place the fire
  // object; its position has to be set separately.
  fire->SetHeatReceiver(&person);
  fire->SetOuterRadius(kPersonFireRadius);
  fire->SetInnerRadius(kPersonFireRadius);
  fire->SetMaterial(material);
  // Looked up after SetMaterial, since the resistance comes from the material just set.
  const EMaterial* kind = fire->GetMaterial();
  if (heatResistance != nullptr && kind != nullptr) *heatResistance = kind->heatRes;
  return fire;
}

bool IsOwnedFireObject(EActor* actor) {
  const EFireObject* fire = FromActor(actor);
  return fire != nullptr && fire->GetOwner() != nullptr;
}

}  // namespace FireObjectAnswers

// --- EObjectFireServices ---

EFireObject* FireObjectServices::CreateFireObject(EGenericObject& owner,
                                                  const EFireChildInfo& child) {
  // Calls that need the scene or the owner are passed on to FireObjectAnswers, so both ways in
  // share one behaviour. The short ones below go straight to the fire object and check for null
  // first.
  return FireObjectAnswers::CreateFireObject(owner, child);
}
void FireObjectServices::ReleaseFireObject(EFireObject* fire) {
  FireObjectAnswers::ReleaseFireObject(fire);
}
float FireObjectServices::GetCombustible(const EFireObject* fire) const {
  return fire != nullptr ? fire->GetFuel() : 0.0f;
}
void FireObjectServices::SetCombustible(EFireObject* fire, float value) {
  if (fire != nullptr) fire->SetFuel(value);
}
bool FireObjectServices::IsBurning(const EFireObject* fire) const {
  return fire != nullptr && fire->IsBurning();
}
bool FireObjectServices::IsInsideFire(const EFireObject* fire) const {
  return fire != nullptr && fire->IsInHouse();
}
int FireObjectServices::GetKey(const EFireObject* fire) const {
  // The id that CreateFireObject took from the child's description; null gives 0.
  return fire != nullptr ? fire->GetChildId() : 0;
}
bool FireObjectServices::ExplodesWhenBurnt(const EFireObject* fire) const {
  const EMaterial* material = fire != nullptr ? fire->GetMaterial() : nullptr;
  // A fire object without a material counts as one that does not explode.
  return material != nullptr && material->explode;
}
void FireObjectServices::ResetSoot(EFireObject* fire) {
  if (fire != nullptr) fire->SetSmutIntensity(0.0f);
}
void FireObjectServices::ApplyEnergy(EFireObject* fire, float amount, float factor,
                                     EActor* source) {
  if (fire != nullptr) fire->ApplyEnergy(amount, factor, source);
}
void FireObjectServices::Burn(EFireObject* fire) {
  if (fire != nullptr) fire->Burn();
}
void FireObjectServices::SetPosition(EFireObject* fire, const OstVector_cl& position,
                                     const OstMatrix3x3_cl& rotation) {
  FireObjectAnswers::SetPosition(fire, position, rotation);
}
void FireObjectServices::SetRingsVisible(EFireObject* fire, bool visible) {
  if (fire != nullptr) fire->ShowRadii(visible);
}
void FireObjectServices::SetCanBurn(EFireObject* fire, bool canBurn) {
  FireObjectAnswers::SetCanBurn(fire, canBurn);
}
const char* FireObjectServices::GetName(const EFireObject* fire) const {
  return fire != nullptr ? fire->GetName().GetText() : "";
}
bool FireObjectServices::GetExtinguishPoint(const EFireObject* fire, const EActor* unit,
                                            int targetPointKind, OstVector_cl& out) const {
  // Leaves the output untouched on null, so the caller must look at the result before using the
  // point.
  if (fire == nullptr) return false;
  out = fire->GetExtinguishPoint(unit, targetPointKind, nullptr);
  return true;
}
int FireObjectServices::GetSceneId(const EFireObject* fire) const {
  return FireObjectAnswers::GetSceneId(fire);
}
EFireObject* FireObjectServices::FindBySceneId(int id) const {
  return FireObjectAnswers::FindBySceneId(id);
}
void FireObjectServices::SetOwner(EFireObject* fire, EGenericObject& owner, bool takesHeat) {
  if (fire == nullptr) return;
  fire->SetOwner(&owner);
  // False clears the receiver and does not keep the previous one, so a former owner gets no more
  // heat through it.
  fire->SetHeatReceiver(takesHeat ? &owner : nullptr);
}
OstVector_cl FireObjectServices::GetPosition(const EFireObject* fire) const {
  // Null gives a default vector, which the caller cannot tell from a real position by the value
  // alone.
  return fire != nullptr ? fire->GetFirePosition() : OstVector_cl();
}
EGenericObject* FireObjectServices::GetGameObject(const EFireObject* fire) const {
  return fire != nullptr ? fire->GetOwner() : nullptr;
}
int FireObjectServices::GetLiveParticleCount(const EFireObject* fire) const {
  return fire != nullptr ? fire->GetLiveParticleCount() : 0;
}
EFireObject* FireObjectServices::FromActor(EActor* actor) const {
  return FireObjectAnswers::FromActor(actor);
}
void FireObjectServices::SetMaterial(EFireObject* fire, const char* material) {
  if (fire != nullptr) fire->SetMaterial(material);
}
// The two radii limit each other, as the order in CreateFireObject shows. A caller that changes
// both should mind which one it sets first.
void FireObjectServices::SetInnerRadius(EFireObject* fire, float radius) {
  if (fire != nullptr) fire->SetInnerRadius(radius);
}
void FireObjectServices::SetOuterRadius(EFireObject* fire, float radius) {
  if (fire != nullptr) fire->SetOuterRadius(radius);
}
float FireObjectServices::GetInnerRadius(const EFireObject* fire) const {
  return fire != nullptr ? fire->GetInnerRadius() : 0.0f;
}
