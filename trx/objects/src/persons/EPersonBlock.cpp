// The person's map-file block: EPerson::Write and Read, after the object's
// block.
//
// Write always stores the newest layout (kPersonBlockVersion). Read takes
// every layout since the first. The person's own fields are parsed into a
// temporary first, the role block read into a role object of its own, so
// that bytes that end early, a refused count or a refused role block leave
// the person as the object block left it.
#include "objects/persons/EPerson.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/persons/EPersonServices.h"
#include "objects/persons/RoleInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"
#include "world/serializer/MapFileIO.h"
#include "core/BlockRecords.h"

#include <cstdint>
#include <memory>

namespace {

constexpr uint32_t kPersonBlockVersion = 265;
constexpr int32_t kRoleBlockVersion = 256;
// The legacy role record of version 258, skipped by its size.
constexpr int kLegacyRoleBytes = 12;
constexpr int kLegacyRoleBytesCivilianOrSquad = 16;
constexpr int kLegacyRoleBytesGangster = 40;
// A blood spot laid again under an injured person.
constexpr float kBloodSpotSize = 32.0f;
constexpr float kBloodSpotFade = 60.0f;

// The shared block values, with the person's (index, value) entry lists.
class PersonReader : public BlockReader {
 public:
  using BlockReader::BlockReader;

  // (index, flag byte) entries: those inside the array are stored at their
  // index, the others read and dropped.
  bool FlagEntries(int32_t count, bool* values, int size) {
    for (int32_t i = 0; i < count; ++i) {
      int32_t index = 0;
      bool value = false;
      if (!(Int(index) && Byte(value))) return false;
      if (index >= 0 && index < size) values[index] = value;
    }
    return true;
  }
  // (index, float) entries, the same way.
  bool FloatEntries(float* values, int size) {
    int32_t count = 0;
    if (!Count(count, 8)) return false;
    for (int32_t i = 0; i < count; ++i) {
      int32_t index = 0;
      float value = 0.0f;
      if (!(Int(index) && Float(value))) return false;
      if (index >= 0 && index < size) values[index] = value;
    }
    return true;
  }
};

// The person's fields as read, starting from the person's own values so
// that a field an older layout lacks keeps what the person had.
struct PersonBlock {
  uint32_t version = 0;
  int32_t equipment = EQUIP_NONE;
  int32_t state = PERSONSTATE_NORMAL;
  float health = 0.0f;
  float life = 0.0f;
  int32_t injuryReason = INJUREREASON_UNKNOWN;
  bool contaminated[kContaminationTypeCount] = {};
  bool reserved[kContaminationTypeCount] = {};
  float resistances[kInjuryReasonCount] = {};
  float injuredLifeDrain = 0.0f;
  float contaminationLifeDrain = 0.0f;
  float medicalLifeGain = 0.0f;
  bool bloodPuddle = false;
  BLString standardPath;
  BLString escapePath;
  int32_t roleVersion = 0;
  int32_t role = ROLE_UNKNOWN;
  // Where the role block starts, to read it again into the person's own
  // role object.
  int rolePosition = 0;
  bool animalFleeing = false;
  bool defaultMessageGroup = true;
  BLString messageGroup;
  int32_t routeJumps = 0;
  int32_t energyJumps = 0;
};

// The fields up to the role block (its number included).
bool ParseHead(PersonReader& in, PersonBlock& b) {
  const uint32_t v = b.version;
  if (v <= 256) {
    BLString discarded;
    return in.String(discarded);
  }
  if (v == 257) return true;
  if (v >= 260 && !in.Int(b.equipment)) return false;
  if (!(in.Int(b.state) && in.Float(b.health) && in.Float(b.life) && in.Int(b.injuryReason))) {
    return false;
  }
  if (v == 258) {
    for (int i = 0; i < kContaminationTypeCount; ++i) {
      if (!in.Byte(b.contaminated[i])) return false;
    }
    for (int i = 0; i < kContaminationTypeCount; ++i) {
      if (!in.Byte(b.reserved[i])) return false;
    }
    for (float& resistance : b.resistances) {
      if (!in.Float(resistance)) return false;
    }
  } else {
    // The two lists share one count.
    int32_t count = 0;
    if (!in.Count(count, 10)) return false;
    if (!in.FlagEntries(count, b.contaminated, kContaminationTypeCount)) return false;
    if (!in.FlagEntries(count, b.reserved, kContaminationTypeCount)) return false;
    if (!in.FloatEntries(b.resistances, kInjuryReasonCount)) return false;
  }
  if (!(in.Float(b.injuredLifeDrain) && in.Float(b.contaminationLifeDrain) &&
        in.Float(b.medicalLifeGain) && in.Byte(b.bloodPuddle) && in.String(b.standardPath) &&
        in.String(b.escapePath))) {
    return false;
  }
  if (v >= 263 && !in.Int(b.roleVersion)) return false;
  if (!in.Int(b.role)) return false;
  if (v == 258) {
    const int skip = b.role == ROLE_CIVILIAN || b.role == ROLE_SQUAD
                         ? kLegacyRoleBytesCivilianOrSquad
                     : b.role == ROLE_GANGSTER ? kLegacyRoleBytesGangster
                                               : kLegacyRoleBytes;
    return in.Skip(skip);
  }
  return true;
}

// The fields after the role block.
bool ParseTail(PersonReader& in, PersonBlock& b) {
  const uint32_t v = b.version;
  if (v >= 261 && !(in.Byte(b.defaultMessageGroup) && in.String(b.messageGroup))) return false;
  if (v >= 264 && !in.Int(b.routeJumps)) return false;
  if (v >= 265 && !in.Int(b.energyJumps)) return false;
  return true;
}

// Before 262 an animal's role block is its fleeing byte alone.
bool HasFleeingByteOnly(const PersonBlock& b) {
  return b.role == ROLE_ANIMAL && b.version < 262;
}

}  // namespace

