// The person's save state: EPerson::SerializeTo and SerializeFrom, the
// person's values after the object's, in one fixed order.
//
// SerializeFrom reads every value into a temporary and the role state into
// a role object of its own: a state that ends early or is refused leaves
// the person as the object's state left it. The personal fire object is
// stored by its scene id (-1 for none, as in the editor or while a person
// is being loaded); an id the scene does not hold gives the person a fresh
// one during a game.
#include "objects/persons/EPerson.h"

#include "baselib/text/BLSplitPath.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/persons/EPersonServices.h"
#include "objects/persons/RoleInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <cstdint>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

// The smallest payload of a danger record (float, vector, int) and of a
// string (its length).
constexpr int kDangerBytes = 20;
constexpr int kStringBytes = 4;

int PersonIdOf(const EActor* actor) {
  return actor != nullptr ? actor->GetID() : -1;
}

// A stored count that the bytes left can hold with entries of at least
// entrySize bytes.
bool ReadPersonCount(ESerializer& s, uint32_t& count, int entrySize) {
  count = 0;
  s.ReadUInt(&count);
  return !s.Failed() && static_cast<int64_t>(count) * entrySize <= s.GetBytesLeft();
}

EGenericObject* ObjectOf(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id == -1) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetActor(id));
}

// Every value of the state as read.
struct SavedPerson {
  int32_t state = 0;
  float health = 0.0f;
  float maxHealth = 0.0f;
  float life = 0.0f;
  float maxLife = 0.0f;
  int32_t injuryReason = 0;
  bool contaminated[kContaminationTypeCount] = {};
  bool reserved[kContaminationTypeCount] = {};
  float resistances[kInjuryReasonCount] = {};
  int32_t equipment = 0;
  float injuredLifeDrain = 0.0f;
  float contaminationLifeDrain = 0.0f;
  float medicalLifeGain = 0.0f;
  bool bloodPuddle = false;
  int32_t role = 0;
  float reservedFloat = 0.0f;
  int32_t fireObjectId = -1;
  BLString standardPath;
  BLString escapePath;
  bool arrested = false;
  bool beingTreated = false;
  std::vector<BLString> commands;
  float reservedFloat2 = 0.0f;
  float voiceTimer = 0.0f;
  float voiceInterval = 0.0f;
  int32_t vehicleId = -1;
  int32_t enteredHouseId = -1;
  bool reservedFlag2 = false;
  bool bloodLaid = false;
  int32_t aimTarget = -1;
  BLString genderName;
  OstVector_cl evasionDirection{0.0f, 0.0f, 0.0f};
  float evasionStrength = 0.0f;
  std::vector<EPersonDanger> dangers;
  bool neverEvade = false;
  int32_t evasionLevel = 0;
  bool defaultMessageGroup = false;
  BLString messageGroup;
  bool foundByDog = false;
  bool animationLock = false;
  BLString rightHandName;
  bool stunned = false;
  float stunEndTime = 0.0f;
  bool classified = false;
  int32_t arrestedBy = -1;
  float idleTimer = 0.0f;
  bool temporary = false;
  bool idleVariation = false;
};

// Values 1 to 6 and the role number.
bool ReadHead(ESerializer& s, SavedPerson& p) {
  s.ReadInt(&p.state);
  s.ReadFloat(&p.health);
  s.ReadFloat(&p.maxHealth);
  s.ReadFloat(&p.life);
  s.ReadFloat(&p.maxLife);
  s.ReadInt(&p.injuryReason);
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    s.ReadBool(&p.contaminated[i]);
    s.ReadBool(&p.reserved[i]);
  }
  for (float& resistance : p.resistances) s.ReadFloat(&resistance);
  s.ReadInt(&p.equipment);
  s.ReadFloat(&p.injuredLifeDrain);
  s.ReadFloat(&p.contaminationLifeDrain);
  s.ReadFloat(&p.medicalLifeGain);
  s.ReadBool(&p.bloodPuddle);
  s.ReadInt(&p.role);
  return !s.Failed();
}

