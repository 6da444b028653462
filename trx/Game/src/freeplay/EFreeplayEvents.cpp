// Free play's fourteen incident kinds. Each start attempt walks the scene's
// actor maps in their order, takes a uniform choice among the candidates
// that qualify and changes the chosen actors; a start that finds no
// candidate changes nothing. Actors are looked up anew at every attempt;
// the gas explosion keeps its gas objects by id only.
#include "Game/freeplay/EFPEvent.h"

#include "Game/freeplay/EFreeplay.h"
#include "baselib/console/BLConsole.h"
#include "baselib/math/BLRand.h"
#include "environment/fire/EFireObject.h"
#include "freeplay/FreeplayScene.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects/persons/RoleInfo.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

using freeplay_scene::kAccidentCarPrefix;
using freeplay_scene::kDrowningPath;
using freeplay_scene::Services;
using freeplay_scene::StartsWithNoCase;

// One row per kind, read by EFPEvent::GetTextId and GetMusicLevel. The kind's number is the index
// into kKinds, so a new or moved kind needs its row at the same place; a wrong order still
// compiles and pairs a kind with another one's text and music.
struct EventKindInfo {
  const char* textId;
  float musicLevel;
};

// By EFreeplayEventKind.
const EventKindInfo kKinds[kFPEventKinds] = {
    {"ID_FREEPLAY_EVENT_RANDOMFIRE", 0.1f},
    {"ID_FREEPLAY_EVENT_CIGARETTE", 0.1f},
    {"ID_FREEPLAY_EVENT_HEARTATTACK", 0.2f},
    {"ID_FREEPLAY_EVENT_FLASHSTRIKE", 0.3f},
    {"ID_FREEPLAY_EVENT_EXPLOSION", 0.4f},
    {"ID_FREEPLAY_EVENT_PICKPOCKETING", 0.5f},
    {"ID_FREEPLAY_EVENT_DEFECTIVETRAFFICLIGHT", 0.7f},
    {"ID_FREEPLAY_EVENT_DEFECTIVERAILWAYGATE", 0.7f},
    {"ID_FREEPLAY_EVENT_SUICIDE", 0.2f},
    {"ID_FREEPLAY_EVENT_CARACCIDENT", 0.1f},
    {"ID_FREEPLAY_EVENT_SHOPLIFTING", 0.5f},
    {"ID_FREEPLAY_EVENT_CARTHEFT", 0.0f},
    {"ID_FREEPLAY_EVENT_RUNNINGAMOK", 0.6f},
    {"ID_FREEPLAY_EVENT_MURDER", 0.6f},
};

// Guards each index taken from a kind's number. MakeFreeplayEvent wraps even an unknown number in
// a plain EFPEvent, so the base's getters have to cope with numbers outside the tables.
bool ValidKind(int kind) {
  return kind >= 0 && kind < kFPEventKinds;
}

// The grid's type masks (ActorType bits).
constexpr uint32_t kBurnableMask = ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_OPEN_HOUSE;
// Lightning is the one kind that searches for persons and burnable things in a single grid query.
constexpr uint32_t kStrikeMask = kBurnableMask | ACTOR_PERSON;
// Finds the fire objects themselves, not the objects or houses that own them.
constexpr uint32_t kFireMask = ACTOR_FIREOBJECT;
constexpr char kLightningHit[] = "mod:Prototypes/Objects/Particles/lightning02.txp";
constexpr char kLightningMiss[] = "mod:Prototypes/Objects/Particles/lightning01.txp";
constexpr float kLightningSeconds = 0.5f;
constexpr char kGasMaterial[] = "gasexplosion";
constexpr char kExplosionSample[] = "mod:Audio/FX/destruction/explosion04.wav";
constexpr char kCarThiefPath[] = "carthief";
constexpr char kStolenCar[] = "stolencar";
constexpr char kShop[] = "shop";
constexpr char kDebrisPrefix[] = "ccard";
constexpr float kMurderShotPower = 5000.0f;
constexpr int kMoveToCar = 3;
// HideAccidentCars sets the driver's drain to 0 while the car waits hidden; this value replaces it
// when the accident starts.
constexpr float kAccidentLifeLoss = 2.0f;

// Compared with the whole prototype name, ignoring case. An entry has to be spelled just as the
// prototype is, or persons of that prototype drop out without any message.
const char* const kCivilianNames[] = {
    "Civil Docker 01",       "Civil Man 01",       "Civil Man 01 Blue",    "Civil Man 01 White",
    "Civil Man 01 White2",   "Civil Man 02 Blue",  "Civil Man 02 Silver",  "Civil Man 03 Green",
    "Civil Man 03 Grey",     "Civil Man 03 Red",   "Civil Man 04",         "Civil Sailor",
    "Civil Ski 01",          "Civil Ski 02a",      "Civil Ski 02b",        "Civil Woman 03 Blue",
    "Civil Woman 03 Grey",   "Civil Woman 03 Red", "Civil Woman 03 White", "Civil Wonan 06 Red",
    "Civil Wonan 06 Yellow", "Civil Worker 01",    "Street Racer 01",      "Street Racer 02",
    "Street Racer 03",       "Civil Minister",     "Civil Woman 02 Red",
};
// Running amok and car theft take their persons from this list alone, pickpocketing and
// shoplifting take their thieves from the civilian list, and the murderer may come from either.
const char* const kFighterNames[] = {
    "Gangster 02",  "Gangster 03", "Gangster 04a", "Gangster 04b",
    "Gangster 04c", "Soldier 01",  "Soldier 02",
};

// Each candidate that qualifies raises n and replaces the choice when
// BLRand() mod n is 0: every one has the same chance.
template <class T>
class UniformChoice {
 public:
  void Offer(const T& candidate) {
    ++m_count;
    // The count is raised first, so the divisor is at least 1 and the first candidate is always
    // taken. With three candidates the third wins with 1/3, the second with 1/2 * 2/3 = 1/3 and
    // the first with 1 * 1/2 * 2/3 = 1/3. No list of candidates has to be kept.
    if (BLRand() % m_count == 0) m_chosen = candidate;
  }
  // Ask this before Get: without a candidate, Get returns the empty T, which is a null pointer or
  // a struct of null pointers here.
  bool Has() const { return m_count > 0; }
  const T& Get() const { return m_chosen; }