bool EPerson::Write(BLFile* file) {
  if (!EGenericObject::Write(file)) return false;
  BlockWriter out(file);
  out.UInt(kPersonBlockVersion);
  out.Int(static_cast<int32_t>(m_equipment));
  out.Int(static_cast<int32_t>(m_state));
  out.Float(m_health);
  out.Float(m_life);
  out.Int(static_cast<int32_t>(m_injuryReason));
  out.Int(kContaminationTypeCount);
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    out.Int(i);
    out.Byte(m_contaminated[i]);
  }
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    out.Int(i);
    out.Byte(m_reservedFlags[i]);
  }
  out.Int(kInjuryReasonCount);
  for (int i = 0; i < kInjuryReasonCount; ++i) {
    out.Int(i);
    out.Float(m_resistances[i]);
  }
  out.Float(m_injuredLifeDrain);
  out.Float(m_contaminationLifeDrain);
  out.Float(m_medicalLifeGain);
  out.Byte(m_bloodPuddle);
  out.String(m_standardPathName);
  out.String(m_escapePathName);
  out.Int(kRoleBlockVersion);
  out.Int(static_cast<int32_t>(GetRole()));
  if (!out.Ok() || m_roleInfo == nullptr || !m_roleInfo->Write(file)) return false;
  out.Byte(m_defaultMessageGroup);
  out.String(m_messageGroup);
  out.Int(m_routeJumpCounter);
  out.Int(m_energyJumpCounter);
  return out.Ok();
}

