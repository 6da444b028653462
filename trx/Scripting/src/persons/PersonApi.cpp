// Person's health, injuries and contamination, role and behaviour,
// carrying and arresting, houses, message groups and command checks. Thin
// forwarders to the person, after the handle's validity test.
#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/OpenHouse.h"
#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectHouseServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "vehicles/roles/VehicleRoleReadouts.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

#include <cmath>
#include <cstring>

namespace {

// The squad vehicle types: every type from 1 to 24 (the taxi, 25, is none).
constexpr int kFirstSquadVehicleType = 1;
constexpr int kLastSquadVehicleType = 24;
// The throw: no throw closer than this; the stone lands this far short.
constexpr float kMinThrowDistance = 1300.0f;
// Smaller than kMinThrowDistance by 350, so the shortened point always stays in front of the
// thrower.
constexpr float kThrowShortfall = 950.0f;

// Takes an int because a script can pass any number as the enum; the range is tested before the
// person sees it. 0 is accepted.
bool ValidContamination(int type) {
  return type >= 0 && type <= CONTAMINATION_BIOLOGICAL;
}

// -1 is the persons' id for nobody. An id whose object is missing or is no person gives null as
// well, so callers need a single test.
EPerson* PersonById(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id != -1 ? dynamic_cast<EPerson*>(scene->GetPerson(id)) : nullptr;
}

}  // namespace

// --- Health, injury and contamination ---

void Person::ReceiveEnergy(EnergyType Type_, float Amount_, Actor* Originator) {
  EPerson* person = GetPerson();
  if (person == nullptr) return;
  // An invalid originator does not stop the energy: the person still receives it, with no source
  // given.
  EActor* source =
      Originator != nullptr && Originator->IsValid() ? Originator->GetStoredActor() : nullptr;
  person->ReceiveEnergy(Type_, Amount_, source);
}

void Person::Hurt(InjuryReason Reason_, float amount) {
  // A handle without a person makes the setters here do nothing, and the getters answer with a
  // fixed default instead of failing.
  if (EPerson* person = GetPerson()) person->Hurt(Reason_, amount);
}

bool Person::Heal(float Amount_) {
  EPerson* person = GetPerson();
  return person != nullptr && person->Heal(Amount_);
}

void Person::Injure(InjuryReason Reason_, bool becomeUnconscious_) {
  // The person keeps its animation when it does not become unconscious.
  if (EPerson* person = GetPerson()) person->Injure(Reason_, !becomeUnconscious_);
}

void Person::Kill(InjuryReason Reason_) {
  if (EPerson* person = GetPerson()) person->Kill(Reason_, nullptr);
}

void Person::Revive() {
  if (EPerson* person = GetPerson()) person->Revive();
}

void Person::Contaminate(ContaminationType Type_) {
  EPerson* person = GetPerson();
  // A type outside the range is dropped without a message, just like a call on a missing person.
  if (person != nullptr && ValidContamination(Type_)) person->Contaminate(Type_);
}

void Person::Decontaminate(ContaminationType Type_) {
  EPerson* person = GetPerson();
  if (person != nullptr && ValidContamination(Type_)) person->Decontaminate(Type_);
}

void Person::ExposeContamination(ContaminationType Type_) {
  EPerson* person = GetPerson();
  if (person != nullptr && ValidContamination(Type_)) person->ExposeContamination(Type_);
}

bool Person::IsContaminated() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->IsContaminated();
}

bool Person::IsContaminated(ContaminationType Type_) const {
  const EPerson* person = GetPerson();
  // An unknown type reads as not contaminated and never reaches the person.
  return person != nullptr && ValidContamination(Type_) && person->IsContaminated(Type_);
}

PersonState Person::GetState() const {
  const EPerson* person = GetPerson();
  // A missing person reads as normal, so IsInjured, IsComatose and IsDead, which are built on
  // this, are all false for it. They cannot be used to find out whether the person still exists.
  return person != nullptr ? person->GetState() : PERSONSTATE_NORMAL;
}

bool Person::IsInjured() const {
  // Relies on the order of PersonState: whatever is numbered above PERSONSTATE_NORMAL counts as
  // injured, so a new state has to be placed with that in mind.
  return GetState() > PERSONSTATE_NORMAL;
}
bool Person::IsComatose() const {
  return GetState() == PERSONSTATE_COMATOSE;
}
bool Person::IsDead() const {
  return GetState() == PERSONSTATE_DEAD;
}