 private:
  T m_chosen{};
  int m_count = 0;
};

// A person without a prototype matches no name, so it can't be picked by any kind that asks for
// one.
bool NameIn(const EGenericObject& person, const char* const* names, size_t count) {
  const EPrototype* prototype = person.GetPrototype();
  if (prototype == nullptr) return false;
  for (size_t i = 0; i < count; ++i)
    if (BLStrICmp(prototype->name, names[i]) == 0) return true;
  return false;
}

bool HasCivilianName(const EGenericObject& person) {
  return NameIn(person, kCivilianNames, std::size(kCivilianNames));
}

bool HasFighterName(const EGenericObject& person) {
  return NameIn(person, kFighterNames, std::size(kFighterNames));
}

bool IsAdult(const EPerson& person) {
  // The cast gives null both for a missing prototype and for one of another type, so the single
  // test below covers both cases. A prototype with any gender value other than these two is
  // refused as well.
  const auto* prototype = dynamic_cast<const EPersonPrototype*>(person.GetPrototype());
  return prototype != nullptr &&
         (prototype->gender == GENDER_MALE || prototype->gender == GENDER_FEMALE);
}

// In no vehicle, no house, carried by nobody and not arrested.
bool IsUnbound(const EPerson& person) {
  return person.GetVehicle() == nullptr && person.GetEnteredHouse() == nullptr &&
         person.GetCarrierId() == -1 && !person.IsArrested();
}

// The shared test for a person who can be turned into an offender. Shoplifting can't use it,
// because its persons have to be inside a house; it has IsFreeInside instead.
bool IsFreeCivilian(const EPerson& person) {
  return person.GetState() == PERSONSTATE_NORMAL && IsUnbound(person) &&
         person.GetRole() == ROLE_CIVILIAN;
}

bool IsArmed(const EPerson& person) {
  return person.GetEquipment() == EQUIP_PISTOL || person.GetEquipment() == EQUIP_RIFLE;
}

void GetPersons(std::vector<EPerson*>& out) {
  out.clear();
  std::vector<EActor*> actors;
  freeplay_scene::GetActors(ACTOR_PERSON, actors);
  for (EActor* actor : actors)
    if (auto* person = dynamic_cast<EPerson*>(actor)) out.push_back(person);
}

// The output is cleared once and then grows type by type, in the order the caller lists them. The
// loop counts on GetActors replacing the contents of actors; if it appended, objects of an earlier
// type would come up twice and get a higher chance.
void GetObjects(std::initializer_list<ActorType> types, std::vector<EGenericObject*>& out) {
  out.clear();
  std::vector<EActor*> actors;
  for (ActorType type : types) {
    freeplay_scene::GetActors(type, actors);
    for (EActor* actor : actors)
      if (auto* object = dynamic_cast<EGenericObject*>(actor)) out.push_back(object);
  }
}

// Tells that there are entries, not that they are filled: an entry may be null, which is why
// BurnRandomChild and the loops over fire objects test each one.
bool IsBurnable(const EGenericObject& object) {
  return object.GetFireObjects().GetSize() > 0;
}

bool IsIntact(const EGenericObject& object) {
  // The qualified call runs EActor's own IsBurning, whatever a derived class declares under that
  // name. An object that is burnt out no longer burns, so the second test is needed to keep it
  // out.
  return !object.EActor::IsBurning() && object.GetBurnStatus() != OBS_FULLBURNED;
}

// A fire child picked by BLRand; false when that entry is empty.
bool BurnRandomChild(EGenericObject& object) {
  // A single draw without a second try. With three entries of which the middle one is null, a draw
  // of 7 gives 7 % 3 = 1 and the start fails, though the other two could have burnt. The test for
  // 0 below also keeps the modulo from dividing by zero.
  const int count = object.GetFireObjects().GetSize();
  if (count <= 0) return false;
  EFireObject* child = object.GetFireObjects()[BLRand() % count];
  if (child == nullptr) return false;
  child->Burn();
  return true;
}

// Leaves height out: from (0, 0, 0) to (3, 4, 100) it is 5. Lightning needs this, since its strike
// point has height 0 while persons and fire objects may stand higher.
float PlanDistance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

float Distance3D(const OstVector_cl& a, const OstVector_cl& b) {
  return (a - b).GetLength();
}

// What an index means is settled by each class in its Reset. Nothing is checked here, so the kind
// and the index must lie within the parameter arrays.
float EventValue(const EFreeplayParameters& parameters, int kind, int index) {
  return parameters.events[kind].values[index];
}

// The callers ask for the path before they change a role or push an action, so a scene without a
// fitting path leaves the chosen persons as they were.
EPath* NearestEscapePath(const OstVector_cl& point, const char* message) {
  EPath* path = freeplay_scene::FindNearestPathByPrefix(EFreeplay::kEscapePathPrefix, point);
  if (path == nullptr) BLGetConsole()->Print(message);
  return path;
}

// The number after the prefix ("ccar12": 12).
int NameNumber(const BLString& name, size_t prefixLength) {
  // The length test keeps the pointer inside the string. The prefix itself isn't compared, so
  // callers check it first. Since atoi stops at the first character that is no digit, "ccar12b"
  // gives 12 and a bare "ccar" gives 0, while a name shorter than the prefix gives -1.
  if (static_cast<size_t>(name.Length()) < prefixLength) return -1;
  return std::atoi(name.GetText() + prefixLength);
}

// --- The kinds ---

class RandomFire final : public EFPEvent {
 public:
  RandomFire() : EFPEvent(kFPRandomFire) {}
  // The pattern for the kinds: collect candidates, choose, change, then fill in position. True
  // means that the incident has begun at position; false means that nothing started or, for
  // pickpocketing, drowning and car theft, that the report comes later.
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EGenericObject*> objects;
    GetObjects({ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_OPEN_HOUSE}, objects);
    UniformChoice<EGenericObject*> choice;
    for (EGenericObject* object : objects)
      if (IsBurnable(*object) && IsIntact(*object) && IsInArea(object->GetPosition()))
        choice.Offer(object);
    // BurnRandomChild may still fail on an empty entry. The order of the two tests matters,
    // because Get holds a null pointer when no object was offered.
    if (!choice.Has() || !BurnRandomChild(*choice.Get())) return false;
    position = choice.Get()->GetPosition();
    return true;
  }
};