bool EPerson::Read(BLFile* file) {
  if (!EGenericObject::Read(file)) return false;
  PersonReader in(file);
  PersonBlock b;
  if (!in.UInt(b.version)) return false;
  if (b.version > kPersonBlockVersion) {
    BLGetConsole()->PrintLog("?Invalid person version.");
    return false;
  }
  b.equipment = m_equipment;
  b.state = m_state;
  b.health = m_health;
  b.life = m_life;
  b.injuryReason = m_injuryReason;
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    b.contaminated[i] = m_contaminated[i];
    b.reserved[i] = m_reservedFlags[i];
  }
  for (int i = 0; i < kInjuryReasonCount; ++i) b.resistances[i] = m_resistances[i];
  b.injuredLifeDrain = m_injuredLifeDrain;
  b.contaminationLifeDrain = m_contaminationLifeDrain;
  b.medicalLifeGain = m_medicalLifeGain;
  b.bloodPuddle = m_bloodPuddle;
  b.standardPath = m_standardPathName;
  b.escapePath = m_escapePathName;
  b.defaultMessageGroup = m_defaultMessageGroup;
  b.messageGroup = m_messageGroup;
  b.routeJumps = m_routeJumpCounter;
  b.energyJumps = m_energyJumpCounter;
  if (b.version < 260) b.equipment = EQUIP_NONE;
  if (!ParseHead(in, b)) return false;

  // From 259 the role block follows its number. It is read into a role
  // object of its own first: only a block read whole replaces the person's
  // role. What the role's read sets on the person (a bird's placement,
  // terrain class and never evade) is put back when the rest fails.
  // A role number the person cannot take leaves its role as it is, and
  // the block is that role's.
  const bool hasRoleBlock = b.version >= 259;
  const PersonRole blockRole = b.role >= ROLE_CIVILIAN && b.role <= ROLE_ANIMAL
                                   ? static_cast<PersonRole>(b.role)
                                   : GetRole();
  const FloorPlacement placement = m_placement;
  const int terrainClass = m_terrainClass;
  const bool neverEvade = m_neverEvade;
  auto restore = [&]() {
    m_placement = placement;
    m_terrainClass = terrainClass;
    m_neverEvade = neverEvade;
  };
  if (hasRoleBlock) {
    b.rolePosition = in.GetPosition();
    if (HasFleeingByteOnly(b)) {
      if (!in.Byte(b.animalFleeing)) return false;
    } else {
      std::unique_ptr<RoleInfo> probe = RoleInfo::Create(this, blockRole);
      if (!probe->Read(file, b.roleVersion)) {
        restore();
        return false;
      }
    }
  }
  if (!ParseTail(in, b)) {
    restore();
    return false;
  }
  const int tailEnd = in.GetPosition();

  // From here on the block is applied; nothing below fails.
  if (b.version >= 258) {
    m_state = static_cast<PersonState>(b.state);
    m_health = b.health;
    m_life = b.life;
    m_injuryReason = static_cast<InjuryReason>(b.injuryReason);
    for (int i = 0; i < kContaminationTypeCount; ++i) {
      m_contaminated[i] = b.contaminated[i];
      m_reservedFlags[i] = b.reserved[i];
    }
    for (int i = 0; i < kInjuryReasonCount; ++i) m_resistances[i] = b.resistances[i];
    m_injuredLifeDrain = b.injuredLifeDrain;
    m_contaminationLifeDrain = b.contaminationLifeDrain;
    m_medicalLifeGain = b.medicalLifeGain;
    m_bloodPuddle = b.bloodPuddle;
    m_standardPathName = b.standardPath;
    m_escapePathName = b.escapePath;
  }
  if (hasRoleBlock) {
    // The role made anew, then its block read again from the same bytes
    // into it, so that the role's read comes after the role change.
    restore();
    SetRole(static_cast<PersonRole>(b.role), true);
    if (HasFleeingByteOnly(b)) {
      m_roleInfo->SetFleeing(b.animalFleeing);
    } else {
      in.SeekTo(b.rolePosition);
      m_roleInfo->Read(file, b.roleVersion);
      in.SeekTo(tailEnd);
    }
  }
  m_defaultMessageGroup = b.defaultMessageGroup;
  m_messageGroup = b.messageGroup;
  m_routeJumpCounter = b.routeJumps;
  m_energyJumpCounter = b.energyJumps;

  SetModel(nullptr);
  if (EScene* scene = EScene::GetInstance()) scene->AddActor(this, false);
  SetPositionAndRotation(m_position, m_rotation);

  RemoveEquipment();
  m_equipment = EQUIP_NONE;
  SetEquipment(static_cast<uint32_t>(b.equipment));

  const auto* prototype = dynamic_cast<const EPersonPrototype*>(m_prototype);
  m_genderName = prototype != nullptr
                     ? BLString(EObjectGameServices::Get()->GetIndexedString(prototype->gender))
                     : BLString(kGenderNames[kNoGenderIndex]);

  if (EObjectGameServices::Get()->IsGameRunning() && m_bloodPuddle && !IsHidden() && IsInjured() &&
      (m_injuryReason == INJUREREASON_FIRE || m_injuryReason == INJUREREASON_SHOT ||
       m_injuryReason == INJUREREASON_ENERGY)) {
    EPersonServices::Get()->PlaceBloodSpot(*this, m_position, kBloodSpotSize, kBloodSpotFade,
                                           false);
  }

  // The hazard sign is made again.
  for (int i = 0; i < kContaminationTypeCount; ++i) {
    if (m_contaminated[i]) Contaminate(static_cast<ContaminationType>(i));
  }
  m_flags |= OF_SHOOTABLE;
  if (IsBird()) m_flags &= ~static_cast<uint32_t>(OF_SHOOTABLE);
  return true;
}
