// PHSimWorld: the physics world over ODE. It owns the ODE world, the top
// collision space (a hash space), the contact and joint groups, the physics
// objects it simulates and the collision objects it holds, and steps them in
// fixed steps of two half sub-steps each (Step). The game reaches it as the
// PHWorld it implements; the physics control (physics/control/PHControl.h)
// creates and owns the one the program runs.
//
// Results repeat: every list is walked in the order of entry, the
// simulation's candidates come from ODE's spaces in their fixed order, and
// the step length is set, never measured. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHContact.h"
#include "physics/PHWorld.h"
#include "physics/collision/PHCollisionManager.h"

#include <memory>
#include <vector>

class OstBoundingBox_cl;
class OstMatrix3x3_cl;
class PHGeom;
class PHJointFixed;
class PHObject;
class PHSimWorldBuffers;
class PHCollisionManager;
class PHSurfaceSource;
class PHTriMesh;
class PHObjectGrid;
struct PHTraceResult;
struct PHContactEntry;
struct dxBody;
struct dxGeom;
struct dxJointGroup;
struct dxSpace;
struct dxWorld;

class PHSimWorld : public PHWorld {
 public:
  // Told of every contact that begins or ends, once for each side that is
  // not static; the event lives for the call.
  using ContactCallback = void (*)(void* user, const PHContactEvent* event);

  // The kind of the simulation's records: a physics object's body, a
  // collision object, the static world's own shapes.
  static constexpr int kBodyKind = 0;
  static constexpr int kCollisionKind = 1;
  static constexpr int kWorldKind = 2;
  static constexpr int kFeedbackSlots = 512;
  static constexpr int kContactRecords = 512;
  static constexpr int kTouchedSlots = 300;

  PHSimWorld();
  ~PHSimWorld() override;
  PHSimWorld(const PHSimWorld&) = delete;
  PHSimWorld& operator=(const PHSimWorld&) = delete;

  // --- PHWorld ---
  // The scene's terrain (not owned; null takes it away). The terrain mesh,
  // while it exists, reads its triangles from it.
  void SetTerrainSource(PHTerrainSource* source, int triangleCount) override;
  PHRigidBody* CreateRigidBody() override;
  PHGeomBox* CreateGeomBox() override;
  PHGeomSphere* CreateGeomSphere() override;
  PHGeomCylinder* CreateGeomCylinder() override;
  PHGeomCapsule* CreateGeomCapsule() override;
  PHJointBall* CreateJointBall() override;
  PHJointHinge* CreateJointHinge() override;
  // The hinge-2 joint (kind 4).
  PHJointUniversal* CreateJointUniversal() override;
  // Takes over a joint and attaches it (AttachJoint); a joint whose first
  // body is missing is deleted.
  void AddJoint(PHJoint* joint) override;
  // Enters the object disabled (the world model's descriptions): it takes
  // part in the simulation once enabled.
  void AddObject(PHPhysicsObject* object) override;
  int GetObjectCount() const override { return static_cast<int>(m_objects.size()); }
  PHPhysicsObject* GetObject(int index) const override;
  // Enters the collision object (its grid cells, its first shape, the
  // awake list unless it sleeps); the world owns it from now on.
  void AddCollisionObject(PHCollisionObject* object) override;
  // DeleteObject for a collision object of this world.
  void RemoveCollisionObject(PHCollisionObject* object) override;
  float GetStepSeconds() const override { return m_stepSeconds; }
  int GetStepsPerSecond() const override { return m_stepsPerSecond; }
  float GetGravityZ() const override { return m_gravity.z; }
  // A physics object: its grid cells with pairs; a collision object: its
  // grid cells with pairs, its simulation body and its corners.
  void UpdateObject(PHObject* object) override;
  void SetCollisionObjectAwake(PHCollisionObject* object, bool awake) override;
  bool TestCollisionObjectPlacement(PHCollisionObject* object, float maxDepth,
                                    bool skipPhysicsObjects, bool skipCollisionObjects,
                                    float shrink) override;