float Person::GetLife() const {
  const EPerson* person = GetPerson();
  // The 0 for a missing person looks the same as life that has run out.
  return person != nullptr ? person->GetLife() : 0.0f;
}

void Person::SetLife(float Life_) {
  if (EPerson* person = GetPerson()) person->SetLife(Life_);
}

float Person::GetMaxLife() {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetMaxLife() : 0.0f;
}

float Person::GetHealth() const {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetHealth() : 0.0f;
}

void Person::SetHealth(float Health_) {
  if (EPerson* person = GetPerson()) person->SetHealth(Health_);
}

float Person::GetMaxHealth() const {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetMaxHealth() : 0.0f;
}

void Person::SetInjuredLifeDrain(float drain_) {
  // Negative drains become 0, and so does a NaN, since it fails the comparison: -2 is stored as 0,
  // 0.5 as it is.
  if (EPerson* person = GetPerson()) person->SetInjuredLifeDrain(drain_ > 0.0f ? drain_ : 0.0f);
}

float Person::GetInjuredLifeDrain() {
  const EPerson* person = GetPerson();
  // The setter passes on nothing below 0, so -1 tells a missing person apart from one without a
  // drain.
  return person != nullptr ? person->GetInjuredLifeDrain() : -1.0f;
}

void Person::SetMedicalLifeGain(float gain_) {
  // Clamped like the drain, so a negative gain cannot take life away.
  if (EPerson* person = GetPerson()) person->SetMedicalLifeGain(gain_ > 0.0f ? gain_ : 0.0f);
}

float Person::GetMedicalLifeGain() {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetMedicalLifeGain() : -1.0f;
}

InjuryReason Person::GetInjuryReason() const {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetInjuryReason() : INJUREREASON_UNKNOWN;
}

float Person::GetResistance(InjuryReason type_) const {
  const EPerson* person = GetPerson();
  // Both ends of the range are valid reasons. The test comes before the lookup, so a number from
  // outside the enum gives 0 and is not passed on.
  if (person == nullptr || type_ < INJUREREASON_UNKNOWN || type_ > INJUREREASON_CONTAM_BIO)
    return 0.0f;
  return person->GetResistance(type_);
}

// Wounded means health below its maximum, whatever GetState says. A squad member that has a "bark"
// animation is left out.
bool Person::IsWoundedSquad() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->GetHealth() < person->GetMaxHealth() &&
         person->GetRole() == ROLE_SQUAD && !person->HasAnimation("bark");
}

bool Person::IsHealing() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->IsBeingTreated();
}

void Person::SetBloodPuddle(bool bleeding_) {
  if (EPerson* person = GetPerson()) person->SetBloodPuddle(bleeding_);
}

void Person::SetIdleAnimation() {
  if (EPerson* person = GetPerson()) person->SetIdleAnimation();
}

void Person::SetInjuredAnimation() {
  if (EPerson* person = GetPerson()) person->SetInjuredAnimation();
}

bool Person::IsDrowning() const {
  const EPerson* person = GetPerson();
  if (person == nullptr) return false;
  // The role alone is enough. Otherwise the current animation decides, after Resolve, by "drown"
  // anywhere in its name; the match is case-sensitive, and no animation means not drowning.
  if (person->GetRole() == ROLE_DROWNING) return true;
  EAnimationInfo* current = person->GetCurrentAnimation();
  const EAnimationInfo* resolved = current != nullptr ? current->Resolve() : nullptr;
  return resolved != nullptr && std::strstr(resolved->name.GetText(), "drown") != nullptr;
}

// --- Role and behaviour ---

PersonRole Person::GetRole() const {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetRole() : ROLE_UNKNOWN;
}

void Person::SetRole(PersonRole Role_) {
  if (EPerson* person = GetPerson()) person->SetRole(Role_, false);
}

PersonBehaviour Person::GetBehaviour() const {
  const EPerson* person = GetPerson();
  return static_cast<PersonBehaviour>(person != nullptr ? person->GetBehaviour() : 0);
}

bool Person::SetBehaviour(PersonBehaviour Behaviour_) {
  EPerson* person = GetPerson();
  return person != nullptr && person->SetBehaviour(Behaviour_);
}

