/*
 * Adds the plain object's record to the base object's file data and registers the creators through
 * which the scene makes such objects.
 */
#include "objects/core/EObject.h"

#include "world/scene/EObjectRecord.h"
#include "world/scene/EScene.h"

EObject::EObject() : EGenericObject(ACTOR_OBJECT) {}

EObject::EObject(EPrototype* prototype) : EGenericObject(ACTOR_OBJECT, prototype) {}

EObject::~EObject() = default;

bool EObject::Write(BLFile* file) {
  // The base part goes first, the order in which Read takes it.
  return EGenericObject::Write(file) && WritePlainObjectRecord(file);
}

bool EObject::Read(BLFile* file) {
  if (!EGenericObject::Read(file)) return false;
  EScene* scene = EScene::GetInstance();
  // Without a scene this fails, though the base part is already read.
  return scene != nullptr && ReadPlainObjectTail(file, *scene, *this);
}

void EObject::RegisterObjectCreators() {
  EScene::RegisterActorCreator(ACTOR_OBJECT, []() -> EActor* { return new EObject(); });
  for (int kind : {0, 4, 6}) {
    EScene::RegisterObjectCreator(
        kind, [](EPrototype* prototype) -> ESceneObject* { return new EObject(prototype); });
  }
}
