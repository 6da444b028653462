// The mission's construction and binding, its script callbacks with their
// defaults, the trigger check and the step.
#include "Game/mission/EMission.h"
#include "Game/mission/ECutScene.h"

#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/video/VVideoTexture.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The kinds a trigger collects for the mission: objects, vehicles, persons.
constexpr uint32_t kTriggerKinds = ACTOR_OBJECT | ACTOR_VEHICLE | ACTOR_PERSON;

// Yields null for a null actor and for a type outside the game objects, so callers can hand the
// result straight to the script. The type test has to come first, because static_cast checks
// nothing by itself.
EGenericObject* AsGameObject(EActor* actor) {
  return actor != nullptr && IsGameObjectType(actor->GetType())
             ? static_cast<EGenericObject*>(actor)
             : nullptr;
}

// Only the exact type ACTOR_PERSON passes; other actors, vehicles among them, become null.
EPerson* AsPerson(EActor* actor) {
  return actor != nullptr && actor->GetType() == ACTOR_PERSON ? static_cast<EPerson*>(actor)
                                                              : nullptr;
}

// A bound record's call: 0 (R()) when its process has ended, the fallback
// while the host has not given the entry point (yet).
template <class R, class... P, class... A>
R CallScript(bool callable, R fallback, R (*entry)(void*, P...), void* script, A... args) {
  // R() is 0, false or a null pointer, and it can differ from the fallback. OnCheckCommand answers
  // true while the entry point is missing, but false once the process has ended.
  if (!callable) return R();
  if (entry == nullptr) return fallback;
  return entry(script, args...);
}

// The overload for entry points without a result: here the second argument is the function pointer
// itself, not a fallback value. An ended process and a missing entry point both simply skip the
// call.
template <class... P, class... A>
void CallScript(bool callable, void (*entry)(void*, P...), void* script, A... args) {
  if (callable && entry != nullptr) entry(script, args...);
}

}  // namespace

// Indexed by record number, in step with kCallTemplates and m_records: entry 27 is
// OnGangsterWarning in both tables. The save record addresses the records by the same numbers and
// stores no method names, so a changed order would attach saved bindings to the wrong methods.
const char* const EMission::kMethodNames[kRecordCount] = {"GetMissionState",
                                                          "GetRating",
                                                          "OnTrigger",
                                                          "OnCollision",
                                                          "OnCheckMoveCollision",
                                                          "OnContact",
                                                          "OnPhysicsEvent",
                                                          "OnPreAction",
                                                          "OnPostAction",
                                                          "OnAbortAction",
                                                          "OnActionTag",
                                                          "OnPreCommand",
                                                          "OnPostCommand",
                                                          "OnCheckCommand",
                                                          "OnTimer",
                                                          "Start",
                                                          "GetFailReason",
                                                          "UpdateCutScene",
                                                          "OnPathFinished",
                                                          "OnCameraTransitionFinished",
                                                          "OnMissionLeft",
                                                          "OnSquadVehicleArrived",
                                                          "OnSquadArrived",
                                                          "OnPersonArrived",
                                                          "OnVehicleArrived",
                                                          "OnRedirectVehicle",
                                                          "OnHalt",
                                                          "OnGangsterWarning",
                                                          "OnCommandPopup",
                                                          "OnLFExtinguish",
                                                          "OnExplode",
                                                          "OnHit",
                                                          "IsTutorial",
                                                          "OnClickedElement",
                                                          "OnTextEditFinished",
                                                          "Update",
                                                          "SerializeTo",
                                                          "SerializeFrom",
                                                          "OnCountDownEnded"};

