// PHWorld: what the world model asks of the physics world: the factories of
// bodies, geometries and joints, the list of physics objects, and taking
// over attached joints and objects. The simulation implements it; tests use
// a fake (physics_test/FakePhysicsWorld.h).
#pragma once

class PHCollisionObject;
class PHGeomBox;
class PHObject;
class PHGeomCapsule;
class PHGeomCylinder;
class PHGeomSphere;
class PHJoint;
class PHJointBall;
class PHJointHinge;
class PHJointUniversal;
class PHPhysicsObject;
class PHRigidBody;

// The static terrain mesh as the physics world's terrain object asks for
// it: the corners of a triangle by number (x, y, z three times), and the
// numbers of the triangles under an axis-aligned box, in a buffer the
// source keeps.
class PHTerrainSource {
 public:
  virtual ~PHTerrainSource() = default;
  virtual bool GetTerrainTriangle(int triangle, float corners[9]) const = 0;
  virtual void QueryTerrainTriangles(const float boxMin[3], const float boxMax[3], const int*& list,
                                     int& count) = 0;
};

class PHWorld {
 public:
  virtual ~PHWorld() = default;

  // Hands the terrain object its triangles (not owned) and their count;
  // null takes them away. The default keeps no terrain.
  virtual void SetTerrainSource(PHTerrainSource* source, int triangleCount) {
    (void)source;
    (void)triangleCount;
  }

  // New, unattached parts; the caller owns them until it hands them on.
  virtual PHRigidBody* CreateRigidBody() = 0;
  virtual PHGeomBox* CreateGeomBox() = 0;
  virtual PHGeomSphere* CreateGeomSphere() = 0;
  virtual PHGeomCylinder* CreateGeomCylinder() = 0;
  virtual PHGeomCapsule* CreateGeomCapsule() = 0;
  virtual PHJointBall* CreateJointBall() = 0;
  virtual PHJointHinge* CreateJointHinge() = 0;
  virtual PHJointUniversal* CreateJointUniversal() = 0;
  // Takes over an attached joint.
  virtual void AddJoint(PHJoint* joint) = 0;
  // Takes over a physics object: the world disables it and keeps it.
  virtual void AddObject(PHPhysicsObject* object) = 0;
  virtual int GetObjectCount() const = 0;
  // Null for an index out of range.
  virtual PHPhysicsObject* GetObject(int index) const = 0;
  // Lists a physics object of this world in the grid cells its box
  // touches (with pairs, meeting its candidates there); the default keeps
  // no grid.
  virtual void UpdateObjectGrid(PHPhysicsObject* object, bool registerPairs = false) {
    (void)object;
    (void)registerPairs;
  }
  // Takes over a collision object and collides against it.
  virtual void AddCollisionObject(PHCollisionObject* object) = 0;
  // Hands back a collision object it holds: detached now, deleted at the
  // end of the next step; one it does not hold is left alone. The caller
  // forgets the pointer.
  virtual void RemoveCollisionObject(PHCollisionObject* object) = 0;

  // What a collision object asks of the world it is in. The defaults keep
  // no lists and let every placement pass.
  static constexpr float kDefaultStepSeconds = 0.03f;
  static constexpr int kDefaultStepsPerSecond = 33;
  static constexpr float kDefaultGravityZ = -9.81f;
  virtual float GetStepSeconds() const { return kDefaultStepSeconds; }
  virtual int GetStepsPerSecond() const { return kDefaultStepsPerSecond; }
  virtual float GetGravityZ() const { return kDefaultGravityZ; }
  // After the game moved an object: its grid cells, pairs and simulation
  // body follow.
  virtual void UpdateObject(PHObject* object) { (void)object; }
  // Enters the collision object in the awake list (once) or takes it out.
  virtual void SetCollisionObjectAwake(PHCollisionObject* object, bool awake) {
    (void)object;
    (void)awake;
  }
  // Whether the collision object may stand where it is: no contact with the
  // world and its neighbours deeper than maxDepth.
  virtual bool TestCollisionObjectPlacement(PHCollisionObject* object, float maxDepth,
                                            bool skipPhysicsObjects, bool skipCollisionObjects,
                                            float shrink) {
    (void)object, (void)maxDepth, (void)skipPhysicsObjects, (void)skipCollisionObjects,
        (void)shrink;
    return true;
  }

  // The world the program's physics runs; null until one is set. Not owned.
  static PHWorld* GetCurrent();
  static void SetCurrent(PHWorld* world);
};