  // --- factories of this world ---
  PHJointUniversal* CreateJointHinge2() { return CreateJointUniversal(); }
  PHJointFixed* CreateJointFixed();
  PHPhysicsObject* CreatePhysicsObject();
  PHCollisionObject* CreateCollisionObject();

  // --- objects ---
  // Enters the object into the simulation: its bodies, geometries, masses
  // and joints in ODE, placed where the object stands. A static object
  // enters frozen. The world owns it from now on.
  void AddPhysicsObject(PHPhysicsObject* object);
  // Takes the object out of the world without deleting it (nothing for an
  // object of another world): every contact it had is reported as ended.
  void RemovePhysicsObject(PHPhysicsObject* object);
  // RemovePhysicsObject, then deletes it with its bodies and joints.
  void DestroyPhysicsObject(PHPhysicsObject* object);
  // Queues the object: detached from its entity and disabled now, destroyed
  // at the end of the next Step (also when Clear runs before). The caller
  // forgets the pointer.
  void DeleteObject(PHObject* object);
  // Destroys every object, empties the queue and starts a new simulation.
  void Clear();
  int GetCollisionObjectCount() const { return static_cast<int>(m_collisionObjects.size()); }
  PHCollisionObject* GetCollisionObject(int index) const;

  // --- collision objects (the colobj area) ---
  // Takes the object out of the world (its contacts reported as ended, its
  // simulation body destroyed), releases its mesh and deletes it.
  void DestroyCollisionObject(PHCollisionObject* object);
  // Makes shape record index current: the bottom stays, the object stands
  // upright along its heading, a capsule gets its simulation body. Unless
  // forced (and only with a static mesh) a new shape deeper than 0.2 in
  // the world or its neighbours is refused and everything restored: false.
  bool SetCollisionObjectShape(PHCollisionObject* object, int index, bool force);
  // The per-step update of every awake collision object the game moves,
  // with its grid cells.
  void StepCollisionObjects();
  void UpdateCollisionObject(PHCollisionObject* object) { object->Update(); }
  const std::vector<PHCollisionObject*>& GetAwakeCollisionObjects() const {
    return m_awakeCollisionObjectList;
  }
  // Puts the simulation body of the object (a capsule's) at its box, at
  // rest.
  void SyncCollisionObjectBody(PHCollisionObject* object);
  void SyncCollisionObjectBodies();
  // The records of the object's simulation geometry with the physics
  // objects and the moving collision objects of its cells, into records
  // (room for room); with respond, pushes and the faster-object rule.
  int CollideWithNeighbours(PHCollisionObject* object, PHContact* records, int room,
                            bool skipPhysicsObjects, bool skipCollisionObjects, bool respond);
  // The records of two simulation geometries (a the collision object's, b
  // a physics body's), at most maxContacts; with a push strength, b is
  // pushed by the move, or stopped by one-sided joints when it moves into
  // the object faster.
  int CollideGeomPair(dxGeom* a, dxGeom* b, int maxContacts, float pushStrength,
                      const OstVector_cl& displacement, PHContact* records, bool noResponse);
  // After each sub-step: the moves of the awake collision objects the game
  // moves (the first pass against physics objects, the final one against
  // the meshes and neighbours).
  void CollideCollisionObjects(bool firstPass);
  void MoveCollisionObject(PHCollisionObject* object, bool firstPass);
  // The contact test of a capsule or sphere object against its contact
  // list's meshes and the static mesh (and its neighbours); count gets the
  // records written, class5Attribute and stepHeight the capsule test's
  // outputs (each may be null).
  void CollideMovingObject(PHCollisionObject* object, PHContact* records, int room, int* count,
                           int* class5Attribute, float* stepHeight, float shrink,
                           bool withNeighbours, bool pierce);
  // The world's two record buffers (index 0 or 1).
  PHContact* GetRecordBuffer(int index);
  // The slide of a moving object along the deepest record v of its contact
  // pose, for the rest of its move: where the rest would take the contact
  // point, on the plane of the pushed-out contact. With limit none against
  // the move (less than 1 along it) and none longer than 15.
  static OstVector_cl SlideAlong(const PHContact& v, const OstVector_cl& displacement, float rest,
                                 bool limit);
  // The step rule of a standing capsule: a record whose upward share lies
  // strictly between 0.05 and 0.7, below 16 over the bottom, while the
  // capsule had support within two steps, lifts it by that share of the
  // move's length (v turns up with that depth); false otherwise.
  static bool LiftOverStep(PHContact& v, const OstVector_cl& up, float bottom,
                           int stepsWithoutSupport, float length);
  // The contact tests the last MoveCollisionObject made.
  int GetLastMoveTestCount() const { return m_movingTests; }