// Chooses in two steps: each adult in the area draws one burnable object nearby, then one of these
// draws wins. The chance therefore goes by persons, not by objects: if two adults have only object
// A near them and a third has only B, A burns with 2/3. The person isn't changed at all.
class FireByDroppedCigarette final : public EFPEvent {
 public:
  FireByDroppedCigarette() : EFPEvent(kFPFireByDroppedCigarette) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    m_dropRadius = EventValue(parameters, GetKind(), 0);
  }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EPerson*> persons;
    GetPersons(persons);
    UniformChoice<EGenericObject*> choice;
    std::vector<EActor*> around;
    for (EPerson* person : persons) {
      const OstVector_cl at = person->GetPosition();
      if (!IsAdult(*person) || !IsInArea(at)) continue;
      Services().GetGridActorsAround(at.x, at.y, m_dropRadius, kBurnableMask, around);
      UniformChoice<EGenericObject*> near;
      for (EActor* actor : around) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        if (object != nullptr && IsBurnable(*object) && IsInArea(object->GetPosition()))
          near.Offer(object);
      }
      // Adults with nothing burnable around them make no offer, so they don't lower the chance
      // that a fire starts.
      if (near.Has()) choice.Offer(near.Get());
    }
    // The chosen object may burn already.
    if (!choice.Has() || !BurnRandomChild(*choice.Get())) return false;
    position = choice.Get()->GetPosition();
    return true;
  }

 private:
  float m_dropRadius = 0.0f;
};

// Asks for less than IsFreeCivilian does: a person in a vehicle or a house may be struck too, and
// the prototype's name doesn't matter.
class HeartAttack final : public EFPEvent {
 public:
  HeartAttack() : EFPEvent(kFPHeartAttack) {}
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EPerson*> persons;
    GetPersons(persons);
    UniformChoice<EPerson*> choice;
    for (EPerson* person : persons)
      if (IsAdult(*person) && person->GetRole() == ROLE_CIVILIAN &&
          person->GetState() == PERSONSTATE_NORMAL && IsInArea(person->GetPosition()))
        choice.Offer(person);
    if (!choice.Has()) return false;
    choice.Get()->Injure(INJUREREASON_UNKNOWN, true);
    position = choice.Get()->GetPosition();
    return true;
  }
};

// Unlike the other kinds it draws a point, not a candidate, and then harms whatever lies within
// the damage radius, possibly several persons and objects at once. A strike that hits nothing is
// still seen, but it returns false and so doesn't count as an incident.
class FlashStrike final : public EFPEvent {
 public:
  FlashStrike() : EFPEvent(kFPFlashStrike) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    m_damageRadius = EventValue(parameters, GetKind(), 0);
  }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    const OstVector_cl& low = GetAreaMin();
    const OstVector_cl& high = GetAreaMax();
    // A draw of 0 gives the lower edge and BL_RAND_MAX the upper one. With edges at -100 and 300,
    // a draw of half the maximum gives -100 + 0.5 * 400 = 100. The cast comes first so that the
    // product and the division are done in float.
    const float x = low.x + static_cast<float>(BLRand()) * (high.x - low.x) / BL_RAND_MAX;
    const float y = low.y + static_cast<float>(BLRand()) * (high.y - low.y) / BL_RAND_MAX;
    const OstVector_cl strike(x, y, 0.0f);
    Services().FlashNow();
    std::vector<EActor*> around;
    Services().GetGridActorsAround(x, y, m_damageRadius, kStrikeMask, around);
    bool hit = false;
    for (EActor* actor : around) {
      // Persons have to be tested first, because an EPerson is an EGenericObject too. The continue
      // below, which is reached for a person out of range as well, keeps persons out of the
      // burning loop.
      if (auto* person = dynamic_cast<EPerson*>(actor)) {
        if (IsInArea(person->GetPosition()) &&
            PlanDistance(person->GetPosition(), strike) <= m_damageRadius) {
          person->Injure(INJUREREASON_ENERGY, true);
          hit = true;
        }
        continue;
      }
      auto* object = dynamic_cast<EGenericObject*>(actor);
      if (object == nullptr) continue;
      // Goes by the place of each fire object, not by that of its owner. Of a long house only the
      // parts within the radius catch fire, and a house whose own position is farther away can
      // still be hit.
      for (int i = 0; i < object->GetFireObjects().GetSize(); ++i) {
        EFireObject* child = object->GetFireObjects()[i];
        if (child == nullptr || PlanDistance(child->GetPosition(), strike) > m_damageRadius)
          continue;
        child->Burn();
        hit = true;
      }
    }
    // Has to come before the return for a miss, which shows its own kind of lightning.
    ShowLightning(x, y, hit);
    if (!hit) return false;
    position = strike;
    return true;
  }

 private:
  // Only the picture of the strike: if the object can't be created, the damage already done stands
  // and the incident still counts.
  static void ShowLightning(float x, float y, bool hit) {
    EGenericObject* lightning = freeplay_scene::AddObject(
        freeplay_scene::FindPrototype(hit ? kLightningHit : kLightningMiss));
    if (lightning == nullptr) return;
    const float top = Services().GetObjectTopHeight(x, y);
    lightning->SetPlacement(PLACEMENT_NONE);
    lightning->SetPosition(OstVector_cl(x, y, top));
    lightning->SetPositionOffset(top);
    // The object removes itself through its own actions, so nobody has to keep a pointer to it.
    // The wait has to be in the list before the deletion, or the lightning would be gone before it
    // is seen.
    lightning->PushActionWait(ACTION_NEWLIST, kLightningSeconds);
    lightning->PushActionDeleteOwner(ACTION_APPEND);
  }

  float m_damageRadius = 0.0f;
};

