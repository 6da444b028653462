// The enumerations that describe a person: its condition, role, the role's
// behaviour number, the reason of an injury, the contamination kinds, the
// held equipment and the gender.
//
// All are visible to the mission and command scripts under these names and
// values. As in objects/core/ObjectEnums.h each enumeration is written once
// as an X-macro list of X(name, value) and W(name, value); the C++
// enumeration and the script table (kPersonScriptEnums) both expand it.
//
// W marks the member the world model already defines as a constant
// (EQUIP_FIREHOSE, which the scene reads): the script table lists it in its
// place, the enumeration leaves it out, and a static_assert holds the world's
// value to the table's.
//
// A behaviour number means different things per role, so PersonBehaviour
// holds equal values under several names.
#pragma once

#include "objects/core/ObjectEnums.h"
#include "world/scene/ESceneObject.h"

#include <cstdint>
#include <iterator>

// clang-format off
// --- PersonState: the person's condition ---
#define TRX_PERSON_STATE_LIST(X, W)                   \
  X(PERSONSTATE_NORMAL, 0)                            \
  X(PERSONSTATE_INJURED, 1)                           \
  X(PERSONSTATE_COMATOSE, 2)                          \
  X(PERSONSTATE_DEAD, 3)

// --- PersonRole: selects the person's role object ---
#define TRX_PERSON_ROLE_LIST(X, W)                    \
  X(ROLE_UNKNOWN, 0)                                  \
  X(ROLE_CIVILIAN, 1)                                 \
  X(ROLE_SQUAD, 2)                                    \
  X(ROLE_GANGSTER, 3)                                 \
  X(ROLE_DROWNING, 4)                                 \
  X(ROLE_ANIMAL, 5)

// --- PersonBehaviour: the role's behaviour number, per role ---
#define TRX_PERSON_BEHAVIOUR_LIST(X, W)               \
  X(BEHAVIOUR_UNKNOWN, 0)                             \
  X(BEHAVIOUR_CIVILIAN_NORMAL, 0)                     \
  X(BEHAVIOUR_CIVILIAN_GAZER, 1)                      \
  X(BEHAVIOUR_CIVILIAN_HOSTAGE, 2)                    \
  X(BEHAVIOUR_CIVILIAN_TAXIUSER, 3)                   \
  X(BEHAVIOUR_CIVILIAN_BUSUSER, 4)                    \
  X(BEHAVIOUR_CIVILIAN_DRIVER, 5)                     \
  X(BEHAVIOUR_CIVILIAN_PANIC, 6)                      \
  X(BEHAVIOUR_SQUAD_UNKNOWN, 0)                       \
  X(BEHAVIOUR_SQUAD_FIREFIGHTER, 1)                   \
  X(BEHAVIOUR_SQUAD_POLICE, 2)                        \
  X(BEHAVIOUR_SQUAD_RESCUE, 3)                        \
  X(BEHAVIOUR_SQUAD_THW, 4)                           \
  X(BEHAVIOUR_GANGSTER_ATTACKALL, 0)                  \
  X(BEHAVIOUR_GANGSTER_ATTACKSQUAD, 1)                \
  X(BEHAVIOUR_GANGSTER_GUARDHOSTAGE, 2)               \
  X(BEHAVIOUR_GANGSTER_GUARDPASSAGE, 3)               \
  X(BEHAVIOUR_GANGSTER_CIVILARMED, 4)                 \
  X(BEHAVIOUR_GANGSTER_CIVILUNARMED, 5)               \
  X(BEHAVIOUR_GANGSTER_THROWSTONES, 6)                \
  X(BEHAVIOUR_GANGSTER_FISTFIGHT, 7)                  \
  X(BEHAVIOUR_GANGSTER_ATTACKSQUAD_SMART, 8)          \
  X(BEHAVIOUR_ANIMAL_NORMAL, 0)                       \
  X(BEHAVIOUR_ANIMAL_CAT, 1)                          \
  X(BEHAVIOUR_ANIMAL_SHEEP, 2)                        \
  X(BEHAVIOUR_ANIMAL_COW, 3)                          \
  X(BEHAVIOUR_ANIMAL_WOLF, 4)                         \
  X(BEHAVIOUR_ANIMAL_HORSE, 5)                        \
  X(BEHAVIOUR_ANIMAL_DEER, 6)                         \
  X(BEHAVIOUR_ANIMAL_CROW, 7)                         \
  X(BEHAVIOUR_ANIMAL_DOVE, 8)                         \
  X(BEHAVIOUR_ANIMAL_SEAGULL, 9)                      \
  X(BEHAVIOUR_ANIMAL_ATTACKINGWOLF, 10)