  // --- swept collision of rigid bodies (the colobj area) ---
  // Before each sub-step: every body of every awake physics object against
  // the meshes of its contact list along the path since its last test.
  void CollidePhysicsObjects();
  void CollidePhysicsObject(PHPhysicsObject* object);
  // Every geometry of the body at one pose (interpolated between the
  // previous and the current pose by (index + 1) x fraction, else the
  // current one), shrunk for the test when shrink is above 0; the contacts
  // become one-sided joints. count and depth get the contacts and the
  // greatest depth; position and orientation the pose tested.
  void CollideBodyAt(PHPhysicsObject* object, PHRigidBody* body, const OstVector_cl& current,
                     const OstVector_cl& previous, const OstMatrix3x3_cl& rotation,
                     const float orientation[4], const float previousOrientation[4],
                     bool interpolate, int index, float fraction, OstVector_cl& outPosition,
                     float outOrientation[4], int* count, float* depth, float shrink);
  // Braking of rolling bodies: a force against the linear velocity and a
  // torque of constant size against the rotation.
  void ApplyBodyDamping(PHRigidBody* body, float linear, float angular);
  void ApplyRollingFriction(PHRigidBody* body, float unused, float coefficient);

  // --- the step ---
  // One fixed step: two sub-steps of half the step length each, then the
  // rest and speed rules and the deletion queue.
  void Step();
  // The friction of a contact between two surfaces: f1 f2 / ((f1 + f2) / 2),
  // 0 when both are 0.
  static float ContactFriction(float f1, float f2);
  // The solver iterations a sub-step with that many contact joints runs.
  static int SolverIterationsFor(int subStepContacts);
  // Empties the contact group (the control calls it every paused frame).
  void ClearContacts();
  void SetContactCallback(ContactCallback callback, void* user) {
    m_contactCallback = callback;
    m_contactUser = user;
  }
  // Fills the static world mesh from the engine's level: called with the
  // bounds (minimum and maximum) and the mesh to fill. The counter tells
  // how many triangles the mesh is made for (none without a counter).
  using StaticMeshCallback = void (*)(void* user, const OstVector_cl bounds[2], PHTriMesh* mesh);
  using StaticMeshCounter = int (*)(void* user);
  void SetStaticMeshCallback(StaticMeshCallback callback, void* user,
                             StaticMeshCounter counter = nullptr) {
    m_staticMeshCallback = callback;
    m_staticMeshUser = user;
    m_staticMeshCounter = counter;
  }
  StaticMeshCallback GetStaticMeshCallback() const { return m_staticMeshCallback; }
  void* GetStaticMeshUser() const { return m_staticMeshUser; }
  // Contact-force feedback runs only while this is set (the control sets
  // it once the objects have settled after a start).
  void SetFeedbackEnabled(bool on) { m_feedbackEnabled = on; }

