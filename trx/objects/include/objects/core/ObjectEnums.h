// The enumerations that describe a game object and its surroundings: the
// object flags, burn status, floor placement, energy kinds, approach points,
// light kinds, traffic-light states, path handling, object kinds and physics
// collision modes.
//
// All but the light kinds are visible to the mission and command scripts
// under these names and values. Each script-visible enumeration is written
// once as an X-macro list of X(name, value) and W(name, value); the C++
// enumeration and the script table (kObjectScriptEnums, which the script
// header is generated from) both expand it, so the two cannot drift apart.
//
// W marks the members that the world model already defines as constants
// (OF_HIDDEN, OF_BLOCKED, the two bridge target points, the path types):
// the script table lists them in their place, the enumeration leaves them
// out, and static_asserts hold the world's values to the table's.
#pragma once

#include "world/actors/EActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/scene/ESceneObject.h"

#include <climits>
#include <cstdint>
#include <iterator>

// clang-format off
// --- ObjectFlag: the 32-bit flag set of an object ---
// Bit 16384 has no name (see kObjectFlagWalkable in the grid).
#define TRX_OBJECT_FLAG_LIST(X, W)                    \
  X(OF_NONE, 0)                                       \
  X(OF_PERSON_ENCLOSED, 1)                            \
  X(OF_LOCKED, 2)                                     \
  X(OF_USABLE, 4)                                     \
  X(OF_PORTABLE, 8)                                   \
  X(OF_TRANSPORTABLE, 16)                             \
  X(OF_PULLABLE, 32)                                  \
  X(OF_ACCESSIBLE, 64)                                \
  X(OF_COOLABLE, 128)                                 \
  X(OF_SHOOTABLE, 256)                                \
  X(OF_CUTABLE, 512)                                  \
  X(OF_USABLE_WITH_MEGAPHONE, 1024)                   \
  X(OF_RECOVERABLE, 2048)                             \
  X(OF_FLOTSAM, 4096)                                 \
  W(OF_HIDDEN, 8192)                                  \
  X(OF_HAS_FIRE_EXTINGUISHER, 65536)                  \
  X(OF_HAS_SHEARS, 131072)                            \
  X(OF_HAS_CHAINSAW, 262144)                          \
  X(OF_HAS_HOSE, 524288)                              \
  X(OF_HAS_JUMPPAD, 1048576)                          \
  X(OF_HAS_ROADBLOCK, 2097152)                        \
  X(OF_HAS_FLASHGRENADE, 4194304)                     \
  X(OF_HAS_FIREAXE, 8388608)                          \
  W(OF_BLOCKED, INT32_MIN)

// --- ObjectBurnStatus: selects model, terrain, children, lights, darkening ---
#define TRX_OBJECT_BURN_STATUS_LIST(X, W)             \
  X(OBS_NORMAL, 1)                                    \
  X(OBS_HALFBURNED, 2)                                \
  X(OBS_FULLBURNED, 4)

// --- FloorPlacement: how an object is put onto the floor ---
#define TRX_FLOOR_PLACEMENT_LIST(X, W)                \
  X(PLACEMENT_NONE, 0)                                \
  X(PLACEMENT_AXISALIGNED, 1)                         \
  X(PLACEMENT_BOXALIGNED, 2)                          \
  X(PLACEMENT_ALIGNED_CORNERS, 3)                     \
  X(PLACEMENT_ALIGNED_SAMPLED, 4)                     \
  X(PLACEMENT_PHYSICS, 5)                             \
  X(PLACEMENT_CUSTOM_PLACEMENT, 6)

// --- EnergyType: the kind of energy an object receives ---
#define TRX_ENERGY_TYPE_LIST(X, W)                    \
  X(ENERGYTYPE_UNKNOWN, 0)                            \
  X(ENERGYTYPE_FIRE, 1)                               \
  X(ENERGYTYPE_SHOT, 2)                               \
  X(ENERGYTYPE_WATER, 3)                              \
  X(ENERGYTYPE_POLICEBLOCK, 4)                        \
  X(ENERGYTYPE_CARPUSH, 5)                            \
  X(ENERGYTYPE_PHYSIC, 6)                             \
  X(ENERGYTYPE_WATER_FROM_OUSIDE, 7)                  \
  X(ENERGYTYPE_WATER_FROM_INSIDE, 8)                  \
  X(ENERGYTYPE_SHOTSOUND, 9)                          \
  X(ENERGYTYPE_FLIGHTSHOT, 10)

