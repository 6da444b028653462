// What animals do on their own, by kind: grazers wander, pause and make
// their sounds; birds switch between flying and gliding; wolves hunt sheep;
// attacking wolves follow their path and attack the persons they meet.
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EBehaviourActions.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "persons/behaviours/BehaviourSupport.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"

namespace {

// The box margins of the wolves' searches.
constexpr float kWolfSearchMargin = 300.0f;
// How far a wander step may go in x and in y, and the free radius it needs.
constexpr float kWanderSpan = 1000.0f;
constexpr float kWanderFreeRadius = 50.0f;

// The sounds and odds of one grazing kind. A null first sample marks a silent kind, and the two
// moduli must be positive wherever they are used as divisors.
struct GrazerSounds {
  const char* first;
  const char* second;
  // The wander sound's chance: random integer mod this; 0 for none.
  int wanderModulus;
  // The sound timer's reset: random integer mod modulus + offset; modulus 0
  // for no sounds.
  int timerModulus;
  int timerOffset;
  // The pause's idle animation also plays "idle2" (odd random integer).
  bool idle2;
};

// This also serves as the test for grazers: Update calls the grazer routine only when the result
// is not null, and that routine dereferences it unchecked. The tables are static, so the returned
// pointer stays valid.
const GrazerSounds* GrazerOf(int kind) {
  static const GrazerSounds kCat{
      "mod:Audio/FX/Animals/Catty01.wav", "mod:Audio/FX/Animals/Catty02.wav", 9, 30, 10, true};
  static const GrazerSounds kSheep{"mod:Audio/FX/Animals/sheepish01.wav",
                                   "mod:Audio/FX/Animals/sheepish02.wav",
                                   10,
                                   25,
                                   9,
                                   true};
  static const GrazerSounds kCow{
      "mod:Audio/FX/Animals/Cowish01.wav", "mod:Audio/FX/Animals/Cowish02.wav", 13, 27, 14, true};
  static const GrazerSounds kHorse{
      "mod:Audio/FX/Animals/Horsey02.wav", "mod:Audio/FX/Animals/Horsey03.wav", 12, 31, 12, false};
  // The deer has no samples and zero moduli. UpdateGrazer tests first and wanderModulus before it
  // draws, which keeps it from a remainder by zero and from playing a null sample.
  static const GrazerSounds kDeer{nullptr, nullptr, 0, 0, 0, true};
  switch (kind) {
    case BEHAVIOUR_ANIMAL_CAT:
      return &kCat;
    case BEHAVIOUR_ANIMAL_SHEEP:
      return &kSheep;
    case BEHAVIOUR_ANIMAL_COW:
      return &kCow;
    case BEHAVIOUR_ANIMAL_HORSE:
      return &kHorse;
    case BEHAVIOUR_ANIMAL_DEER:
      return &kDeer;
    default:
      return nullptr;
  }
}

struct BirdSounds {
  // The animation chance per tick: random integer mod (this x ticks per
  // second).
  int secondsPerSwitch;
  const char* first;
  // Null: the first sound every time.
  const char* second;
  int timerModulus;
  int timerOffset;
};

// Like GrazerOf, this doubles as the test for the kind; UpdateBird relies on Update having seen a
// result that is not null.
const BirdSounds* BirdOf(int kind) {
  static const BirdSounds kCrow{9, "mod:Audio/FX/Animals/Crowish01.wav",
                                "mod:Audio/FX/Animals/Crowish02.wav", 24, 14};
  static const BirdSounds kDove{5, "mod:Audio/FX/Animals/Dovey02.wav", nullptr, 21, 11};
  static const BirdSounds kSeagull{9, "mod:Audio/FX/Animals/seagull01.wav", nullptr, 18, 10};
  switch (kind) {
    case BEHAVIOUR_ANIMAL_CROW:
      return &kCrow;
    case BEHAVIOUR_ANIMAL_DOVE:
      return &kDove;
    case BEHAVIOUR_ANIMAL_SEAGULL:
      return &kSeagull;
    default:
      return nullptr;
  }
}

void PlayAt(const EPerson& animal, const char* sample) {
  EObjectSoundServices::Get()->PlaySample3D(sample, animal.GetPosition(), false);
}

bool IsWaiting(const EPerson& animal) {
  return animal.IsCurrentAction("EActionWait");
}

// The point lies inside the scene's closed map boundary; a map without one
// has no place to wander to.
bool InsideBoundary(const OstVector_cl& point) {
  EScene* scene = EScene::GetInstance();
  const EPolygon* boundary = scene != nullptr ? scene->GetBoundaryPolygon() : nullptr;
  return boundary != nullptr && boundary->GetNumPoints() > 0 &&
         boundary->IsPointInside(point.x, point.y);
}

// The wander step of grazers and wolves, run when the animal is idle: a
// pause, or a move to a free point within 500 in x and y inside the map
// boundary. Whether the animal was idle and took a step.
bool WanderStep(AnimalRoleInfo& role) {
  EPerson& animal = *role.GetPerson();
  if (!animal.IsIdle()) return false;
  EBehaviourActions* actions = EBehaviourActions::Get();
  // Half of the draws give a pause of 0 to 14 whole seconds; the rest try to move.
  if (behaviours::RandomInt() % 2 == 0) {
    actions->Wait(animal, behaviours::kNewList, static_cast<float>(behaviours::RandomInt() % 15));
    role.SetMoving(false);
    return true;
  }
  // The draw lies in 0 to just under 1, so the offset runs from -500 to just under 500. A draw of
  // 0.75 gives (0.75 - 0.5) * 1000 = 250.
  const float dx = (behaviours::RandomFraction() - 0.5f) * kWanderSpan;
  const float dy = (behaviours::RandomFraction() - 0.5f) * kWanderSpan;
  OstVector_cl point = animal.GetPosition() + OstVector_cl(dx, dy, 0.0f);
  // A rejected point pushes no action and leaves the moving flag as it was. The animal is still
  // idle, so the next update draws again.
  if (!InsideBoundary(point)) return false;
  if (!EObjectRouteServices::Get()->FindAvailablePosition(&animal, point, kWanderFreeRadius))
    return false;
  actions->MoveToPosition(animal, behaviours::kNewList, point, false);
  // A pause of less than one second follows the move before the animal can count as idle again.
  actions->Wait(animal, behaviours::kAppend, behaviours::RandomFraction());
  role.SetMoving(true);
  return true;
}

// A grazer on an object path only makes sounds by its timer. Off the path the timer stands still,
// and sounds and animations are tied to the wander steps instead.
void UpdateGrazer(AnimalRoleInfo& role) {
  EPerson& animal = *role.GetPerson();
  const GrazerSounds& grazer = *GrazerOf(role.GetKind());
  if (animal.GetObjectPath() != nullptr) {
    if (grazer.first == nullptr) return;
    role.SetSoundTimer(role.GetSoundTimer() - behaviours::TickSeconds());
    // The timer counts down in seconds and is drawn anew once it falls below zero. For the cat, a
    // draw of 47 gives 47 % 30 + 10 = 27 seconds, within a range of 10 to 39.
    if (role.GetSoundTimer() < 0.0f) {
      PlayAt(animal, behaviours::RandomInt() % 2 == 0 ? grazer.first : grazer.second);
      role.SetSoundTimer(
          static_cast<float>(behaviours::RandomInt() % grazer.timerModulus + grazer.timerOffset));
    }
    return;
  }
  if (!WanderStep(role)) return;
  if (grazer.wanderModulus > 0) {
    // One draw decides both sounds, so at most one plays per step. The cat's remainder runs from 0
    // to 8, which gives each sound about one chance in nine.
    const int chance = behaviours::RandomInt() % grazer.wanderModulus;
    if (chance == 2) PlayAt(animal, grazer.first);
    if (chance == 4) PlayAt(animal, grazer.second);
  }
  // WanderStep has just succeeded here, so a cleared moving flag means that it chose the pause.
  // The idle animation is not started for a walking animal.
  if (!role.IsMoving()) {
    const bool second = grazer.idle2 && behaviours::RandomInt() % 2 != 0;
    EBehaviourActions::Get()->PlayAnimation(animal, second ? "idle2" : "idle");
  }
}

void UpdateBird(AnimalRoleInfo& role) {
  EPerson& animal = *role.GetPerson();
  const BirdSounds& bird = *BirdOf(role.GetKind());
  // The fallback of 20 keeps the divisor below positive. A crow at 20 ticks per second draws from
  // 9 * 20 = 180 values, so each of the two animations comes up about once in nine seconds.
  const int ticks = tx_tickspersecond.GetInt() > 0 ? tx_tickspersecond.GetInt() : 20;
  const int chance = behaviours::RandomInt() % (bird.secondsPerSwitch * ticks);
  if (chance == 4) EBehaviourActions::Get()->PlayAnimation(animal, "flying");
  if (chance == 9) EBehaviourActions::Get()->PlayAnimation(animal, "gliding");
  role.SetSoundTimer(role.GetSoundTimer() - behaviours::TickSeconds());
  if (role.GetSoundTimer() < 0.0f) {
    // The test for null comes first, so a bird with one sample makes no second draw.
    const bool second = bird.second != nullptr && behaviours::RandomInt() % 2 != 0;
    PlayAt(animal, second ? bird.second : bird.first);
    role.SetSoundTimer(
        static_cast<float>(behaviours::RandomInt() % bird.timerModulus + bird.timerOffset));
  }
}

void UpdateWolf(AnimalRoleInfo& role) {
  EPerson& wolf = *role.GetPerson();
  EBehaviourActions* actions = EBehaviourActions::Get();
  // Prey is sought only while the wolf is idle, so a hunt that has begun is not restarted on each
  // update. The first sheep in the query's order is taken, not the nearest.
  if (wolf.IsIdle()) {
    BLList<EActor*> around;
    behaviours::QueryAround(wolf, kWolfSearchMargin, ACTOR_PERSON, around);
    for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
      EPerson* prey = behaviours::AsPerson(node->GetValue());
      if (prey == nullptr || prey->GetRole() != ROLE_ANIMAL || prey->GetRoleInfo() == nullptr ||
          prey->GetRoleInfo()->GetBehaviour() != BEHAVIOUR_ANIMAL_SHEEP) {
        continue;
      }
      // The three actions run in this order: reach the sheep, switch to the attack animation, then
      // hold for 3 seconds. The return keeps the wander step below from replacing them.
      actions->MoveToTarget(wolf, behaviours::kNewList, prey, TARGET_ANY, 0.0f);
      actions->SwitchAnim(wolf, behaviours::kAppend, "attack");
      actions->Wait(wolf, behaviours::kAppend, 3.0f);
      const int howl = behaviours::RandomInt() % 6;
      if (howl == 3) PlayAt(wolf, "mod:Audio/FX/Animals/wolf01.wav");
      if (howl == 4) PlayAt(wolf, "mod:Audio/FX/Animals/wolf02.wav");
      return;
    }
  }
  WanderStep(role);
  // A failed wander step leaves the moving flag from the step before. A wolf that found no free
  // point thus shows the idle animation only if its last successful step was a pause.
  if (wolf.IsIdle() && !role.IsMoving()) actions->PlayAnimation(wolf, "idle");
}