  // --- values ---
  // Seconds per step; also stores the whole milliseconds and whole steps per
  // second it gives (single precision: 0.03 gives 30 and 33). Callers keep
  // it within 0.001 .. 1.
  void SetStepSize(float seconds);
  int GetStepMilliseconds() const { return m_stepMilliseconds; }
  void SetMaxSteps(int steps) { m_maxSteps = steps; }
  int GetMaxSteps() const { return m_maxSteps; }
  // Gravity in units per second squared; ODE gets 20 times it.
  void SetGravity(const OstVector_cl& gravity);
  const OstVector_cl& GetGravity() const { return m_gravity; }
  const OstVector_cl& GetUp() const { return m_up; }
  // The draw flag of every object.
  void SetDrawBoundingBoxes(bool on);
  // The world's and the collision manager's debug drawing flag.
  void SetDebug(bool on);
  // Friction, bounce and bounce speed of triangles without a material.
  void SetDefaultContactMaterial(float friction, float bounce, float bounceVelocity);
  // The static world mesh (not owned; one the world built itself is
  // deleted first). With build, its search tree is made (or made again over
  // its current triangles when it has one).
  void SetStaticMesh(PHTriMesh* mesh, bool build);
  // The name of the static mesh the world builds.
  static constexpr const char* kStaticMeshName = "*PHWorld Collision Mesh*";
  // Empties the world (Clear), takes the bounds when given (else keeps
  // them), makes the grid over them and, with buildMesh and no static mesh
  // left (an external one stays), builds the static mesh from the level:
  // made for the counter's triangles with their attributes, filled by the
  // static mesh callback, welded, with its search tree. Collision objects
  // held outside the world (PHCollisionObject::SetHeldOutside) and not
  // queued for deletion stay valid: they leave the world before it is
  // emptied and enter it again afterwards, with their entities, in the new
  // grid and simulation (their contacts end).
  void BuildCollisionMesh(bool buildMesh, const OstBoundingBox_cl* bounds);
  bool AreBoundsSet() const { return m_boundsSet; }
  void BuildStaticMeshModel();
  PHTriMesh* GetStaticMesh() const { return m_staticMesh; }
  bool IsStaticMeshBuilt() const { return m_staticMeshBuilt; }
  bool GetDebug() const { return m_debug; }
  // The world's bounds; a body more than 10000 below the minimum's z falls
  // out of the world.
  void SetBounds(const OstVector_cl& minimum, const OstVector_cl& maximum) {
    m_worldMin = minimum;
    m_worldMax = maximum;
  }
  const OstVector_cl& GetWorldMin() const { return m_worldMin; }
  const OstVector_cl& GetWorldMax() const { return m_worldMax; }
  void SetGridCellSize(float size) { m_gridCellSize = size; }
  float GetGridCellSize() const { return m_gridCellSize; }
  // A new grid over the bounds with the cell size (the old cells go; the
  // objects enter the new ones at their next grid update).
  void CreateGrid();
  const PHObjectGrid& GetGrid() const { return *m_grid; }
  // The enabled collision objects (without the no-external-bodies bit)
  // whose box overlaps the query box, each once, at most 300, column by
  // column; the count is returned and kept with the result.
  int QueryGrid(const OstVector_cl& minimum, const OstVector_cl& maximum);
  PHCollisionObject* const* GetQueryResult() const { return m_queryResult.data(); }
  int GetQueryCount() const { return m_queryCount; }
  // Begin and end events of the object's contacts since its last test
  // (the collision object when given, else the physics object); a static
  // partner collision object gets the mirrored event.
  void ReportContactChanges(PHCollisionObject* collisionObject, PHPhysicsObject* physicsObject);
  // Candidate records of a physics object and a collision object (the
  // physics side with the partner's mesh). A static object with a mesh that
  // the game moved within the last two updates wakes the physics object,
  // unless it gives no response.
  void RegisterObjectContact(PHPhysicsObject* physicsObject, PHCollisionObject* collisionObject);
  // Candidate records of two collision objects; when either has the
  // box-contact flag, their boxes (the full sizes taken as half extents)
  // are tested and both records touched when they overlap.
  void RegisterCollisionObjectPair(PHCollisionObject* a, PHCollisionObject* b);
  // Touched records of two physics objects for each other.
  void LinkPhysicsObjects(PHPhysicsObject* a, PHPhysicsObject* b);
  // Lists a collision object in the cells its box touches (a box moved
  // leaves its old cells first). With pairs, the contacts since the last
  // registration are reported and new candidates registered: moved
  // collision objects for a moving one, the resting physics objects under a
  // static one the game moved within the last two updates. Nothing while
  // there is no grid.
  void UpdateCollisionObjectGrid(PHCollisionObject* object, bool registerPairs = false);
  // The same for a physics object and its broad box; a sleeping object
  // whose cells stay the same is not entered again. With pairs it meets the
  // moved collision objects of its cells.
  void UpdateObjectGrid(PHPhysicsObject* object, bool registerPairs = false) override;
  // The box of the object's geometries widened by 30 on every side.
  void GetObjectBroadBox(const PHPhysicsObject* object, OstVector_cl& minimum,
                         OstVector_cl& maximum) const;
  // --- line traces and object tests (the trace area) ---
  // What TraceLine tests: physics and collision objects, the static mesh.
  static constexpr unsigned kTraceObjects = 1;
  static constexpr unsigned kTraceStaticMesh = 2;
  // The nearest hit of the segment start..end (clipped to the world's
  // bounds while there is a grid; a segment with an end that is not a
  // finite number hits nothing): with kTraceObjects the objects listed in
  // the grid cells the segment crosses, walked in order from its start and
  // stopping at the first cell with a hit; with kTraceStaticMesh the static
  // mesh, whose triangles the three filter flags sort by surface class (a
  // callback mesh is asked cell by cell, unfiltered). The ignored objects
  // and those of mode kNoTraceLine, disabled physics objects and collision
  // objects the game does not move are not hit. requireMesh: a physics
  // object counts only where its own mesh is hit; interpolated: physics
  // objects stand at their drawn poses. A static-mesh hit leaves the
  // object fields null. result may be null.
  bool TraceLine(const OstVector_cl& start, const OstVector_cl& end, int requireMesh,
                 PHTraceResult* result, PHCollisionObject* ignoredCollisionObject = nullptr,
                 PHPhysicsObject* ignoredPhysicsObject = nullptr,
                 unsigned flags = kTraceObjects | kTraceStaticMesh, bool skipClass2 = false,
                 bool skipClass1 = true, bool acceptClass7 = false, int interpolated = 0,
                 PHCollisionObject* secondIgnoredCollisionObject = nullptr,
                 PHPhysicsObject* secondIgnoredPhysicsObject = nullptr);
  // The grid cells the last TraceLine visited.
  int GetLastTraceCellCount() const { return m_traceCells; }
  // Whether the segment hits the object (a physics object by its
  // geometries, a collision object by its box and mesh); result may be null.
  bool TestObjectCollision(const OstVector_cl& start, const OstVector_cl& end, PHObject* object,
                           PHTraceResult* result);
  // How deep the object, as it stands, sinks into the static mesh and the
  // collision objects around it: the greatest contact depth (0 for none)
  // into depth; returns the object's body count.
  int GetPenetrationDepth(PHPhysicsObject* object, float* depth);