// --- TargetPoint: the point of an object another object moves to ---
#define TRX_TARGET_POINT_LIST(X, W)                   \
  X(TARGET_ANY, 0)                                    \
  X(TARGET_EQUIPMENTDOOR, 1)                          \
  X(TARGET_SHEARSDOOR, 2)                             \
  X(TARGET_PASSENGERDOOR, 3)                          \
  X(TARGET_REARDOOR, 4)                               \
  X(TARGET_FIREHOSE_HOOKUP, 5)                        \
  X(TARGET_ENGINE, 6)                                 \
  X(TARGET_EXTINGUISH, 7)                             \
  X(TARGET_ENGINE_EXTINGUISH, 8)                      \
  X(TARGET_AXE, 9)                                    \
  X(TARGET_CHAINSAW, 10)                              \
  X(TARGET_ENTRANCEDOOR, 11)                          \
  X(TARGET_MEGAPHONE_DISTANCE, 12)                    \
  X(TARGET_DLK_BASKET, 13)                            \
  X(TARGET_LOADUP, 14)                                \
  X(TARGET_ENTRY_WINDOW_PARKING, 15)                  \
  X(TARGET_DLK_BASKET_BASE, 16)                       \
  X(TARGET_TREATMENT, 17)                             \
  X(TARGET_UNLOAD, 18)                                \
  X(TARGET_ENTRY_WINDOW, 19)                          \
  X(TARGET_INSTALL_FGRB, 20)                          \
  X(TARGET_SHOOT, 21)                                 \
  X(TARGET_DOG, 22)                                   \
  X(TARGET_FOLLOW, 23)                                \
  X(TARGET_DLK_EXTINGUISH, 24)                        \
  X(TARGET_ARREST, 25)                                \
  X(TARGET_UNLOAD_TFMB, 26)                           \
  X(TARGET_FLAME_EFFECT, 27)                          \
  X(TARGET_CROSS_BRIDGE, 28)                          \
  W(TARGET_OPPOSITE_BRIDGE, 29)                       \
  X(TARGET_EXTINGUISH_PERSON, 30)                     \
  W(TARGET_PONTON_BRIDGE, 31)                         \
  X(TARGET_TOUCHPERSON, 32)                           \
  X(TARGET_USE, 33)                                   \
  X(TARGET_OBJECTSURFACE, 34)                         \
  X(TARGET_MAX, 35)

// --- TrafficLightType: the state handed to the traffic-light lamps ---
#define TRX_TRAFFIC_LIGHT_TYPE_LIST(X, W)             \
  X(TLT_NONE, 0)                                      \
  X(TLT_GREEN, 1)                                     \
  X(TLT_YELLOW, 2)                                    \
  X(TLT_RED, 3)

// --- PathType (the world model's enumeration; listed for the scripts) ---
#define TRX_PATH_TYPE_LIST(X, W)                      \
  W(PATH_FORWARD, 0)                                  \
  W(PATH_BACKWARD, 1)                                 \
  W(PATH_LOOP, 2)                                     \
  W(PATH_PINGPONG, 3)

// --- PathFinishedAction: the mission's answer at the end of a path ---
#define TRX_PATH_FINISHED_ACTION_LIST(X, W)           \
  X(PATH_DEFAULT, 0)                                  \
  X(PATH_DELETE, 1)                                   \
  X(PATH_RESTART, 2)                                  \
  X(PATH_STOP, 3)

// --- GameObjectType: the object kind reported to the scripts ---
#define TRX_GAME_OBJECT_TYPE_LIST(X, W)               \
  X(TYPE_UNKNOWN, 0)                                  \
  X(TYPE_OBJECT, 1)                                   \
  X(TYPE_PERSON, 2)                                   \
  X(TYPE_HOUSE, 3)                                    \
  X(TYPE_VEHICLE, 4)                                  \
  X(TYPE_OPEN_HOUSE, 5)

// --- PhysicCollisionMode: the collision mode bits of a physics body ---
#define TRX_PHYSIC_COLLISION_MODE_LIST(X, W)          \
  X(PHYSIC_COLLISION_ALL, 0)                          \
  X(PHYSIC_COLLISION_NOWORLD, 1)                      \
  X(PHYSIC_COLLISION_NOEXTERNALBODIES, 2)             \
  X(PHYSIC_COLLISION_NOINTERNALBODIES, 4)             \
  X(PHYSIC_COLLISION_USECATEGORIES, 8)                \
  X(PHYSIC_COLLISION_NOTRACELINE, 16)                 \
  X(PHYSIC_COLLISION_NORESPONSE, 32)                  \
  X(PHYSIC_COLLISION_NONE, -9)
// clang-format on

#define TRX_ENUM_MEMBER(name, value) name = (value),
#define TRX_ENUM_SKIP(name, value)