PersonGender Person::GetGender() const {
  const EPerson* person = GetPerson();
  const auto* prototype =
      person != nullptr ? dynamic_cast<const EPersonPrototype*>(person->GetPrototype()) : nullptr;
  // GENDER_MALE is the answer for a missing person, for a prototype that is no person's and,
  // below, for a number outside the enum.
  if (prototype == nullptr) return GENDER_MALE;
  const int gender = prototype->gender;
  // The prototype holds a plain int, so it is checked against the enum's ends before the cast.
  return gender >= GENDER_FEMALE && gender <= GENDER_ANIMAL ? static_cast<PersonGender>(gender)
                                                            : GENDER_MALE;
}

bool Person::IsParamedicTeam() const {
  const EPerson* person = GetPerson();
  // A person may have no role info, so it is tested before use; without it the answer is false.
  return person != nullptr && person->GetRoleInfo() != nullptr &&
         person->GetRoleInfo()->IsParamedic();
}

bool Person::IsPsychologist() const {
  const EPerson* person = GetPerson();
  // Decided by the command the person has, not by its role: giving or taking "Negotiate" changes
  // the answer.
  return person != nullptr && person->HasCommand("Negotiate");
}

bool Person::IsShooter() const {
  const EPerson* person = GetPerson();
  // Like IsPsychologist, this goes by a command, here "GetFlashgrenade".
  return person != nullptr && person->HasCommand("GetFlashgrenade");
}

bool Person::CanDive() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->CanDive();
}

bool Person::IsRescueDog() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->GetRoleInfo() != nullptr &&
         person->GetRoleInfo()->IsRescueDog();
}

bool Person::IsHostage() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->IsHostage();
}

bool Person::IsGazing() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->IsGazing();
}

bool Person::IsFleeing() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->IsFleeing();
}

void Person::SetFleeing(bool flee_) {
  if (EPerson* person = GetPerson()) person->SetFleeing(flee_);
}

void Person::SetClassified(bool Classified_) {
  if (EPerson* person = GetPerson()) person->SetClassified(Classified_);
}

bool Person::IsClassified() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->IsClassified();
}

void Person::SetFoundByDog(bool Found_) {
  if (EPerson* person = GetPerson()) person->SetFoundByDog(Found_);
}

// The persons keep no resorting state: nobody resorts, and the flag that
// forbids it has nothing to forbid.
bool Person::GetNeverResort() const {
  return false;
}
void Person::SetNeverResort(bool neverdo_) {
  (void)neverdo_;
}
bool Person::IsResorting() const {
  return false;
}

namespace {

// Both the role and the type of the role info must fit. For anyone else the result is null, and
// the two setters below do nothing.
GangsterRoleInfo* GangsterOf(EPerson* person) {
  return person != nullptr && person->GetRole() == ROLE_GANGSTER
             ? dynamic_cast<GangsterRoleInfo*>(person->GetRoleInfo())
             : nullptr;
}

}  // namespace

void Person::SetStoneThrowLifeDuration(float seconds_) {
  if (GangsterRoleInfo* gangster = GangsterOf(GetPerson()))
    gangster->SetStoneThrowLifeDuration(seconds_);
}

void Person::SetShootAtPsychologist(bool shoot_) {
  if (GangsterRoleInfo* gangster = GangsterOf(GetPerson()))
    gangster->SetShootAtPsychologist(shoot_);
}

void Person::OnAskPerson(Person* questioner_) {
  EPerson* person = GetPerson();
  EPerson* asker = questioner_ != nullptr ? questioner_->GetPerson() : nullptr;
  // The person who is asked handles the question through its role info. All three must exist,
  // otherwise the question is dropped.
  if (person != nullptr && asker != nullptr && person->GetRoleInfo() != nullptr)
    person->GetRoleInfo()->OnAsked(asker);
}

bool Person::CanBeAsked() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->CanBeAsked();
}

// --- Carrying, arresting, houses and vehicles ---

bool Person::IsCarryingPerson() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->GetCarriedPersonId() != -1;
}

bool Person::IsLinkedWithPerson() const {
  const EPerson* person = GetPerson();
  // What the script calls linked or arrested is the person this one leads; GetArrestedID and
  // GetArrested read the same id.
  return person != nullptr && person->GetLedPersonId() != -1;
}

int Person::GetArrestedID() {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetLedPersonId() : -1;
}

// Returns an empty handle, not an error, when nobody is led. The same happens when the id is set
// but the scene has no such person, so IsLinkedWithPerson can be true while this handle is empty.
Person Person::GetArrested() const {
  const EPerson* person = GetPerson();
  EPerson* led = person != nullptr ? PersonById(person->GetLedPersonId()) : nullptr;
  return led != nullptr ? Person(led) : Person();
}

