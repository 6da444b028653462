/*
 * Connects the game's missions to the script objects that implement them. AttachScript creates a
 * Binding between a mission and the current process's script, and BindEntryPoints then fills the
 * mission's table with forwarders for the methods the script class has, so the attach has to come
 * first. A forwarder checks that the process still holds that script and is not terminated, then
 * calls the typed entry; the first such call compiles the entries together. Bindings also record
 * the process id, by which OnProcessEnded deletes the missions of a process that ended.
 */
#include "Scripting/mission/ScriptMissionHost.h"

#include "Game/mission/EMission.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/handles/GameObject.h"
#include "Scripting/host/ScriptTypedEntry.h"
#include "actions/base/ActionTypes.h"
#include "baselib/core/BLError.h"
#include "interp/ScriptInterpreter.h"
#include "vehicles/vehicle/EVehicle.h"

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The script's ActionCallback: the owner as a GameObject handle, then the
// action's eight words as they are. (Not in an anonymous namespace: the
// binding record, which has external linkage, holds entry points of it.)
struct ScriptActionCallback {
  // Points to a handle on ForwardAction's stack, so it is good only while the script's method
  // runs.
  GameObject* Owner;
  ActionParameters Parameters[8];
};
// ForwardAction copies the parameter words both ways by the size of the script's array, so the two
// records must not drift apart.
static_assert(sizeof(ScriptActionCallback) == sizeof(ActionCallback),
              "the script's record has the action's layout");

// The record is already in the form the script takes, so Use passes the argument's name on
// unchanged, unlike the host pointers that the entry point wraps.
template <>
struct ScriptEntryType<ScriptActionCallback*> {
  static const char* Name() { return "ActionCallback*"; }
  static std::string Use(const std::string& name) { return name; }
};

// The methods whose arguments reach the script as the mission passes them
// (host pointers wrapped by the entry point): field, method, result, the
// arguments.
#define TRX_MISSION_PLAIN_METHODS(X)                                                            \
  X(getMissionState, "GetMissionState", int)                                                    \
  X(getRating, "GetRating", double)                                                             \
  X(onTrigger, "OnTrigger", void, const char*, EActor*)                                         \
  X(onCollision, "OnCollision", void, EGenericObject*, EGenericObject*)                         \
  X(onCheckMoveCollision, "OnCheckMoveCollision", int, EGenericObject*, EActor*)                \
  X(onContact, "OnContact", void, EGenericObject*, EGenericObject*, float, float, float, float) \
  X(onPhysicsEvent, "OnPhysicsEvent", void, EGenericObject*)                                    \
  X(onActionTag, "OnActionTag", void, const char*)                                              \
  X(onPreCommand, "OnPreCommand", void, const char*, EGenericObject*, EActor*)                  \
  X(onPostCommand, "OnPostCommand", void, const char*, EGenericObject*, EActor*)                \
  X(onCheckCommand, "OnCheckCommand", bool, const char*, EGenericObject*, EActor*)              \
  X(onTimer, "OnTimer", void, const char*, float)                                               \
  X(start, "Start", bool)                                                                       \
  X(getFailReason, "GetFailReason", const char*)                                                \
  X(updateCutScene, "UpdateCutScene", void)                                                     \
  X(onPathFinished, "OnPathFinished", int, const char*, EGenericObject*)                        \
  X(onCameraTransitionFinished, "OnCameraTransitionFinished", void)                             \
  X(onMissionLeft, "OnMissionLeft", void, EGenericObject*)                                      \
  X(onSquadArrived, "OnSquadArrived", void, EPerson*)                                           \
  X(onPersonArrived, "OnPersonArrived", void, EPerson*, const char*)                            \
  X(onHalt, "OnHalt", bool, EPerson*, EGenericObject*)                                          \
  X(onGangsterWarning, "OnGangsterWarning", void, EPerson*)                                     \
  X(onCommandPopup, "OnCommandPopup", bool, bool, EActor*)                                      \
  X(onLFExtinguish, "OnLFExtinguish", void, float, float, float, float)                         \
  X(onExplode, "OnExplode", bool, EGenericObject*)                                              \
  X(onHit, "OnHit", bool, EGenericObject*, EGenericObject*)                                     \
  X(isTutorial, "IsTutorial", bool)                                                             \
  X(onClickedElement, "OnClickedElement", void, const char*, const char*)                       \
  X(onTextEditFinished, "OnTextEditFinished", void, const char*, const char*)                   \
  X(update, "Update", int)                                                                      \
  X(serializeTo, "SerializeTo", bool, ESerializer*)                                             \
  X(serializeFrom, "SerializeFrom", bool, ESerializer*)                                         \
  X(onCountDownEnded, "OnCountDownEnded", void)

