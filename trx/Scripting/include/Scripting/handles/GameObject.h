// GameObject, Person and Vehicle: the scripts' handles of game objects
// (objects, houses, open houses, persons, vehicles), laid out as trxscript
// declares them: the Actor part, then a plain pointer per class. A
// GameObject is valid when its Actor part is and it has an object; a Person
// (Vehicle) also needs its person (vehicle) pointer and the actor's kind.
// The common calling rules of Actor hold (Actor.h).
//
// Main thread only.
#pragma once

#include "Scripting/handles/Actor.h"
#include "actions/base/ActionTypes.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/PersonEnums.h"

// Whom PushActionHalt's officer stops (the halt action's modes).
enum HaltType : int { HALT_PERSONS = 0, HALT_VEHICLES = 1, HALT_BOTH = 2 };

// These classes are only declared here, which is enough for pointers and for return types. Code
// that calls or defines a method returning FireObject, GameObjectList or PersonList by value needs
// the full class, so it has to include that class's header itself.
class EGenericObject;
class EPerson;
class EVehicle;
class FireObject;
class GameObjectList;
class OpenHouse;
class PersonList;

// The scripts use these classes through their own declaration, so the order of the virtual methods
// and the fields is a contract. Adding, removing or moving one here alone would make a script call
// the wrong table entry or read the wrong field; change both declarations together.
class TRXSCRIPT_API GameObject : public Actor {
 public:
  // m_object has no initial value in the class, so every constructor has to set it; otherwise
  // IsValid would judge a random pointer.
  GameObject();
  // A copy is a second handle of the same object; the object itself is not duplicated.
  GameObject(const GameObject& Obj_);
  // The actor's handle; an actor of no game-object kind gives an invalid
  // handle, null an empty one.
  GameObject(const Actor* Act_);
  // A handle of the object (empty for null).
  GameObject(EGenericObject* object_);
  // Virtual through Actor, so deleting a handle by an Actor pointer runs the right destructor. The
  // game object stays, since a handle does not own it.
  virtual ~GameObject();
  // The right side has to be a GameObject or something that converts to one. An Actor pointer
  // converts through the constructor above, while a plain Actor object does not, so write handle =
  // &actor.
  GameObject& operator=(const GameObject& Obj_);

  // GetActor and GetObject call this virtually, so in a Person or Vehicle they use the stricter
  // test of that class. Inside the GameObject constructor the call still reaches this version,
  // because the derived part does not exist yet.
  virtual bool IsValid() const;
  // The stored position, with the height offset as z under PLACEMENT_NONE.
  virtual void GetPosition(float& x_, float& y_, float& z_);
  // Also the height offset under PLACEMENT_NONE.
  virtual void SetPosition(float x_, float y_, float z_);
  virtual void UpdatePlacement();
  // Choose this before a SetPosition whose z has to count, because the height offset is written
  // only under PLACEMENT_NONE.
  virtual void SetPlacementNone();
  virtual void SetPlacement(FloorPlacement placement_);
  // Writes back only the height the placement would give at the point.
  virtual void ComputePlacement(float& x_, float& y_, float& z_);
  // The nine values go row by row: the first digit is the row, the second the column. They are all
  // floats, so a matrix passed column by column compiles just as well and gives the transposed
  // one.
  virtual void SetRotation(float r00, float r01, float r02, float r10, float r11, float r12,
                           float r20, float r21, float r22);
  // Keeps only the heading of the first column; a zero heading gives the
  // rows (0 0 0), (0 0 0), (0 0 1).
  virtual void SetRotationPutInXY(float r00, float r01, float r02, float r10, float r11, float r12,
                                  float r20, float r21, float r22);
  // Also the log line "Rotation of GameObject: ..." with the nine values.
  virtual void GetRotation(float& r00, float& r01, float& r02, float& r10, float& r11, float& r12,
                           float& r20, float& r21, float& r22);
  virtual void GetModelPosition(float& x_, float& y_, float& z_);
  // The objects keep no placement of their own from the map: the outputs
  // stay as they are.
  virtual void GetInitialPosition(float& x_, float& y_, float& z_);
  virtual float GetPositionOffset();