  // 0 for an empty name; else the 1-based number of the name (compared
  // without regard to case), appended when new.
  int FindOrAddName(const BLString& name);

  // --- counters ---
  int GetBodyContactCount() const { return m_bodyContacts; }
  int GetObjectContactCount() const { return m_objectContacts; }
  int GetEnabledBodyCount() const { return m_awakeBodies; }
  int GetEnabledCollisionObjectCount() const { return m_awakeCollisionObjects; }
  unsigned GetSubStepCounter() const { return m_subSteps; }
  unsigned GetSubStepCounterAtStepStart() const { return m_subStepsAtStart; }
  int GetLastSolverIterations() const { return m_lastIterations; }
  bool GetReducedIterations() const { return m_reducedIterations; }
  // Contacts of the last step whose records found no room in the buffer
  // (they made their joints, without deepest-contact feedback).
  int GetDroppedContacts() const { return m_droppedContacts; }

  // --- rigid bodies (simulated ones; the getters answer zero otherwise) ---
  void SetBodyPosition(PHRigidBody* body, const OstVector_cl& position);
  void SetBodyRotation(PHRigidBody* body, const OstMatrix3x3_cl& rotation);
  // (x, y, z, w).
  void SetBodyQuaternion(PHRigidBody* body, const float quaternion[4]);
  void GetBodyQuaternion(const PHRigidBody* body, float quaternion[4]) const;
  void SetBodyLinearVelocity(PHRigidBody* body, const OstVector_cl& velocity);
  void SetBodyAngularVelocity(PHRigidBody* body, const OstVector_cl& velocity);
  void SetBodyForce(PHRigidBody* body, const OstVector_cl& force);
  void StopBody(PHRigidBody* body);
  // Adds the force at the world point; wakes a resting object; nothing for
  // a static one.
  void ApplyForce(PHRigidBody* body, const OstVector_cl& point, const OstVector_cl& force);
  void AddBodyTorque(PHRigidBody* body, const OstVector_cl& torque);
  void EnableBody(PHRigidBody* body);
  void DisableBody(PHRigidBody* body);
  // True for a body without simulation body, too.
  bool IsBodyDisabled(const PHRigidBody* body) const;
  OstVector_cl GetBodyPosition(const PHRigidBody* body) const;
  OstVector_cl GetBodyLinearVelocity(const PHRigidBody* body) const;
  OstVector_cl GetBodyAngularVelocity(const PHRigidBody* body) const;
  OstVector_cl GetBodyForce(const PHRigidBody* body) const;
  OstVector_cl GetBodyTorque(const PHRigidBody* body) const;
  OstVector_cl GetBodyPointVelocity(const PHRigidBody* body, const OstVector_cl& point) const;
  // The pose of the simulated body becomes the body's (the old one its
  // previous pose).
  void ReadBackBody(PHRigidBody* body);
  // The centre of mass of the body's geometries, in body coordinates.
  OstVector_cl GetBodyCenterOfMass(const PHRigidBody* body) const;

