// The person's held equipment and right-hand object: each is an engine
// entity of its own that the person places at its hand bones every tick.
// The equipment's model and how it sits in the hands come from the table
// below; the right-hand object is a model a script names.
#include "objects/persons/EPerson.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EObjectGameServices.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstShaders.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

namespace {

// Where a model sits in the hands.
enum class HandPlacement {
  // Along the line from the right hand to the left.
  kBetweenHands,
  // In the right hand's own axes.
  kRightHand,
  // In the right hand's axes, turned by the Euler angles (0, -90, 0).
  kRightHandTurned,
};

struct EquipmentModel {
  uint32_t equipment;
  // Below kEquipmentFolder; the fire hose's depends on its connection.
  const char* file;
  HandPlacement placement;
};

constexpr const char* kEquipmentFolder = "mod:/Models/Objects/Equipment/";
constexpr const char* kObjectsFolder = "mod:/Models/Objects/";
constexpr const char* kEquipmentEntityClass = "OstBaseEntity_cl";
constexpr const char* kHoseLoose = "firehose01.O3O";
constexpr const char* kHoseConnected = "firehose02.O3O";
// The hand points lie this far along the hand bones' first axis.
constexpr float kHandReach = 10.0f;

constexpr EquipmentModel kEquipmentModels[] = {
    {EQUIP_FIRE_EXTINGUISHER, "fireextinguisher.O3O", HandPlacement::kBetweenHands},
    {EQUIP_SHEARS, "rescueshears.O3O", HandPlacement::kBetweenHands},
    {EQUIP_CHAINSAW, "chainsaw.O3O", HandPlacement::kBetweenHands},
    {EQUIP_JUMPPAD, "jumppad01.O3O", HandPlacement::kRightHand},
    {EQUIP_ROADBLOCK, "roadblock.O3O", HandPlacement::kRightHand},
    {EQUIP_FLASHGRENADE, "flashgrenade.O3O", HandPlacement::kRightHand},
    {EQUIP_PISTOL, "gun.O3O", HandPlacement::kRightHand},
    {EQUIP_RIFLE, "rifle.O3O", HandPlacement::kBetweenHands},
    {EQUIP_FIREHOSE, kHoseLoose, HandPlacement::kRightHandTurned},
    {EQUIP_FIREAXE, "fireaxe.O3O", HandPlacement::kBetweenHands},
    {EQUIP_EMERGENCY_CASE, "emcase.O3O", HandPlacement::kRightHandTurned},
    {EQUIP_STARTERFLAG, "starterflag.O3O", HandPlacement::kRightHandTurned},
    {EQUIP_REDIRECTSIGN, "scoop.o3o", HandPlacement::kRightHand},
    {EQUIP_THW_CASE, "thwbag.O3O", HandPlacement::kRightHandTurned},
    {EQUIP_MEGAPHONE, "megaphone.O3O", HandPlacement::kRightHand},
    {EQUIP_JACKHAMMER, "jackhammer.O3O", HandPlacement::kBetweenHands},
    {EQUIP_BOTTLE, "bottle.O3O", HandPlacement::kRightHandTurned},
};

const EquipmentModel* FindEquipmentModel(uint32_t equipment) {
  for (const EquipmentModel& entry : kEquipmentModels) {
    if (entry.equipment == equipment) return &entry;
  }
  return nullptr;
}

// The world point kHandReach along the bone's first axis from its origin,
// and the bone's world rotation. False when the model has no such bone.
bool HandPoint(OstBaseEntity_cl* entity, const char* bone, OstVector_cl& point,
               OstMatrix3x3_cl* rotation) {
  const OstBone_cl handle(entity, bone);
  if (!handle.IsValid()) return false;
  const OstMatrix4x4_cl matrix = handle.GetNormalizedGlobalBoneMatrix();
  const OstMatrix3x3_cl turn = matrix.GetRotation();
  point = matrix.GetTranslation() + turn.GetColumn(0) * kHandReach;
  if (rotation != nullptr) *rotation = turn;
  return true;
}

// The frame along the hands: x from the right hand towards the left, y
// level (world up crossed with x), z completing it.
OstMatrix3x3_cl BetweenHandsFrame(const OstVector_cl& right, const OstVector_cl& left) {
  OstVector_cl x = left - right;
  x.Normalize();
  OstVector_cl up(0.0f, 0.0f, 1.0f);
  if (x.x == 0.0f && x.y == 0.0f && x.z == 1.0f) up = OstVector_cl(0.0f, 1.0f, 0.0f);
  OstVector_cl y = up.Cross(x);
  y.Normalize();
  OstVector_cl z = x.Cross(y);
  z.Normalize();
  OstMatrix3x3_cl frame;
  frame.SetColumn(0, x);
  frame.SetColumn(1, y);
  frame.SetColumn(2, z);
  return frame;
}

OstMatrix3x3_cl EulerMatrix(float yaw, float pitch, float roll) {
  OstMatrix3x3_cl out;
  Ostra::Math.EulerToMatrix(yaw, pitch, roll, out);
  return out;
}

// A model name from a script must stay below the objects' model folder:
// relative, without a device or drive prefix and without a ".." part.
bool IsRelativeModelName(const char* name) {
  if (name[0] == '/' || name[0] == '\\') return false;
  if (std::strchr(name, ':') != nullptr) return false;
  const char* part = name;
  while (true) {
    const size_t length = std::strcspn(part, "/\\");
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    if (part[length] == '\0') return true;
    part += length + 1;
  }
}

// Starts the model's sequence "default" looping, of the skeletal kind when
// the model has skeletal sequences, else of the muscle kind.
void StartDefaultSequence(OstBaseEntity_cl* entity) {
  OstModelInterface_cl* model = entity->GetModel();
  if (model == nullptr) return;
  const int kind = model->GetNumOfSequences(OST_ANIM_SKELETAL) > 0 ? OST_ANIM_SKELETAL
                   : model->GetNumOfSequences(OST_ANIM_MUSCLE) > 0 ? OST_ANIM_MUSCLE
                                                                   : 0;
  if (kind == 0) return;
  bool found = false;
  for (int i = 0; i < model->GetNumOfSequences(kind) && !found; ++i) {
    const char* name = model->GetSequenceName(kind, i);
    found = name != nullptr && strcasecmp(name, "default") == 0;
  }
  if (!found) return;
  const int id = model->GetAvailableSequenceID();
  if (!model->GetSequence(kind, "default", id)) return;
  if (OstAnimation_cl* component = entity->CreateAnimComponent(kind)) {
    component->Start(id, OST_ANIM_LOOP, 1.0f);
  }
}

// A hand-held model: an entity at the origin in the container entity, the
// person as its user data and the person's lighting effect. Null when the
// model cannot be made.
OstBaseEntity_cl* CreateHandModel(EPerson& person, const BLString& file, int family,
                                  int variantFlags) {
  OstBaseEntity_cl* entity =
      Ostra::Game.CreateEntity(kEquipmentEntityClass, OstVector_cl(0.0f, 0.0f, 0.0f),
                               Ostra::Game.GetContainerEntity(), file.GetText());
  if (entity == nullptr) return nullptr;
  entity->SetUserData(static_cast<ESceneObject*>(&person));
  const int effect =
      EShaderCache::GetInstance()->GetEffect(family, static_cast<uint32_t>(variantFlags));
  Ostra::Shaders.AssignFXToEntity(entity, effect);
  return entity;
}

void RemoveModel(OstBaseEntity_cl*& model) {
  if (model == nullptr) return;
  Ostra::Game.RemoveEntityAndFreeModel(model);
  model = nullptr;
}

}  // namespace