// The methods whose arguments the host turns into what the script takes: a
// vehicle the mission passes as its game object, an action's record.
#define TRX_MISSION_MAPPED_METHODS(X)                                         \
  X(onPreAction, "OnPreAction", int, const char*, ScriptActionCallback*)      \
  X(onPostAction, "OnPostAction", void, const char*, ScriptActionCallback*)   \
  X(onAbortAction, "OnAbortAction", void, const char*, ScriptActionCallback*) \
  X(onSquadVehicleArrived, "OnSquadVehicleArrived", void, EVehicle*)          \
  X(onVehicleArrived, "OnVehicleArrived", void, EVehicle*, const char*)       \
  X(onRedirectVehicle, "OnRedirectVehicle", bool, EPerson*, EVehicle*)

// The state behind one attached mission. BindEntryPoints gives out its address as scriptObject and
// the forwarders cast self back to it, so it must not move; the map therefore holds it by
// unique_ptr.
struct ScriptMissionHost::Binding {
  EMission* mission = nullptr;
  // Not owned. It may outlive its object, so it is followed only after Process has confirmed that
  // the process still holds it.
  ScriptObject* script = nullptr;
  // The id is kept instead of a pointer, and the process is looked up anew each time, so an ended
  // one is simply not found.
  int processId = 0;
  // Orders the missions of one process.
  int serial = 0;
  std::string className;
  std::string objectName;
  std::unique_ptr<EScriptCallback> twin;
  bool bound = false;

// Each list entry becomes one typed field here and one Prepare call in Bind. A plain method added
// to the list also gets its forwarder by macro, while a mapped one needs its own line in
// BindEntryPoints.
#define TRX_MISSION_ENTRY(FIELD, METHOD, ...) ScriptTypedEntry<__VA_ARGS__> FIELD;
  TRX_MISSION_PLAIN_METHODS(TRX_MISSION_ENTRY)
  TRX_MISSION_MAPPED_METHODS(TRX_MISSION_ENTRY)
#undef TRX_MISSION_ENTRY

  ScriptProcess* Process() const {
    ScriptManager* manager = ScriptManager::Existing();
    ScriptProcess* process = manager != nullptr ? manager->FindProcess(processId) : nullptr;
    // The id alone is not enough: the process must still hold the script this binding was made
    // for.
    return process != nullptr && process->script == script ? process : nullptr;
  }

  // Whether the script may be called now; binds on the first such call. A
  // terminated process was refused (and reported) by the mission already.
  bool Reachable() {
    ScriptProcess* process = Process();
    if (process == nullptr || process->state == ScriptManager::kTerminated) return false;
    if (!bound) {
      // Set before Bind runs, so binding is tried once: a call arriving meanwhile does not start
      // it again, and a method that failed to compile is not retried on each call.
      bound = true;
      Bind();
    }
    return true;
  }

  // Every method the class has, compiled in one input; when that fails (a
  // method whose signature the host cannot call), each one alone, so the
  // others still bind.
  void Bind() {
    // The entries have different types, so each entry point is paired with a function that hands
    // it to its own entry after compiling. The captured references stay good because the entries
    // are fields of this Binding.
    std::vector<std::pair<ScriptEntryPoint*, std::function<bool(ScriptEntryPoint*)>>> pending;
    auto prepare = [&](auto& entry, const char* method) {
      ScriptEntryPoint* point =
          entry.Prepare(script, className.c_str(), objectName.c_str(), method);
      if (point != nullptr) {
        pending.emplace_back(point, [&entry](ScriptEntryPoint* p) { return entry.Adopt(p); });
      }
    };
#define TRX_MISSION_PREPARE(FIELD, METHOD, ...) prepare(FIELD, METHOD);
    TRX_MISSION_PLAIN_METHODS(TRX_MISSION_PREPARE)
    TRX_MISSION_MAPPED_METHODS(TRX_MISSION_PREPARE)
#undef TRX_MISSION_PREPARE
    if (pending.empty()) return;
    // Not tested for null: Reachable has just found the process through this same manager.
    ScriptManager* manager = ScriptManager::Existing();
    std::vector<ScriptEntryPoint*> points;
    for (const auto& item : pending) points.push_back(item.first);
    manager->CompileEntryPoints(Process(), points);
    bool allCompiled = true;
    // Adopt stands before the && on purpose. The other way round, the first failure would
    // short-circuit and leave the later entries without their compiled points.
    for (const auto& item : pending) allCompiled = item.second(item.first) && allCompiled;
    // A single failed method is not tried again, because compiling it alone would be the same
    // input.
    if (allCompiled || pending.size() == 1) return;
    for (const auto& item : pending) {
      if (item.first->address != nullptr) continue;
      // The failed input is gone: the entry point may be compiled again.
      item.first->symbol.clear();
      manager->CompileEntryPoints(Process(), {item.first});
      // The result is not needed here: a method that fails alone stays unbound and the loop goes
      // on to the next.
      item.second(item.first);
    }
  }
};