// Binding formats each template once with the object name, which fills %s and turns %%s and %%d
// into %s and %d. For an object called m1, entry 2 becomes m1.OnTrigger("%s", (Actor*)%d); with
// the argument places still open.
const char* const EMission::kCallTemplates[kRecordCount] = {
    "%s.GetMissionState();", "%s.GetRating();", "%s.OnTrigger(\"%%s\", (Actor*)%%d);",
    "%s.OnCollision((GameObject*)%%d, (GameObject*)%%d);",
    "%s.OnCheckMoveCollision((GameObject*)%%d, (Actor*)%%d);",
    "%s.OnContact((GameObject*)%%d, (GameObject*)%%d, %%f, %%f, %%f, %%f);",
    "%s.OnPhysicsEvent((GameObject*)%%d);", "%s.OnPreAction(\"%%s\", (ActionCallback*)%%d);",
    "%s.OnPostAction(\"%%s\", (ActionCallback*)%%d);",
    "%s.OnAbortAction(\"%%s\", (ActionCallback*)%%d);", "%s.OnActionTag(\"%%s\");",
    "%s.OnPreCommand(\"%%s\", (GameObject*)%%d, (Actor*)%%d);",
    "%s.OnPostCommand(\"%%s\", (GameObject*)%%d, (Actor*)%%d);",
    "%s.OnCheckCommand(\"%%s\", (GameObject*)%%d, (Actor*)%%d);", "%s.OnTimer(\"%%s\", %%f);",
    "%s.Start();", "%s.GetFailReason();", "%s.UpdateCutScene();",
    "%s.OnPathFinished(\"%%s\", (GameObject*)%%d);", "%s.OnCameraTransitionFinished();",
    "%s.OnMissionLeft((GameObject*)%%d);", "%s.OnSquadVehicleArrived((Vehicle*)%%d);",
    "%s.OnSquadArrived((Person*)%%d);", "%s.OnPersonArrived((Person*)%%d, \"%%s\");",
    "%s.OnVehicleArrived((Vehicle*)%%d, \"%%s\");",
    "%s.OnRedirectVehicle((Person*)%%d, (Vehicle*)%%d);",
    "%s.OnHalt((Person*)%%d, (GameObject*)%%d);",
    // Every other template casts to a pointer; so does this one.
    "%s.OnGangsterWarning((Person*)%%d);", "%s.OnCommandPopup((bool)%%d, (Actor*)%%d);",
    "%s.OnLFExtinguish(%%f, %%f, %%f, %%f);", "%s.OnExplode((GameObject*)%%d);",
    "%s.OnHit((GameObject*)%%d, (GameObject*)%%d);", "%s.IsTutorial();",
    "%s.OnClickedElement(\"%%s\", \"%%s\");", "%s.OnTextEditFinished(\"%%s\", \"%%s\");",
    "%s.Update();", "%s.SerializeTo((ScriptSerializer*)%%d);",
    "%s.SerializeFrom((ScriptSerializer*)%%d);", "%s.OnCountDownEnded();"};

// Null without a running Game and also while the Game has no mission, so callers have to test the
// result.
EMission* GetCurrentMission() {
  Game* game = Game::GetCurrent();
  return game != nullptr ? game->GetMission() : nullptr;
}

// Attaches no script. Binding comes first, so the state, the money and the records are set before
// InitMission hands the mission to the Game.
EMission::EMission() {
  BindScriptCallbacks();
  InitMission();
}

// Null names are stored as empty strings, so the members can be passed to the host without a test.
EMission::EMission(const char* className, const char* objectName)
    : m_kind(kScriptKind),
      m_className(className != nullptr ? className : ""),
      m_objectName(objectName != nullptr ? objectName : "") {
  // Has to precede BindScriptCallbacks, which reads m_hasScript to decide whether the host is
  // asked for methods at all. The destructor detaches only what was attached here.
  m_hasScript = EMissionScriptHost::Get()->AttachScript(*this, m_className, m_objectName);
  BindScriptCallbacks();
  InitMission();
}

// Makes this the Game's mission in place of the one before. The speed returns to 1 even without a
// Game; registering and showing the speed are left out then.
void EMission::InitMission() {
  Game* game = Game::GetCurrent();
  if (game != nullptr) game->SetMission(this);
  // Set before ShowGameSpeed is called, so the reset value is already in place when the speed is
  // shown.
  tx_gamespeed = 1.0f;
  if (game != nullptr) GameInterfaceServices::Get()->ShowGameSpeed();
}

