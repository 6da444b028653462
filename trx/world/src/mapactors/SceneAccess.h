// What the map actors of this area ask of the scene: its grid, its lookups
// by id and name, and its factories. One file holds every call, so the
// actors' sources stay free of the scene's registry details.
#pragma once

class EActor;
class EGrid;
class EPath;
class EPrototype;
class ESceneObject;
class EWaitingPoint;

namespace mapactors {

// Null without a scene.
EGrid* SceneGrid();
// The first path, in id order, whose name equals name ignoring case.
EPath* SceneFindPath(const char* name);
EPath* SceneGetPath(int id);
EWaitingPoint* SceneGetWaitingPoint(int id);
ESceneObject* SceneGetGameObject(int id);
// A new waiting point registered with the scene (not temporary).
EWaitingPoint* SceneCreateWaitingPoint();
// The game object of the prototype, registered with the scene; null when
// the scene makes none.
ESceneObject* SceneCreateObject(EPrototype* prototype);

}  // namespace mapactors