  // --- joints ---
  // Creates the ODE joint of a joint whose bodies are set (BLError code 2
  // without a first body). An older joint between the same bodies goes
  // first. False while a body is not simulated: the joint stays listed and
  // is attached when its object enters.
  bool AttachJoint(PHJoint* joint);
  // Removes one joint of first that joins it with second (null: the world).
  void RemoveJointBetween(PHRigidBody* first, PHRigidBody* second);
  // Destroys the joint's ODE joint, takes it off both bodies and deletes it.
  void DestroyJoint(PHJoint* joint);
  // Hangs the object's first body under a point that slides vertically.
  void HangObject(PHPhysicsObject* object);
  // A plane (normal . p = d) in the top space, for tests and tools; the
  // world destroys it with its space.
  dxGeom* CreatePlane(const OstVector_cl& normal, float d);
  // The index of the deepest record (the first of equal depths); -1 for
  // none.
  static int IndexOfDeepestContact(const PHContact* contacts, int count);
  // A new mesh with the name and PHTriMesh::Init's arguments, one use
  // counted. Released meshes are deleted at their last use; what is left
  // goes with the world.
  PHTriMesh* CreateTriMesh(const char* name, int triangleCount, bool storeAttributes,
                           const PHPhysicsObject* object);
  void ReleaseTriMesh(PHTriMesh* mesh);
  // Gives the object the mesh and counts one use of it; a mesh the object
  // had before is released.
  void SetObjectTriMesh(PHObject* object, PHTriMesh* mesh);
  // The mesh of the first collision object, then of the first physics
  // object, whose mesh has the name (letter case aside); null for none.
  PHTriMesh* FindTriMeshByName(const char* name) const;
  // An empty, unnamed mesh its creator fills and keeps (external): the
  // world does not delete it when a map is cleared, only with itself.
  PHTriMesh* CreateEmptyTriMesh();
  // The terrain's callback mesh over the terrain source (no triangles
  // while there is none): made for a map, dropped with it; null between.
  void CreateTerrainMesh();
  void DropTerrainMesh();
  PHTriMesh* GetTerrainMesh() const { return m_terrainMesh.get(); }
  // The world's own collision of geometries against triangle meshes.
  PHCollisionManager& GetCollisionManager() { return *m_collisionManager; }
  // The surface table of the program (not owned; null: every material 0).
  void SetSurfaceSource(const PHSurfaceSource* source);
  // The ODE world (for tests and the benchmark's reference).
  dxWorld* GetSimulationWorld() const { return m_world; }
  dxSpace* GetSimulationSpace() const { return m_space; }
  // ODE's own joint count of a body (for tests of the joint rules).
  static int GetSimulationJointCount(const PHRigidBody* body);