Person Person::GetCarried() const {
  const EPerson* person = GetPerson();
  // Goes through the scene like GetArrested, with the carried person's id.
  EPerson* carried = person != nullptr ? PersonById(person->GetCarriedPersonId()) : nullptr;
  return carried != nullptr ? Person(carried) : Person();
}

bool Person::IsArrested() const {
  const EPerson* person = GetPerson();
  // Asks whether this person is under arrest itself, whereas GetArrested returns the person it
  // leads.
  return person != nullptr && person->IsArrested();
}

bool Person::IsCarried() const {
  const EPerson* person = GetPerson();
  // The view from the carried side: this person's carrier, where IsCarryingPerson looks at its
  // load.
  return person != nullptr && person->GetCarrierId() != -1;
}

int Person::GetAimTargetID() const {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetAimTarget() : -1;
}

int Person::GetEnteredHouseID() const {
  const EPerson* person = GetPerson();
  const EGenericObject* house = person != nullptr ? person->GetEnteredHouse() : nullptr;
  return house != nullptr ? house->GetID() : -1;
}

bool Person::SetEnteredHouseID(int houseID_) {
  EPerson* person = GetPerson();
  EScene* scene = EScene::GetInstance();
  if (person == nullptr) return false;
  // -1 means leaving the house. It is handled before the scene is needed, so it works without one.
  if (houseID_ == -1) {
    person->SetEnteredHouse(nullptr);
    return true;
  }
  auto* house =
      scene != nullptr ? dynamic_cast<EGenericObject*>(scene->GetOpenHouse(houseID_)) : nullptr;
  // An id that names no open house is refused, and the house entered before stays set.
  if (house == nullptr) return false;
  person->SetEnteredHouse(house);
  return true;
}

bool Person::IsInHouseWithGroundEntrance() const {
  const EPerson* person = GetPerson();
  const EGenericObject* house = person != nullptr ? person->GetEnteredHouse() : nullptr;
  return house != nullptr && EObjectHouseServices::Get()->HasGroundEntrance(*house);
}

void Person::GetEnteredHouseEntrancePosition(bool front_, float& x_, float& y_, float& z_) const {
  const EPerson* person = GetPerson();
  const EGenericObject* house = person != nullptr ? person->GetEnteredHouse() : nullptr;
  // Without a house the three references keep the caller's values and nothing reports it, so the
  // caller should test GetEnteredHouseID first.
  if (house == nullptr) return;
  const OstVector_cl at = EObjectHouseServices::Get()->GetEntrancePosition(
      *house, front_ ? EObjectHouseServices::kInFront : EObjectHouseServices::kBehind);
  x_ = at.x;
  y_ = at.y;
  z_ = at.z;
}

int Person::GetEnteredCarID() const {
  const EPerson* person = GetPerson();
  const EGenericObject* vehicle = person != nullptr ? person->GetVehicle() : nullptr;
  return vehicle != nullptr ? vehicle->GetID() : -1;
}

int Person::GetEnteredCarTargetID() const {
  const EPerson* person = GetPerson();
  // A person without a vehicle passes null on, so the answer for that case is the one
  // GetInstallTargetId gives.
  return VehicleRoleReadouts::GetInstallTargetId(person != nullptr ? person->GetVehicle()
                                                                   : nullptr);
}

void Person::PlaceObjectInRightHand(const char* modelPath_) {
  if (EPerson* person = GetPerson()) person->PlaceObjectInRightHand(modelPath_);
}

void Person::StopMovement() {
  EPerson* person = GetPerson();
  if (person == nullptr) return;
  person->SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
  person->ClearActions();
  // Set last, once the path and the actions are gone, so the idle animation is what this call
  // leaves behind.
  person->SetIdleAnimation();
}

void Person::SetEscapePath(const char* pathname_) {
  EPerson* person = GetPerson();
  if (person == nullptr) return;
  // A null name clears the path by storing an empty one. The log line makes its own replacement,
  // as a null must not reach its %s.
  person->SetEscapePathName(pathname_ != nullptr ? pathname_ : "");
  BLGetConsole()->PrintLog("escapepath %s", pathname_ != nullptr ? pathname_ : "(none)");
}

void Person::SetStandardPath(const char* pathname_) {
  if (EPerson* person = GetPerson())
    person->SetStandardPathName(pathname_ != nullptr ? pathname_ : "");
}

// --- Message groups ---