namespace {

using Binding = ScriptMissionHost::Binding;

// The field is a template argument, so every method gets a plain function of its own whose address
// fits the mission's table. When the script cannot be called the result is R(): 0, false or null
// by type, so getRating answers 0.0.
template <auto Entry, class R, class... A>
R Forward(void* self, A... args) {
  auto* binding = static_cast<Binding*>(self);
  if (!binding->Reachable()) return R();
  return (binding->*Entry).Call(args...);
}

// The script gets a copy of the action's record whose owner is a handle;
// the words it changed are copied back, for the action reads them again.
template <auto Entry, class R>
R ForwardAction(void* self, const char* className, ActionCallback* callback) {
  auto* binding = static_cast<Binding*>(self);
  if (!binding->Reachable()) return R();
  // Without a record there is nothing to copy in or out, and the script sees the null itself.
  if (callback == nullptr) return (binding->*Entry).Call(className, nullptr);
  GameObject owner(callback->Owner);
  ScriptActionCallback copy;
  // A missing owner stays a null pointer, so the script need not test a handle that refers to
  // nothing.
  copy.Owner = callback->Owner != nullptr ? &owner : nullptr;
  std::memcpy(copy.Parameters, callback->Parameters, sizeof copy.Parameters);
  if constexpr (std::is_void_v<R>) {
    (binding->*Entry).Call(className, &copy);
    // Only the words return to the action; an Owner that the script changed in its copy is
    // dropped.
    std::memcpy(callback->Parameters, copy.Parameters, sizeof copy.Parameters);
  } else {
    // The result is held in a variable because the words must be copied back before returning; a
    // void method has no result to hold, hence the two branches.
    R result = (binding->*Entry).Call(className, &copy);
    std::memcpy(callback->Parameters, copy.Parameters, sizeof copy.Parameters);
    return result;
  }
}

// A game object that is not a vehicle reaches the script as a null Vehicle.
EVehicle* AsVehicle(EGenericObject* object) {
  return dynamic_cast<EVehicle*>(object);
}

// Written out because the mission passes a game object where the script's method takes a vehicle,
// so Forward, which uses one argument list for both sides, does not fit.
void OnSquadVehicleArrived(void* self, EGenericObject* vehicle) {
  auto* binding = static_cast<Binding*>(self);
  if (binding->Reachable()) binding->onSquadVehicleArrived.Call(AsVehicle(vehicle));
}

void OnVehicleArrived(void* self, EGenericObject* vehicle, const char* spawnPoint) {
  auto* binding = static_cast<Binding*>(self);
  if (binding->Reachable()) binding->onVehicleArrived.Call(AsVehicle(vehicle), spawnPoint);
}

bool OnRedirectVehicle(void* self, EPerson* officer, EGenericObject* vehicle) {
  auto* binding = static_cast<Binding*>(self);
  return binding->Reachable() && binding->onRedirectVehicle.Call(officer, AsVehicle(vehicle));
}

// Sets *process in every case, to null when there is no manager or no current process; the caller
// may use it once the returned script is not null.
ScriptObject* CurrentScript(ScriptProcess** process) {
  ScriptManager* manager = ScriptManager::Existing();
  *process = manager != nullptr ? manager->GetCurrentProcess() : nullptr;
  return *process != nullptr ? (*process)->script : nullptr;
}

// Counts over all processes. FindMission compares the numbers only within one process, so gaps do
// not matter.
int g_serial = 0;

}  // namespace

ScriptMissionHost::ScriptMissionHost() {
  ScriptManager::AddProcessEndObserver(this);
}

ScriptMissionHost::~ScriptMissionHost() {
  ScriptManager::RemoveProcessEndObserver(this);
  // Clears the registration only when it is still this host's, so a host set later stays in place.
  if (EMissionScriptHost::Get() == this) EMissionScriptHost::Set(nullptr);
}

ScriptMissionHost::Binding* ScriptMissionHost::Find(const EMission& mission) const {
  auto it = m_bindings.find(&mission);
  return it != m_bindings.end() ? it->second.get() : nullptr;
}

