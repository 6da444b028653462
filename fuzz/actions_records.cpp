// Reads arbitrary bytes as the saved action queue of a game object, with
// every action class of the library registered, in a small scene whose
// objects the saved owner ids can name:
//   1 a person (the queue's object), 2 a second person, 3 a plain object,
//   4 a vehicle.
// The file's header, when it holds four bytes, is the stream version the
// records are read with (the scene's current version otherwise).
//
// A queue is read whole or refused whole; one that was read saves (in the
// current version), reads back and saves again to the same bytes; the class checks below hold for
// every action of a read queue; then the queue runs a few steps and is
// aborted, so that every class's Update and Finish run on loaded state.
//
// Each group of action classes keeps its checks in a block of its own
// (headed "// --- <classes> ---"), registered with a RecordCheck object;
// its seeds sit in corpus/actions_records/ under a prefix of its own and
// its class names in corpus/actions_records.dict.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "actions/base/EAction.h"
#include "actions/base/EActionList.h"
#include "actions/classes/EActionHoseAndPull.h"
#include "actions/classes/EActionIncidents.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "objects/persons/EPerson.h"
#include "ostra71/OstraBase.h"
#include "ostra71/game/OstGame.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// A check of one loaded action of the class it is registered for; it
// aborts the run when the action's state breaks a rule of its class.
using CheckFunction = void (*)(EAction& action);

std::multimap<std::string, CheckFunction>& Checks() {
  static std::multimap<std::string, CheckFunction> checks;
  return checks;
}

// Registers a check for the class name (static objects of the blocks below).
struct RecordCheck {
  RecordCheck(const char* className, CheckFunction check) { Checks().emplace(className, check); }
};

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// --- carry/load, rope/crane, hose/pull/push, leading and incident actions ---
namespace carry_records {

// The escape-path prefix and the armed flag are not in the record: a loaded
// thief runs for the free play's escape paths, unarmed.
void CheckPickpocketing(EAction& action) {
  auto& pickpocket = static_cast<EActionPickpocketing&>(action);
  Require(std::strcmp(pickpocket.GetEscapePathPrefix().GetText(),
                      EActionPickpocketing::kDefaultEscapePathPrefix) == 0);
  Require(!pickpocket.IsArmed());
}
const RecordCheck kPickpocketing("EActionPickpocketing", CheckPickpocketing);

// Only the target id is saved: a loaded pull starts over.
void CheckPull(EAction& action) {
  Require(static_cast<EActionPull&>(action).GetState() == 0);
}
const RecordCheck kPull("EActionPull", CheckPull);

}  // namespace carry_records

// --- dog, wolf, fight, flash grenade, halt, asking, releasing and letting go ---
#include "actions/classes/EActionContact.h"
#include "actions/classes/EActionDog.h"
#include "actions/classes/EActionFight.h"
#include "actions/classes/EActionWolf.h"

namespace dogfight_records {

// A loaded dig runs its first step again: it never counts as started and
// has no snow effect yet.
void CheckDogDig(EAction& action) {
  auto* dig = dynamic_cast<EActionDogDig*>(&action);
  Require(dig != nullptr && !dig->IsDigStarted() && dig->GetSnowEffect() == nullptr);
}

// Each class name makes its own class.
template <class T>
void CheckClass(EAction& action) {
  Require(dynamic_cast<T*>(&action) != nullptr);
}

const RecordCheck kDogDig("EActionDogDig", CheckDogDig);
const RecordCheck kCallDog("EActionCallDog", CheckClass<EActionCallDog>);
const RecordCheck kDogSearch("EActionDogSearch", CheckClass<EActionDogSearch>);
const RecordCheck kWolfAttack("EActionWolfAttack", CheckClass<EActionWolfAttack>);
const RecordCheck kWolfpackWait("EActionWolfpackWait", CheckClass<EActionWolfpackWait>);
const RecordCheck kFightPerson("EActionFightPerson", CheckClass<EActionFightPerson>);
const RecordCheck kFistFight("EActionFistFight", CheckClass<EActionFistFight>);
const RecordCheck kFlashExplosion("EActionFlashExplosion", CheckClass<EActionFlashExplosion>);
const RecordCheck kEquipWeapon("EActionEquipWeapon", CheckClass<EActionEquipWeapon>);
const RecordCheck kHalt("EActionHalt", CheckClass<EActionHalt>);
const RecordCheck kAskPerson("EActionAskPerson", CheckClass<EActionAskPerson>);
const RecordCheck kUnlinkPerson("EActionUnlinkPerson", CheckClass<EActionUnlinkPerson>);
const RecordCheck kStopPulling("EActionStopPulling", CheckClass<EActionStopPulling>);

}  // namespace dogfight_records