// Reset searches the scene once for gas objects and TryStart only goes through their ids. A gas
// object that joins the scene later isn't considered before the next Reset.
class GasExplosion final : public EFPEvent {
 public:
  GasExplosion() : EFPEvent(kFPGasExplosion) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    // Emptied before the early return below, so without a scene or the gas material the list stays
    // empty and this kind can't start.
    m_gasObjects.clear();
    EScene* scene = EScene::GetInstance();
    const EMaterial* gas = scene != nullptr ? scene->FindMaterial(kGasMaterial) : nullptr;
    if (gas == nullptr) return;
    std::vector<EGenericObject*> objects;
    GetObjects({ACTOR_OBJECT}, objects);
    for (const EGenericObject* object : objects) {
      const auto& children = object->GetFireObjects();
      // Takes objects with exactly one fire object, and that one made of gas. Materials are
      // compared by address, which works because both pointers refer to the scene's own material
      // entries.
      if (children.GetSize() == 1 && children[0] != nullptr && children[0]->GetMaterial() == gas)
        m_gasObjects.push_back(object->GetID());
    }
  }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    UniformChoice<EGenericObject*> choice;
    for (int id : m_gasObjects) {
      EGenericObject* object = freeplay_scene::FindObject(id);
      // An id whose object has left the scene gives null and is passed over. The test for an
      // intact object also keeps one that is already burning from exploding again.
      if (object != nullptr && IsIntact(*object) && IsInArea(object->GetPosition()))
        choice.Offer(object);
    }
    if (!choice.Has()) return false;
    EGenericObject& object = *choice.Get();
    for (int i = 0; i < object.GetFireObjects().GetSize(); ++i) {
      EFireObject* child = object.GetFireObjects()[i];
      if (child == nullptr) continue;
      // The fire objects around it start from cold, not from put out.
      std::vector<EActor*> around;
      Services().GetGridActorsInBox(child, child->GetOuterRadius(), kFireMask, around);
      // Raises values below zero only: -30 becomes 0, while 20 stays 20, so neighbours that are
      // already warm lose nothing. This is done before the gas itself is set alight.
      for (EActor* actor : around) {
        auto* fire = dynamic_cast<EFireObject*>(actor);
        if (fire != nullptr && fire->GetTemperature() < 0.0f) fire->SetTemperature(0.0f);
      }
      child->StopSmall();
      child->Restore();
      child->Enable();
      child->Burn();
    }
    Services().PlaySample3D(kExplosionSample, object.GetPosition());
    position = object.GetPosition();
    return true;
  }
  bool MayComeFirst() const override { return false; }

 private:
  std::vector<int> m_gasObjects;
};

// Pairs each possible thief with one victim near him and then chooses among the pairs. Every thief
// with a victim counts once, no matter how many victims are in reach. The start only gives the
// thief his action, and the incident is reported later from there.
class PickPocketing final : public EFPEvent {
 public:
  PickPocketing() : EFPEvent(kFPPickPocketing) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    m_searchRadius = EventValue(parameters, GetKind(), 0);
    // The parameter is a percentage: 25 becomes 0.25, to be compared with a draw between 0 and 1.
    m_armedChance = EventValue(parameters, GetKind(), 1) / 100.0f;
  }
  bool TryStart(EFreeplay& freeplay, OstVector_cl& position) override {
    std::vector<EPerson*> persons;
    GetPersons(persons);
    struct Pair {
      EPerson* thief;
      EPerson* victim;
    };
    UniformChoice<Pair> choice;
    for (EPerson* thief : persons) {
      if (!IsThief(*thief)) continue;
      if (EPerson* victim = FindVictim(*thief)) choice.Offer({thief, victim});
    }
    if (!choice.Has()) return false;
    EPerson& thief = *choice.Get().thief;
    // With a chance of 0.25 the draws from 0 to 8191 arm the thief, since 8192 / 32768 is 0.25 and
    // no longer less. A chance of 0 never arms him, and a chance of 1 always does as long as
    // BLRand stays below 32768.
    const bool armed = static_cast<float>(BLRand()) / 32768.0f < m_armedChance;
    thief.PushActionPickpocketing(ACTION_NEWLIST, choice.Get().victim, EFreeplay::kEscapePathPrefix,
                                  armed);
    position = thief.GetPosition();
    // The music is raised here because the return value below doesn't tell the caller that
    // something has begun.
    freeplay.RaiseMusicLevel(GetMusicLevel());
    // Reported when the thief's act is done.
    return false;
  }

 private:
  bool IsThief(const EPerson& person) const {
    // The class name of the first action shows whether this person is already stealing, so one
    // thief isn't sent off twice. It is compared as text: if the action class gets another name,
    // this test stops working without a compile error.
    const char* action = person.HasAnyAction() ? person.GetActionQueue().GetFirstClassName() : "";
    return person.GetState() == PERSONSTATE_NORMAL && person.GetRole() == ROLE_CIVILIAN &&
           HasCivilianName(person) && std::strcmp(action, "EActionPickpocketing") != 0 &&
           IsInArea(person.GetPosition()) && IsUnbound(person);
  }
  // Returns null when nobody fits, and the thief then makes no pair. The grid's answer is narrowed
  // by the real distance, height included, and the thief is left out of it.
  EPerson* FindVictim(const EPerson& thief) const {
    const OstVector_cl at = thief.GetPosition();
    std::vector<EActor*> around;
    Services().GetGridActorsAround(at.x, at.y, m_searchRadius, ACTOR_PERSON, around);
    UniformChoice<EPerson*> choice;
    for (EActor* actor : around) {
      auto* victim = dynamic_cast<EPerson*>(actor);
      if (victim == nullptr || victim == &thief || victim->GetRole() != ROLE_CIVILIAN ||
          victim->GetState() != PERSONSTATE_NORMAL || victim->GetEnteredHouse() != nullptr ||
          Distance3D(victim->GetPosition(), at) > m_searchRadius ||
          !IsInArea(victim->GetPosition()))
        continue;
      choice.Offer(victim);
    }
    return choice.Has() ? choice.Get() : nullptr;
  }

  float m_searchRadius = 0.0f;
  float m_armedChance = 0.0f;
};

