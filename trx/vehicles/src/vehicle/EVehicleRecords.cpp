// The vehicle's two persistent forms, both after the game object's: the map
// block (raw little-endian values, written as version 262, read from any
// version up to 262) and the save record (typed serializer values in one
// fixed order, with the role's record inside).
//
//   map block: version; v < 257 an obsolete string; v >= 258 energy, max
//   energy, destroyed, (v 258 to 260) the legacy state, parking, standard
//   and escape path names; the role's block; v >= 260 the enclosed-person
//   name; v >= 262 the shot resistance.
#include "vehicles/vehicle/EVehicle.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/houses/EOpenHouse.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "world/serializer/EParticleEffectSaveState.h"
#include "world/serializer/ESerializer.h"
#include "world/serializer/MapFileIO.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kLoadedAsfModel = "mod:/Models/Vehicles/Fire Department/asf2_body";
// The longest particle template name a save record may name.
constexpr size_t kMaxEffectNameLength = 63;
// The least bytes of one door animation entry in the save record (untyped;
// a typed stream is longer).
constexpr int kDoorAnimationEntryBytes = 4 + 4 + 4 + 4 + 4;

// Copies the bytes straight into the value, so T must be plain data with exactly the width the
// format gives the field. A short read returns false and may leave the value partly written.
template <class T>
bool ReadRaw(BLFile* file, T& value) {
  return file->Read(&value, sizeof(T)) == static_cast<int>(sizeof(T));
}

// The counterpart of ReadRaw: the value's bytes go out as they lie in memory, and a short write
// counts as a failure.
template <class T>
bool WriteRaw(BLFile* file, const T& value) {
  return file->Write(&value, sizeof(T)) == static_cast<int>(sizeof(T));
}

// The serializer's view of a particle effect; without an effect it packs
// nothing and drops what it unpacks, so that the record is read through.
class VehicleEffectState final : public EParticleEffectSaveState {
 public:
  using EParticleEffectSaveState::EParticleEffectSaveState;
  int Unpack(const uint8_t* buffer, int size) override {
    if (m_effect == nullptr || size <= 0) return size;
    return EParticleEffectSaveState::Unpack(buffer, size);
  }
};

// A stored name is a particle template name: no device, no folder, no
// parent step, not too long.
bool IsParticleTemplateName(const BLString& name) {
  // For example "smoke_big" passes, while an empty name, "fx/smoke", "c:smoke" or a name of 64
  // characters does not.
  const char* text = name.GetText();
  const size_t length = std::strlen(text);
  return length > 0 && length <= kMaxEffectNameLength && std::strchr(text, ':') == nullptr &&
         std::strchr(text, '/') == nullptr && std::strchr(text, '\\') == nullptr &&
         std::strstr(text, "..") == nullptr;
}

}  // namespace

// --- The map block ---

bool EVehicle::Write(BLFile* file) {
  // The flags go out as single bytes. The chain stops at the first failed write, and its order has
  // to match what Read expects of the newest version. A role must be set, as m_role is used
  // without a check.
  if (!EGenericObject::Write(file)) return false;
  const uint8_t destroyed = m_destroyed ? 1 : 0;
  const uint8_t parking = m_parking ? 1 : 0;
  return WriteRaw(file, kBlockVersion) && WriteRaw(file, m_energy) && WriteRaw(file, m_maxEnergy) &&
         WriteRaw(file, destroyed) && WriteRaw(file, parking) &&
         WriteString(file, m_standardPathName) && WriteString(file, m_escapePathName) &&
         m_role->Write(file) && WriteString(file, m_enclosedPersonName) &&
         WriteRaw(file, m_shotResistance);
}

