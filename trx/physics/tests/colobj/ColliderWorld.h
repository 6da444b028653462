// A world for the collision objects' tests: the scene's grid over +-4096,
// a static mesh made of quads by hand, and the game's shapes of a unit (a
// standing capsule 40 wide and 180 high, its lying shape 40 high).
#pragma once

#include <vector>

#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"

namespace physics_test {

struct ColliderWorld {
  PHSimWorld world;
  std::vector<OstVector_cl> corners;

  explicit ColliderWorld(bool gravity = true) {
    if (!gravity) world.SetGravity(OstVector_cl(0.0f, 0.0f, 0.0f));
    world.SetBounds(OstVector_cl(-4096.0f, -4096.0f, -4096.0f),
                    OstVector_cl(4096.0f, 4096.0f, 4096.0f));
    world.SetGridCellSize(512.0f);
    world.CreateGrid();
  }
  // A quad a, b, c, d (counter-clockwise seen from its front).
  void Quad(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
            const OstVector_cl& d) {
    corners.insert(corners.end(), {a, b, c, a, c, d});
  }
  // The floor z = height over the square of the half size, facing up.
  void Floor(float height = 0.0f, float half = 2000.0f) {
    Quad(OstVector_cl(-half, -half, height), OstVector_cl(half, -half, height),
         OstVector_cl(half, half, height), OstVector_cl(-half, half, height));
  }
  // A wall across x = x facing -x, from z low to high.
  void WallFacingMinusX(float x, float low = -500.0f, float high = 1000.0f, float half = 2000.0f) {
    Quad(OstVector_cl(x, half, low), OstVector_cl(x, -half, low), OstVector_cl(x, -half, high),
         OstVector_cl(x, half, high));
  }
  // A wall across x = x facing +x.
  void WallFacingPlusX(float x, float low = -500.0f, float high = 1000.0f, float half = 2000.0f) {
    Quad(OstVector_cl(x, -half, low), OstVector_cl(x, half, low), OstVector_cl(x, half, high),
         OstVector_cl(x, -half, high));
  }
  // The quads so far as the world's static mesh.
  PHTriMesh* Build() {
    PHTriMesh* mesh =
        world.CreateTriMesh("static", static_cast<int>(corners.size() / 3), false, nullptr);
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
      mesh->AddTriangle(corners[i], corners[i + 1], corners[i + 2], 0);
    mesh->Finish();
    world.SetStaticMesh(mesh, true);
    return mesh;
  }
  // A unit the game moves: shape 0 a standing capsule (radius 20, height
  // 180), shape 1 lying (40 high), entered standing at the position.
  PHCollisionObject* Unit(const OstVector_cl& position) {
    PHCollisionObject* object = world.CreateCollisionObject();
    object->SetStatic(false);
    PHCollisionShape standing;
    standing.kind = PHCollisionShape::kCapsule;
    standing.sphereCount = 1;
    standing.radius = 20.0f;
    standing.size[0] = standing.size[1] = 40.0f;
    standing.size[2] = 180.0f;
    object->SetShape(0, standing);
    PHCollisionShape lying = standing;
    lying.orientation = 1;
    object->SetShape(1, lying);
    object->SetBoxSize(40.0f, 40.0f, 180.0f);
    object->SetPosition(position);
    world.AddCollisionObject(object);
    return object;
  }
  // A sphere the game moves (radius r), falling off.
  PHCollisionObject* Ball(const OstVector_cl& position, float radius) {
    PHCollisionObject* object = world.CreateCollisionObject();
    object->SetStatic(false);
    object->SetFalls(false);
    object->SetSphereShape(0, radius, 2.0f * radius, 0);
    object->SetBoxSize(2.0f * radius, 2.0f * radius, 2.0f * radius);
    object->SetPosition(position);
    world.AddCollisionObject(object);
    return object;
  }
  // A one-body physics object: a box of the size and mass, simulated.
  PHPhysicsObject* Box(const OstVector_cl& position, float size, float mass) {
    PHPhysicsObject* object = world.CreatePhysicsObject();
    PHRigidBody* body = world.CreateRigidBody();
    PHGeomBox* box = world.CreateGeomBox();
    box->SetSize(size, size, size);
    box->SetMass(mass);
    body->AddGeom(box);
    body->SetPosition(position);
    object->AddBody(body);
    world.AddPhysicsObject(object);
    return object;
  }
  // A one-body physics object: a sphere of the radius and mass.
  PHPhysicsObject* Sphere(const OstVector_cl& position, float radius, float mass) {
    PHPhysicsObject* object = world.CreatePhysicsObject();
    PHRigidBody* body = world.CreateRigidBody();
    PHGeomSphere* sphere = world.CreateGeomSphere();
    sphere->SetRadius(radius);
    sphere->SetMass(mass);
    body->AddGeom(sphere);
    body->SetPosition(position);
    object->AddBody(body);
    world.AddPhysicsObject(object);
    return object;
  }
};

}  // namespace physics_test
