// Physics descriptions for the router's tests and benchmarks: one body at
// the origin holding the geometries a caller lists (boxes, spheres,
// cylinders, capsules), from which the environment builds an actor's
// collision boxes.
#pragma once

#include "ostra71/math/OstVector.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "world/prototypes/EPhysicsObject.h"

#include <initializer_list>
#include <memory>

namespace router_test {

// One geometry of a test description: its class (PHGeom::GeomClass), its
// size (box: width, height, length; sphere: radius; cylinder and capsule:
// radius, length), its place on the body and whether the router sees it.
struct GeomShape {
  int geomClass = PHGeom::kBox;
  float size[3] = {0.0f, 0.0f, 0.0f};
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  bool routed = true;
};

// A description of one body at the origin holding the geometries in order.
inline std::unique_ptr<EPhysicsObject> MakeDescription(std::initializer_list<GeomShape> geoms) {
  auto description = std::make_unique<EPhysicsObject>();
  auto* body = new PHRigidBody();
  int index = 0;
  for (const GeomShape& shape : geoms) {
    PHGeom* geom = nullptr;
    switch (shape.geomClass) {
      case PHGeom::kBox: {
        auto* box = new PHGeomBox();
        box->SetSize(shape.size[0], shape.size[1], shape.size[2]);
        geom = box;
        break;
      }
      case PHGeom::kSphere: {
        auto* sphere = new PHGeomSphere();
        sphere->SetRadius(shape.size[0]);
        geom = sphere;
        break;
      }
      case PHGeom::kCylinder: {
        auto* cylinder = new PHGeomCylinder();
        cylinder->SetSize(shape.size[0], shape.size[1]);
        geom = cylinder;
        break;
      }
      default: {
        auto* capsule = new PHGeomCapsule();
        capsule->SetSize(shape.size[0], shape.size[1]);
        geom = capsule;
        break;
      }
    }
    geom->SetLocalPosition(shape.position);
    body->AddGeom(geom);
    if (!shape.routed) description->SetRouterCollision(0, index, false);
    ++index;
  }
  description->AddBody(body);
  return description;
}

// A box geometry of the full size (width, height, length) at the place.
inline GeomShape BoxGeom(float width, float height, float length,
                         const OstVector_cl& position = OstVector_cl(0.0f, 0.0f, 0.0f)) {
  GeomShape shape;
  shape.size[0] = width;
  shape.size[1] = height;
  shape.size[2] = length;
  shape.position = position;
  return shape;
}

}  // namespace router_test
