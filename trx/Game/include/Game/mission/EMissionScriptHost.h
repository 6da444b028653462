// What the mission needs of the script host beyond the base library's
// BLScriptHost (which starts and kills the processes): the script object
// behind a mission, whether its class has a method, the typed entry points
// of the methods it has, whether its process has ended, and one run of the
// scheduler, which unloads the processes killed. The scripting subsystem
// installs the real one; the default knows of no script object (every
// mission is a plain one) and runs nothing.
//
// Every value reaches the script as an argument of a typed entry point,
// never as text the interpreter compiles: names, tags and element ids are
// passed as strings, objects as the host pointers below, which the host
// wraps in the script API's handles for the call (Actor, GameObject,
// Person; a vehicle comes as its game object and is wrapped as a Vehicle;
// an ActionCallback as a copy whose owner is a GameObject handle; an
// ESerializer as a ScriptSerializer).
// Main thread only.
#pragma once

class EActor;
class EGenericObject;
class EMission;
class EPerson;
class ESerializer;
struct ActionCallback;

// The mission script's methods as the mission calls them, each with the
// script object first. A pointer is null when the script class lacks the
// method (or its entry point did not compile); the mission then keeps its
// default. The host fills them once, when the mission binds, and they stay
// valid until the mission detaches from its script. Results the mission
// ignores are void here.
struct EMissionEntryPoints {
  void* scriptObject = nullptr;

  int (*getMissionState)(void* script) = nullptr;
  double (*getRating)(void* script) = nullptr;
  void (*onTrigger)(void* script, const char* trigger, EActor* actor) = nullptr;
  void (*onCollision)(void* script, EGenericObject* first, EGenericObject* second) = nullptr;
  int (*onCheckMoveCollision)(void* script, EGenericObject* object, EActor* obstacle) = nullptr;
  void (*onContact)(void* script, EGenericObject* first, EGenericObject* second, float x, float y,
                    float z, float length) = nullptr;
  void (*onPhysicsEvent)(void* script, EGenericObject* object) = nullptr;
  int (*onPreAction)(void* script, const char* className, ActionCallback* callback) = nullptr;
  void (*onPostAction)(void* script, const char* className, ActionCallback* callback) = nullptr;
  void (*onAbortAction)(void* script, const char* className, ActionCallback* callback) = nullptr;
  void (*onActionTag)(void* script, const char* tag) = nullptr;
  void (*onPreCommand)(void* script, const char* command, EGenericObject* unit,
                       EActor* target) = nullptr;
  void (*onPostCommand)(void* script, const char* command, EGenericObject* unit,
                        EActor* target) = nullptr;
  bool (*onCheckCommand)(void* script, const char* command, EGenericObject* unit,
                         EActor* target) = nullptr;
  void (*onTimer)(void* script, const char* timer, float timeOutSec) = nullptr;
  bool (*start)(void* script) = nullptr;
  // The text stays valid until the next call into the script.
  const char* (*getFailReason)(void* script) = nullptr;
  void (*updateCutScene)(void* script) = nullptr;
  int (*onPathFinished)(void* script, const char* path, EGenericObject* object) = nullptr;
  void (*onCameraTransitionFinished)(void* script) = nullptr;
  void (*onMissionLeft)(void* script, EGenericObject* object) = nullptr;
  void (*onSquadVehicleArrived)(void* script, EGenericObject* vehicle) = nullptr;
  void (*onSquadArrived)(void* script, EPerson* person) = nullptr;
  void (*onPersonArrived)(void* script, EPerson* person, const char* spawnPoint) = nullptr;
  void (*onVehicleArrived)(void* script, EGenericObject* vehicle, const char* spawnPoint) = nullptr;
  bool (*onRedirectVehicle)(void* script, EPerson* officer, EGenericObject* vehicle) = nullptr;
  bool (*onHalt)(void* script, EPerson* unit, EGenericObject* target) = nullptr;
  void (*onGangsterWarning)(void* script, EPerson* gangster) = nullptr;
  bool (*onCommandPopup)(void* script, bool opening, EActor* target) = nullptr;
  void (*onLFExtinguish)(void* script, float x, float y, float z, float radius) = nullptr;
  bool (*onExplode)(void* script, EGenericObject* object) = nullptr;
  bool (*onHit)(void* script, EGenericObject* shooter, EGenericObject* hit) = nullptr;
  bool (*isTutorial)(void* script) = nullptr;
  void (*onClickedElement)(void* script, const char* owner, const char* element) = nullptr;
  void (*onTextEditFinished)(void* script, const char* owner, const char* element) = nullptr;
  int (*update)(void* script) = nullptr;
  bool (*serializeTo)(void* script, ESerializer* serializer) = nullptr;
  bool (*serializeFrom)(void* script, ESerializer* serializer) = nullptr;
  void (*onCountDownEnded)(void* script) = nullptr;
};

class EMissionScriptHost {
 public:
  virtual ~EMissionScriptHost() = default;

  // A mission made by a script's MissionScript: the host ties it to the
  // script object of the process being loaded (both names are the script's
  // identifiers). False when no script is loading: the mission then has no
  // script.
  virtual bool AttachScript(EMission& mission, const char* className, const char* objectName) {
    (void)mission, (void)className, (void)objectName;
    return false;
  }
  // The mission goes: the host forgets it and its entry points.
  virtual void DetachScript(EMission& mission) { (void)mission; }
  // Whether the mission's script class has the method (the name is an
  // identifier); asked once per callback while the mission binds.
  virtual bool HasClassMethod(const EMission& mission, const char* method) const {
    (void)mission, (void)method;
    return false;
  }
  // Fills the entry points of the methods the class has, once. While the
  // script's loading input still runs (the mission is made there) the host
  // queues the work and fills them right after the input returns; until
  // then they are null.
  virtual void BindEntryPoints(EMission& mission, EMissionEntryPoints* entryPoints) {
    (void)mission, (void)entryPoints;
  }
  // True when the mission's script process has ended: the host reports the
  // refused call with its own error line, and the mission answers 0.
  virtual bool RefuseTerminatedCall(const EMission& mission) {
    (void)mission;
    return false;
  }

  // The process id of the mission's script object; 0 when it has none.
  virtual int GetScriptProcess(const EMission& mission) const {
    (void)mission;
    return 0;
  }
  // One tick of the scheduler.
  virtual void RunSchedulerOnce() {}

  // Never null; Set(nullptr) installs the default again.
  static EMissionScriptHost* Get();
  static void Set(EMissionScriptHost* host);
};