// Puts the run state back to its start values and binds every record anew. Counters, objectives
// and timers are not touched. A loaded save is applied on top of this result, and its bound flags
// can only narrow the ones found here.
void EMission::BindScriptCallbacks() {
  m_missionState = kRunning;
  m_money = kEndlessMoney;
  m_countdownTicks = 0;
  m_countdownRunning = false;
  // The same start value that WritePlainRecord writes for a mission without saved progress.
  m_campaignMissionIndex = -1;
  m_currentHintSound = 0;
  // Replaced as a whole, so no pointer of an earlier binding survives if the host fills in only
  // some of them.
  m_entryPoints = EMissionEntryPoints();
  EMissionScriptHost* host = EMissionScriptHost::Get();
  for (int i = 0; i < kRecordCount; ++i) {
    CallbackRecord& record = m_records[i];
    // The host is asked only when a script is attached. A bound record says that the class has the
    // method; the entry point may still be null, which CallScript handles separately.
    record.bound = m_hasScript && host->HasClassMethod(*this, kMethodNames[i]);
    // The text is what the record stores; it is never run.
    record.callText = record.bound ? BLString(kCallTemplates[i], m_objectName) : BLString();
  }
  // Fills the typed pointers that the callbacks really call. The records only decide whether a
  // callback goes to the script or uses its default.
  if (m_hasScript) host->BindEntryPoints(*this, &m_entryPoints);
}

// Each shared pointer is cleared only while it still names this mission. A newer mission may have
// registered itself already, and clearing blindly would unhook that one.
EMission::~EMission() {
  if (EActionMission::Get() == this) EActionMission::Set(nullptr);
  if (EMissionBudget::GetCurrent() == this) EMissionBudget::SetCurrent(nullptr);
  Game* game = Game::GetCurrent();
  if (game != nullptr && game->GetMission() == this) game->SetMission(nullptr);
  m_videoTextures.clear();
  // The cut scene was built on a reference to this mission, so it goes while the mission's members
  // and its script still exist.
  m_cutScene.reset();
  // Comes last, after the textures and the cut scene are gone, and only for a mission whose
  // AttachScript succeeded.
  if (m_hasScript) EMissionScriptHost::Get()->DetachScript(*this);
}

// Drops only the videos and the cut scene. State, counters, objectives, timers and the script
// binding stay, and the next GetCutScene builds a fresh cut scene.
void EMission::Reset() {
  m_videoTextures.clear();
  m_cutScene.reset();
}

// Created on first use and owned by the mission. The reference is valid until Reset or the
// destructor, so it should not be kept across either.
ECutScene& EMission::GetCutScene() {
  if (m_cutScene == nullptr) m_cutScene = std::make_unique<ECutScene>(*this);
  return *m_cutScene;
}

// Does not create a cut scene: without one the answer is false, otherwise it is whatever the cut
// scene's own update returns.
bool EMission::AdvanceCutSceneTimer() {
  return m_cutScene != nullptr && m_cutScene->Update();
}

void EMission::HideBlackBars() {
  if (m_cutScene != nullptr) m_cutScene->HideBarsAtOnce();
}

// Turns the host's refusal round: true means the script may be called. The callbacks test their
// bound flag first, so an unbound one uses its default without asking the host.
bool EMission::ScriptCallable() {
  return !EMissionScriptHost::Get()->RefuseTerminatedCall(*this);
}

// Works on copies of ids in two stages, first all triggers, then the actors one trigger found.
// OnTrigger runs script code that may change the scene's maps, so no map node or list node is held
// across a call.
void EMission::CheckTriggers() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const EScene::ActorMap* triggers = scene->GetActorMap(ACTOR_TRIGGER);
  if (triggers == nullptr) return;
  // The script may add or remove actors and triggers from OnTrigger: the
  // triggers and the actors found are taken by id, and each is looked up
  // again before its call.
  std::vector<int> triggerIds;
  // Only the keys are copied here; no script runs until this walk is finished. A trigger added by
  // the script during the pass is therefore first seen on the next check.
  for (auto* node = triggers->GetFirst(); node != nullptr; node = triggers->GetNext(node))
    triggerIds.push_back(node->GetKey());
  std::vector<int> found;
  for (const int triggerId : triggerIds) {
    // A trigger deleted by an earlier call gives null here and is skipped, as is one that was
    // switched off in the meantime.
    auto* trigger = dynamic_cast<ETrigger*>(scene->GetActor(triggerId));
    if (trigger == nullptr || !trigger->IsActive()) continue;
    trigger->CollectObjects(kTriggerKinds);
    // The vector is reused from trigger to trigger; without the clear, actors of the previous
    // trigger would be reported under this one's name.
    found.clear();
    for (auto* node = trigger->GetFoundObjects().GetHead(); node != nullptr;
         node = node->GetNext()) {
      // Accepts is asked for all collected actors before the first call, so what the script does
      // in OnTrigger does not change who is in this trigger's list.
      if (trigger->Accepts(*node->GetValue())) found.push_back(node->GetValue()->GetID());
    }
    // Copied because the script may delete the trigger during the first call, while the other
    // actors still have to be reported under its name.
    const BLString name = trigger->GetName();
    for (const int actorId : found) {
      // With actors 5 and 9 found, a script that removes 9 while handling 5 leaves no actor for id
      // 9, and the second call is dropped.
      EActor* actor = scene->GetActor(actorId);
      if (actor != nullptr) OnTrigger(name, actor);
    }
  }
}