void EPerson::SetEquipment(uint32_t equipment) {
  if (equipment == static_cast<uint32_t>(m_equipment)) return;
  m_equipment = static_cast<EquipmentType>(equipment);
  RemoveEquipmentModel();
  if (FindEquipmentModel(equipment) == nullptr) return;
  CreateEquipmentModel();
  if (IsSelectedAlone()) EObjectGameServices::Get()->UpdateInfobarSelection(this);
  UpdateEquipmentModel();
}

void EPerson::RemoveEquipment() {
  if (m_equipment == EQUIP_NONE) return;
  RemoveEquipmentModel();
  m_equipment = EQUIP_NONE;
  if (IsSelectedAlone()) EObjectGameServices::Get()->UpdateInfobarSelection(this);
}

void EPerson::RemoveEquipmentModel() {
  RemoveModel(m_equipmentModel);
}

void EPerson::RecreateEquipmentModel() {
  RemoveEquipmentModel();
  CreateEquipmentModel();
  UpdateEquipmentModel();
}

void EPerson::CreateEquipmentModel() {
  const EquipmentModel* entry = FindEquipmentModel(static_cast<uint32_t>(m_equipment));
  if (entry == nullptr) return;
  BLString file = kEquipmentFolder;
  if (entry->equipment == EQUIP_FIREHOSE) {
    file += m_hose != nullptr ? kHoseConnected : kHoseLoose;
  } else {
    file += entry->file;
  }
  m_equipmentModel = CreateHandModel(*this, file, m_shaderFamily, m_shaderVariantFlags);
  if (m_equipmentModel != nullptr) StartDefaultSequence(m_equipmentModel);
}