// Reads the vehicle's fields into locals and applies them only after the last read has succeeded,
// so a block cut short does not leave them half changed. The base class's part and the role are
// read directly and are not covered by this.
bool EVehicle::Read(BLFile* file) {
  if (!EGenericObject::Read(file)) return false;
  EScene* scene = EScene::GetInstance();
  // Asked for early, because the scene is needed in the part below that no longer has a way to
  // fail.
  if (scene == nullptr) return false;
  int32_t version = 0;
  if (!ReadRaw(file, version)) return false;
  // A later block has fields this reader does not know; reading it with
  // this layout would take them for others.
  if (version > kBlockVersion) {
    BLGetConsole()->PrintLog("?Invalid EVehicle version");
    return false;
  }
  if (version < 257) {
    BLString obsolete;
    if (!ReadString(file, obsolete)) return false;
  }
  // The locals start from the present values, so a field that an older version lacks keeps what
  // the vehicle has.
  float energy = m_energy, maxEnergy = m_maxEnergy;
  uint8_t destroyed = m_destroyed ? 1 : 0;
  int32_t legacy = m_legacyState;
  uint8_t parking = m_parking ? 1 : 0;
  BLString standardPath = m_standardPathName, escapePath = m_escapePathName;
  if (version >= 258) {
    if (!ReadRaw(file, energy) || !ReadRaw(file, maxEnergy) || !ReadRaw(file, destroyed))
      return false;
    if (version <= 260 && !ReadRaw(file, legacy)) return false;
    if (!ReadRaw(file, parking) || !ReadString(file, standardPath) || !ReadString(file, escapePath))
      return false;
  }
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  // The role has to exist before its block can be read, and the map block does not name its type,
  // so the prototype decides. Without a prototype it is VT_NOSQUAD.
  SetVehicleRole(prototype != nullptr ? prototype->taskType : VT_NOSQUAD);
  if (!m_role->Read(file)) return false;
  BLString enclosed;
  // Blocks before version 262 carry no shot resistance and take the prototype's, or 0 without a
  // prototype.
  float shotResistance = prototype != nullptr ? prototype->resistanceShot : 0.0f;
  if (version >= 260 && !ReadString(file, enclosed)) return false;
  if (version >= 262 && !ReadRaw(file, shotResistance)) return false;

  // From here on the block is applied; nothing below fails.
  if (version >= 258) {
    m_energy = energy;
    m_maxEnergy = maxEnergy;
    m_destroyed = destroyed != 0;
    // Version 258 goes through SetLegacyState, while 259 and 260 store the value directly. From
    // 261 on the field is not in the block and the member stays as it is.
    if (version == 258) {
      SetLegacyState(legacy);
    } else if (version <= 260) {
      m_legacyState = legacy;
    }
    // Cleared first so that SetParking starts from the state "not parking", whatever the vehicle
    // held before.
    m_parking = false;
    SetParking(parking != 0);
    m_standardPathName = standardPath;
    m_escapePathName = escapePath;
  }
  m_enclosedPersonName = enclosed;
  m_shotResistance = shotResistance;
  // Without a name there is nobody to be enclosed, so a flag left set by the base class's data is
  // taken back.
  if (m_enclosedPersonName.Length() == 0) ClearFlag(OF_PERSON_ENCLOSED);

  SetModel(nullptr);
  scene->AddActor(this, false);
  // The pose is applied after the model is set and the vehicle has joined the scene. The burn mark
  // further down comes later still, when the vehicle already stands in its place.
  SetPosition(GetStoredPosition());
  SetRotation(GetStoredRotation());
  if (m_fireObject != nullptr && EObjectGameServices::Get()->IsGameRunning() &&
      prototype != nullptr && prototype->material.Length() > 0) {
    EObjectFireServices::Get()->SetMaterial(m_fireObject, prototype->material.GetText());
  }
  if (m_destroyed) LayBurnMark();
  return true;
}

// --- The save record ---

bool EVehicle::ReadPlaces(ESerializer& s, BLArray<int32_t>& places, int32_t& max) {
  // Reads the count, the ids and the maximum. The count is checked against the bytes left before
  // anything is allocated: 6 places need at least 24 bytes. The caller's array and maximum change
  // only when everything has been read.
  int32_t count = 0;
  s.ReadInt(&count);
  if (s.Failed() || count < 0 || count > kMaxPlaces || count * 4 > s.GetBytesLeft()) return false;
  BLArray<int32_t> ids;
  ids.SetSize(count, true);
  for (int i = 0; i < count; ++i) s.ReadInt(&ids[i]);
  int32_t readMax = 0;
  s.ReadInt(&readMax);
  // Every place loop relies on the array holding exactly max entries.
  if (s.Failed() || readMax != count) return false;
  places.Swap(ids);
  max = readMax;
  return true;
}

bool EVehicle::ReadEffect(ESerializer& s, const BLString& name, ParticleEffect*& effect) {
  // A missing effect is a success and leaves the present one alone. A present one replaces it.
  bool present = false;
  s.ReadBool(&present);
  if (s.Failed()) return false;
  if (!present) return true;
  if (effect != nullptr) {
    ParticleManager::GetInstance()->DestroyEffect(effect);
    effect = nullptr;
  }
  if (IsParticleTemplateName(name))
    effect = ParticleManager::GetInstance()->CreateEffect(name.GetText());
  // Built even when the name was refused and effect is null: the state still has to be taken out
  // of the stream, or the following fields would be read from the wrong place.
  VehicleEffectState state(effect);
  s.ReadParticleEffect(&state);
  return !s.Failed();
}