// --- InjuryReason: why a person was hurt; index of the resistances ---
#define TRX_INJURY_REASON_LIST(X, W)                  \
  X(INJUREREASON_UNKNOWN, 0)                          \
  X(INJUREREASON_FIRE, 1)                             \
  X(INJUREREASON_SHOT, 2)                             \
  X(INJUREREASON_ENERGY, 3)                           \
  X(INJUREREASON_DROWN, 4)                            \
  X(INJUREREASON_CONTAM_ATOM, 5)                      \
  X(INJUREREASON_CONTAM_CHEM, 6)                      \
  X(INJUREREASON_CONTAM_BIO, 7)

// --- ContaminationType: index of the contamination flags ---
#define TRX_CONTAMINATION_TYPE_LIST(X, W)             \
  X(CONTAMINATION_ATOMIC, 0)                          \
  X(CONTAMINATION_CHEMICAL, 1)                        \
  X(CONTAMINATION_BIOLOGICAL, 2)

// --- EquipmentType: the held equipment (bit values, one at a time) ---
#define TRX_EQUIPMENT_TYPE_LIST(X, W)                 \
  X(EQUIP_NONE, 0)                                    \
  X(EQUIP_FIRE_EXTINGUISHER, 1)                       \
  X(EQUIP_SHEARS, 2)                                  \
  X(EQUIP_CHAINSAW, 4)                                \
  X(EQUIP_JUMPPAD, 8)                                 \
  X(EQUIP_ROADBLOCK, 16)                              \
  X(EQUIP_FLASHGRENADE, 32)                           \
  X(EQUIP_PISTOL, 64)                                 \
  X(EQUIP_RIFLE, 128)                                 \
  W(EQUIP_FIREHOSE, 256)                              \
  X(EQUIP_FIREAXE, 512)                               \
  X(EQUIP_EMERGENCY_CASE, 1024)                       \
  X(EQUIP_STARTERFLAG, 2048)                          \
  X(EQUIP_REDIRECTSIGN, 4096)                         \
  X(EQUIP_THW_CASE, 8192)                             \
  X(EQUIP_MEGAPHONE, 16384)                           \
  X(EQUIP_JACKHAMMER, 32768)                          \
  X(EQUIP_BOTTLE, 65536)

// --- PersonGender: the person prototype's gender ---
#define TRX_PERSON_GENDER_LIST(X, W)                  \
  X(GENDER_MALE, 0)                                   \
  X(GENDER_FEMALE, 1)                                 \
  X(GENDER_CHILD, 2)                                  \
  X(GENDER_ANIMAL, 3)
// clang-format on

#define TRX_PERSON_ENUM_MEMBER(name, value) name = (value),
#define TRX_PERSON_ENUM_SKIP(name, value)

enum PersonState : int32_t { TRX_PERSON_STATE_LIST(TRX_PERSON_ENUM_MEMBER, TRX_PERSON_ENUM_SKIP) };
enum PersonRole : int32_t { TRX_PERSON_ROLE_LIST(TRX_PERSON_ENUM_MEMBER, TRX_PERSON_ENUM_SKIP) };
enum PersonBehaviour : int32_t {
  TRX_PERSON_BEHAVIOUR_LIST(TRX_PERSON_ENUM_MEMBER, TRX_PERSON_ENUM_SKIP)
};
enum InjuryReason : int32_t {
  TRX_INJURY_REASON_LIST(TRX_PERSON_ENUM_MEMBER, TRX_PERSON_ENUM_SKIP)
};
enum ContaminationType : int32_t {
  TRX_CONTAMINATION_TYPE_LIST(TRX_PERSON_ENUM_MEMBER, TRX_PERSON_ENUM_SKIP)
};
enum EquipmentType : int32_t {
  TRX_EQUIPMENT_TYPE_LIST(TRX_PERSON_ENUM_MEMBER, TRX_PERSON_ENUM_SKIP)
};
enum PersonGender : int32_t {
  TRX_PERSON_GENDER_LIST(TRX_PERSON_ENUM_MEMBER, TRX_PERSON_ENUM_SKIP)
};
// The world model's member with the value the scripts know.
static_assert(EQUIP_FIREHOSE == 256u);