  // The user data of simulated bodies and their hooks (private sources).
  struct Record;
  class BodyHook;

 private:
  // Clear's end: a static mesh that is not external goes (the world's own
  // is given back), and the bounds-set and mesh-built flags are cleared.
  void DropStaticMesh();
  void CreateSimulation();
  void DestroySimulation();
  void CreateSimulationBodies(PHPhysicsObject* object);
  void RemoveObjectFromSimulation(PHPhysicsObject* object);
  void FreeRecord(dxBody* body);
  // Destroys a geometry's simulation shape (a body is about to delete it).
  void DropGeom(PHGeom* geom);
  void SimulationSubStep();
  // UpdateObjectGrid with pairs for every enabled, awake physics object.
  void UpdateAwakeObjectsGrid();
  void ApplyRestRules(PHPhysicsObject* object);
  void ExecuteStatusChanges();
  void ReportContactChanges(PHObject* object);
  bool TouchCollisionPartner(PHCollisionObject* partner, bool rangeChanged, bool print);
  bool TouchPhysicsPartner(PHPhysicsObject* partner, bool rangeChanged);
  // The trace's steps: the point where the segment from..to leaves cell
  // (x, y) (the end when it ends inside), and the nearest hit of the
  // segment part against the objects the cell lists.
  struct CellHit;
  OstVector_cl ClipToCell(const OstVector_cl& from, const OstVector_cl& to, int x, int y) const;
  bool TraceCell(const OstVector_cl& from, const OstVector_cl& to, int x, int y, bool requireMesh,
                 bool interpolated, const PHObject* const ignored[4], CellHit& hit);
  // The collision infos of an object's contact list (and the static mesh)
  // in the world's scratch; their touched marks go back to the list by
  // KeepInfoMarks.
  int GatherCollisionInfos(const PHObject& object, bool withStaticMesh);
  void KeepInfoMarks(PHObject& object, int count);
  // The debug drawing of a grid update: the box and the partners of the
  // object's contact list.
  void DrawGridBox(const PHObject& object, const OstVector_cl& minimum,
                   const OstVector_cl& maximum) const;
  void LeaveGrid(PHCollisionObject* object);
  void LeaveGrid(PHPhysicsObject* object);
  void SendContactEvent(PHContactEvent& event, int kind, const PHContactEntry& entry, bool physics);
  void DestroyQueued();
  void ForgetJoint(PHJoint* joint);
  void DropJoint(PHJoint* joint);
  void DetachSimulationJoint(PHJoint* joint);
  void CollideSpaces();
  static void NearCallback(void* data, dxGeom* o1, dxGeom* o2);
  void Near(dxGeom* o1, dxGeom* o2);
  void CreateContactJoints(void* contacts, dxBody* b1, dxBody* b2, PHGeom* g1, PHGeom* g2,
                           int count);
  // The collision objects' removal: out of every list, the grid and the
  // simulation, its contacts reported as ended; not deleted.
  void DetachCollisionObject(PHCollisionObject* object);
  void DestroyCollisionObjectBody(PHCollisionObject* object);
  void BuildCapsuleBody(PHCollisionObject* object);
  void SetCapsuleSize(PHCollisionObject* object, float radius, float length);
  void MoveCapsule(PHCollisionObject* object, bool firstPass);
  void MoveSphere(PHCollisionObject* object);
  // The longest move that is swept: the world's diagonal (a fixed length
  // while there are no bounds); a longer one is placed directly.
  float LongestSweptMove() const;
  // The ground traces and tilt of a lying capsule; depth is the deepest
  // record's (-1 for none).
  void GroundLyingCapsule(PHCollisionObject* object, const PHContact* deepest, float depth);
  // The braking the collision manager's routines apply to rolling bodies.
  class Braking;