// Runs the engine's side first, in the order hints, countdown, timers, videos, and the script's
// Update last, so the script sees the results of this step. Returns the script's value, or 0
// without a bound method, without an entry point or after its process has ended.
int EMission::Update() {
  UpdateHints();
  UpdateCountdown();
  Game* game = Game::GetCurrent();
  // Without a Game the step counts as 0 seconds; the timers are still updated, with no time
  // passed.
  const float stepSec = game != nullptr ? game->GetClock().GetLastStepSec() : 0.0f;
  // The step is converted to whole milliseconds and the rest is cut off: a step of 0.0129 s is
  // passed on as 12.
  m_timers.Update(*this, static_cast<int32_t>(stepSec * 1000.0f), GetPhysicsTimeMs());
  for (auto& entry : m_videoTextures) {
    if (entry.second->IsPlaying()) entry.second->Update();
  }
  // Everything above also runs for a mission without a script; only the last call depends on the
  // binding.
  if (!m_records[kUpdate].bound) return 0;
  return CallScript(ScriptCallable(), 0, m_entryPoints.update, m_entryPoints.scriptObject);
}

// The script is asked only while the stored state is kRunning. Its answer is stored, so once it
// reports another state that state sticks and the script is not asked again. A missing entry point
// keeps the mission running.
int EMission::GetMissionState() {
  if (m_missionState == kRunning && m_records[kGetMissionState].bound) {
    m_missionState = CallScript(ScriptCallable(), static_cast<int>(kRunning),
                                m_entryPoints.getMissionState, m_entryPoints.scriptObject);
  }
  return m_missionState;
}

// The script returns a key, not the final text; the string table turns it into what is shown.
// Without a bound method or entry point the key is "Unknown", which is looked up in the same way.
BLWString EMission::GetFailReason() {
  BLString reason("Unknown");
  if (m_records[kGetFailReason].bound) {
    const char* text = CallScript(ScriptCallable(), static_cast<const char*>("Unknown"),
                                  m_entryPoints.getFailReason, m_entryPoints.scriptObject);
    // Null comes from the script itself or from CallScript when the process has ended; both become
    // an empty key.
    reason = text != nullptr ? text : "";
  }
  return BLWString(StringTableManager::GetInstance().GetString(reason.ToWide()));
}

// The factor ComputeRating multiplies its sum with. It is 1 without a bound method or entry point,
// and 0 after the script's process has ended.
float EMission::GetRating() {
  if (!m_records[kGetRating].bound) return 1.0f;
  // The multiplier is a real number: a negative one counts as 0.
  const double rating =
      CallScript(ScriptCallable(), 1.0, m_entryPoints.getRating, m_entryPoints.scriptObject);
  // Written as a test for greater than 0, so a NaN also ends as 0: 1.5 stays 1.5, while -2 gives
  // 0.
  return rating > 0.0 ? static_cast<float>(rating) : 0.0f;
}

// Called by CheckTriggers for each accepted actor that still exists. A null name is passed as an
// empty string, so the script gets a readable text in either case.
void EMission::OnTrigger(const char* trigger, EActor* actor) {
  if (!m_records[kOnTrigger].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onTrigger, m_entryPoints.scriptObject,
             trigger != nullptr ? trigger : "", actor);
}

void EMission::OnCollision(EActor* first, EActor* second) {
  if (!m_records[kOnCollision].bound) return;
  EGenericObject* a = AsGameObject(first);
  EGenericObject* b = AsGameObject(second);
  // The second object is passed only when both are game objects. An object against some other
  // actor arrives as (object, null), and another actor against an object as (null, null).
  if (a == nullptr || b == nullptr) b = nullptr;
  CallScript(ScriptCallable(), m_entryPoints.onCollision, m_entryPoints.scriptObject, a, b);
}