void Person::SetDefaultMessageGroup() {
  if (EPerson* person = GetPerson()) person->SetDefaultMessageGroup();
}

void Person::SetMessageGroup(const char* MsgGroup_) {
  // Null is stored as an empty group name, so the person never receives a null text.
  if (EPerson* person = GetPerson()) person->SetMessageGroup(MsgGroup_ != nullptr ? MsgGroup_ : "");
}

const char* Person::GetMessageGroup() const {
  const EPerson* person = GetPerson();
  return person != nullptr ? person->GetMessageGroup().GetText() : nullptr;
}

bool Person::HasMsgGroup() const {
  const EPerson* person = GetPerson();
  return person != nullptr && person->HasMessageGroup();
}

// --- Command checks ---

bool Person::GetThrowPosition(float& x_, float& y_, float& z_) {
  // The references are both input and output: they come in as the target and leave as the point
  // where the stone lands. They stay unchanged when the result is false.
  const EPerson* person = GetPerson();
  if (person == nullptr) return false;
  const OstVector_cl d = OstVector_cl(x_, y_, z_) - person->GetObjectPosition();
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Besides keeping the throw from being too short, this keeps length away from 0 for the division
  // below.
  if (length < kMinThrowDistance) return false;
  // The share of the way to take back. With the person at the origin and the target at (1900, 0,
  // 0), back is 950 / 1900 = 0.5 and the point becomes (950, 0, 0).
  const float back = kThrowShortfall / length;
  x_ -= d.x * back;
  y_ -= d.y * back;
  z_ -= d.z * back;
  return true;
}

namespace {

// The turntable ladder the person stands on: the entered vehicle when its
// role is the ladder's; null otherwise.
EGenericObject* LadderOf(const EPerson* person) {
  // GetVehicle covers any vehicle, so the type test is what makes the result a ladder. It is never
  // non-null for a null person, which the callers below rely on.
  EGenericObject* vehicle = person != nullptr ? person->GetVehicle() : nullptr;
  return vehicle != nullptr &&
                 EObjectVehicleServices::Get()->GetVehicleType(vehicle) == VT_FIREFIGHTERS_DLK
             ? vehicle
             : nullptr;
}

// The distances from the basket at which the ladder's cannon reaches its
// aim point: the usual band, and the wider one for a point high above the
// vehicle.
constexpr float kDlkReachMin = 350.0f;
constexpr float kDlkReachMax = 850.0f;
constexpr float kDlkHighAbove = 150.0f;
constexpr float kDlkHighReachMin = 100.0f;
constexpr float kDlkHighReachMax = 1400.0f;

}  // namespace

bool Person::CheckDLKExtinguishDistance(const Actor* target_) {
  EGenericObject* ladder = LadderOf(GetPerson());
  // The distances count only for a raised ladder; while it is down the answer is false whatever
  // the target.
  if (ladder == nullptr || !VehicleRoleReadouts::IsUplifted(ladder)) return false;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  // A ladder already set at a building is accepted without measuring, and before target_ is looked
  // at, so even a null target passes here.
  if (vehicles->GetLadderTargetBuilding(ladder) != nullptr) return true;
  EActor* target = target_ != nullptr ? target_->GetActor() : nullptr;
  EGenericObject* basket = vehicles->GetLadderPart(ladder, 0);
  if (target == nullptr || basket == nullptr) return false;
  // A mask test, so either kind of house counts as a building.
  const bool building = (target->GetType() & (ACTOR_HOUSE | ACTOR_OPEN_HOUSE)) != 0;
  // For a building the point is worked out relative to the basket; for other targets no
  // approaching object is given.
  const OstVector_cl aim = building ? target->GetApproachPoint(basket, TARGET_DLK_EXTINGUISH, 0, 0)
                                    : target->GetApproachPoint(nullptr, TARGET_EXTINGUISH, 0, 0);
  // Height is measured from the vehicle, not from the basket. An aim point at z 200 over a ladder
  // at z 20 is 180 above it, more than 150, so the wider band applies.
  const bool high = aim.z - ladder->GetObjectPosition().z > kDlkHighAbove;
  const float least = high ? kDlkHighReachMin : kDlkReachMin;
  const float most = high ? kDlkHighReachMax : kDlkReachMax;
  // Measured from the basket, with both limits included. A distance of 900 is too far in the usual
  // band, which ends at 850, but fits the high one from 100 to 1400.
  const float distance = (basket->GetObjectPosition() - aim).GetLength();
  return distance >= least && distance <= most;
}