  // TYPE_UNKNOWN when invalid.
  GameObjectType GetObjectType() const;
  // Null when invalid.
  const char* GetPrototypeName();
  const char* GetPrototypeFileName();
  // There is no result to tell success from failure. An invalid handle does nothing, so set the
  // three outputs beforehand or ask IsValid first.
  void ConvertRelativeToWorldPosition(float relX, float relY, float relZ, float& worldX,
                                      float& worldY, float& worldZ);
  // 1e30 when either handle is invalid. The handle forms take the fast
  // square root (2 -> 2, 3 -> 3.125, 10 -> 10.25), the point form the exact.
  float Distance(GameObject* obj2);
  // The 1e30 for an invalid handle makes a "nearer than" test fail, but a "farther than" test
  // succeed: Distance(target) > 500 is true for a target that is gone. Test the handle first where
  // that matters.
  float Distance(GameObject& obj2);
  // The fast root can answer more than the true distance. Objects 10 apart give 10.25 and so fail
  // a limit of 10, and objects 3 apart give 3.125.
  float DistanceXY(GameObject* obj2);
  float DistanceXY(GameObject& obj2);
  // With the exact root a point 10 away gives 10, where the handle forms give 10.25. Do not share
  // one tight limit between the two kinds of call.
  float Distance(float x_, float y_, float z_);
  void GetOrientedBBoxPoint(unsigned int corner_, float& x_, float& y_, float& z_);
  // The colours are unsigned chars, so a larger number wraps round: 256 becomes 0.
  void DrawOrientedBBox(unsigned char red_ = 255, unsigned char green_ = 255,
                        unsigned char blue_ = 255);
  bool IsInsideMap();
  // Show, Hide and IsHidden are not virtual in Actor, so these hide them instead of overriding
  // them. The static type decides: through an Actor pointer or reference the Actor versions run,
  // even if the handle is a GameObject.
  void Show();
  void Hide();
  // Const here, unlike Actor's, so it can be asked of a const GameObject.
  bool IsHidden() const;
  // Two log lines a script can paste back: "<var>.SetPosition(...)" and
  // "<var>.SetRotation(...)".
  void DumpObjectPositionAndRotation(const char* varName);