// --- vehicle crews, installation, helicopter flight and redirection ---
#include "actions/classes/EActionCrew.h"
#include "actions/classes/EActionFlyTo.h"
#include "actions/classes/EActionInstall.h"
#include "actions/classes/EActionRedirect.h"

namespace crew_records {

template <class T>
T& As(EAction& action) {
  auto* typed = dynamic_cast<T*>(&action);
  Require(typed != nullptr);
  return *typed;
}

// The first-step flags are not saved: a loaded action never repeats its
// first step.
void CheckGetDog(EAction& action) {
  auto& dog = As<EActionGetDog>(action);
  Require(!dog.IsFirstStep() && dog.GetPhase() >= -1 && dog.GetPhase() <= 4);
}
void CheckGetEquipment(EAction& action) {
  auto& take = As<EActionGetEquipment>(action);
  Require(!take.IsFirstStep() && take.GetEquipment() != 0);
  Require(take.GetPhase() >= 0 && take.GetPhase() <= 3);
}
void CheckLeaveCar(EAction& action) {
  auto& leave = As<EActionLeaveCar>(action);
  Require(leave.GetPhase() >= 0 && leave.GetPhase() <= 2);
  Require(leave.GetDoorType() >= 1 && leave.GetDoorType() <= 3);
}
void CheckInstall(EAction& action) {
  auto& install = As<EActionInstall>(action);
  Require(install.GetPhase() >= 0 && install.GetPhase() <= 14 && install.GetLaidCount() >= 0);
}
void CheckFlyTo(EAction& action) {
  auto& flight = As<EActionFlyTo>(action);
  Require(flight.GetState() >= 0 && flight.GetState() <= 10);
}
// The fuzz scene has no trigger: a loaded strip id finds nothing.
void CheckRedirect(EAction& action) {
  Require(As<EActionRedirect>(action).GetTrigger() == nullptr);
}
void CheckExamine(EAction& action) {
  As<EActionExamineVehicle>(action);
}
void CheckHeliFollow(EAction& action) {
  auto& follow = As<EActionHeliFollow>(action);
  Require(follow.GetState() >= 0 && follow.GetState() <= 4);
}

const RecordCheck kGetDog("EActionGetDog", CheckGetDog);
const RecordCheck kGetEquipment("EActionGetEquipment", CheckGetEquipment);
const RecordCheck kLeaveCar("EActionLeaveCar", CheckLeaveCar);
const RecordCheck kInstall("EActionInstall", CheckInstall);
const RecordCheck kFlyTo("EActionFlyTo", CheckFlyTo);
const RecordCheck kRedirect("EActionRedirect", CheckRedirect);
const RecordCheck kExamine("EActionExamineVehicle", CheckExamine);
const RecordCheck kHeliFollow("EActionHeliFollow", CheckHeliFollow);

}  // namespace crew_records

// --- arresting, aiming, shooting, turning, throwing, treating and dropping actions ---
#include "actions/classes/EActionAim.h"
#include "actions/classes/EActionDrop.h"
#include "actions/classes/EActionRotateTarget.h"
#include "actions/classes/EActionShoot.h"
#include "actions/classes/EActionStandUp.h"
#include "actions/classes/EActionThrow.h"
#include "actions/classes/EActionTreatPerson.h"

namespace policemedic_records {

template <class T>
void CheckIs(EAction& action) {
  Require(dynamic_cast<T*>(&action) != nullptr);
}

// The crosshair is not saved: a loaded aim has none until its next step.
void CheckAim(EAction& action) {
  auto* aim = dynamic_cast<EActionAim*>(&action);
  Require(aim != nullptr && aim->GetCrosshair() == nullptr);
}

const RecordCheck kArrestPerson("EActionArrestPerson", CheckIs<EActionArrestPerson>);
const RecordCheck kPrepareAim("EActionPrepareAim", CheckIs<EActionPrepareAim>);
const RecordCheck kAim("EActionAim", CheckAim);
const RecordCheck kAimEnd("EActionAimEnd", CheckIs<EActionAimEnd>);
const RecordCheck kShoot("EActionShoot", CheckIs<EActionShoot>);
const RecordCheck kRotateTarget("EActionRotateTarget", CheckIs<EActionRotateTarget>);
const RecordCheck kThrow("EActionThrow", CheckIs<EActionThrow>);
const RecordCheck kThrowStone("EActionThrowStone", CheckIs<EActionThrowStone>);
const RecordCheck kTreatPerson("EActionTreatPerson", CheckIs<EActionTreatPerson>);
const RecordCheck kStandUp("EActionStandUp", CheckIs<EActionStandUp>);
const RecordCheck kWaveHelp("EActionWaveHelp", CheckIs<EActionWaveHelp>);
const RecordCheck kDrop("EActionDrop", CheckIs<EActionDrop>);
const RecordCheck kDropWithCrane("EActionDropWithCrane", CheckIs<EActionDropWithCrane>);
const RecordCheck kRemoveEquipment("EActionRemoveEquipment", CheckIs<EActionRemoveEquipment>);

}  // namespace policemedic_records