bool Person::CanEnterHouseFromDLK(const OpenHouse* target_) {
  const EPerson* person = GetPerson();
  EGenericObject* ladder = LadderOf(person);
  const EActor* house = target_ != nullptr ? target_->GetActor() : nullptr;
  // The ladder is tested first: a non-null ladder proves that person is not null, so GetFireHose
  // may be called on it. Someone holding a hose cannot enter.
  if (ladder == nullptr || house == nullptr || person->GetFireHose() != nullptr) return false;
  // The ladder must be set at this very house, compared by id, and be raised.
  return VehicleRoleReadouts::GetInstallTargetId(ladder) == house->GetID() &&
         VehicleRoleReadouts::IsUplifted(ladder);
}

bool Person::CanUseDLKCannon() {
  EGenericObject* ladder = LadderOf(GetPerson());
  if (ladder == nullptr) return false;
  const EGenericObject* target = EObjectVehicleServices::Get()->GetLadderTargetBuilding(ladder);
  // With no building as its target the cannon is free to use; once the ladder is set at a
  // building, that building has to be burning.
  return target == nullptr || target->IsBurning();
}

bool Person::CanStopUseDLKCannon() {
  // Someone who is on no ladder passes null here, and the readout decides the answer.
  return VehicleRoleReadouts::IsLadderCannonInUse(LadderOf(GetPerson()));
}

bool Person::CanLeaveDLK() {
  return VehicleRoleReadouts::IsUplifted(LadderOf(GetPerson()));
}

// Two questions are settled in turn: whether the person may enter at all, then whether the one it
// brings may. Someone with neither command who carries a contaminated person passes the first two
// tests and gets true from the last line.
bool Person::CanEnterDekonP() {
  EPerson* person = GetPerson();
  if (person == nullptr) return false;
  const bool hose = person->HasCommand("AttachFireHose");
  // Those who can attach a fire hose may enter only when contaminated themselves.
  if (hose && !person->IsContaminated()) return false;
  const int carried = person->GetCarriedPersonId();
  const int led = person->GetLedPersonId();
  // Anyone with the hose or the "Arrest" command has to come alone.
  if ((hose || person->HasCommand("Arrest")) && (carried != -1 || led != -1)) return false;
  // Reached without company, this allows entry; a person without the hose command need not be
  // contaminated.
  if (carried == -1 && led == -1) return true;
  // The carried person goes before the led one when there are both. An id the scene cannot resolve
  // gives null and so refuses entry.
  const EPerson* other = PersonById(carried != -1 ? carried : led);
  // With company it is the other person's contamination that counts, not the person's own.
  return other != nullptr && other->IsContaminated();
}

bool Person::IsSquadInRange(float radius) const {
  EPerson* person = GetPerson();
  EScene* scene = EScene::GetInstance();
  if (person == nullptr || scene == nullptr) return false;
  BLList<EActor*> around;
  // The box search only narrows the candidates, since the corners of a box lie farther out than
  // its sides. The exact distance is tested for each actor below.
  scene->GetGrid().GetActorsInBox(person, around, radius, ACTOR_PERSON | ACTOR_VEHICLE);
  const OstVector_cl at = person->GetObjectPosition();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  for (auto* n = around.GetHead(); n != nullptr; n = n->GetNext()) {
    EActor* actor = n->GetValue();
    // The person is in its own surroundings and would otherwise find itself when it belongs to the
    // squad.
    if (actor == person || actor == nullptr) continue;
    if (actor->GetType() == ACTOR_PERSON) {
      const auto* other = dynamic_cast<const EPerson*>(actor);
      // Only squad members able to act count: in normal state and out of the water.
      if (other != nullptr && other->GetRole() == ROLE_SQUAD &&
          other->GetState() == PERSONSTATE_NORMAL && !other->IsInsideWater() &&
          (other->GetObjectPosition() - at).GetLength() < radius)
        return true;
    } else if (const auto* vehicle = dynamic_cast<const EGenericObject*>(actor)) {
      const int type = vehicles->GetVehicleType(vehicle);
      // The type range keeps out vehicles that are not the squad's, and a wreck does not count
      // even when its type fits.
      if (!vehicles->IsWrecked(vehicle) && type >= kFirstSquadVehicleType &&
          type <= kLastSquadVehicleType &&
          (vehicle->GetObjectPosition() - at).GetLength() <= radius)
        return true;
    }
  }
  return false;
}