// The wolf searches for victims only while it is on its path. An attack clears the path, so the
// following updates return early until the wolf is idle; then it takes its standard path again and
// the search resumes.
void UpdateAttackingWolf(AnimalRoleInfo& role) {
  EPerson& wolf = *role.GetPerson();
  EBehaviourActions* actions = EBehaviourActions::Get();
  if (wolf.GetObjectPath() == nullptr) {
    if (wolf.IsIdle() && wolf.GetStandardPathName().Length() > 0)
      wolf.SetObjectPath(wolf.GetStandardPathName().GetText(), true, 0.0f, false);
    return;
  }
  role.SetSoundTimer(role.GetSoundTimer() - behaviours::TickSeconds());
  // The sound timer runs before the test for waiting, so a wolf that pauses on its path still
  // howls. Each reset gives 15 to 39 seconds.
  if (role.GetSoundTimer() < 0.0f) {
    PlayAt(wolf, behaviours::RandomInt() % 2 == 0 ? "mod:Audio/FX/Animals/wolf04.WAV"
                                                  : "mod:Audio/FX/Animals/wolf05.WAV");
    role.SetSoundTimer(static_cast<float>(behaviours::RandomInt() % 25 + 15));
  }
  if (IsWaiting(wolf)) return;
  BLList<EActor*> around;
  behaviours::QueryAround(wolf, kWolfSearchMargin, ACTOR_PERSON, around);
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    EPerson* victim = behaviours::AsPerson(node->GetValue());
    if (victim == nullptr || victim->GetState() != PERSONSTATE_NORMAL) continue;
    // From here to the end of the loop body, role means the victim's role and hides the wolf's own
    // parameter. The wolf's timer has to be handled before the loop.
    RoleInfo* role = victim->GetRoleInfo();
    if (role != nullptr && role->IsRescueDog()) continue;
    if (victim->GetRole() == ROLE_ANIMAL && role != nullptr &&
        role->GetBehaviour() == BEHAVIOUR_ANIMAL_ATTACKINGWOLF) {
      continue;
    }
    // Only where an animal can walk: the route finder answers for the
    // wolf's own mover class, the animal column.
    if (wolf.GetSpeedFactor(victim->GetPosition()) == 0.0f) continue;
    // Without its path the wolf takes the early return at the top of the next update, which leaves
    // the attack list to play out.
    behaviours::ClearObjectPath(wolf);
    actions->MoveToTarget(wolf, behaviours::kNewList, victim, TARGET_ANY, 0.0f);
    actions->WolfAttack(wolf, behaviours::kAppend, victim);
    actions->Wait(wolf, behaviours::kAppend, 2.0f);
    if (behaviours::RandomInt() % 3 == 1) PlayAt(wolf, "mod:Audio/FX/Animals/wolf01.wav");
    // The first acceptable person in the query's order is attacked, and one attack is started per
    // update.
    return;
  }
}

}  // namespace