// Counts the enumerations' index ranges use.
constexpr int kContaminationTypeCount = 3;
constexpr int kInjuryReasonCount = 8;
// The reason of a contamination's damage: type + 5.
constexpr InjuryReason InjuryReasonOfContamination(ContaminationType type) {
  return static_cast<InjuryReason>(static_cast<int>(type) + INJUREREASON_CONTAM_ATOM);
}

// --- The gender names (the game controller's table, entries 0 to 4) ---
// Entry 4 stands for a person without prototype.
constexpr int kGenderNameCount = 5;
constexpr int kNoGenderIndex = 4;
inline constexpr const char* kGenderNames[kGenderNameCount] = {"Man", "Woman", "Kid", "Animal",
                                                               "noGender"};

// --- The script table ---
// The entry and table types of the object enumerations' table.

#define TRX_PERSON_ENUM_ENTRY(name, value) {#name, static_cast<int32_t>(value)},

namespace person_enums_detail {
inline constexpr ObjectEnumEntry kPersonState[] = {
    TRX_PERSON_STATE_LIST(TRX_PERSON_ENUM_ENTRY, TRX_PERSON_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kPersonRole[] = {
    TRX_PERSON_ROLE_LIST(TRX_PERSON_ENUM_ENTRY, TRX_PERSON_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kPersonBehaviour[] = {
    TRX_PERSON_BEHAVIOUR_LIST(TRX_PERSON_ENUM_ENTRY, TRX_PERSON_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kInjuryReason[] = {
    TRX_INJURY_REASON_LIST(TRX_PERSON_ENUM_ENTRY, TRX_PERSON_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kContaminationType[] = {
    TRX_CONTAMINATION_TYPE_LIST(TRX_PERSON_ENUM_ENTRY, TRX_PERSON_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kEquipmentType[] = {
    TRX_EQUIPMENT_TYPE_LIST(TRX_PERSON_ENUM_ENTRY, TRX_PERSON_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kPersonGender[] = {
    TRX_PERSON_GENDER_LIST(TRX_PERSON_ENUM_ENTRY, TRX_PERSON_ENUM_ENTRY)};
}  // namespace person_enums_detail

#define TRX_PERSON_ENUM_TABLE(enumName, array)                    \
  {                                                               \
#enumName, person_enums_detail::array,                        \
        static_cast < int>(std::size(person_enums_detail::array)) \
  }

// Every script-visible enumeration of the persons, in this order.
inline constexpr ObjectEnumTable kPersonScriptEnums[] = {
    TRX_PERSON_ENUM_TABLE(PersonState, kPersonState),
    TRX_PERSON_ENUM_TABLE(PersonRole, kPersonRole),
    TRX_PERSON_ENUM_TABLE(PersonBehaviour, kPersonBehaviour),
    TRX_PERSON_ENUM_TABLE(InjuryReason, kInjuryReason),
    TRX_PERSON_ENUM_TABLE(ContaminationType, kContaminationType),
    TRX_PERSON_ENUM_TABLE(EquipmentType, kEquipmentType),
    TRX_PERSON_ENUM_TABLE(PersonGender, kPersonGender),
};
constexpr int kPersonScriptEnumCount = static_cast<int>(std::size(kPersonScriptEnums));

#undef TRX_PERSON_ENUM_TABLE
#undef TRX_PERSON_ENUM_ENTRY
#undef TRX_PERSON_ENUM_MEMBER
#undef TRX_PERSON_ENUM_SKIP