// Writes the presence flag that ReadEffect looks for, then the state. The template name is not
// part of it and is written separately beforehand.
void EVehicle::WriteEffectState(ESerializer& s, ParticleEffect* effect) {
  s.WriteBool(effect != nullptr);
  if (effect == nullptr) return;
  VehicleEffectState state(effect);
  s.WriteParticleEffect(&state);
}

// The record has no field names, so the order here and in SerializeFrom must stay the same; a
// field added to one has to be added to the other at the same place.
bool EVehicle::SerializeTo(ESerializer& s) {
  if (!EGenericObject::SerializeTo(s)) return false;
  WriteChildRecords(s, m_doorParts);
  WriteChildRecords(s, m_wheelParts);
  WriteChildRecords(s, m_superstructureParts);
  for (const BLArray<int32_t>* places : {&m_passengers, &m_transports}) {
    s.WriteInt(places->GetSize());
    for (int i = 0; i < places->GetSize(); ++i) s.WriteInt((*places)[i]);
    // ReadPlaces refuses a record whose maximum differs from the number of entries, so each array
    // must be kept at exactly its maximum size.
    s.WriteInt(places == &m_passengers ? m_maxPassengers : m_maxTransports);
  }
  // A pointer means nothing in a later session, so the fire object is stored by its scene id and
  // looked up again on loading.
  s.WriteInt(EObjectFireServices::Get()->GetSceneId(m_fireObject));
  s.WriteFloat(m_energy);
  s.WriteFloat(m_maxEnergy);
  s.WriteBool(m_destroyed);
  s.WriteUInt(static_cast<uint32_t>(m_doorAnimations.size()));
  for (const auto& entry : m_doorAnimations) {
    s.WriteInt(entry.first);
    if (!entry.second->SerializeTo(s)) return false;
  }
  s.WriteBool(m_rocking);
  s.WriteFloat(m_savedOrientation.x);
  s.WriteFloat(m_savedOrientation.y);
  s.WriteFloat(m_savedOrientation.z);
  s.WriteFloat(m_rockingTime);
  s.WriteInt(m_legacyState);
  // The type goes before the role's own record, so that the reader can make the right role first
  // and let it read the rest.
  s.WriteInt(m_role->GetType());
  if (!m_role->SerializeTo(s)) return false;
  s.WriteBool(m_parking);
  s.WriteBLString(m_standardPathName);
  s.WriteBLString(m_escapePathName);
  s.WriteInt(m_reservedInt);
  s.WriteFloat(m_reservedFloat);
  s.WriteFloat(m_smokeRelief);
  s.WriteBool(m_damaged);
  s.WriteBool(m_smoking);
  s.WriteFloat(m_jumpBaseHeight);
  s.WriteFloat(m_jumpTime);
  s.WriteBool(m_jumping);
  s.WriteBLString(m_enclosedPersonName);
  s.WriteInt(m_reservedCounter);
  s.WriteMatrix3(m_spinA);
  s.WriteMatrix3(m_spinB);
  s.WriteBLString(m_smokeEffectName);
  s.WriteBLString(m_explosionEffectName);
  for (ParticleEffect* effect : {m_smokeEffect, m_explosionEffect}) WriteEffectState(s, effect);
  s.WriteFloat(m_pendingShotDamage);
  s.WriteBool(m_repairing);
  s.WriteFloat(m_shotResistance);
  s.WriteBool(m_hitInFlight);
  return !s.Failed();
}

