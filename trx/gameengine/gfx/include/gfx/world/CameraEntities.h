// The camera entity classes the program registers with the engine:
// OstbaseCameraEntity, the entity of a VCamera, and VCamEntity, the entity of
// a VFreeCamera, which carries the free camera's physics sphere. Both are
// made through VWorld::CreateEntity by class name and hold a pointer back to
// their camera (null while none owns them). Main thread only.
#pragma once

#include "gfx/entities/BaseGameEntity.h"

#include "ostra71/game/OstPlugin.h"

class VCamera;

class OstbaseCameraEntity : public BaseGameEntity_cl {
  V_DECLARE_DYNCREATE(OstbaseCameraEntity)
 public:
  // Tells the camera (when one owns the entity already) that it is ready.
  void InitFunction() override;
  // The camera forgets the entity when it is still the camera's.
  void OnDeInit() override;
  // The camera's frame update.
  void OnThink() override;

  VCamera* GetCamera() const { return m_camera; }
  void SetCamera(VCamera* camera) { m_camera = camera; }

 protected:
  VCamera* m_camera = nullptr;
};

class VCamEntity : public OstbaseCameraEntity {
  V_DECLARE_DYNCREATE(VCamEntity)
 public:
  ~VCamEntity() override;
  // Gives the entity its sphere (size 30, collision group 23) in the physics
  // world and takes it out of the engine's traces (accuracy 0).
  void InitFunction() override;
  // The physics contact message (kGameContactMessage) with flag bit 0 set
  // whose partner belongs to an entity of class "Trigger_cl" sends that
  // entity the message (0, 0, 0): the free camera sets off the triggers it
  // touches.
  void OnMessage(int id, intptr_t param1, intptr_t param2) override;
  // The sphere; the physics world owns it. Null when physics built none.
  GameCollisionObject* GetCollisionObject() const override { return m_sphere; }

  // The sphere's size.
  static constexpr float kSphereSize = 30.0f;

 private:
  GameCollisionObject* m_sphere = nullptr;
};

// The plug-in descriptors of the two classes (flags 0), added while static
// objects are constructed.
extern PluginDescriptor g_OstbaseCameraEntityPlugin;
extern PluginDescriptor g_VCamEntityPlugin;