  // --- Actions, commands, state, paths, physics, children and triggers ---
  // Each checks the handle first and answers its default when invalid
  // (false, 0, -1 for ids, nothing for setters; the exceptions say so in
  // trxscript). A target handle that is null, invalid or of the wrong kind
  // makes a push do nothing. Defined in src/gameobject/.
  bool HasAnimation(const char* Anim_);
  void SetAnimation(const char* Anim_);
  bool IsCurrentAnimation(const char* Anim_);
  bool IsAnimationFinished() const;
  // False also covers an invalid handle, so it does not by itself mean that the command was
  // refused.
  bool AssignCommand(const char* Command_);
  void RemoveCommand(const char* Command_);
  void EnableCommand(const char* Command_, bool Enabled_);
  bool IsCommandEnabled(const char* Command_);
  bool HasCommand(const char* Command_);
  void SetCommandable(bool Commandable_);
  void EnableOnContactCallback(bool enable_);
  // The result is a snapshot that owns its handles, so later pickups and drops do not show in it.
  // Keep the list in a variable while using its elements: a pointer from
  // GetCarriedObjects().GetObject(0) dangles once the statement ends, because the temporary list
  // deletes its elements.
  GameObjectList GetCarriedObjects();
  bool IsJumppad() const;
  bool IsRoadblock() const;
  bool IsHydrant() const;
  bool IsHydrantInUse() const;
  bool IsInsideWater() const;
  // False for an invalid handle too. A loop that waits for true would not end once the object is
  // gone, so it has to test IsValid as well.
  bool IsIdle() const;
  bool CanStopAction() const;
  bool IsWaiting() const;
  bool HasFireChilds() const;
  bool IsSelected() const;
  bool IsShooted() const;
  bool IsEquipped() const;
  bool IsCarryingAnything() const;
  bool IsCarryingObjects() const;
  bool IsAiming() const;
  bool IsPulling() const;
  bool IsCarried() const;
  bool IsMoving() const;
  void SetHydrantInUse(bool Flag_);
  // An invalid handle gives -1 here but 0 from GetID. A bare if (id) takes -1 for true, so compare
  // with the right value.
  int GetFirehoseID() const;
  // One call fills two points, chosen by which_. An invalid handle leaves all six outputs as they
  // were.
  void GetFirehoseWaypoints(int which_, float& x1_, float& y1_, float& z1_, float& x2_, float& y2_,
                            float& z2_);
  int GetNumFirehoseWaypoints(float x_, float y_);
  void Select();
  void Deselect();
  void SetEquipment(EquipmentType Equip_);
  EquipmentType GetEquipment() const;
  // 0 for an invalid handle, which looks the same as an object with no flags set.
  int GetFlags() const;
  void SetFlags(int flags_);
  void ClearFlags();
  // The status is read as a set of bits: GameObjectList::GetNumObjectsWithStatus counts an object
  // when its status shares a bit with the mask. A mask of 3, for example, matches both status 1
  // and status 2, so test with & instead of ==.
  ObjectBurnStatus GetBurningStatus() const;
  void Burn();
  void StopBurning();
  bool IsBurning();
  bool IsBurningInside();
  bool IsBurningOutside();
  void SetFireObjectBurning(const char* name_);
  bool IsFireObjectBurning(const char* name_);
  // Returned by value, so the caller gets a handle object of its own and has to know the full
  // FireObject class.
  FireObject GetFireChild(const char* name_);
  bool IsFlagSet(int flag_) const;
  void SetFlag(int flag_);
  void ClearFlag(int flag_);
  void ToggleFlag(int flag_);
  void StartParticleEffect();
  void StopParticleEffect();
  void SetParticleEffectStrength(const float strength_);
  void SetParticleEffectDirection(const float x, const float y, const float z);
  void SetParticleEffectSpeed(const float constant);
  void SetParticleEffectSize(const float size);
  void StopAnimation();
  void Explode();
  void Explode(float force);
  // The point comes before the force. All six are floats, so swapping the two groups compiles
  // without complaint.
  void ApplyForce(int bodyNum, float posX, float posY, float posZ, float forceX, float forceY,
                  float forceZ);
  void AddExplosionForceField(const char* material_);
  // Default arguments are filled in where the call is compiled. A changed default here reaches
  // only callers that are rebuilt, and scripts use the defaults of their own declaration. To go
  // backwards the speed has to be written out too, as in SetObjectPath(name, speed, false).
  void SetObjectPath(const char* pathname, float speed = 0.0f, bool forward = true);
  void RemoveObjectPath();
  bool HasObjectPath(const char* pathname);
  bool IsForwardOnPath() const;
  bool IsPathPaused() const;
  void SetPausePath(bool enable_);
  void SetCurrentPathSpeed(float speed, float acceleration = 0.0f);
  float GetCurrentPathSpeed() const;
  bool HasArrived(const char* pathname, const float accuracy = 100.f);
  // Read the outputs only after true: an invalid handle answers false and writes nothing.
  bool GetDestination(float& x, float& y, float& z) const;
  void DisablePhysics();
  void EnablePhysics();
  // Arguments fill from the left, so turning off clearActions_ means writing the two flags before
  // it: EnablePhysicsSimulation(false, false, false). A call without arguments passes false,
  // false, true.
  bool EnablePhysicsSimulation(bool keepSpeed_ = false, bool freeze_ = false,
                               bool clearActions_ = true);
  void SetPhysicsVelocity(float speedX_, float speedY_, float speedZ_);
  bool DisablePhysicsSimulation(bool forceUseOfPhysicsGeometry_ = false);
  bool IsPhysicsFreezed() const;
  bool IsPhysicsSimulationEnabled();
  void SetFloatage(float densityFactor_);
  bool IsPhysicsObjectFloating();
  bool ReplacePhysicsObject(const GameObject* obj_);
  bool SetCollisionResponseByForces(float force_ = 5.0f);
  void DisableCollisionResponse();
  bool ActivateOBBCollision();
  bool GetOBBCollision();
  bool StartPhysicsEvent(int steps_);
  void SetCollisionMode(PhysicCollisionMode mode_);
  // const covers only the handle's own fields. The object behind the pointer can still be changed,
  // so a const handle is not a read-only view of it.
  bool FreezePhysics() const;
  // False for an invalid handle, with the outputs untouched, so check the result before using
  // them.
  bool GetPhysicsPosition(float& x_, float& y_, float& z_);
  bool SetPhysicsPosition(float x, float y, float z);
  void SetAnimationTime(float time_);
  bool IsBridge() const;
  bool IsCollidingWithTrigger(const char* triggerName);
  void SetTraceAccuracy_NoCollision();
  void SetTraceAccuracy_AABox();
  void SetTraceAccuracy_OBox();
  void SetTraceAccuracy_Polygons();
  void SetChildTraceAccuracy_NoCollision(const char* name_);
  void SetChildTraceAccuracy_AABox(const char* name_);
  void SetChildTraceAccuracy_OBox(const char* name_);
  void SetChildTraceAccuracy_Polygons(const char* name_);
  bool HasChild(const char* name_) const;
  void GetChildPosition(int childID_, float& x_, float& y_, float& z_);
  void SetChildEnabled(const char* name_, bool enabled_);
  bool IsChildEnabled(const char* name_);
  // A literal 0 picks this form, as it is an exact match for int, and asks about child id 0. A
  // null name needs nullptr or a const char pointer.
  bool IsChildEnabled(int ChildID_);
  const char* GetChildName(int ChildID_);
  bool IsCurrentAction(const char* Action) const;
  bool HasAnyAction() const;
  bool CheckCollision(float x_, float y_, float z_);
  bool OccludesSightLine(GameObject& Obj_);
  void EnableBlueLights(bool enable_);
  void EnableHeadLights(bool enable_);
  void EnableBreakLights(bool enable_);
  void EnableSpecialLights(bool enable_);
  void EnableTrafficLight(TrafficLightType type_);
  void SetLightEnabled(int id_, bool enable_);
  float GetSpeedFactor(float x_, float y_, float z_);
  float GetTerrainSpeed(GameObject* object_);
  bool IsBarricade();
  void StartTrainMove(const char* train_, const char* path_);
  void StartTrainWaggon(GameObject* object, bool first);
  bool IsTriggering(const char* Trigger_);
  bool IsPontonBridge();
  bool IsBridgeInstalled();
  bool IsBridgeInUse();
  // Vehicle declares a method of the same name with three outputs, which hides this one. On a
  // Vehicle call it as GameObject::GetBridgeInstallPoint() or through a GameObject reference.
  int GetBridgeInstallPoint();
  int GetNumActiveFireChilds() const;
  bool IsWaitingPointCreationEnabled() const;
  void EnableWaitingPointCreation(bool enable_);
  bool HasWaitingPoint() const;
  bool AddWaitingPoint();
  // Both radii have to be given or neither: there is no form that takes one.
  bool AddWaitingPoint(float gazerRadius_, float catchmentRadius_);
  bool RemoveWaitingPoint();
  // -1 for an invalid handle, so a result has to be compared with -1 and not just tested for
  // nonzero.
  int GetParentHouseID() const;
  bool IsWaterCannonActive();
  void CheckContamination(int contamType_, float radius_);
  int GetContainerObjectID() const;
  void SetSpeed(float Spd_);
  float GetSpeed();
  void ClearActions();
  // The pushes return nothing, and one with an invalid handle or an unsuitable target is dropped
  // silently. Callers that depend on the action have to check both handles before pushing.
  void PushActionNOP(ActionInsertMode Mode_);
  void PushActionMove(ActionInsertMode Mode_, float PosX_, float PosY_, float PosZ_,
                      bool direct_ = false);
  // Target_ takes a pointer to any handle derived from Actor, so a GameObject, Person or Vehicle
  // can be passed without a cast. Whether its kind suits the action is tested only at run time.
  void PushActionMove(ActionInsertMode Mode_, Actor* Target_, TargetPoint Pnt_,
                      bool direct_ = false);
  // A literal 0 as the target picks this form with id 0, while nullptr picks the Actor form.
  void PushActionMove(ActionInsertMode Mode_, int TargetID_, TargetPoint Pnt_,
                      bool direct_ = false);
  void PushActionMoveFollow(ActionInsertMode Mode_, Actor* Target_, float NearDist_,
                            float HaltDist_);
  void PushActionSwitchAnim(ActionInsertMode Mode_, const char* Anim_);
  void PushActionShowHide(ActionInsertMode Mode_, bool Hide_);
  void PushActionEnterCar(ActionInsertMode Mode_, Actor* Target_);
  void PushActionLeaveCar(ActionInsertMode Mode_, Actor* Target_);
  void PushActionPickUp(ActionInsertMode Mode_, Actor* Target_);
  void PushActionPush(ActionInsertMode Mode_, Actor* Target_, float Power_ = 200.f);
  void PushActionDrop(ActionInsertMode Mode_);
  void PushActionGetEquipment(ActionInsertMode Mode_, Actor* Target_, EquipmentType equipment_);
  void PushActionRemoveEquipment(ActionInsertMode Mode_);
  void PushActionExtinguish(ActionInsertMode Mode_, Actor* Target_, float Energy_);
  void PushActionTag(ActionInsertMode Mode_, const char* Tag_);
  void PushActionLoadUp(ActionInsertMode Mode_, Actor* Target_);
  void PushActionUnload(ActionInsertMode Mode_);
  void PushActionReturnToBase(ActionInsertMode Mode_);
  void PushActionHeal(ActionInsertMode Mode_, Actor* Target_, bool JustStabilize_ = false);
  void PushActionArrest(ActionInsertMode Mode_, Actor* Target_, bool Fight_ = false);
  void PushActionRelease(ActionInsertMode Mode_);
  void PushActionAskPerson(ActionInsertMode Mode_, Actor* Target_);
  void PushActionUseEquipment(ActionInsertMode mode_, Actor* Target_, int childID_, float time_);
  void PushActionWait(ActionInsertMode mode_, float time_);
  void PushActionTurnTo(ActionInsertMode mode_, Actor* Target_);
  void PushActionTurnTo(ActionInsertMode mode_, float tx_, float ty_, float tz_);
  void PushActionLift(ActionInsertMode Mode_, Actor* Target_);
  void PushActionUnloadPerson(ActionInsertMode Mode_);
  void PushActionAim(ActionInsertMode Mode_, Actor* Target_, float range_);
  void PushActionPrepareAim(ActionInsertMode Mode_);
  void PushActionAimEnd(ActionInsertMode Mode_);
  void PushActionThrow(ActionInsertMode Mode_, float tx_, float ty_, float tz_);
  void PushActionEquipWeapon(ActionInsertMode Mode_, bool equip_);
  void PushActionShoot(ActionInsertMode Mode_, Actor* Target_);
  void PushActionRedirect(ActionInsertMode Mode_);
  void PushActionNegotiate(ActionInsertMode Mode_, Actor* Target_);
  void PushActionUsePath(ActionInsertMode Mode_, const char* Path_, float Speed_);
  // bool and float convert into each other silently. With the last two arguments swapped, a
  // direction of 90 would become landing_ true, and true would become a direction of 1.
  void PushActionFlyTo(ActionInsertMode Mode_, float x_, float y_, float z_, bool landing_,
                       float landingDirection_);
  void PushActionRepair(ActionInsertMode Mode_, Actor* Target_);
  void PushActionAirExtinguish(ActionInsertMode Mode_, float tx_, float ty_, float tz_);
  void PushActionInstall(ActionInsertMode Mode_, Actor* Target_);
  // As with PushActionMove, a literal 0 means id 0 here and not a null target.
  void PushActionInstall(ActionInsertMode Mode_, int ID_);
  void PushActionDeinstall(ActionInsertMode Mode_);
  void PushActionDeleteOwner(ActionInsertMode Mode_);
  void PushActionEmitParticles(ActionInsertMode Mode_, const char* name_, float time_);
  void PushActionMoveWithHose(ActionInsertMode Mode_, float PosX_, float PosY_, float PosZ_);
  void PushActionMoveWithDog(ActionInsertMode Mode_, float PosX_, float PosY_, float PosZ_);
  void PushActionPull(ActionInsertMode Mode_, Actor* Target_);
  void PushActionStopPulling(ActionInsertMode Mode_);
  void PushActionPutInCar(ActionInsertMode Mode_, Actor* Target_);
  void PushActionOpenDoor(ActionInsertMode Mode_, Actor* Target_, int childID_);
  void PushActionEnterBasket(ActionInsertMode Mode_, Actor* Target_);
  void PushActionBasketDown(ActionInsertMode Mode_, float tx_, float ty_, float tz_);
  void PushActionEnterHouse(ActionInsertMode Mode_, Actor* Target_);
  // GetID answers 0 for an invalid handle, so an id taken from one arrives here as a plain 0. The
  // Actor form can see that the target is invalid and then does nothing; prefer it when a handle
  // is at hand.
  void PushActionEnterHouse(ActionInsertMode Mode_, int TargetID_);
  void PushActionLeaveHouse(ActionInsertMode Mode_, Actor* Target_);
  void PushActionBasketUp(ActionInsertMode Mode_);
  void PushActionUseCannon(ActionInsertMode Mode_);
  void PushActionStopUseCannon(ActionInsertMode Mode_);
  void PushActionCannonExtinguish(ActionInsertMode Mode_, Actor* Target_, float Energy_,
                                  bool Cool_ = false);
  void PushActionTurnBase(ActionInsertMode Mode_, Actor* Target_);
  void PushActionEvacuate(ActionInsertMode Mode_, Actor* Target_);
  // The HaltType values are modes and not bits: HALT_PERSONS | HALT_VEHICLES is 0 | 1 = 1, which
  // is HALT_VEHICLES again. Pass HALT_BOTH to stop both.
  void PushActionHalt(ActionInsertMode Mode_, float radius, HaltType type);
  void PushActionEnableEffect(ActionInsertMode Mode_, bool enable_);
  void PushActionDive(ActionInsertMode Mode_, float duration);
  void PushActionInterruptAnim(ActionInsertMode Mode_, const char* Anim_);
  void PushActionLiftWithRope(ActionInsertMode Mode_, Actor* Target_);
  void PushActionLetDownOnRope(ActionInsertMode Mode_, float x_, float y_, float z_);
  void PushActionCool(ActionInsertMode Mode_, Actor* Target_);
  void PushActionLiftWithCrane(ActionInsertMode Mode_, Actor* Target_);
  void PushActionDropWithCrane(ActionInsertMode Mode_, float x_, float y_, float z_);
  void PushActionUse(ActionInsertMode Mode_, Actor* Target_);
  // Three angles and then the time in seconds, all floats in a row, so the compiler cannot notice
  // a wrong order.
  void PushActionRotateTarget(ActionInsertMode Mode_, Actor* Target_, float pitch_, float yaw_,
                              float roll_, float timeInSec_);
  void PushActionHeliFollow(ActionInsertMode Mode_, Actor* Target_);
  void PushActionDogSearch(ActionInsertMode Mode_);
  void PushActionThrowStone(ActionInsertMode Mode_, float x_, float y_, float z_,
                            float lifeDuration_);
  void PushActionCallDog(ActionInsertMode Mode_, Actor* Target_);
  void PushActionDogDig(ActionInsertMode Mode_, float time_);
  void PushActionFistFight(ActionInsertMode Mode_, Actor* Target_);
  void PushActionJumpOnPad(ActionInsertMode Mode_, Actor* Target_);
  void PushActionEmptyBoat(ActionInsertMode Mode_);
  void PushActionCrossBridge(ActionInsertMode Mode_, int BridgeID_);
  void PushActionExamineVehicle(ActionInsertMode Mode_, Actor* Target_);
  void PushActionJump(ActionInsertMode Mode_, float x_, float y_, float z_,
                      bool useFindFreePos_ = false);
  void PushActionWaterOn(ActionInsertMode Mode_);
  void PushActionWaterOff(ActionInsertMode Mode_);
  void PushActionWolfpackWait(ActionInsertMode Mode_, Actor* VObject_, int TargetNumber_);
  void PushActionDisappear(ActionInsertMode Mode_, float Time_);
  void PushActionPutInBase(ActionInsertMode Mode_);
  void PushActionLightOn(ActionInsertMode Mode_, bool on_);
  // The defaults can only be left out from the right: to pass CheckTarget_ the target and the
  // child id have to be written as well.
  void PushActionExecuteCommand(ActionInsertMode Mode_, const char* Command_,
                                Actor* Target_ = nullptr, int ChildID_ = 0,
                                bool CheckTarget_ = true);
  // Write the coordinates as floats. Three literal zeros pick the target form above, because 0 is
  // a null pointer for Target_ and an exact match for the int ChildID_; 0.0f cannot become a
  // pointer and so picks this form.
  void PushActionExecuteCommand(ActionInsertMode Mode_, const char* Command_, float x_, float y_,
                                float z_);
  void ChangePrototype(const char* Proto);

