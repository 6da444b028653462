// Stand-ins for the scene's tests: plain actors of any kind, a game object
// that records its hooks, and recording fakes of the route finder, the
// editor and the scene's neighbours, each installed for its lifetime.
#pragma once

#include "ostra71/entity/OstBaseEntity.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneObject.h"

#include <string>
#include <vector>

namespace scene_test {

// An actor of any kind that counts its registrations and its deletion.
class PlainActor : public EActor {
 public:
  // The destructor adds one through the pointer, so the counter has to outlive the actor; null
  // switches the counting off.
  explicit PlainActor(ActorType type, int* deletions = nullptr)
      : EActor(type), m_deletions(deletions) {}
  ~PlainActor() override {
    if (m_deletions != nullptr) ++*m_deletions;
  }
  void OnAddedToScene() override { ++addedCalls; }
  // Counts the call and then passes it on to the base, so the actor still gets hidden.
  // OnAddedToScene above only counts and does not reach the base.
  void Hide() override {
    ++hideCalls;
    EActor::Hide();
  }
  int addedCalls = 0;
  int hideCalls = 0;

 private:
  int* m_deletions;
};

// A game object with settable answers that records its hooks.
class FakeObject : public ESceneObject {
 public:
  explicit FakeObject(ActorType type, int* deletions = nullptr)
      : ESceneObject(type), m_deletions(deletions) {}
  // Sets no deletion counter, so m_deletions keeps its null default and the destructor counts
  // nothing. A literal nullptr as second argument fits both constructors and does not compile;
  // pass a typed pointer.
  FakeObject(ActorType type, EPrototype* prototype) : ESceneObject(type), prototype(prototype) {}
  ~FakeObject() override {
    if (m_deletions != nullptr) ++*m_deletions;
  }
  void OnAddedToScene() override { ++addedCalls; }
  uint32_t GetObjectFlags() const override { return flags; }
  OstBaseEntity_cl* GetEntity() const override { return entity; }
  OstMatrix3x3_cl GetRotation() const override { return rotation; }
  const EPrototype* GetPrototype() const override { return prototype; }
  bool IsWrecked() const override { return wrecked; }
  void LeaveEnteredHouse() override { calls.push_back("leave"); }
  void EvictPersons() override { calls.push_back("evict"); }
  void RemoveEquipment() override { calls.push_back("remove-equipment"); }
  // The value becomes part of the entry: SetEquipment(3) records "equip 3".
  void SetEquipment(uint32_t equipment) override {
    calls.push_back("equip " + std::to_string(equipment));
  }
  bool HasPhysicsBody() const override { return physicsBody; }
  void ReleasePhysicsBody() override { calls.push_back("release-body"); }
  void UpdatePlacement() override { calls.push_back("placement"); }
  void SyncPhysicsTransform() override { calls.push_back("sync"); }
  void EnablePhysics() override { calls.push_back("enable-physics"); }
  bool SetModel(const char* model) override {
    // A null model falls back to the prototype's model name, and to an empty text when there is no
    // prototype either. The result goes to modelName, not to calls.
    modelName =
        model != nullptr ? model : (prototype != nullptr ? prototype->modelName.GetText() : "");
    return true;
  }
  // Shrinks the bounds to the single point, so a box made earlier with PlaceBox is lost. Call
  // PlaceBox after SetPosition where a test needs both.
  void SetPosition(const OstVector_cl& position) override {
    ResetBounds();
    AddVectorToBounds(position);
    positionSets.push_back(position);
  }
  void SetRotation(const OstMatrix3x3_cl& value) override { rotation = value; }
  OstVector_cl GetStoredPosition() const override { return storedPosition; }
  OstMatrix3x3_cl GetStoredRotation() const override { return storedRotation; }
  // Places the box of half size h around p.
  void PlaceBox(const OstVector_cl& p, float h) {
    // The reset has to come first, because adding points only widens the bounds and the old box
    // would stay inside them. For p = (10, 20, 0) and h = 2 the corners are (8, 18, -2) and (12,
    // 22, 2).
    ResetBounds();
    AddPointToBounds(p.x - h, p.y - h, p.z - h);
    AddPointToBounds(p.x + h, p.y + h, p.z + h);
  }