// The values after the role's state.
bool ReadTail(ESerializer& s, SavedPerson& p) {
  s.ReadFloat(&p.reservedFloat);
  s.ReadInt(&p.fireObjectId);
  s.ReadBLString(&p.standardPath);
  s.ReadBLString(&p.escapePath);
  s.ReadBool(&p.arrested);
  s.ReadBool(&p.beingTreated);
  uint32_t count = 0;
  if (!ReadPersonCount(s, count, kStringBytes)) return false;
  p.commands.resize(count);
  for (BLString& name : p.commands) s.ReadBLString(&name);
  s.ReadFloat(&p.reservedFloat2);
  s.ReadFloat(&p.voiceTimer);
  s.ReadFloat(&p.voiceInterval);
  s.ReadInt(&p.vehicleId);
  s.ReadInt(&p.enteredHouseId);
  s.ReadBool(&p.reservedFlag2);
  s.ReadBool(&p.bloodLaid);
  s.ReadInt(&p.aimTarget);
  s.ReadBLString(&p.genderName);
  s.ReadVector(&p.evasionDirection);
  s.ReadFloat(&p.evasionStrength);
  int32_t dangers = 0;
  s.ReadInt(&dangers);
  if (s.Failed() || dangers < 0 ||
      static_cast<int64_t>(dangers) * kDangerBytes > s.GetBytesLeft()) {
    return false;
  }
  p.dangers.reserve(static_cast<size_t>(dangers));
  for (int32_t i = 0; i < dangers; ++i) {
    EPersonDanger danger;
    if (!danger.SerializeFrom(s)) return false;
    p.dangers.push_back(danger);
  }
  s.ReadBool(&p.neverEvade);
  s.ReadInt(&p.evasionLevel);
  s.ReadBool(&p.defaultMessageGroup);
  s.ReadBLString(&p.messageGroup);
  s.ReadBool(&p.foundByDog);
  s.ReadBool(&p.animationLock);
  s.ReadBLString(&p.rightHandName);
  s.ReadBool(&p.stunned);
  s.ReadFloat(&p.stunEndTime);
  s.ReadBool(&p.classified);
  s.ReadInt(&p.arrestedBy);
  s.ReadFloat(&p.idleTimer);
  s.ReadBool(&p.temporary);
  s.ReadBool(&p.idleVariation);
  return !s.Failed();
}

}  // namespace

bool EPerson::SerializeTo(ESerializer& s) {
  if (!EGenericObject::SerializeTo(s)) return false;
  s.WriteInt(static_cast<int32_t>(m_state));
  s.WriteFloat(m_health);
  s.WriteFloat(m_maxHealth);
  s.WriteFloat(m_life);
  s.WriteFloat(m_maxLife);
  s.WriteInt(static_cast<int32_t>(m_injuryReason));
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    s.WriteBool(m_contaminated[i]);
    s.WriteBool(m_reservedFlags[i]);
  }
  for (float resistance : m_resistances) s.WriteFloat(resistance);
  s.WriteInt(static_cast<int32_t>(m_equipment));
  s.WriteFloat(m_injuredLifeDrain);
  s.WriteFloat(m_contaminationLifeDrain);
  s.WriteFloat(m_medicalLifeGain);
  s.WriteBool(m_bloodPuddle);
  s.WriteInt(static_cast<int32_t>(GetRole()));
  if (s.Failed() || m_roleInfo == nullptr || !m_roleInfo->SerializeTo(s)) return false;
  s.WriteFloat(m_reservedFloat);
  // No fire object in the editor and while the person is being loaded.
  s.WriteInt(m_fireObject != nullptr ? EObjectFireServices::Get()->GetSceneId(m_fireObject) : -1);
  s.WriteBLString(m_standardPathName);
  s.WriteBLString(m_escapePathName);
  s.WriteBool(m_arrested);
  s.WriteBool(m_beingTreated);
  std::vector<const char*> commands;
  for (auto* node = m_personCommands.GetHead(); node != nullptr; node = node->GetNext()) {
    const char* name = GetCommandName(node->GetValue());
    if (name != nullptr) commands.push_back(name);
  }
  s.WriteUInt(static_cast<uint32_t>(commands.size()));
  for (const char* name : commands) s.WriteString(name);
  s.WriteFloat(m_reservedFloat2);
  s.WriteFloat(m_voiceTimer);
  s.WriteFloat(m_voiceInterval);
  s.WriteInt(PersonIdOf(m_vehicle));
  s.WriteInt(PersonIdOf(m_enteredHouse));
  s.WriteBool(m_reservedFlag2);
  s.WriteBool(m_bloodLaid);
  s.WriteInt(m_aimTarget);
  s.WriteBLString(m_genderName);
  s.WriteVector(m_evasionDirection);
  s.WriteFloat(m_evasionStrength);
  s.WriteInt(static_cast<int32_t>(m_dangers.size()));
  for (EPersonDanger& danger : m_dangers) {
    if (!danger.SerializeTo(s)) return false;
  }
  s.WriteBool(m_neverEvade);
  s.WriteInt(m_evasionLevel);
  s.WriteBool(m_defaultMessageGroup);
  s.WriteBLString(m_messageGroup);
  s.WriteBool(m_foundByDog);
  s.WriteBool(m_animationLock);
  s.WriteBLString(m_rightHandName);
  s.WriteBool(m_stunned);
  s.WriteFloat(m_stunEndTime);
  s.WriteBool(m_classified);
  s.WriteInt(m_arrestedBy);
  s.WriteFloat(m_idleTimer);
  s.WriteBool(m_temporary);
  s.WriteBool(m_idleVariation);
  return !s.Failed();
}