// Drops a contact only when both objects exist and both carry the default name. One named partner
// is enough to let it through, and so is a null one.
void EMission::OnContact(EGenericObject* first, EGenericObject* second, float x, float y, float z,
                         float length) {
  // Exactly that name: the name comparison of the strings ignores case.
  if (first != nullptr && second != nullptr &&
      std::strcmp(first->GetName().GetText(), "Unnamed") == 0 &&
      std::strcmp(second->GetName().GetText(), "Unnamed") == 0)
    return;
  if (!m_records[kOnContact].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onContact, m_entryPoints.scriptObject, first, second,
             x, y, z, length);
}

void EMission::OnPhysicsEvent(EGenericObject* object) {
  if (!m_records[kOnPhysicsEvent].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onPhysicsEvent, m_entryPoints.scriptObject, object);
}

// 0 is the answer without a bound method, without an entry point and after the process has ended,
// so the caller need not tell these cases apart.
int EMission::OnCheckMoveCollision(EGenericObject* object, EActor* obstacle) {
  if (!m_records[kOnCheckMoveCollision].bound) return 0;
  return CallScript(ScriptCallable(), 0, m_entryPoints.onCheckMoveCollision,
                    m_entryPoints.scriptObject, object, obstacle);
}

// Without a script method the path decides: kPathDelete needs both its delete-on-finish flag and a
// type of PATH_FORWARD or PATH_BACKWARD. With a bound method that flag is not looked at, and the
// script's answer is returned as it is.
int EMission::OnPathFinished(EActor* path, EGenericObject* object) {
  if (!m_records[kOnPathFinished].bound) {
    // The cast also gives null for a null path or another kind of actor, which then takes the
    // default answer.
    const auto* route = dynamic_cast<const EPath*>(path);
    if (route == nullptr || !route->GetOnFinishDeleteObject()) return kPathDefault;
    const int type = route->GetPathType();
    return type == PATH_FORWARD || type == PATH_BACKWARD ? kPathDelete : kPathDefault;
  }
  const char* name = path != nullptr ? path->GetName().GetText() : "";
  return CallScript(ScriptCallable(), static_cast<int>(kPathDefault), m_entryPoints.onPathFinished,
                    m_entryPoints.scriptObject, name, object);
}

void EMission::OnCameraTransitionFinished() {
  if (!m_records[kOnCameraTransitionFinished].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onCameraTransitionFinished,
             m_entryPoints.scriptObject);
}

// ACTION_CONTINUE stands in for a missing method or entry point, so an action is not held up by a
// mission that does not care. The callback pointer is passed on untouched.
int EMission::OnPreAction(const char* className, ActionCallback* callback) {
  if (!m_records[kOnPreAction].bound) return ACTION_CONTINUE;
  return CallScript(ScriptCallable(), static_cast<int>(ACTION_CONTINUE), m_entryPoints.onPreAction,
                    m_entryPoints.scriptObject, className != nullptr ? className : "", callback);
}

// The script's method has no result; the 0 is fixed, whether it was called or not. OnAbortAction
// and OnActionTag follow the same pattern.
int EMission::OnPostAction(const char* className, ActionCallback* callback) {
  if (!m_records[kOnPostAction].bound) return 0;
  CallScript(ScriptCallable(), m_entryPoints.onPostAction, m_entryPoints.scriptObject,
             className != nullptr ? className : "", callback);
  return 0;
}

int EMission::OnAbortAction(const char* className, ActionCallback* callback) {
  if (!m_records[kOnAbortAction].bound) return 0;
  CallScript(ScriptCallable(), m_entryPoints.onAbortAction, m_entryPoints.scriptObject,
             className != nullptr ? className : "", callback);
  return 0;
}

int EMission::OnActionTag(const char* tag) {
  if (!m_records[kOnActionTag].bound) return 0;
  CallScript(ScriptCallable(), m_entryPoints.onActionTag, m_entryPoints.scriptObject,
             tag != nullptr ? tag : "");
  return 0;
}

void EMission::UpdateCutScene() {
  if (!m_records[kUpdateCutScene].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.updateCutScene, m_entryPoints.scriptObject);
}

void EMission::OnCountDownEnded() {
  if (!m_records[kOnCountDownEnded].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onCountDownEnded, m_entryPoints.scriptObject);
}

