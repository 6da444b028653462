// VCameraManager: the cameras by key (compared without case) and the one
// active camera. It owns its cameras. The editor's free camera is made under
// "Free" while static objects are constructed. Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "gfx/world/VCamera.h"

class VCameraManager : public BLSingleton {
 public:
  static VCameraManager* GetInstance() { return BLSingletonOf<VCameraManager>::Get(); }
  // The instance when there is one; never makes one.
  static VCameraManager* Existing() { return BLSingletonOf<VCameraManager>::Peek(); }
  static void Destroy() { BLSingletonOf<VCameraManager>::Destroy(); }

  // Deletes every camera.
  ~VCameraManager() override;

  // Switches the active camera off, then camera on (null: none active).
  void SetActiveCamera(VCamera* camera);
  VCamera* GetActiveCamera() const { return m_active; }
  // Called by VCamera::SetActive only.
  void SetActiveCameraField(VCamera* camera) { m_active = camera; }

  // A new camera of class T under key; while a world is loaded it gets its
  // entity at once. A camera already kept under key is removed first.
  template <class T>
  T* CreateCamera(const char* key) {
    T* camera = new T();
    Add(key, camera);
    return camera;
  }
  // Nothing for a key that is not kept; an active camera leaves none active.
  void RemoveCamera(const char* key);
  // Null when none is kept under key.
  VCamera* GetCamera(const char* key) const;
  int GetNumCameras() const { return m_cameras.GetCount(); }

  // Every camera gets a new entity and the collisions of cam_collisions.
  void ReInitAll();
  void SetCollisionsAll(bool on);

 private:
  template <class T>
  friend class BLSingletonOf;
  VCameraManager() = default;

  void Add(const char* key, VCamera* camera);

  BLMapTree<BLString, VCamera*> m_cameras;
  VCamera* m_active = nullptr;
};