// Makes a gangster of a free civilian who has a fighter's prototype. The six parameters describe
// how he sees and shoots, and they are written into his role info only after the role has changed.
class RunningAmok final : public EFPEvent {
 public:
  RunningAmok() : EFPEvent(kFPRunningAmok) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    for (int i = 0; i < kValues; ++i) m_values[i] = EventValue(parameters, GetKind(), i);
  }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EPerson*> persons;
    GetPersons(persons);
    UniformChoice<EPerson*> choice;
    for (EPerson* person : persons)
      if (IsFreeCivilian(*person) && HasFighterName(*person) && IsInArea(person->GetPosition()))
        choice.Offer(person);
    if (!choice.Has()) return false;
    EPerson& person = *choice.Get();
    const EPath* path =
        NearestEscapePath(person.GetPosition(), "?EFPRunningAmok: No nearest path found.");
    if (path == nullptr) return false;
    // Has to come before GetRoleInfo: the cast below looks for a gangster's role info, and a
    // civilian's would leave the six values unset.
    person.SetRole(ROLE_GANGSTER, false);
    if (auto* gangster = dynamic_cast<GangsterRoleInfo*>(person.GetRoleInfo())) {
      gangster->SetBehaviour(BEHAVIOUR_GANGSTER_ATTACKALL);
      gangster->SetReactionRange(m_values[0]);
      gangster->SetShootRange(m_values[1]);
      gangster->SetSpread(m_values[2]);
      gangster->SetShootPower(m_values[3]);
      // Turns the value into thousandths and rounds to the nearest whole number: 0.25 gives 250.5
      // and floor makes it 250. A bare cast would cut a product that float left just under 250
      // down to 249.
      gangster->SetShootFrequency(static_cast<int>(std::floor(m_values[4] * 1000.0f + 0.5f)));
      gangster->SetSightAngle(m_values[5]);
    }
    // Someone who already holds a pistol or a rifle keeps his present list of actions.
    if (!IsArmed(person)) person.PushActionEquipWeapon(ACTION_NEWLIST, 1);
    person.SetEscapePathName(path->GetName().GetText());
    person.SetFleeing(true);
    position = person.GetPosition();
    return true;
  }

 private:
  // ReactionRange, ShootRange, Spread, ShootPower, ShotDuration, SightAngle.
  static constexpr int kValues = 6;
  float m_values[kValues] = {};
};

// Pairs each possible murderer with a victim near him and chooses among the pairs. The deed is a
// list of actions, so the shot falls after TryStart has returned true.
class Murderer final : public EFPEvent {
 public:
  Murderer() : EFPEvent(kFPMurderer) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    m_victimDistance = EventValue(parameters, GetKind(), 0);
  }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EPerson*> persons;
    GetPersons(persons);
    struct Pair {
      EPerson* murderer;
      EPerson* victim;
    };
    UniformChoice<Pair> choice;
    for (EPerson* person : persons) {
      if (!IsFreeCivilian(*person) || !(HasCivilianName(*person) || HasFighterName(*person)) ||
          !IsInArea(person->GetPosition()))
        continue;
      if (EPerson* victim = FindVictim(*person)) choice.Offer({person, victim});
    }
    if (!choice.Has()) return false;
    EPerson& murderer = *choice.Get().murderer;
    // The running amok's message: the same text.
    const EPath* path =
        NearestEscapePath(murderer.GetPosition(), "?EFPRunningAmok: No nearest path found.");
    if (path == nullptr) return false;
    murderer.SetEscapePathName(path->GetName().GetText());
    if (!IsArmed(murderer)) murderer.PushActionEquipWeapon(ACTION_NEWLIST, 1);
    // Appended, so that the weapon is drawn first. The change to gangster follows behind the shot,
    // and until then the murderer still counts as a civilian.
    murderer.PushActionShoot(ACTION_APPEND, choice.Get().victim, kMurderShotPower);
    murderer.PushActionBecomeGangster(ACTION_APPEND, 1, true);
    position = murderer.GetPosition();
    return true;
  }

 private:
  // Takes the first fitting person in the order of GetActorsNear, not a random one; chance only
  // decides between the murderers. The murderer himself is skipped, as he stands within any
  // distance of his own position.
  EPerson* FindVictim(const EPerson& murderer) const {
    std::vector<EActor*> near;
    Services().GetActorsNear(murderer.GetPosition(), m_victimDistance, near);
    for (EActor* actor : near) {
      auto* victim = dynamic_cast<EPerson*>(actor);
      if (victim == nullptr || victim == &murderer ||
          Distance3D(victim->GetPosition(), murderer.GetPosition()) > m_victimDistance ||
          victim->GetVehicle() != nullptr || victim->GetCarrierId() != -1 || victim->IsArrested() ||
          victim->GetRole() != ROLE_CIVILIAN)
        continue;
      return victim;
    }
    return nullptr;
  }

  float m_victimDistance = 0.0f;
};

// Draws a single light and leaves the rest to EFreeplay. If BreakTrafficLight refuses it, the
// attempt is over and no other light is tried; position has been written by then, but counts only
// with a true result.
class TrafficLightFailure final : public EFPEvent {
 public:
  TrafficLightFailure() : EFPEvent(kFPTrafficLightFailure) {}
  bool TryStart(EFreeplay& freeplay, OstVector_cl& position) override {
    std::vector<EGenericObject*> objects;
    GetObjects({ACTOR_OBJECT}, objects);
    UniformChoice<EGenericObject*> choice;
    for (EGenericObject* object : objects)
      if (object->HasVirtualObject() && IsInArea(object->GetPosition())) choice.Offer(object);
    if (!choice.Has()) return false;
    position = choice.Get()->GetPosition();
    return freeplay.BreakTrafficLight(choice.Get());
  }
};

// EFreeplay picks the crossing itself; null means that none was broken.
class RailwayCrossingFailure final : public EFPEvent {
 public:
  RailwayCrossingFailure() : EFPEvent(kFPRailwayCrossingFailure) {}
  bool TryStart(EFreeplay& freeplay, OstVector_cl& position) override {
    const EGenericObject* gate = freeplay.BreakCrossing();
    if (gate == nullptr) return false;
    position = gate->GetPosition();
    return true;
  }
};