// Has to run while the script's own process is the current one, since the script and the process
// id are taken from there. Both names must be identifiers, as they are passed on to
// EScriptCallback and to the entry points.
bool ScriptMissionHost::AttachScript(EMission& mission, const char* className,
                                     const char* objectName) {
  ScriptProcess* process = nullptr;
  ScriptObject* script = CurrentScript(&process);
  if (script == nullptr || className == nullptr || objectName == nullptr ||
      !IsScriptIdentifier(className) || !IsScriptIdentifier(objectName)) {
    return false;
  }
  auto binding = std::make_unique<Binding>();
  binding->mission = &mission;
  binding->script = script;
  binding->processId = process->id;
  binding->serial = ++g_serial;
  binding->className = className;
  binding->objectName = objectName;
  binding->twin =
      std::make_unique<EScriptCallback>(EScriptCallback::kMission, className, objectName);
  // A second attach of the same mission destroys the earlier Binding, whose address may be in the
  // mission's table, so BindEntryPoints has to follow before the next call.
  m_bindings[&mission] = std::move(binding);
  return true;
}

void ScriptMissionHost::DetachScript(EMission& mission) {
  // Frees the Binding that the table's scriptObject points to, so the forwarders must not be
  // called afterwards. A mission without a binding is no error.
  m_bindings.erase(&mission);
}

bool ScriptMissionHost::HasClassMethod(const EMission& mission, const char* method) const {
  Binding* binding = Find(mission);
  // The order matters: Process confirms the script pointer before the next operand follows it.
  return binding != nullptr && method != nullptr && binding->Process() != nullptr &&
         binding->script->HasClassMethod(binding->className.c_str(), method);
}

void ScriptMissionHost::BindEntryPoints(EMission& mission, EMissionEntryPoints* entryPoints) {
  if (entryPoints == nullptr) return;
  *entryPoints = EMissionEntryPoints();
  Binding* binding = Find(mission);
  // The table is back at its defaults by now, so leaving here cannot keep entry points from an
  // earlier script.
  if (binding == nullptr || binding->Process() == nullptr) return;
  entryPoints->scriptObject = binding;
  auto has = [&](const char* method) { return HasClassMethod(mission, method); };
// Methods the class lacks keep the table's default, which spares the mission a call into the
// script that could do nothing.
#define TRX_MISSION_FILL(FIELD, METHOD, ...) \
  if (has(METHOD)) entryPoints->FIELD = &Forward<&Binding::FIELD, __VA_ARGS__>;
  TRX_MISSION_PLAIN_METHODS(TRX_MISSION_FILL)
#undef TRX_MISSION_FILL
  if (has("OnPreAction")) entryPoints->onPreAction = &ForwardAction<&Binding::onPreAction, int>;
  if (has("OnPostAction")) {
    entryPoints->onPostAction = &ForwardAction<&Binding::onPostAction, void>;
  }
  if (has("OnAbortAction")) {
    entryPoints->onAbortAction = &ForwardAction<&Binding::onAbortAction, void>;
  }
  if (has("OnSquadVehicleArrived")) entryPoints->onSquadVehicleArrived = &OnSquadVehicleArrived;
  if (has("OnVehicleArrived")) entryPoints->onVehicleArrived = &OnVehicleArrived;
  if (has("OnRedirectVehicle")) entryPoints->onRedirectVehicle = &OnRedirectVehicle;
}

// A true result tells the mission to skip the call. A missing binding and a process that no longer
// holds the script are refused and reported like a terminated one.
bool ScriptMissionHost::RefuseTerminatedCall(const EMission& mission) {
  Binding* binding = Find(mission);
  ScriptProcess* process = binding != nullptr ? binding->Process() : nullptr;
  if (process != nullptr && process->state != ScriptManager::kTerminated) return false;
  BLError error("Function call on terminated script", 3, __FILE__, __LINE__);
  return true;
}

int ScriptMissionHost::GetScriptProcess(const EMission& mission) const {
  Binding* binding = Find(mission);
  return binding != nullptr && binding->Process() != nullptr ? binding->processId : 0;
}

void ScriptMissionHost::RunSchedulerOnce() {
  if (ScriptManager* manager = ScriptManager::Existing()) manager->Tick();
}

void ScriptMissionHost::OnProcessEnded(int processId) {
  // Collected first because deleting a mission erases its entry from m_bindings, which would
  // invalidate the iterator of a loop over the map.
  std::vector<EMission*> owned;
  for (const auto& entry : m_bindings) {
    if (entry.second->processId == processId) owned.push_back(entry.second->mission);
  }
  // Each mission's destructor detaches it.
  for (EMission* mission : owned) delete mission;
}

// A process may have attached several missions; the highest serial, the one attached last, wins.
// Of serials 3 and 5 the mission with 5 is returned, and null when the process has none.
EMission* ScriptMissionHost::FindMission(int processId) const {
  const Binding* newest = nullptr;
  for (const auto& entry : m_bindings) {
    const Binding* binding = entry.second.get();
    if (binding->processId == processId && (newest == nullptr || binding->serial > newest->serial))
      newest = binding;
  }
  return newest != nullptr ? newest->mission : nullptr;
}
