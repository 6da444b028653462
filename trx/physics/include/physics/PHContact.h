// The records the physics world hands to the game: a contact record (one
// point where two shapes touch) and a contact event (a contact between two
// objects began or ended).
#pragma once

#include "ostra71/math/OstVector.h"

class PHObject;

// One contact point. Records made between two rigid bodies carry no
// triangle (its corners and plane stay zero); source is the index of the
// triangle or shape that produced it, -1 when there is none. A record made
// against a mesh names the collision info whose mesh gave the triangle;
// its normal points from the triangle towards the geometry.
struct PHContact {
  float friction = 0.0f;
  float bounceVelocity = 0.0f;
  float bounce = 0.0f;
  OstVector_cl triangle[3];
  // The triangle's unit normal (x, y, z) and distance.
  float plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  OstVector_cl point;
  OstVector_cl normal;
  float depth = -1.0f;
  int source = -1;
  int infoIndex = -1;
};

// A contact event, transient: it lives for the call that receives it. On
// each side one of the physics object and the collision object is set; the
// other side may be empty (a contact with nothing the world keeps).
struct PHContactEvent {
  static constexpr int kBegin = 1;
  static constexpr int kEnd = 2;
  int kind = 0;
  PHObject* physicsObject = nullptr;
  PHObject* collisionObject = nullptr;
  PHObject* otherPhysicsObject = nullptr;
  PHObject* otherCollisionObject = nullptr;
};

// Told of every contact event of the object it is set on.
class PHContactListener {
 public:
  virtual ~PHContactListener() = default;
  virtual void OnContact(const PHContactEvent* event) = 0;
};