// Takes any person the player can't command, whatever the role, except one who already has the
// drowning role. The person is only sent along a path here, and the incident itself follows at the
// water.
class SuicideDrowning final : public EFPEvent {
 public:
  SuicideDrowning() : EFPEvent(kFPSuicideDrowning) {}
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EPerson*> persons;
    GetPersons(persons);
    UniformChoice<EPerson*> choice;
    for (EPerson* person : persons)
      if (!person->IsCommandable() && person->GetState() == PERSONSTATE_NORMAL &&
          person->GetRole() != ROLE_DROWNING && IsUnbound(*person) &&
          IsInArea(person->GetPosition()))
        choice.Offer(person);
    if (!choice.Has()) return false;
    EPerson& person = *choice.Get();
    // Without such a path the person goes on undisturbed. The result is false in both cases, so
    // the caller can't tell them apart.
    if (EPath* path = FindNearestPath(kDrowningPath, person.GetPosition()))
      person.SetObjectPath(path, true, 0.0f, false);
    position = person.GetPosition();
    // Reported when the person reaches the water.
    return false;
  }
};

// Uses the cars that HideAccidentCars has hidden and listed. A start makes one of them visible
// together with the debris of the same number, injures its driver and takes it off the list, so a
// listed car has its accident once.
class CarAccident final : public EFPEvent {
 public:
  CarAccident() : EFPEvent(kFPCarAccident) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    m_safetyRadius = EventValue(parameters, GetKind(), 0);
  }
  bool TryStart(EFreeplay& freeplay, OstVector_cl& position) override {
    UniformChoice<EVehicle*> choice;
    // A copy: the list changes below.
    const std::vector<int> cars = freeplay.GetAccidentCars();
    for (int id : cars) {
      auto* car = dynamic_cast<EVehicle*>(freeplay_scene::FindActor(id));
      if (car == nullptr) continue;
      // Shown for the tests, hidden again.
      car->Show();
      // Kept in a variable so that the car is hidden again whatever the test says. Cars that
      // aren't chosen thus stay unseen for a later attempt.
      const bool usable = IsUsable(*car);
      car->Hide();
      if (usable) choice.Offer(car);
    }
    if (!choice.Has()) return false;
    EVehicle& car = *choice.Get();
    car.SetRadarAccident(true);
    // A car without an enclosed person is used as well; it just has nobody to rescue.
    if (auto* driver = dynamic_cast<EPerson*>(car.FindEnclosedPerson())) {
      driver->SetHealth(0.0f);
      driver->Injure(INJUREREASON_ENERGY, true);
      driver->SetInjuredLifeDrain(kAccidentLifeLoss);
    }
    freeplay.RemoveAccidentCar(car.GetID());
    const int number = NameNumber(car.GetName(), std::strlen(kAccidentCarPrefix));
    std::vector<EGenericObject*> objects;
    GetObjects({ACTOR_OBJECT}, objects);
    for (EGenericObject* debris : objects) {
      // The number ties the debris to its car: for "ccar12" it is 12, which fits "ccard12" but
      // neither "ccard1" nor "ccard120". The prefix has to be tested first, because NameNumber
      // skips the characters without looking at them.
      if (!StartsWithNoCase(debris->GetName(), kDebrisPrefix) ||
          NameNumber(debris->GetName(), std::strlen(kDebrisPrefix)) != number)
        continue;
      debris->Show();
      freeplay.AddDebrisTask(debris);
    }
    car.Show();
    freeplay.AddSliceableCarTask(&car);
    position = car.GetPosition();
    return true;
  }

 private:
  // The car appears out of nothing, so its place must have no other vehicle and no person within
  // the safety radius, be off the screen and be free of blocking actors. The car itself turns up
  // in such searches and is left out by its address.
  bool IsUsable(EVehicle& car) const {
    std::vector<EActor*> near;
    Services().GetActorsNear(car.GetPosition(), m_safetyRadius, near);
    for (const EActor* actor : near)
      if (actor != &car && (actor->GetType() == ACTOR_PERSON || actor->GetType() == ACTOR_VEHICLE))
        return false;
    if (Services().IsOnScreen(car.GetPosition())) return false;
    std::vector<EActor*> hits;
    Services().FindCollisionsAt(&car, hits);
    // What counts as blocking is decided by EFreeplay::BlocksAccidentCar. An empty list of hits
    // makes the result true.
    return std::none_of(hits.begin(), hits.end(), [&car](const EActor* actor) {
      return actor != &car && EFreeplay::BlocksAccidentCar(*actor);
    });
  }

  float m_safetyRadius = 0.0f;
};

