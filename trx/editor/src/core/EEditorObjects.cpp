// The editor's object commands on the scene: the prototype being placed
// with its preview object, the deletion of the selection as one undo
// group, the clipboard's copy and paste, and the selection's poses taken
// from physics.
#include <vector>

#include "editor/clipboard/EObjectClipboard.h"
#include "editor/core/EEditor.h"
#include "editor/undo/EObjectUndo.h"
#include "editor/undo/EUndoGroup.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/math/OstMath.h"
#include "physics/PHPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/desktop/XInputState.h"

void EEditor::RemovePlacementPreview() {
  EActor* preview = m_placementPreview;
  m_placementPreview = nullptr;
  if (preview == nullptr) return;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  scene->ClearSelection();
  const int id = preview->GetID();
  scene->DeleteActor(preview);
  // No undo step refers to a preview, so the scene does not keep it.
  scene->PurgeRemovedActor(id);
}

void EEditor::SetPlacementPrototype(EPrototype* prototype) {
  if (prototype == m_placementPrototype) return;
  if (prototype != nullptr) prototype->AddRef();
  EPrototype* old = m_placementPrototype;
  m_placementPrototype = prototype;
  RemovePlacementPreview();
  if (old != nullptr) old->Release();
  if (prototype == nullptr) return;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  ESceneObject* preview = scene->CreateObject(prototype);
  if (preview == nullptr) return;
  m_placementPreview = preview;
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(m_placementYaw, 0.0f, 0.0f, turn);
  preview->SetRotation(turn);
  // A prototype placed free of the floor starts at the floor's height under
  // the mouse.
  OstVector_cl floor;
  if (prototype->placement == 0 &&
      PickFloor(static_cast<float>(XGetInputState().GetMouseX()),
                static_cast<float>(XGetInputState().GetMouseY()), floor)) {
    if (EGenericObject* object = dynamic_cast<EGenericObject*>(preview))
      object->SetPositionOffset(floor.z);
  }
}

void EEditor::ClearPlacement() {
  // The scene's clear that comes with it deletes the preview object.
  m_placementPreview = nullptr;
  EPrototype* old = m_placementPrototype;
  m_placementPrototype = nullptr;
  if (old != nullptr) old->Release();
}

void EEditor::DeleteSelection() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  std::vector<EGenericObject*> objects;
  for (EActor* actor : scene->GetSelection()) {
    if (actor != nullptr && actor != m_placementPreview && IsGameObjectType(actor->GetType()))
      objects.push_back(static_cast<EGenericObject*>(actor));
  }
  if (objects.empty()) return;
  auto* group = new EUndoGroup("Delete object");
  for (EGenericObject* object : objects) {
    // The step is made first: it records the object as it stands.
    group->Add(new EObjectUndo(object, OBJECT_UNDO_DELETE));
    object->ReleaseEntity();
    scene->Deselect(object);
    scene->DeleteActor(object);
  }
  AddCommand(group, 1);
}

void EEditor::CopySelection() {
  m_clipboard->Copy();
}

int EEditor::PasteClipboard() {
  return m_clipboard->Paste(
      m_undoHistory.get(),
      [this](float x, float y, OstVector_cl& point) { return PickFloor(x, y, point); },
      static_cast<float>(r_xres.GetInt()), static_cast<float>(r_yres.GetInt()));
}

void EEditor::SyncSelectionFromPhysics() {
  EScene* scene = EScene::GetInstance();
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (scene == nullptr || physics == nullptr) return;
  for (EActor* actor : scene->GetSelection()) {
    if (actor == nullptr || !IsGameObjectType(actor->GetType())) continue;
    auto* object = static_cast<EGenericObject*>(actor);
    PHPhysicsObject* body = object->GetPhysicsObject();
    if (body == nullptr) continue;
    object->ReadTransformFromPhysics();
    if (physics->GetKind(body) == EObjectPhysicsServices::kRigidBodies)
      object->SetRotation(physics->GetRotation(body));
  }
}