float AnimalRoleInfo::GetSpeed() const {
  // The rescue dog is tested before the kind, so its speed holds whatever behaviour it has.
  if (IsRescueDog()) return 4.0f;
  switch (GetKind()) {
    case BEHAVIOUR_ANIMAL_NORMAL:
    case BEHAVIOUR_ANIMAL_SHEEP:
    case BEHAVIOUR_ANIMAL_COW:
      return 2.0f;
    case BEHAVIOUR_ANIMAL_CAT:
      return 1.4f;
    case BEHAVIOUR_ANIMAL_WOLF:
      return 2.5f;
    case BEHAVIOUR_ANIMAL_HORSE:
    case BEHAVIOUR_ANIMAL_CROW:
    case BEHAVIOUR_ANIMAL_DOVE:
      return 3.0f;
    case BEHAVIOUR_ANIMAL_DEER:
      return 1.9f;
    case BEHAVIOUR_ANIMAL_SEAGULL:
      return 2.8f;
    case BEHAVIOUR_ANIMAL_ATTACKINGWOLF:
      return 6.0f;
    default:
      return RoleInfo::GetSpeed();
  }
}

// The first table or kind that matches decides the routine. A kind that matches none, such as
// BEHAVIOUR_ANIMAL_NORMAL, does nothing here.
void AnimalRoleInfo::Update() {
  if (m_person == nullptr) return;
  const int kind = GetKind();
  if (GrazerOf(kind) != nullptr) {
    UpdateGrazer(*this);
  } else if (BirdOf(kind) != nullptr) {
    UpdateBird(*this);
  } else if (kind == BEHAVIOUR_ANIMAL_WOLF) {
    UpdateWolf(*this);
  } else if (kind == BEHAVIOUR_ANIMAL_ATTACKINGWOLF) {
    UpdateAttackingWolf(*this);
  }
}