// Looks for a shop with two free civilians inside, one as thief and the other as keeper. The thief
// becomes a gangster on the run, and the keeper comes out to wave for help and then goes back. One
// offer is made for each shop, so a crowded shop is no likelier than another.
class ShopLifting final : public EFPEvent {
 public:
  ShopLifting() : EFPEvent(kFPShopLifting) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    m_armedChance = EventValue(parameters, GetKind(), 0) / 100.0f;
    m_waitTime = EventValue(parameters, GetKind(), 1);
    m_moveDistance = EventValue(parameters, GetKind(), 2);
    m_waveTime = EventValue(parameters, GetKind(), 3);
  }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EActor*> houses;
    freeplay_scene::GetActors(ACTOR_OPEN_HOUSE, houses);
    struct Pick {
      EOpenHouse* shop;
      EPerson* thief;
      EPerson* keeper;
    };
    UniformChoice<Pick> choice;
    for (EActor* actor : houses) {
      auto* shop = dynamic_cast<EOpenHouse*>(actor);
      if (shop == nullptr || BLStrICmp(shop->GetName(), kShop) != 0 ||
          shop->NumSquadPersonsInside() + shop->NumNonSquadPersonsInside() <= 1)
        continue;
      std::vector<EPerson*> inside;
      for (EGenericObject* object : shop->GetNonSquadPersonsInside())
        if (auto* person = dynamic_cast<EPerson*>(object)) inside.push_back(person);
      UniformChoice<EPerson*> thief;
      for (EPerson* person : inside)
        if (IsFreeInside(*person, *shop) && HasCivilianName(*person)) thief.Offer(person);
      if (!thief.Has()) continue;
      UniformChoice<EPerson*> keeper;
      // Drawn after the thief, who is left out, so the two are never the same person. The keeper
      // may have any prototype, while the thief needs a civilian's name.
      for (EPerson* person : inside)
        if (person != thief.Get() && IsFreeInside(*person, *shop)) keeper.Offer(person);
      if (keeper.Has()) choice.Offer({shop, thief.Get(), keeper.Get()});
    }
    if (!choice.Has()) return false;
    const Pick& pick = choice.Get();
    const EPath* path =
        NearestEscapePath(pick.shop->GetPosition(), "?EFPEventShopLifting: No nearest path found.");
    if (path == nullptr) return false;
    EPerson& thief = *pick.thief;
    const bool armed = static_cast<float>(BLRand()) / 32768.0f < m_armedChance;
    thief.SetRole(ROLE_GANGSTER, false);
    // Read after SetRole, so that the behaviour goes to the new role and not to the one just given
    // up.
    if (RoleInfo* role = thief.GetRoleInfo())
      role->SetBehaviour(armed ? BEHAVIOUR_GANGSTER_CIVILARMED : BEHAVIOUR_GANGSTER_CIVILUNARMED);
    thief.SetEscapePathName(path->GetName().GetText());
    thief.SetFleeing(true);

    EPerson& keeper = *pick.keeper;
    // Noted before any action moves the keeper, because the last action brings him back to this
    // spot.
    const OstVector_cl home = keeper.GetPosition();
    const OstVector_cl entrance = pick.shop->GetEntrancePosition(true);
    OstVector_cl out = entrance - pick.shop->GetPosition();
    const float length = out.GetLength();
    // Stretches the way from the shop's position to its entrance to the wanted length. If the
    // entrance lies 30 to the east and the distance is 60, the offset is 30 * 60 / 30 = 60 and the
    // keeper stops 60 east of the entrance. When both points are the same there is no direction:
    // the test avoids a division by zero and he stops at the entrance.
    if (length > 0.0f) out *= m_moveDistance / length;
    keeper.PushActionWait(ACTION_NEWLIST, m_waitTime);
    keeper.PushActionMoveToPosition(ACTION_APPEND, entrance + out, false);
    keeper.PushActionWaveHelp(ACTION_APPEND, m_waveTime);
    keeper.PushActionMoveToPosition(ACTION_APPEND, home, false);
    position = home;
    return true;
  }

 private:
  // A free civilian but for the house it is in (the shop).
  static bool IsFreeInside(const EPerson& person, const EOpenHouse& shop) {
    return person.GetState() == PERSONSTATE_NORMAL && person.GetEnteredHouse() == &shop &&
           person.GetVehicle() == nullptr && person.GetCarrierId() == -1 && !person.IsArrested() &&
           person.GetRole() == ROLE_CIVILIAN;
  }

  float m_armedChance = 0.0f;
  float m_waitTime = 0.0f;
  float m_moveDistance = 0.0f;
  float m_waveTime = 0.0f;
};

// Pairs fighters who are free civilians with a parked car near them. The theft runs as a chain of
// actions, and the last one is given this event object, so the object has to stay alive for as
// long as that action may use it.
class CarTheft final : public EFPEvent {
 public:
  CarTheft() : EFPEvent(kFPCarTheft) {}
  void Reset(const EFreeplayParameters& parameters) override {
    EFPEvent::Reset(parameters);
    m_searchRadius = EventValue(parameters, GetKind(), 0);
  }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    std::vector<EPerson*> persons;
    GetPersons(persons);
    struct Pair {
      EPerson* thief;
      EVehicle* car;
    };
    UniformChoice<Pair> choice;
    for (EPerson* person : persons) {
      if (!IsFreeCivilian(*person) || !HasFighterName(*person) || !IsInArea(person->GetPosition()))
        continue;
      if (EVehicle* car = FindCar(*person)) choice.Offer({person, car});
    }
    if (!choice.Has()) return false;
    EVehicle& car = *choice.Get().car;
    // Searched from the car and not from the thief, as the flight begins there. It also comes
    // before the car is changed, so a failed search leaves it untouched.
    EPath* path = freeplay_scene::FindNearestPathByPrefix(kCarThiefPath, car.GetPosition());
    if (path == nullptr) {
      BLGetConsole()->Print("?EFPCarTheft: No nearest path found.");
      return false;
    }
    car.SetMaxPassengers(1, false);
    EPerson& thief = *choice.Get().thief;
    thief.PushActionMoveToTarget(ACTION_NEWLIST, &car, kMoveToCar, 0.0f);
    thief.PushActionTurnTo(ACTION_APPEND, &car);
    thief.PushActionEnterCar(ACTION_APPEND, &car);
    // The thief becomes a gangster only once he is in the car; on his way there he still counts as
    // a civilian.
    thief.PushActionBecomeGangster(ACTION_APPEND, 1, false);
    thief.PushActionStartFlightWithCar(ACTION_APPEND, &car, path, this);
    position = car.GetPosition();
    // Reported when the thief drives off.
    return false;
  }

 private:
  // Takes the first car that fits, in the order of GetActorsNear. It has to be parked, empty,
  // visible, not commandable and bear exactly the name for stolen cars. Mind the two marks for
  // "none": -1 for the carrier, but 0 for the container.
  EVehicle* FindCar(const EPerson& thief) const {
    std::vector<EActor*> near;
    Services().GetActorsNear(thief.GetPosition(), m_searchRadius, near);
    for (EActor* actor : near) {
      auto* car = dynamic_cast<EVehicle*>(actor);
      if (car == nullptr || thief.GetDistanceTo(*car) > m_searchRadius || car->IsCommandable() ||
          !car->IsParking() || car->GetCarrierId() != -1 || car->IsHidden() ||
          car->GetContainerId() != 0 || car->GetNumPassengers() > 0 ||
          BLStrICmp(car->GetName(), kStolenCar) != 0)
        continue;
      return car;
    }
    return nullptr;
  }

  float m_searchRadius = 0.0f;
};

}  // namespace

// --- The base ---

