// The owner of an action as the scene knows it: its id in the saved state,
// and the object of a saved id.
#pragma once

class EGenericObject;

// The owner's id in the current scene; -1 for null, without a scene or when
// the scene does not hold it.
int GetOwnerSceneId(const EGenericObject* owner);
// The game object of that id in the current scene; null when there is none.
EGenericObject* FindOwnerBySceneId(int id);