// Reads straight into the members, unlike Read for the map block. When it returns false, the
// fields read up to then already hold the new values.
bool EVehicle::SerializeFrom(ESerializer& s) {
  if (!EGenericObject::SerializeFrom(s)) return false;
  // ReleaseParts would only detach the door animations and keep them, so they are cleared here to
  // make room for the saved ones.
  m_doorAnimations.clear();
  ReleaseParts();
  if (!ReadChildRecords(s, m_doorParts) || !ReadChildRecords(s, m_wheelParts) ||
      !ReadChildRecords(s, m_superstructureParts))
    return false;
  if (!ReadPlaces(s, m_passengers, m_maxPassengers) ||
      !ReadPlaces(s, m_transports, m_maxTransports))
    return false;

  int32_t fireId = -1;
  s.ReadInt(&fireId);
  if (s.Failed()) return false;
  // The vehicle's present fire object goes before the saved one is looked up and taken over. An
  // unknown id leaves the vehicle without a fire object.
  RemoveOwnFireObject();
  EObjectFireServices* fire = EObjectFireServices::Get();
  m_fireObject = fire->FindBySceneId(fireId);
  if (m_fireObject != nullptr) fire->SetOwner(m_fireObject, *this, true);

  s.ReadFloat(&m_energy);
  s.ReadFloat(&m_maxEnergy);
  s.ReadBool(&m_destroyed);
  uint32_t animations = 0;
  s.ReadUInt(&animations);
  // An entry takes at least 20 bytes, so 100 entries need 2000 bytes left. The product is formed
  // in 64 bits: in 32 bits a count of 214748365 would wrap round to 4 and pass.
  if (s.Failed() || static_cast<int64_t>(animations) * kDoorAnimationEntryBytes > s.GetBytesLeft())
    return false;
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  for (uint32_t i = 0; i < animations; ++i) {
    int32_t id = 0;
    s.ReadInt(&id);
    if (s.Failed()) return false;
    const EPrototypeDoor* door = nullptr;
    if (prototype != nullptr) {
      for (const auto& child : prototype->doors) {
        if (child->id == id) door = dynamic_cast<const EPrototypeDoor*>(child.get());
      }
    }
    const auto* part = m_doorParts.Find(id);
    OstBaseEntity_cl* entity = part != nullptr ? part->GetValue().entity : nullptr;
    // Made and read even for a door the prototype no longer has, because its bytes must be
    // consumed. It is kept only if the door and its part entity exist, and the first entry wins
    // when an id occurs twice.
    auto animation = std::make_unique<EDoorAnimation>(this, door, entity);
    if (!animation->SerializeFrom(s)) return false;
    if (door != nullptr && entity != nullptr && m_doorAnimations.count(id) == 0)
      m_doorAnimations.emplace(id, std::move(animation));
  }

  s.ReadBool(&m_rocking);
  s.ReadFloat(&m_savedOrientation.x);
  s.ReadFloat(&m_savedOrientation.y);
  s.ReadFloat(&m_savedOrientation.z);
  s.ReadFloat(&m_rockingTime);
  s.ReadInt(&m_legacyState);
  int32_t roleType = VT_NOSQUAD;
  s.ReadInt(&roleType);
  if (s.Failed()) return false;
  // The role must be replaced before its record is read, since the record was written by a role of
  // the saved type.
  SetVehicleRole(roleType);
  if (!m_role->SerializeFrom(s)) return false;
  // The saved model change is repeated here: a vehicle with this role that carries objects shows
  // its loaded body.
  if (m_role->GetType() == VT_FIREFIGHTERS_ASF && GetCarriedObjects().GetCount() > 0)
    ChangeModel(kLoadedAsfModel);

  // Read into a local and handed to SetParking, so that the change goes through the setter instead
  // of just overwriting the member.
  bool parking = m_parking;
  s.ReadBool(&parking);
  if (s.Failed()) return false;
  SetParking(parking);
  s.ReadBLString(&m_standardPathName);
  s.ReadBLString(&m_escapePathName);
  s.ReadInt(&m_reservedInt);
  s.ReadFloat(&m_reservedFloat);
  s.ReadFloat(&m_smokeRelief);
  s.ReadBool(&m_damaged);
  s.ReadBool(&m_smoking);
  s.ReadFloat(&m_jumpBaseHeight);
  s.ReadFloat(&m_jumpTime);
  s.ReadBool(&m_jumping);
  s.ReadBLString(&m_enclosedPersonName);
  s.ReadInt(&m_reservedCounter);
  s.ReadMatrix3(&m_spinA);
  s.ReadMatrix3(&m_spinB);
  if (s.Failed()) return false;

  // A destroyed vehicle is turned into its wreck again, and the door, wheel and superstructure
  // parts read above are dropped with their records.
  if (m_destroyed) {
    BuildWreck();
    RemoveChildEntities();
    ReleaseParts();
  }

  s.ReadBLString(&m_smokeEffectName);
  s.ReadBLString(&m_explosionEffectName);
  // Both names must have been read by now, as ReadEffect creates the effect from the name before
  // it applies the saved state.
  if (!ReadEffect(s, m_smokeEffectName, m_smokeEffect) ||
      !ReadEffect(s, m_explosionEffectName, m_explosionEffect))
    return false;
  s.ReadFloat(&m_pendingShotDamage);
  s.ReadBool(&m_repairing);
  s.ReadFloat(&m_shotResistance);
  s.ReadBool(&m_hitInFlight);
  return !s.Failed();
}