EFPEvent::EFPEvent(int kind) : m_kind(kind) {}

// An unknown kind gets an empty text rather than null, so the result can be used as a string
// without a test.
const char* EFPEvent::GetTextId() const {
  return ValidKind(m_kind) ? kKinds[m_kind].textId : "";
}

float EFPEvent::GetMusicLevel() const {
  return ValidKind(m_kind) ? kKinds[m_kind].musicLevel : 0.0f;
}

// GasExplosion overrides this with the same answer, so a change to the rule for that kind has to
// be made in both places.
bool EFPEvent::MayComeFirst() const {
  return m_kind != kFPGasExplosion;
}

// Used by events of an unknown kind: they never start and leave position as it was.
bool EFPEvent::TryStart(EFreeplay& freeplay, OstVector_cl& position) {
  (void)freeplay, (void)position;
  return false;
}

// Sets the area that IsInArea tests, so an overriding Reset has to call this one too. The area is
// the bounding box of the scene's boundary, or the whole map without a scene or boundary points,
// drawn in by the margin on each side. Edges at -1000 and 1000 with a margin of 100 would leave
// -900 to 900. As it is a box, a point in a corner outside a slanted boundary still counts as
// inside.
void EFPEvent::Reset(const EFreeplayParameters& parameters) {
  (void)parameters;
  OstVector_cl low(-EGrid::kHalfMap, -EGrid::kHalfMap, 0.0f);
  OstVector_cl high(EGrid::kHalfMap, EGrid::kHalfMap, 0.0f);
  if (EScene* scene = EScene::GetInstance()) {
    const EPolygon& boundary = scene->GetBoundary();
    if (!boundary.GetPoints().IsEmpty()) {
      low = boundary.GetBoundsMin();
      high = boundary.GetBoundsMax();
    }
  }
  m_areaMin = OstVector_cl(low.x + kAreaMargin, low.y + kAreaMargin, low.z);
  m_areaMax = OstVector_cl(high.x - kAreaMargin, high.y - kAreaMargin, high.z);
}

// The edges belong to the area, and height isn't looked at. If the box is narrower than two
// margins, its minimum lies above its maximum and no position fits.
bool EFPEvent::IsInArea(const OstVector_cl& position) const {
  return m_areaMin.x <= position.x && position.x <= m_areaMax.x && m_areaMin.y <= position.y &&
         position.y <= m_areaMax.y;
}

// Read anew from the current time zone and weather, so the result may change during play. A base
// of 4 with a factor of 0.5 gives 2, and a factor of 0 switches the kind off for that time. Kinds
// without a case of their own keep their base all day.
float EFPEvent::GetFrequency(const EFreeplay& freeplay) const {
  if (!ValidKind(m_kind)) return 0.0f;
  const float base = freeplay.GetParameters().events[m_kind].averageFrequency;
  const EFreeplayTimeZone& zone = freeplay.GetTimeZones().GetCurrentTimeZone();
  switch (m_kind) {
    case kFPPickPocketing:
      return base * zone.pickPocketing;
    case kFPRunningAmok:
      return base * zone.runningAmok;
    case kFPMurderer:
      return base * zone.murderer;
    case kFPShopLifting:
      return base * zone.shopLifting;
    case kFPFlashStrike:
      return base * freeplay.GetTimeZones().GetCurrentWeather().flashFrequencyFactor;
    default:
      return base;
  }
}

// Never returns null: an unknown number gives a plain EFPEvent that can't start. A new kind needs
// its case here as well as its row in kKinds; without the case it would be made but stay idle.
std::unique_ptr<EFPEvent> MakeFreeplayEvent(int kind) {
  switch (kind) {
    case kFPRandomFire:
      return std::make_unique<RandomFire>();
    case kFPFireByDroppedCigarette:
      return std::make_unique<FireByDroppedCigarette>();
    case kFPHeartAttack:
      return std::make_unique<HeartAttack>();
    case kFPFlashStrike:
      return std::make_unique<FlashStrike>();
    case kFPGasExplosion:
      return std::make_unique<GasExplosion>();
    case kFPPickPocketing:
      return std::make_unique<PickPocketing>();
    case kFPRunningAmok:
      return std::make_unique<RunningAmok>();
    case kFPMurderer:
      return std::make_unique<Murderer>();
    case kFPTrafficLightFailure:
      return std::make_unique<TrafficLightFailure>();
    case kFPRailwayCrossingFailure:
      return std::make_unique<RailwayCrossingFailure>();
    case kFPSuicideDrowning:
      return std::make_unique<SuicideDrowning>();
    case kFPCarAccident:
      return std::make_unique<CarAccident>();
    case kFPShopLifting:
      return std::make_unique<ShopLifting>();
    case kFPCarTheft:
      return std::make_unique<CarTheft>();
    default:
      return std::make_unique<EFPEvent>(kind);
  }
}

// --- The accident cars at the start ---

void EFreeplay::HideAccidentCars() {
  m_accidentCars.clear();
  std::vector<EActor*> actors;
  freeplay_scene::GetActors(ACTOR_VEHICLE, actors);
  for (EActor* actor : actors) {
    auto* car = dynamic_cast<EVehicle*>(actor);
    if (car == nullptr || !StartsWithNoCase(car->GetName(), kAccidentCarPrefix)) continue;
    car->Hide();
    // Puts the driver in good health with no loss of life, so that he is still alive when his
    // car's turn comes, however late that may be.
    if (auto* driver = dynamic_cast<EPerson*>(car->FindEnclosedPerson())) {
      driver->SetLife(1000.0f);
      driver->SetHealth(1000.0f);
      driver->SetInjuredLifeDrain(0.0f);
    }
    AddAccidentCar(car->GetID());
    BLGetConsole()->Print("Freeplay: Sliceable vehicle hid");
  }
  freeplay_scene::GetActors(ACTOR_OBJECT, actors);
  for (EActor* actor : actors) {
    // The debris isn't listed anywhere; CarAccident finds it again by its name and number.
    if (!StartsWithNoCase(actor->GetName(), kDebrisPrefix)) continue;
    actor->Hide();
    BLGetConsole()->Print("Freeplay: debris hid");
  }
}