  uint32_t flags = 0;
  OstBaseEntity_cl* entity = nullptr;
  OstMatrix3x3_cl rotation;
  EPrototype* prototype = nullptr;
  bool wrecked = false;
  bool physicsBody = false;
  int addedCalls = 0;
  std::string modelName;
  // Returned by GetStoredPosition only; SetPosition does not change it, so a test can tell the
  // stored place from the current one.
  OstVector_cl storedPosition{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl storedRotation;
  // Holds the positions in call order, while the bounds show just the last one.
  std::vector<OstVector_cl> positionSets;
  // One list for several hooks, so a test can compare their order. SetModel, SetPosition and
  // SetRotation leave no entry here.
  std::vector<std::string> calls;

 private:
  int* m_deletions = nullptr;
};

// Keeps the order of the route finder calls but not which street or actor they were for. The
// destructor installs null rather than an earlier instance, so two recorders must not overlap in
// lifetime.
class RouteFinderRecorder : public ERouteFinderServices {
 public:
  RouteFinderRecorder() { ERouteFinderServices::Set(this); }
  ~RouteFinderRecorder() override { ERouteFinderServices::Set(nullptr); }
  void AddStreet(EStreet*, bool rebuild) override {
    // The trailing plus marks a call that asked for a rebuild: "add-street+" with it, "add-street"
    // without.
    calls.push_back(rebuild ? "add-street+" : "add-street");
  }
  void RemoveStreet(EStreet*, bool rebuild) override {
    calls.push_back(rebuild ? "remove-street+" : "remove-street");
  }
  void AddObject(EActor*) override { calls.push_back("add-object"); }
  void RemoveObject(EActor*) override { calls.push_back("remove-object"); }
  void AddVirtualObject(EActor*) override { calls.push_back("add-virtual"); }
  void RemoveVirtualObject(EActor*) override { calls.push_back("remove-virtual"); }
  void Clear() override { calls.push_back("clear"); }
  std::vector<std::string> calls;
};

// The editor as present; it records the object list's notifications.
class EditorRecorder : public EEditorServices {
 public:
  EditorRecorder() { EEditorServices::Set(this); }
  ~EditorRecorder() override { EEditorServices::Set(nullptr); }
  bool IsEditorPresent() const override { return true; }
  void OnActorAdded(EActor*) override { calls.push_back("added"); }
  void OnActorRemoved(EActor*) override { calls.push_back("removed"); }
  void ResetLists() override { calls.push_back("reset"); }
  void SetTerrainViewSize(int width, int height) override {
    calls.push_back("terrain " + std::to_string(width) + "x" + std::to_string(height));
  }
  std::vector<std::string> calls;
};

// Answers the scene from settable fields and hands out numbered fire hoses. Its hoses count their
// deletion in hoseDeletions, so they must be gone before the recorder is.
class NeighboursRecorder : public ESceneNeighbours {
 public:
  NeighboursRecorder() { ESceneNeighbours::Set(this); }
  ~NeighboursRecorder() override { ESceneNeighbours::Set(nullptr); }
  bool IsGameRunning() const override { return gameRunning; }
  void OnActorRemoved(EActor*) override { calls.push_back("game-removed"); }
  // Defined below FakeFireHose, because creating one needs the complete class.
  ESceneFireHose* CreateFireHose(ESceneObject* person, ESceneObject* target) override;
  void ClearDecals() override { calls.push_back("clear-decals"); }
  void GetFloorTileCounts(int& x, int& y) const override {
    x = tilesX;
    y = tilesY;
  }
  void SetRadarBounds(float maxY, float maxX, float minY, float minX) override {
    // Stored in parameter order, maxima before minima and y before x, so radar[0] is maxY and
    // radar[3] is minX. The vector stays empty until the first call.
    radar = {maxY, maxX, minY, minX};
  }
  bool gameRunning = false;
  int tilesX = 16;
  int tilesY = 16;
  int nextHoseId = 1;
  int hoseDeletions = 0;
  std::vector<float> radar;
  std::vector<std::string> calls;
};

class FakeFireHose : public ESceneFireHose {
 public:
  FakeFireHose(int id, ESceneObject* person, int* deletions)
      : m_id(id), m_person(person), m_deletions(deletions) {}
  // Writes through the pointer without a null check, so a counter is required here, unlike for
  // PlainActor.
  ~FakeFireHose() override { ++*m_deletions; }
  int GetID() const override { return m_id; }
  ESceneObject* GetPerson() const override { return m_person; }

 private:
  int m_id;
  ESceneObject* m_person;
  int* m_deletions;
};

// The caller receives the new hose as a raw pointer and has to delete it. Ids rise from 1 in order
// of creation, and the target is not kept.
inline ESceneFireHose* NeighboursRecorder::CreateFireHose(ESceneObject* person, ESceneObject*) {
  return new FakeFireHose(nextHoseId++, person, &hoseDeletions);
}

}  // namespace scene_test