enum ObjectFlag : uint32_t { TRX_OBJECT_FLAG_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
// The world model's members with the values the scripts know.
static_assert(OF_HIDDEN == 8192u);
static_assert(OF_BLOCKED == 0x80000000u);
static_assert(TARGET_OPPOSITE_BRIDGE == 29 && TARGET_PONTON_BRIDGE == 31);
static_assert(PATH_FORWARD == 0 && PATH_BACKWARD == 1 && PATH_LOOP == 2 && PATH_PINGPONG == 3);

enum ObjectBurnStatus : int32_t { TRX_OBJECT_BURN_STATUS_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
enum FloorPlacement : int32_t { TRX_FLOOR_PLACEMENT_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
enum EnergyType : int32_t { TRX_ENERGY_TYPE_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
enum TargetPoint : int32_t { TRX_TARGET_POINT_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
enum TrafficLightType : int32_t { TRX_TRAFFIC_LIGHT_TYPE_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
enum PathFinishedAction : int32_t { TRX_PATH_FINISHED_ACTION_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
enum GameObjectType : int32_t { TRX_GAME_OBJECT_TYPE_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP) };
enum PhysicCollisionMode : int32_t {
  TRX_PHYSIC_COLLISION_MODE_LIST(TRX_ENUM_MEMBER, TRX_ENUM_SKIP)
};

// --- Light kinds: a prototype light's "lighttype" (no script enumeration) ---
enum LightKind : int32_t {
  LIGHT_STANDARD = 0,
  LIGHT_BRAKE = 1,
  LIGHT_BLUE = 2,
  LIGHT_HEAD = 3,
  LIGHT_SPECIAL = 4,
  LIGHT_TRAFFIC_GREEN = 5,
  LIGHT_TRAFFIC_YELLOW = 6,
  LIGHT_TRAFFIC_RED = 7,
};
constexpr int kLightKindCount = 8;
// The map editor's labels of the light kinds, by value.
inline constexpr const char* kLightKindLabels[kLightKindCount] = {
    "Standard",      "Brakelight",       "Blue Light",        "Headlight",
    "Special Light", "Traffic L. Green", "Traffic L. Yellow", "Traffic L. Red"};
// The traffic-light state a lamp of a kind stands for (kind - 4); TLT_NONE
// for a kind that is no traffic-light lamp.
constexpr TrafficLightType TrafficLightTypeOfLightKind(int kind) {
  return kind >= LIGHT_TRAFFIC_GREEN && kind <= LIGHT_TRAFFIC_RED
             ? static_cast<TrafficLightType>(kind - 4)
             : TLT_NONE;
}

// --- The script table ---
// One member of a script-visible enumeration. Values are the 32-bit values
// the scripts write (OF_BLOCKED is -2147483648 there).
struct ObjectEnumEntry {
  const char* name;
  int32_t value;
};
struct ObjectEnumTable {
  const char* name;  // the enumeration's name in the script header
  const ObjectEnumEntry* entries;
  int count;
};

#define TRX_ENUM_ENTRY(name, value) {#name, static_cast<int32_t>(value)},

namespace object_enums_detail {
inline constexpr ObjectEnumEntry kObjectFlag[] = {
    TRX_OBJECT_FLAG_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kObjectBurnStatus[] = {
    TRX_OBJECT_BURN_STATUS_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kFloorPlacement[] = {
    TRX_FLOOR_PLACEMENT_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kEnergyType[] = {
    TRX_ENERGY_TYPE_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kTargetPoint[] = {
    TRX_TARGET_POINT_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kTrafficLightType[] = {
    TRX_TRAFFIC_LIGHT_TYPE_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kPathType[] = {TRX_PATH_TYPE_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kPathFinishedAction[] = {
    TRX_PATH_FINISHED_ACTION_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kGameObjectType[] = {
    TRX_GAME_OBJECT_TYPE_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
inline constexpr ObjectEnumEntry kPhysicCollisionMode[] = {
    TRX_PHYSIC_COLLISION_MODE_LIST(TRX_ENUM_ENTRY, TRX_ENUM_ENTRY)};
}  // namespace object_enums_detail

#define TRX_ENUM_TABLE(enumName, array)                           \
  {                                                               \
#enumName, object_enums_detail::array,                        \
        static_cast < int>(std::size(object_enums_detail::array)) \
  }

// Every script-visible enumeration of the objects, in this order.
inline constexpr ObjectEnumTable kObjectScriptEnums[] = {
    TRX_ENUM_TABLE(ObjectFlag, kObjectFlag),
    TRX_ENUM_TABLE(ObjectBurnStatus, kObjectBurnStatus),
    TRX_ENUM_TABLE(FloorPlacement, kFloorPlacement),
    TRX_ENUM_TABLE(EnergyType, kEnergyType),
    TRX_ENUM_TABLE(TargetPoint, kTargetPoint),
    TRX_ENUM_TABLE(TrafficLightType, kTrafficLightType),
    TRX_ENUM_TABLE(PathType, kPathType),
    TRX_ENUM_TABLE(PathFinishedAction, kPathFinishedAction),
    TRX_ENUM_TABLE(GameObjectType, kGameObjectType),
    TRX_ENUM_TABLE(PhysicCollisionMode, kPhysicCollisionMode),
};
constexpr int kObjectScriptEnumCount = static_cast<int>(std::size(kObjectScriptEnums));

#undef TRX_ENUM_TABLE
#undef TRX_ENUM_ENTRY
#undef TRX_ENUM_MEMBER
#undef TRX_ENUM_SKIP