bool EPerson::IsSelectedAlone() const {
  const EScene* scene = EScene::GetInstance();
  return IsSelected() && scene != nullptr && scene->GetSelection().size() == 1 &&
         scene->GetSelection()[0] == this;
}

void EPerson::UpdateEquipmentTransform() {
  UpdateEquipmentModel();
}

void EPerson::UpdateEquipmentModel() {
  if (m_entity == nullptr || m_equipmentModel == nullptr) return;
  OstVector_cl left, right;
  OstMatrix3x3_cl hand;
  // Without hand bones there is nothing to hold the model.
  if (!HandPoint(m_entity, "hand_l", left, nullptr) ||
      !HandPoint(m_entity, "hand_r", right, &hand)) {
    return;
  }
  const EquipmentModel* entry = FindEquipmentModel(static_cast<uint32_t>(m_equipment));
  const HandPlacement placement =
      entry != nullptr ? entry->placement : HandPlacement::kBetweenHands;
  OstMatrix3x3_cl rotation;
  switch (placement) {
    case HandPlacement::kBetweenHands:
      rotation = BetweenHandsFrame(right, left);
      break;
    case HandPlacement::kRightHand:
      rotation = hand;
      break;
    case HandPlacement::kRightHandTurned:
      rotation = hand * EulerMatrix(0.0f, -90.0f, 0.0f);
      break;
  }
  m_equipmentModel->SetRotationMatrix(rotation);
  m_equipmentModel->SetPosition(right);
}

void EPerson::PlaceObjectInRightHand(const char* name) {
  RemoveRightHandObject();
  const char* text = name != nullptr ? name : "";
  if (!IsRelativeModelName(text)) {
    BLGetConsole()->PrintLog("?PlaceObjectInRightHand: refused model name '%s'", text);
    return;
  }
  m_rightHandName = text;
  BLString file = kObjectsFolder;
  file += text;
  m_rightHandModel = CreateHandModel(*this, file, m_shaderFamily, m_shaderVariantFlags);
  UpdateRightHandObject();
}

void EPerson::RemoveRightHandObject() {
  RemoveModel(m_rightHandModel);
  m_rightHandName = "";
}

void EPerson::UpdateRightHandObject() {
  if (m_rightHandModel == nullptr || m_entity == nullptr) return;
  OstVector_cl left, right;
  if (!HandPoint(m_entity, "hand_l", left, nullptr) ||
      !HandPoint(m_entity, "hand_r", right, nullptr)) {
    return;
  }
  m_rightHandModel->SetRotationMatrix(BetweenHandsFrame(right, left) *
                                      EulerMatrix(180.0f, 0.0f, 0.0f));
  m_rightHandModel->SetPosition(right);
}

// The hand point of the bone, or the fallback without entity or bone.
static OstVector_cl HandPositionOr(OstBaseEntity_cl* entity, const char* bone,
                                   const OstVector_cl& fallback) {
  OstVector_cl point;
  if (entity == nullptr || !HandPoint(entity, bone, point, nullptr)) return fallback;
  return point;
}

OstVector_cl EPerson::GetRightHandPosition() const {
  return HandPositionOr(m_entity, "hand_r", GetObjectPosition());
}

OstVector_cl EPerson::GetLeftHandPosition() const {
  return HandPositionOr(m_entity, "hand_l", GetObjectPosition());
}