  // --- The host's ---
  // The object when the handle is valid; null otherwise.
  EGenericObject* GetObject() const { return IsValid() ? m_object : nullptr; }
  // Sets only the object pointer.
  void SetObject(EGenericObject* object_) { m_object = object_; }
  // The kind table: the GameObjectType of an actor type bit.
  static GameObjectType ObjectTypeOf(ActorType type);
  // The fast square root of the handle distances.
  static float FastSqrt(float squared);

 protected:
  // Not owned. SetObject changes this pointer alone and leaves the id, serial and actor, so the
  // host has to keep SetActor in step. Read it through GetObject, which tests the handle, since
  // the object may be gone while the pointer remains.
  EGenericObject* m_object;
};

// A Person holds its object twice, as m_object and as m_person. Since IsValid is virtual, a Person
// made from something else gives null even from the inherited GetObject, although the object
// itself may be there.
class TRXSCRIPT_API Person : public GameObject {
 public:
  Person();
  Person(const Person& Obj_);
  // The static type of the argument chooses the constructor. A GameObject or Vehicle pointer takes
  // the GameObject form below, as the nearer base; the same handle passed as an Actor pointer
  // takes this one.
  Person(const Actor* Act_);
  // The person only when Obj_ is valid and a person.
  Person(const GameObject* Obj_);
  // No kind test: a wrong kind is invalid.
  Person(EGenericObject* object_);
  // A bare nullptr fits all four pointer constructors equally well and does not compile; use the
  // default constructor for an empty handle, or cast. Vehicle and GameObject have the same
  // ambiguity.
  Person(EPerson* person_);
  virtual ~Person();
  // A GameObject is not accepted directly, but its address is: person = &object converts through
  // the constructor with the kind test. Assignment is not virtual, so through a GameObject
  // reference only the base part is assigned and m_person keeps its old value.
  Person& operator=(const Person& Obj_);
  virtual bool IsValid() const;