bool EPerson::SerializeFrom(ESerializer& s) {
  if (!EGenericObject::SerializeFrom(s)) return false;
  SavedPerson p;
  if (!ReadHead(s, p)) return false;
  // A role number the person cannot take leaves the role as it is; the
  // state is that role's.
  const bool validRole = p.role >= ROLE_CIVILIAN && p.role <= ROLE_ANIMAL;
  std::unique_ptr<RoleInfo> role =
      RoleInfo::Create(this, validRole ? static_cast<PersonRole>(p.role) : GetRole());
  if (!role->SerializeFrom(s)) return false;
  if (!ReadTail(s, p)) return false;

  // From here on the state is applied; nothing below fails.
  m_state = static_cast<PersonState>(p.state);
  m_health = p.health;
  m_maxHealth = p.maxHealth;
  m_life = p.life;
  m_maxLife = p.maxLife;
  m_injuryReason = static_cast<InjuryReason>(p.injuryReason);
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    m_contaminated[i] = p.contaminated[i];
    m_reservedFlags[i] = p.reserved[i];
  }
  for (int i = 0; i < kInjuryReasonCount; ++i) m_resistances[i] = p.resistances[i];
  m_injuredLifeDrain = p.injuredLifeDrain;
  m_contaminationLifeDrain = p.contaminationLifeDrain;
  m_medicalLifeGain = p.medicalLifeGain;
  m_bloodPuddle = p.bloodPuddle;
  if (validRole) SetRole(static_cast<PersonRole>(p.role), false);
  // The role change may touch the condition (a drowning person); the saved
  // values stand.
  m_state = static_cast<PersonState>(p.state);
  m_health = p.health;
  m_injuryReason = static_cast<InjuryReason>(p.injuryReason);
  SetRoleInfo(std::move(role));

  // A paramedic team saved while carrying a person takes its "injured"
  // prototype.
  if (m_prototype != nullptr && HasAnimation("paramedicput") && m_carriedPersonId != -1) {
    const BLSplitPath path(m_prototype->file);
    const int length = path.name.Length();
    if (length < 7 || strcasecmp(path.name.GetText() + length - 7, "injured") != 0) {
      const BLString injured = path.device + path.directory + path.name + "injured.txp";
      ChangePrototype(injured.GetText());
    }
  }

  m_reservedFloat = p.reservedFloat;
  EObjectFireServices* fire = EObjectFireServices::Get();
  EFireObject* saved = p.fireObjectId != -1 ? fire->FindBySceneId(p.fireObjectId) : nullptr;
  if (m_fireObject != nullptr && m_fireObject != saved) {
    fire->ReleaseFireObject(m_fireObject);
    m_fireObject = nullptr;
  }
  if (saved != nullptr) {
    m_fireObject = saved;
    fire->SetOwner(saved, *this, true);
  } else if (m_fireObject == nullptr && EObjectGameServices::Get()->IsGameRunning()) {
    // Every person has its fire object during a game.
    const auto* prototype = dynamic_cast<const EPersonPrototype*>(m_prototype);
    const char* material = prototype != nullptr && prototype->material.Length() > 0
                               ? prototype->material.GetText()
                               : "Standard";
    float heatResistance = 0.0f;
    m_fireObject = EPersonServices::Get()->CreatePersonFireObject(*this, material, &heatResistance);
    if (m_fireObject != nullptr) {
      m_resistances[INJUREREASON_FIRE] = heatResistance;
      fire->SetPosition(m_fireObject, m_position, m_rotation);
    }
  }

  m_standardPathName = p.standardPath;
  m_escapePathName = p.escapePath;
  m_arrested = p.arrested;
  m_beingTreated = p.beingTreated;
  // Names that match no command are dropped.
  for (const BLString& name : p.commands) {
    if (ECommandScript* command = FindCommand(name.GetText())) m_personCommands.Add(command);
  }
  m_reservedFloat2 = p.reservedFloat2;
  m_voiceTimer = p.voiceTimer;
  m_voiceInterval = p.voiceInterval;
  m_vehicle = ObjectOf(p.vehicleId);
  m_enteredHouse = ObjectOf(p.enteredHouseId);
  m_reservedFlag2 = p.reservedFlag2;
  m_bloodLaid = p.bloodLaid;
  m_aimTarget = p.aimTarget;
  m_genderName = p.genderName;
  m_evasionDirection = p.evasionDirection;
  m_evasionStrength = p.evasionStrength;
  m_dangers = std::move(p.dangers);
  m_neverEvade = p.neverEvade;
  m_evasionLevel = p.evasionLevel;
  m_defaultMessageGroup = p.defaultMessageGroup;
  m_messageGroup = p.messageGroup;
  m_foundByDog = p.foundByDog;
  m_animationLock = p.animationLock;

  RemoveEquipment();
  m_equipment = EQUIP_NONE;
  SetEquipment(static_cast<uint32_t>(p.equipment));
  RemoveRightHandObject();
  if (p.rightHandName.Length() > 0) PlaceObjectInRightHand(p.rightHandName.GetText());

  m_stunned = p.stunned;
  m_stunEndTime = p.stunEndTime;
  m_classified = p.classified;
  m_arrestedBy = p.arrestedBy;
  m_idleTimer = p.idleTimer;
  m_temporary = p.temporary;
  m_idleVariation = p.idleVariation;
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    if (m_contaminated[i]) Contaminate(static_cast<ContaminationType>(i));
  }
  return true;
}
