// What the movement tests share: an object whose movement and path fields a
// test sets directly, with an entity of its own, and the game speed that
// the Game controller registers in the program.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/entity/OstBaseEntity.h"

#include <memory>

namespace movement_test {

class TestMover : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_alwaysMove;
  using EGenericObject::m_currentPathNode;
  using EGenericObject::m_heading;
  using EGenericObject::m_lastPathPoint;
  using EGenericObject::m_modelPosition;
  using EGenericObject::m_modelRotation;
  using EGenericObject::m_moving;
  using EGenericObject::m_objectPath;
  using EGenericObject::m_pathForward;
  using EGenericObject::m_pathSpeed;
  using EGenericObject::m_pathSpeedStep;
  using EGenericObject::m_pathStuckCount;
  using EGenericObject::m_pendingPathNodeId;
  using EGenericObject::m_physicsObject;
  using EGenericObject::m_position;
  using EGenericObject::m_reverse;
  using EGenericObject::m_speed;
  using EGenericObject::m_targetPathSpeed;
  using EGenericObject::m_turnRadius;
  using EGenericObject::m_turnRate;
  using EGenericObject::m_velocity;

  ~TestMover() override {
    // The test's own entity is not in the engine's table: the test frees it.
    if (m_entity == m_ownEntity.get()) m_entity = nullptr;
    m_physicsObject = nullptr;  // owned by the physics fake
  }

  OstBaseEntity_cl* GiveEntity(const OstVector_cl& at) {
    m_ownEntity = std::make_unique<OstBaseEntity_cl>();
    m_entity = m_ownEntity.get();
    m_entity->SetPosition(at);
    return m_entity;
  }

  bool SkipsObjectPathStep() const override { return skipsPathStep; }
  bool skipsPathStep = false;

 private:
  std::unique_ptr<OstBaseEntity_cl> m_ownEntity;
};

// The game speed as the program's Game controller registers it (1 unless
// a test sets it).
BLConsoleVar& GameSpeedVar();

}  // namespace movement_test