  // --- Health, injuries, role, carrying, houses, messages and checks ---
  // Each checks the handle first and answers its default when invalid
  // (false, 0, -1 for ids, -1.0 for the drain and gain, nothing for
  // setters). Defined in src/persons/.
  void ReceiveEnergy(EnergyType Type_, float Amount_, Actor* Originator = nullptr);
  void Hurt(InjuryReason Reason_, float amount);
  // False for an invalid handle as well, so it does not by itself say anything about the person's
  // health.
  bool Heal(float Amount_);
  void Injure(InjuryReason Reason_, bool becomeUnconscious_ = true);
  void Kill(InjuryReason Reason_ = INJUREREASON_UNKNOWN);
  void Contaminate(ContaminationType Type_);
  void Decontaminate(ContaminationType Type_);
  void ExposeContamination(ContaminationType Type_);
  bool IsInjured() const;
  bool IsComatose() const;
  // False for a person who is gone, so !IsDead() alone does not prove that someone is alive; ask
  // IsValid too.
  bool IsDead() const;
  bool IsWoundedSquad() const;
  bool IsContaminated() const;
  bool IsArrested() const;
  bool IsCarryingPerson() const;
  bool IsLinkedWithPerson() const;
  // Hides GameObject::IsCarried and does not override it. Called through a GameObject pointer or
  // reference, the base version runs even for a Person.
  bool IsCarried() const;
  bool IsDrowning() const;
  bool IsGazing() const;
  bool IsFleeing() const;
  bool IsHealing() const;
  bool IsClassified() const;
  bool IsInHouseWithGroundEntrance() const;
  void SetIdleAnimation();
  void SetInjuredAnimation();
  void SetClassified(bool Classified_);
  float GetLife() const;
  float GetHealth() const;
  void SetHealth(float Health_);
  // 0 when invalid, so test it before dividing: GetHealth() / GetMaxHealth() would be 0 / 0, which
  // is not a number.
  float GetMaxHealth() const;
  void SetLife(float Life_);
  float GetMaxLife();
  void SetInjuredLifeDrain(float drain_);
  // The -1.0 of an invalid handle keeps it apart from a drain of 0.
  float GetInjuredLifeDrain();
  void SetMedicalLifeGain(float gain_);
  float GetMedicalLifeGain();
  bool IsContaminated(ContaminationType Type_) const;
  bool CanDive() const;
  PersonState GetState() const;
  InjuryReason GetInjuryReason() const;
  float GetResistance(InjuryReason type_) const;
  int GetArrestedID();
  // The result is a separate handle. Ask its IsValid before use, and again later if it is kept,
  // since it does not keep the person in the scene.
  Person GetArrested() const;
  Person GetCarried() const;
  PersonRole GetRole() const;
  void SetRole(PersonRole Role_);
  bool SetBehaviour(PersonBehaviour Behaviour_);
  PersonBehaviour GetBehaviour() const;
  bool IsParamedicTeam() const;
  bool IsPsychologist() const;
  bool IsHostage() const;
  bool IsRescueDog() const;
  bool IsShooter() const;
  void SetFoundByDog(bool Found_);
  void SetShootAtPsychologist(bool shoot_);
  void SetBloodPuddle(bool bleeding_);
  int GetAimTargetID() const;
  // This and the two car ids below answer -1 for an invalid handle, which a bare if would count as
  // true.
  int GetEnteredHouseID() const;
  bool SetEnteredHouseID(int houseID_);
  int GetEnteredCarID() const;
  int GetEnteredCarTargetID() const;
  bool GetNeverResort() const;
  void SetNeverResort(bool neverdo_);
  void SetFleeing(bool flee_);
  bool IsResorting() const;
  void PlaceObjectInRightHand(const char* modelPath_);
  void StopMovement();
  void SetDefaultMessageGroup();
  void SetMessageGroup(const char* MsgGroup_);
  // The result is a plain character pointer, so == compares addresses; compare the text itself.
  const char* GetMessageGroup() const;
  bool HasMsgGroup() const;
  bool CanBeAsked() const;
  bool GetThrowPosition(float& x_, float& y_, float& z_);
  bool CheckDLKExtinguishDistance(const Actor* target_);
  bool CanEnterHouseFromDLK(const OpenHouse* target_);
  bool CanUseDLKCannon();
  bool CanStopUseDLKCannon();
  bool CanLeaveDLK();
  void SetEscapePath(const char* pathname_);
  void SetStandardPath(const char* pathname_);
  bool CanEnterDekonP();
  void GetEnteredHouseEntrancePosition(bool front_, float& x_, float& y_, float& z_) const;
  bool IsSquadInRange(float radius) const;
  void OnAskPerson(Person* questioner_);
  void SetStoneThrowLifeDuration(float seconds_);
  void Revive();
  PersonGender GetGender() const;