// Only a notice: nothing the script does here is returned to the caller. The yes or no to a
// command comes from OnCheckCommand.
void EMission::OnPreCommand(const char* command, EGenericObject* unit, EActor* target) {
  if (!m_records[kOnPreCommand].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onPreCommand, m_entryPoints.scriptObject,
             command != nullptr ? command : "", unit, target);
}

void EMission::OnPostCommand(const char* command, EGenericObject* unit, EActor* target) {
  if (!m_records[kOnPostCommand].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onPostCommand, m_entryPoints.scriptObject,
             command != nullptr ? command : "", unit, target);
}

// True allows the command, which is the answer without a bound method or entry point. After the
// script's process has ended a bound method gives false instead.
bool EMission::OnCheckCommand(const char* command, EGenericObject* unit, EActor* target) {
  if (!m_records[kOnCheckCommand].bound) return true;
  return CallScript(ScriptCallable(), true, m_entryPoints.onCheckCommand,
                    m_entryPoints.scriptObject, command != nullptr ? command : "", unit, target);
}

// The time is handed on in seconds, while Update feeds the timers in milliseconds.
void EMission::OnTimer(const char* timer, float timeOutSec) {
  if (!m_records[kOnTimer].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onTimer, m_entryPoints.scriptObject,
             timer != nullptr ? timer : "", timeOutSec);
}

void EMission::OnMissionLeft(EGenericObject* object) {
  if (!m_records[kOnMissionLeft].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onMissionLeft, m_entryPoints.scriptObject, object);
}

// Reports the vehicle first and then each passenger through OnSquadArrived. The passengers are
// reported even when the script has no method for the vehicle, because that call checks its own
// record.
void EMission::OnSquadVehicleArrived(EGenericObject* vehicle) {
  if (vehicle == nullptr) return;
  // The passengers are taken by id first: the script may move them.
  std::vector<int> passengers;
  EObjectVehicleServices::Get()->GetPassengers(vehicle, passengers);
  if (m_records[kOnSquadVehicleArrived].bound) {
    CallScript(ScriptCallable(), m_entryPoints.onSquadVehicleArrived, m_entryPoints.scriptObject,
               vehicle);
  }
  // Fetched after the script's call, so the lookups below run on the scene as the script left it.
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  for (const int id : passengers) {
    // Passengers that are gone by now, or whose id no longer names a person, are skipped.
    if (EPerson* person = AsPerson(scene->GetActor(id))) OnSquadArrived(person);
  }
}

void EMission::OnSquadArrived(EPerson* person) {
  if (person == nullptr || !m_records[kOnSquadArrived].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onSquadArrived, m_entryPoints.scriptObject, person);
}

// The script is called only with a real person and a spawn point. A null spawn point drops the
// call here instead of becoming an empty string.
void EMission::OnPersonArrived(EActor* person, const char* spawnPoint) {
  EPerson* arrived = AsPerson(person);
  if (arrived == nullptr || spawnPoint == nullptr || !m_records[kOnPersonArrived].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onPersonArrived, m_entryPoints.scriptObject, arrived,
             spawnPoint);
}

// Has the same conditions as OnPersonArrived, but lets through whatever AsGameObject accepts.
void EMission::OnVehicleArrived(EActor* vehicle, const char* spawnPoint) {
  EGenericObject* arrived = AsGameObject(vehicle);
  if (arrived == nullptr || spawnPoint == nullptr || !m_records[kOnVehicleArrived].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onVehicleArrived, m_entryPoints.scriptObject, arrived,
             spawnPoint);
}

// An officer that is not a person reaches the script as null; the call is still made. Without a
// bound method or entry point the answer is true.
bool EMission::OnRedirectVehicle(EGenericObject* officer, EGenericObject* vehicle) {
  if (!m_records[kOnRedirectVehicle].bound) return true;
  return CallScript(ScriptCallable(), true, m_entryPoints.onRedirectVehicle,
                    m_entryPoints.scriptObject, AsPerson(officer), vehicle);
}

// Both arguments are narrowed separately, so either can be null in the script while the other is
// set.
bool EMission::OnHalt(EGenericObject* unit, EActor* actor) {
  if (!m_records[kOnHalt].bound) return true;
  return CallScript(ScriptCallable(), true, m_entryPoints.onHalt, m_entryPoints.scriptObject,
                    AsPerson(unit), AsGameObject(actor));
}