// --- jumps and jump pads; waiting, observing, showing and hiding; equipment use and falling trees
// ---
#include "actions/classes/EActionJump.h"
#include "actions/classes/EActionNOP.h"
#include "actions/classes/EActionTreeChopped.h"
#include "actions/classes/EActionUse.h"
#include "actions/classes/EActionUseEquipment.h"

#include <cmath>

namespace jumpuse_records {

bool Finite(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class T>
void CheckClass(EAction& action) {
  Require(dynamic_cast<T*>(&action) != nullptr);
}

void CheckJump(EAction& action) {
  auto* jump = dynamic_cast<EActionJump*>(&action);
  Require(jump != nullptr && jump->GetPhase() >= 0 && jump->GetPhase() <= 2);
  Require(Finite(jump->GetStart()) && Finite(jump->GetTarget()));
}

void CheckJumpOnPad(EAction& action) {
  auto* onPad = dynamic_cast<EActionJumpOnPad*>(&action);
  Require(onPad != nullptr && onPad->GetState() >= 0 && onPad->GetState() <= 5);
  Require(onPad->GetTries() >= 0 && std::isfinite(onPad->GetTimer()));
}

// A loaded use never holds a duration the mission could not have set.
void CheckUse(EAction& action) {
  auto* use = dynamic_cast<EActionUse*>(&action);
  Require(use != nullptr && use->GetPhase() >= 0 && use->GetPhase() <= 5);
  Require(std::isfinite(use->GetDuration()) && use->GetDuration() >= 0.0f);
  Require(std::isfinite(use->GetElapsed()) && use->GetElapsed() >= 0.0f);
}

// The log is never the tree itself nor an object of another kind.
void CheckTreeChopped(EAction& action) {
  auto* tree = dynamic_cast<EActionTreeChopped*>(&action);
  Require(tree != nullptr && std::isfinite(tree->GetElapsed()) && tree->GetElapsed() >= 0.0f);
  Require(tree->GetLog() == nullptr ||
          (tree->GetLog() != action.GetOwner() && tree->GetLog()->GetType() == ACTOR_OBJECT));
}

// The road blocks the action would delete are plain objects only.
void CheckUseEquipment(EAction& action) {
  auto* use = dynamic_cast<EActionUseEquipment*>(&action);
  Require(use != nullptr && use->GetRoadBlockPhase() >= 0 && use->GetRoadBlockPhase() <= 3);
  for (EGenericObject* held : {use->GetRoadBlock(), use->GetRoadBlockTest()}) {
    Require(held == nullptr || (held != action.GetOwner() && held->GetType() == ACTOR_OBJECT));
  }
}

const RecordCheck kNop("EActionNOP", CheckClass<EActionNOP>);
const RecordCheck kShowHide("EActionShowHide", CheckClass<EActionShowHide>);
const RecordCheck kObserve("EActionObserve", CheckClass<EActionObserve>);
const RecordCheck kJump("EActionJump", CheckJump);
const RecordCheck kJumpOnPad("EActionJumpOnPad", CheckJumpOnPad);
const RecordCheck kBlowup("EActionJumppadBlowup", CheckClass<EActionJumppadBlowup>);
const RecordCheck kUse("EActionUse", CheckUse);
const RecordCheck kTreeChopped("EActionTreeChopped", CheckTreeChopped);
const RecordCheck kUseEquipment("EActionUseEquipment", CheckUseEquipment);

}  // namespace jumpuse_records

// --- water jet owners: extinguishing, cooling, ladder aiming, the basket ---
#include "actions/classes/EActionBasket.h"
#include "actions/classes/EActionCool.h"
#include "actions/classes/EActionExtinguish.h"
#include "actions/classes/EActionTurnBase.h"
#include "actions/classes/EWaterJet.h"

namespace water_records {

// A loaded extinguishing has no jet: a hose makes one in its next step.
void CheckExtinguish(EAction& action) {
  auto* extinguish = dynamic_cast<EActionExtinguish*>(&action);
  Require(extinguish != nullptr && extinguish->GetWaterJet() == nullptr);
}

// A loaded cooling's jet, when it has one, sprays.
void CheckCool(EAction& action) {
  auto* cool = dynamic_cast<EActionCool*>(&action);
  Require(cool != nullptr && (cool->GetWaterJet() == nullptr || cool->GetWaterJet()->IsActive()));
}

template <class T>
void CheckClass(EAction& action) {
  Require(dynamic_cast<T*>(&action) != nullptr);
}

const RecordCheck kExtinguish("EActionExtinguish", CheckExtinguish);
const RecordCheck kCool("EActionCool", CheckCool);
const RecordCheck kAirExtinguish("EActionAirExtinguish", CheckClass<EActionAirExtinguish>);
const RecordCheck kCannonExtinguish("EActionCannonExtinguish", CheckClass<EActionCannonExtinguish>);
const RecordCheck kTurnBase("EActionTurnBase", CheckClass<EActionTurnBase>);
const RecordCheck kUseCannon("EActionUseCannon", CheckClass<EActionUseCannon>);
const RecordCheck kStopUseCannon("EActionStopUseCannon", CheckClass<EActionStopUseCannon>);
const RecordCheck kWaterOn("EActionWaterOn", CheckClass<EActionWaterOn>);
const RecordCheck kWaterOff("EActionWaterOff", CheckClass<EActionWaterOff>);
const RecordCheck kEnterBasket("EActionEnterBasket", CheckClass<EActionEnterBasket>);
const RecordCheck kBasketUp("EActionBasketUp", CheckClass<EActionBasketUp>);
const RecordCheck kBasketDown("EActionBasketDown", CheckClass<EActionBasketDown>);
const RecordCheck kDeinstall("EActionDeinstall", CheckClass<EActionDeinstall>);

}  // namespace water_records

// --- object state and effects, repair, return to base, light mast, buildings, doors, diving ---
#include "actions/classes/EActionBecomeGangster.h"
#include "actions/classes/EActionDisappear.h"
#include "actions/classes/EActionDive.h"
#include "actions/classes/EActionDoorSplinter.h"
#include "actions/classes/EActionEmitParticles.h"
#include "actions/classes/EActionEnableEffect.h"
#include "actions/classes/EActionEnterHouse.h"
#include "actions/classes/EActionEvacuate.h"
#include "actions/classes/EActionLeaveHouseByJumppad.h"
#include "actions/classes/EActionLightOn.h"
#include "actions/classes/EActionOpenDoor.h"
#include "actions/classes/EActionRepair.h"
#include "actions/classes/EActionReturnToBase.h"

namespace building_records {

using dogfight_records::CheckClass;

// The escape's state is not saved: a loaded one starts again.
void CheckLeaveByJumppad(EAction& action) {
  auto* escape = dynamic_cast<EActionLeaveHouseByJumppad*>(&action);
  Require(escape != nullptr && escape->GetState() == EActionLeaveHouseByJumppad::kStart);
}

// The effect is not saved, and only a name inside the effect folder loads.
void CheckEmitParticles(EAction& action) {
  auto* emit = dynamic_cast<EActionEmitParticles*>(&action);
  Require(emit != nullptr && emit->GetEffect() == nullptr);
  BLString resolved;
  Require(EActionEmitParticles::ResolveEffectName(emit->GetEffectName().GetText(), resolved));
  Require(resolved == emit->GetEffectName());
}

const RecordCheck kBecomeGangster("EActionBecomeGangster", CheckClass<EActionBecomeGangster>);
const RecordCheck kDisappear("EActionDisappear", CheckClass<EActionDisappear>);
const RecordCheck kEmitParticles("EActionEmitParticles", CheckEmitParticles);
const RecordCheck kEnableEffect("EActionEnableEffect", CheckClass<EActionEnableEffect>);
const RecordCheck kRepair("EActionRepair", CheckClass<EActionRepair>);
const RecordCheck kReturnToBase("EActionReturnToBase", CheckClass<EActionReturnToBase>);
const RecordCheck kLightOn("EActionLightOn", CheckClass<EActionLightOn>);
const RecordCheck kEnterHouse("EActionEnterHouse", CheckClass<EActionEnterHouse>);
const RecordCheck kLeaveHouse("EActionLeaveHouse", CheckClass<EActionLeaveHouse>);
const RecordCheck kLeaveByJumppad("EActionLeaveHouseByJumppad", CheckLeaveByJumppad);
const RecordCheck kEvacuate("EActionEvacuate", CheckClass<EActionEvacuate>);
const RecordCheck kOpenDoor("EActionOpenDoor", CheckClass<EActionOpenDoor>);
const RecordCheck kDoorSplinter("EActionDoorSplinter", CheckClass<EActionDoorSplinter>);
const RecordCheck kDive("EActionDive", CheckClass<EActionDive>);

}  // namespace building_records

namespace {

constexpr int kSteps = 3;

fuzz_files::QuietConsole* g_console = nullptr;
EScene* g_scene = nullptr;

// Every actor of the scene removed (one at a time: clearing the whole
// scene also rebuilds its grid, which would slow every input down).
void EmptyScene() {
  g_scene->ProcessDeferredDeletes();
  std::vector<EActor*> actors;
  const EScene::ActorMap& all = g_scene->GetAllActors();
  for (auto* node = all.GetFirst(); node != nullptr; node = all.GetNext(node)) {
    actors.push_back(node->GetValue());
  }
  for (EActor* actor : actors) g_scene->RemoveActor(actor);
}

// The scene's objects, made anew for every input (an action may move,
// hide or delete them).
EGenericObject* FillScene() {
  EmptyScene();
  auto add = [](EGenericObject* object, int id, float x, float y) {
    object->SetID(id);
    g_scene->AddActor(object, false);
    object->SetPosition(OstVector_cl(x, y, 0.0f));
    return object;
  };
  EGenericObject* owner = add(new EPerson(), 1, 0.0f, 0.0f);
  add(new EPerson(), 2, 50.0f, 0.0f);
  add(new EObject(), 3, 120.0f, 0.0f);
  add(new EGenericObject(ACTOR_VEHICLE), 4, 30.0f, 30.0f);
  return owner;
}

// Opens the file and sets the stream version from its header.
bool Open(const char* url, ESerializer& in) {
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return false;
  int32_t version = static_cast<int32_t>(kSceneStreamVersion);
  if (headerSize == 4) std::memcpy(&version, header, sizeof(version));
  delete[] header;
  in.SetVersion(version);
  return true;
}

bool ReadQueue(const char* url, EActionList& list) {
  ESerializer in;
  if (!Open(url, in)) return false;
  const bool read = list.SerializeFrom(in);
  // A refused queue is left as it was: empty.
  Require(read || list.IsEmpty());
  return read;
}

bool WriteQueue(const char* url, EActionList& list, int version) {
  ESerializer out;
  const int32_t header = version;
  if (!out.OpenWrite(url, &header, sizeof(header))) return false;
  out.SetVersion(version);
  return list.SerializeTo(out);
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new fuzz_files::QuietConsole();
  BLSetConsole(g_console);
  g_scene = new EScene();
  EScene::SetInstance(g_scene);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_records_fuzz");
  static const std::string copyPath = input.Path() + ".copy";
  static const std::string againPath = input.Path() + ".again";
  static const std::string copyUrl = "local:" + copyPath;
  static const std::string againUrl = "local:" + againPath;
  input.Write(data, size);
  Ostra::Game.SetRandSeed(7);
  EActionList::ResetListCleared();
  EGenericObject* owner = FillScene();
  auto& list = static_cast<EActionList&>(owner->GetActionQueue());
  // A game is always saved in the current version, whatever it was read from.
  const int version = static_cast<int>(kSceneStreamVersion);
  if (ReadQueue(input.Url(), list)) {
    // Saved, read back and saved again: the same bytes.
    Require(WriteQueue(copyUrl.c_str(), list, version));
    {
      EActionList again;
      Require(ReadQueue(copyUrl.c_str(), again));
      Require(again.GetCount() == list.GetCount());
      Require(WriteQueue(againUrl.c_str(), again, version));
    }
    Require(Bytes(copyPath) == Bytes(againPath));
    for (int i = 0; i < list.GetCount(); ++i) {
      EAction* action = list.GetAction(i);
      const auto range = Checks().equal_range(action->GetClassName());
      for (auto it = range.first; it != range.second; ++it) it->second(*action);
    }
    for (int step = 0; step < kSteps && g_scene->GetGameObject(1) == owner; ++step) {
      EActionList::ResetListCleared();
      list.Update();
    }
    if (g_scene->GetGameObject(1) == owner) list.AbortAll(true);
  }
  EmptyScene();
  return 0;
}