  // --- The host's ---
  EPerson* GetPerson() const { return IsValid() ? m_person : nullptr; }
  // Null first, then the object when it is a person.
  void SetPerson(EGenericObject* object_);

 protected:
  // Not owned, and meant to be the same object as m_object. SetObject does not touch it, so
  // SetPerson has to follow when the object changes. Because SetPerson writes null first, an
  // object of another kind leaves null here and not the previous person.
  EPerson* m_person;
};

// Built like Person: one more pointer after the GameObject part, and a stricter IsValid that the
// inherited GetObject and GetActor also obey.
class TRXSCRIPT_API Vehicle : public GameObject {
 public:
  Vehicle();
  Vehicle(const Vehicle& Obj_);
  Vehicle(const Actor* Act_);
  Vehicle(const GameObject* Obj_);
  Vehicle(EGenericObject* object_);
  Vehicle(EVehicle* vehicle_);
  virtual ~Vehicle();
  Vehicle& operator=(const Vehicle& Obj_);
  // Because the kind is part of the test, making a Vehicle from a GameObject pointer and asking
  // IsValid tells whether the object is a vehicle.
  virtual bool IsValid() const;

  // --- Energy, passengers, transports, role, doors and role questions ---
  // Each checks the handle first and answers its default when invalid
  // (false, 0, -1 for ids, nothing for setters). Defined in src/persons/.
  void SetEnergy(float energy_);
  float GetEnergy() const;
  float GetMaxEnergy() const;
  bool IsDestroyed() const;
  bool IsSmoking() const;
  void Destroy();
  int GetNumPassengers() const;
  // A snapshot with a fixed count. When removing passengers in a loop, walk this list and not
  // GetNumPassengers, so that the indices do not shift under the loop.
  PersonList GetPassengers() const;
  // Takes a non-const reference, so the passenger has to be a named Person; standard C++ does not
  // bind a temporary here.
  bool AddPassenger(Person& Passenger_);
  bool RemovePassenger(Person& Passenger_);
  // 0 for an invalid handle, the same answer as for a full vehicle.
  int GetFreePassengers() const;
  void SetMaxPassengers(int max_, bool discard_ = false);
  bool IsInstalled();
  bool IsUplifted();
  bool IsUplifting();
  bool IsBasketEmpty();
  bool IsCannonInUse();
  bool IsFGRBEmpty();
  int GetInstallTargetID() const;
  bool HasBoatUploaded();
  bool IsParking() const;
  bool IsDecontaminating() const;
  void SetParking(bool parking_);
  int GetNumTransported() const;
  // Transports have their own count, list and limit beside those of the passengers, so a change to
  // one set of methods usually needs a look at the other. This list is a snapshot too.
  PersonList GetTransports() const;
  bool AddTransport(Person& Transported_);
  bool RemoveTransport(Person& Transported_);
  int GetFreeTransports() const;
  void SetMaxTransports(int max_, bool discard_ = false);
  VehicleType GetVehicleType() const;
  // Takes the same VehicleType that GetVehicleType answers; role and type share one enum here.
  void SetVehicleRole(VehicleType type_);
  bool CheckUnloadPossible(GameObject* obj_, float _x, float _y, float _z);
  bool HasEnclosedPerson() const;
  bool SetEnclosedPerson(const char* name);
  // Answers a float, unlike IsValidRopeDropPosition. Used as a bare condition, every nonzero value
  // counts as true, negative ones included. An invalid handle gives 0.
  float IsValidLandingPosition(GameObject* target_, float x_, float y_, float z_) const;
  bool IsValidRopeDropPosition(GameObject* target_, float x_, float y_, float z_) const;
  // Use the three outputs only after true; an invalid handle answers false and leaves them alone.
  bool FindReachablePosition(GameObject* obj_, float& tx_, float& ty_, float& tz_);
  bool CanBeDropped(float x_, float y_, float z_);
  bool CanBeTaken(GameObject* obj_);
  // An int where FindLandingStageFMB gives a bool. Compare the value explicitly, since a nonzero
  // int such as -1 is true in a condition.
  int FindLandingStage(bool tfmb_, float& x_, float& y_, float& z_, float distFactor);
  bool FindLandingStageFMB(float& x_, float& y_, float& z_, float distFactor);
  int IsInLandingStage(bool tfmb_, float& x_, float& y_, float& z_, float distFactor);
  bool IsReady() const;
  bool IsOnGround() const;
  bool IsSearchlightOn() const;
  bool IsLightOn() const;
  bool HasTransportOnStretcher() const;
  // Hides the GameObject method of this name without parameters, so a call with no arguments on a
  // Vehicle does not compile unless it is qualified.
  int GetBridgeInstallPoint(float& x_, float& y_, float& z_);
  // A const reference accepts a temporary, so an Actor pointer can be passed as well: the compiler
  // makes a GameObject handle of it for the call.
  bool CheckExtinguishDistance(const GameObject& Object_);
  const char* GetStandardPath();
  void EnableAutoTarget(bool enable_);
  bool WasStoppedByRoadblock() const;
  bool IsDriveByShooting() const;
  bool AddRifleToGetawayCar();
  void ShootOutOfGetawayCar(GameObject* target_, float damage_);
  FireObject GetFireObject();
  void PlayAnimOpenDoor(DoorActionType doorType_, float time_, GameObject* Caller_ = nullptr);
  void PlayAnimCloseDoor(DoorActionType doorType_, float time_, GameObject* Caller_ = nullptr);

  // --- The host's ---
  EVehicle* GetVehicle() const { return IsValid() ? m_vehicle : nullptr; }
  void SetVehicle(EGenericObject* object_);

 protected:
  // Not owned, and it has to match m_object, which SetObject changes without touching this one.
  // Read it through GetVehicle, so that a vehicle that is gone gives null and not a stale pointer.
  EVehicle* m_vehicle;
};