// The script's method has no result, so the answer comes from the binding: true when unbound,
// false when the process has ended, true otherwise, even if the entry point is still missing.
bool EMission::OnGangsterWarning(EGenericObject* gangster) {
  if (!m_records[kOnGangsterWarning].bound) return true;
  if (!ScriptCallable()) return false;
  // The literal true avoids asking the host a second time, since ScriptCallable was tested just
  // above.
  CallScript(true, m_entryPoints.onGangsterWarning, m_entryPoints.scriptObject, AsPerson(gangster));
  return true;
}

// The first script argument is a fixed true; the target is passed unchanged and may be null.
bool EMission::OnCommandPopup(EActor* target) {
  if (!m_records[kOnCommandPopup].bound) return true;
  return CallScript(ScriptCallable(), true, m_entryPoints.onCommandPopup,
                    m_entryPoints.scriptObject, true, target);
}

// Built like OnGangsterWarning: only a bound method with an ended process yields false, because
// the script itself returns nothing.
bool EMission::OnLFExtinguish(float x, float y, float z, float radius) {
  if (!m_records[kOnLFExtinguish].bound) return true;
  if (!ScriptCallable()) return false;
  CallScript(true, m_entryPoints.onLFExtinguish, m_entryPoints.scriptObject, x, y, z, radius);
  return true;
}

bool EMission::OnExplode(EGenericObject* object) {
  if (!m_records[kOnExplode].bound) return true;
  return CallScript(ScriptCallable(), true, m_entryPoints.onExplode, m_entryPoints.scriptObject,
                    object);
}

// The script's own answer is returned; true is the default without a bound method or entry point.
// OnExplode follows the same rule.
bool EMission::OnHit(EGenericObject* shooter, EGenericObject* hit) {
  if (!m_records[kOnHit].bound) return true;
  return CallScript(ScriptCallable(), true, m_entryPoints.onHit, m_entryPoints.scriptObject,
                    shooter, hit);
}

// Unlike most yes or no callbacks here, the default is false, so a mission counts as a tutorial
// only if its script says so.
bool EMission::IsTutorial() {
  if (!m_records[kIsTutorial].bound) return false;
  return CallScript(ScriptCallable(), false, m_entryPoints.isTutorial, m_entryPoints.scriptObject);
}

void EMission::OnClickedElement(const char* owner, const char* element) {
  if (!m_records[kOnClickedElement].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onClickedElement, m_entryPoints.scriptObject,
             owner != nullptr ? owner : "", element != nullptr ? element : "");
}

void EMission::OnTextEditFinished(const char* owner, const char* element) {
  if (!m_records[kOnTextEditFinished].bound) return;
  CallScript(ScriptCallable(), m_entryPoints.onTextEditFinished, m_entryPoints.scriptObject,
             owner != nullptr ? owner : "", element != nullptr ? element : "");
}

// True only when the script ran and returned true; no method, no entry point and an ended process
// all give false.
bool EMission::Start() {
  if (!m_records[kStart].bound) return false;
  return CallScript(ScriptCallable(), false, m_entryPoints.start, m_entryPoints.scriptObject);
}

// --- Counters ---

int EMission::GetCounter(const char* name) const {
  const auto found = m_counters.find(name != nullptr ? name : "");
  // A counter that was never set reads as 0 and is not created by the lookup, so reading adds
  // nothing to the save.
  return found != m_counters.end() ? found->second : 0;
}

// Creates the counter on first use and returns the value just stored. A null name addresses the
// counter with the empty name.
int EMission::SetCounter(const char* name, int value) {
  const char* key = name != nullptr ? name : "";
  const auto found = m_counters.find(key);
  if (found != m_counters.end()) {
    found->second = value;
  } else {
    m_counters.emplace(BLString(key), value);
  }
  return value;
}

// A missing counter starts at 0, so the first call with 3 creates it with 3; a negative amount
// counts down. Unsigned addition has defined wrapping: 2147483647 plus 1 becomes -2147483648.
int EMission::IncCounter(const char* name, int amount) {
  // Wraps as the stored int does instead of overflowing.
  const int value =
      static_cast<int>(static_cast<uint32_t>(GetCounter(name)) + static_cast<uint32_t>(amount));
  return SetCounter(name, value);
}
