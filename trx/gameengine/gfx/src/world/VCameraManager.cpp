/*
 * Keeps the cameras in a tree keyed by name, owns them, and tracks which one is active. A camera
 * enters through Add, which first deletes the previous holder of its key, and it leaves through
 * RemoveCamera or the destructor, which delete it as well. ReInitAll and SetCollisionsAll walk the
 * whole tree; the second is driven by the cam_collisions console variable.
 */
#include "gfx/world/VCameraManager.h"

#include "gfx/world/VWorld.h"
#include "gfx/world/WorldVars.h"

#include <vector>

namespace {

BLSingletonGuard<VCameraManager> g_cameraManagerGuard;

// The editor's free camera exists from static construction on.
struct FreeCameraMaker {
  FreeCameraMaker() { VCameraManager::GetInstance()->CreateCamera<VFreeCamera>("Free"); }
} g_freeCameraMaker;

bool ApplyCollisions(BLConsoleVar* var, int phase, const char*) {
  if (phase == BLConsoleVar::kAfterChange)
    if (VCameraManager* manager = VCameraManager::Existing())
      manager->SetCollisionsAll(var->m_boolValue);
  return true;
}

}  // namespace

BLConsoleVar p_showfps("p_showfps", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar p_showtricount("p_showtricount", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar cam_collisions("cam_collisions", true, BLConsoleVar::kPersistent, ApplyCollisions);
BLConsoleVar cam_inertia("cam_inertia", true, BLConsoleVar::kPersistent, nullptr);

VCameraManager::~VCameraManager() {
  m_active = nullptr;
  // Deleting a camera removes its entity; the cameras are collected first so
  // that nothing walks the tree while it changes.
  std::vector<VCamera*> cameras;
  for (auto* node = m_cameras.GetFirst(); node; node = m_cameras.GetNext(node))
    cameras.push_back(node->GetValue());
  m_cameras.Clear();
  for (VCamera* camera : cameras) delete camera;
}

void VCameraManager::SetActiveCamera(VCamera* camera) {
  // The old camera is switched off before the new one goes on. Null is accepted and leaves no
  // camera active.
  if (m_active && m_active != camera) m_active->SetActive(false);
  if (camera && !camera->IsActive()) camera->SetActive(true);
  m_active = camera;
}

void VCameraManager::Add(const char* key, VCamera* camera) {
  // The camera passed in must not already be stored under this key, because the holder is deleted
  // here.
  RemoveCamera(key);
  VWorld* world = VWorld::Existing();
  // Without a loaded world the camera waits for ReInitAll, which LoadMap calls.
  if (world && world->IsLoaded()) camera->ReInit();
  m_cameras.Insert(BLString(key), camera);
}

void VCameraManager::RemoveCamera(const char* key) {
  auto* node = m_cameras.Find(BLString(key));
  if (!node) return;
  VCamera* camera = node->GetValue();
  // m_active is cleared before the delete, so it cannot point at a freed camera.
  if (camera == m_active) SetActiveCamera(nullptr);
  m_cameras.Remove(node);
  delete camera;
}

VCamera* VCameraManager::GetCamera(const char* key) const {
  auto* node = m_cameras.Find(BLString(key));
  return node ? node->GetValue() : nullptr;
}

void VCameraManager::ReInitAll() {
  for (auto* node = m_cameras.GetFirst(); node; node = m_cameras.GetNext(node)) {
    node->GetValue()->ReInit();
    // The console variable overrides whatever collision switch the camera had.
    node->GetValue()->SetCollisions(cam_collisions.m_boolValue);
  }
}

void VCameraManager::SetCollisionsAll(bool on) {
  for (auto* node = m_cameras.GetFirst(); node; node = m_cameras.GetNext(node))
    node->GetValue()->SetCollisions(on);
}