  std::vector<PHPhysicsObject*> m_objects;
  std::vector<PHCollisionObject*> m_collisionObjects;
  std::vector<PHCollisionObject*> m_awakeCollisionObjectList;
  std::unique_ptr<Braking> m_braking;
  std::vector<PHObject*> m_deletionQueue;
  // Joints handed over with AddJoint; the world deletes them.
  std::vector<PHJoint*> m_joints;

  dxWorld* m_world = nullptr;
  dxSpace* m_space = nullptr;
  dxJointGroup* m_contactGroup = nullptr;
  dxJointGroup* m_jointGroup = nullptr;
  std::unique_ptr<PHSimWorldBuffers> m_buffers;
  std::unique_ptr<PHCollisionManager> m_collisionManager;
  std::unique_ptr<PHTriMesh> m_terrainMesh;
  PHTerrainSource* m_terrainSource = nullptr;
  std::vector<std::unique_ptr<PHTriMesh>> m_meshes;
  int m_terrainTriangles = 0;
  int m_feedbackCount = 0;
  bool m_feedbackEnabled = false;

  float m_stepSeconds = 0.03f;
  int m_stepMilliseconds = 30;
  int m_stepsPerSecond = 33;
  OstVector_cl m_gravity{0.0f, 0.0f, -9.81f};
  OstVector_cl m_up{0.0f, 0.0f, 1.0f};
  unsigned m_subSteps = 0;
  unsigned m_subStepsAtStart = 0;
  int m_contactRecords = 0;
  int m_droppedContacts = 0;

  ContactCallback m_contactCallback = nullptr;
  void* m_contactUser = nullptr;
  StaticMeshCallback m_staticMeshCallback = nullptr;
  void* m_staticMeshUser = nullptr;
  int m_bodyContacts = 0;
  int m_objectContacts = 0;
  int m_subStepContacts = 0;
  int m_maxSteps = 30;
  int m_awakeCollisionObjects = 0;
  int m_awakeBodies = 0;
  OstVector_cl m_worldMin;
  OstVector_cl m_worldMax;
  float m_gridCellSize = 100.0f;
  std::unique_ptr<PHObjectGrid> m_grid;
  std::vector<PHCollisionObject*> m_queryResult;
  int m_queryCount = 0;
  // The partners met in one object's grid update, each registered once.
  std::vector<PHCollisionObject*> m_touchedCollision;
  std::vector<PHPhysicsObject*> m_touchedPhysics;
  bool m_reducedIterations = false;
  int m_lastIterations = 20;
  bool m_debug = false;
  PHTriMesh* m_staticMesh = nullptr;
  bool m_staticMeshBuilt = false;
  // The static mesh is one the world built (BuildCollisionMesh).
  bool m_ownsStaticMesh = false;
  bool m_boundsSet = false;
  StaticMeshCounter m_staticMeshCounter = nullptr;
  std::vector<BLString> m_names;
  int m_traceCells = 0;
  int m_movingTests = 0;
  // The collision infos of one CollideGeom call.
  std::vector<PHCollisionInfo> m_infos;
  std::vector<PHCollisionInfo*> m_infoPointers;
  // Geometries in no space (the hanging points), destroyed with the
  // simulation.
  std::vector<dxGeom*> m_looseGeoms;
};
