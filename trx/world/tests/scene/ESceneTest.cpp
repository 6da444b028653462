/*
 * Exercises EScene as owner and index of actors: how ids are given out, how actors are removed,
 * kept or deleted, how they are created by type or prototype kind, and how they are looked up,
 * selected and passed to other services. Most tests put a scene on the stack, hand it
 * heap-allocated fakes and then read lookups, deletion counters or the call lists of recorder
 * objects. Recorders are declared before the scene, so they outlive it. Creators, the bridge cast
 * and the current scene are shared by the whole process, so a test that changes one has to see
 * that it is reset.
 */
#include "world/scene/EScene.h"

#include "world/actors/EAmbientPolygon.h"
#include "world/actors/EStreet.h"

#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/EngineFixture.h"
#include "scene/SceneFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using scene_test::EditorRecorder;
using scene_test::FakeObject;
using scene_test::NeighboursRecorder;
using scene_test::PlainActor;
using scene_test::RouteFinderRecorder;

// Registers creators for the test and puts the previous ones back.
class CreatorScope {
 public:
  // Registering returns the creator that was in place, which is stored with its type for the
  // destructor. Register a type once per scope: entries are put back oldest first, so a second
  // entry for the same type would end by restoring this scope's own first creator.
  void Actor(ActorType type, EActorCreator creator) {
    m_actors.emplace_back(type, EScene::RegisterActorCreator(type, std::move(creator)));
  }
  void Object(int kind, EObjectCreator creator) {
    m_objects.emplace_back(kind, EScene::RegisterObjectCreator(kind, std::move(creator)));
  }
  // Runs even when an ASSERT leaves the test early, so later tests don't meet these creators.
  ~CreatorScope() {
    for (auto& entry : m_actors) EScene::RegisterActorCreator(entry.first, entry.second);
    for (auto& entry : m_objects) EScene::RegisterObjectCreator(entry.first, entry.second);
  }

 private:
  std::vector<std::pair<ActorType, EActorCreator>> m_actors;
  std::vector<std::pair<int, EObjectCreator>> m_objects;
};

// Looks at every slot instead of stopping at GetObjectCount(), because removing an object leaves a
// null gap and live objects may sit beyond it.
bool TableHolds(const EScene& scene, const ESceneObject* object) {
  for (int slot = 0; slot < EScene::kObjectTableSize; ++slot) {
    if (scene.GetObjectTable()[slot] == object) return true;
  }
  return false;
}

// A preset id of -1 makes the scene take its next number, while other values are kept. A temporary
// actor then gets 1000000 added if its id is below that mark: 5 becomes 1000005, but 1000000 stays
// as it is.
TEST(SceneIds, FirstIdsAndTemporaryIds) {
  struct Case {
    int presetId;
    bool temporary;
    int expected;
  };
  const Case kCases[] = {
      {-1, false, 1},             // the first id after construction
      {-1, true, 1000001},        // a temporary one is moved up
      {5, true, 1000005},         // a map id below the mark too
      {1000000, true, 1000000},   // an id at the mark is kept
      {1234567, false, 1234567},  // so is a higher one
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.presetId);
    // A new scene for each case starts the numbering at 1 again, which the two -1 rows depend on.
    EScene scene;
    PlainActor* path = new PlainActor(ACTOR_PATH);
    path->SetID(c.presetId);
    scene.AddActor(path, c.temporary);
    EXPECT_EQ(path->GetID(), c.expected);
    EXPECT_EQ(scene.GetPath(c.expected), path);
    EXPECT_EQ(scene.GetActor(c.expected), path);
    EXPECT_EQ(path->addedCalls, 1);
  }
}

// The two triggers take ids 1 and 2. Clear empties the scene but not the counter, so the next
// actor gets 3 and an automatic id remembered from before the clear can't point at a new actor.
TEST(SceneIds, ClearKeepsTheNextId) {
  EScene scene;
  scene.AddActor(new PlainActor(ACTOR_TRIGGER), false);
  scene.AddActor(new PlainActor(ACTOR_TRIGGER), false);
  scene.Clear();
  EXPECT_EQ(scene.GetAllActors().GetCount(), 0);
  PlainActor* third = new PlainActor(ACTOR_TRIGGER);
  scene.AddActor(third, false);
  EXPECT_EQ(third->GetID(), 3);
}

// Adding under a taken id is not an outright refusal: the added call and the route finder entry
// still happen, but the id maps and the object table keep pointing at the first actor.
TEST(SceneIds, ATakenIdKeepsTheFirstActorAndStillRunsTheHooks) {
  RouteFinderRecorder router;
  EScene scene;
  FakeObject* first = new FakeObject(ACTOR_VEHICLE);
  first->SetID(40);
  scene.AddActor(first, false);
  int secondDeleted = 0;
  // The scene never lists this actor, so its destructor would not delete it. The test owns it
  // until release() hands it to RemoveActor.
  auto second = std::make_unique<FakeObject>(ACTOR_VEHICLE, &secondDeleted);
  second->SetID(40);
  EXPECT_TRUE(scene.IsActorIdTaken(40));
  scene.AddActor(second.get(), false);
  EXPECT_EQ(second->addedCalls, 1);
  EXPECT_EQ(router.calls, (std::vector<std::string>{"add-object", "add-object"}));
  EXPECT_EQ(scene.GetActor(40), first);
  EXPECT_EQ(scene.GetVehicle(40), first);
  EXPECT_EQ(scene.GetGameObject(40), first);
  EXPECT_FALSE(TableHolds(scene, second.get()));
  EXPECT_EQ(scene.GetObjectCount(), 1);

  // Removing the second one leaves the first one's entries alone.
  scene.InsertActor(second.get(), false);
  // Inserting met the taken id as well, so the actor remains unlisted and its lookup gives -1,
  // although the actor itself still carries id 40.
  EXPECT_EQ(scene.GetActorId(second.get()), -1);
  // RemoveActor deletes an actor it doesn't list too. It must compare pointers and not just ids,
  // or removing this one would drop the first actor's entries under 40.
  scene.RemoveActor(second.release());
  EXPECT_EQ(secondDeleted, 1);
  EXPECT_EQ(scene.GetVehicle(40), first);
  EXPECT_EQ(scene.GetActor(40), first);
  EXPECT_TRUE(TableHolds(scene, first));
}

// InsertActor gives out ids by the same rule as AddActor, here 1 + 1000000, and fills the maps,
// but makes no added call and tells neither the route finder nor the editor.
TEST(SceneIds, InsertActorSkipsTheHooks) {
  RouteFinderRecorder router;
  EditorRecorder editor;
  EScene scene;
  FakeObject* person = new FakeObject(ACTOR_PERSON);
  scene.InsertActor(person, true);
  EXPECT_EQ(person->GetID(), 1000001);
  EXPECT_EQ(person->addedCalls, 0);
  EXPECT_TRUE(router.calls.empty());
  EXPECT_TRUE(editor.calls.empty());
  EXPECT_EQ(scene.GetPerson(1000001), person);
  scene.Clear();
}

// The table has a fixed size while the maps do not. One object more than kObjectTableSize is still
// accepted and found by id, but it gets no slot and is not in the object count.
TEST(SceneObjectTable, TheObjectPastTheLastSlotIsInTheMapsOnly) {
  EScene scene;
  std::vector<FakeObject*> objects;
  for (int i = 0; i < EScene::kObjectTableSize + 1; ++i) {
    FakeObject* object = new FakeObject(ACTOR_OBJECT);
    scene.AddActor(object, false);
    objects.push_back(object);
  }
  FakeObject* last = objects.back();
  EXPECT_EQ(scene.GetObjectCount(), EScene::kObjectTableSize);
  EXPECT_EQ(scene.GetGameObject(last->GetID()), last);
  EXPECT_FALSE(TableHolds(scene, last));

  // A freed slot serves objects registered later, not the one left out.
  FakeObject* removed = objects[100];
  scene.RemoveActor(removed);
  EXPECT_EQ(scene.GetObjectCount(), EScene::kObjectTableSize - 1);
  EXPECT_EQ(scene.GetObjectTable()[100], nullptr);
  EXPECT_FALSE(TableHolds(scene, last));
  // A house takes the slot a plain object left, so slots are not tied to an actor type.
  FakeObject* later = new FakeObject(ACTOR_HOUSE);
  scene.AddActor(later, false);
  EXPECT_EQ(scene.GetObjectTable()[100], later);
  EXPECT_EQ(scene.GetObjectCount(), EScene::kObjectTableSize);
}

// With no EditorRecorder alive the scene is outside the editor, and RemoveActor deletes the actor
// at once.
TEST(SceneRemoval, OutsideTheEditorRemoveActorDeletesAndUnhooks) {
  RouteFinderRecorder router;
  EScene scene;
  int deleted = 0;
  FakeObject* person = new FakeObject(ACTOR_PERSON, &deleted);
  scene.AddActor(person, false);
  // Selected on purpose: removal has to take the actor off the selection list, or the list would
  // hold a dangling pointer.
  scene.Select(person);
  // Drops the entry made by adding, so that only what the removal causes is compared below.
  router.calls.clear();
  scene.RemoveActor(person);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(scene.GetPerson(1), nullptr);
  EXPECT_EQ(scene.GetObjectCount(), 0);
  EXPECT_TRUE(scene.GetSelection().empty());
  EXPECT_EQ(router.calls, (std::vector<std::string>{"remove-object"}));
  // A null actor is accepted and ignored.
  scene.RemoveActor(nullptr);
}

TEST(SceneRemoval, GameObjectsLeaveBuildingsAndReleaseTheirBodies) {
  RouteFinderRecorder router;
  EditorRecorder editor;  // keeps the actors alive so their calls can be read
  EScene scene;
  auto* person = new FakeObject(ACTOR_PERSON);
  auto* house = new FakeObject(ACTOR_OPEN_HOUSE);
  auto* hidden = new FakeObject(ACTOR_OBJECT);
  hidden->Hide();
  for (FakeObject* o : {person, house, hidden}) scene.AddActor(o, false);
  router.calls.clear();
  scene.RemoveActor(person);
  scene.RemoveActor(house);
  scene.RemoveActor(hidden);
  // The body is released first in all three cases. What follows depends on the type: a person
  // leaves the building it is in, an open house evicts its occupants, and a plain object does
  // nothing more.
  EXPECT_EQ(person->calls, (std::vector<std::string>{"release-body", "leave"}));
  EXPECT_EQ(house->calls, (std::vector<std::string>{"release-body", "evict"}));
  EXPECT_EQ(hidden->calls, (std::vector<std::string>{"release-body"}));
  // The hidden object was never an obstacle.
  EXPECT_EQ(router.calls, (std::vector<std::string>{"remove-object", "remove-object"}));
}

// While an editor is present, removal takes the actor out of the live lookups but keeps the
// object, findable by its id. Kept actors still belong to the scene, which deletes them on Clear,
// on a purge or in its destructor.
TEST(SceneRemoval, InTheEditorRemovedActorsAreKeptByIdUntilAddedOrCleared) {
  EditorRecorder editor;
  int deleted = 0;
  {
    // The inner block ends the scene's life while the editor recorder still exists, so the
    // destructor is also tested in editor mode.
    EScene scene;
    PlainActor* trigger = new PlainActor(ACTOR_TRIGGER, &deleted);
    PlainActor* path = new PlainActor(ACTOR_PATH, &deleted);
    scene.AddActor(trigger, false);
    scene.AddActor(path, false);
    scene.RemoveActor(trigger);
    scene.DestroyPath(path);
    // Kept twice, the trigger would be deleted twice by Clear.
    scene.RemoveActor(trigger);  // a second removal keeps it once
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(scene.GetTrigger(1), nullptr);
    EXPECT_EQ(scene.FindRemovedActor(1), trigger);
    EXPECT_EQ(scene.FindRemovedActor(2), path);
    EXPECT_EQ(scene.FindRemovedActor(3), nullptr);
    EXPECT_EQ(scene.GetRemovedActorCount(), 2);

    // Added again, the actor keeps its id and is no longer kept.
    scene.AddActor(trigger, false);
    EXPECT_EQ(trigger->GetID(), 1);
    EXPECT_EQ(scene.GetTrigger(1), trigger);
    EXPECT_EQ(scene.FindRemovedActor(1), nullptr);
    EXPECT_EQ(scene.GetRemovedActorCount(), 1);

    // Deletes both the live trigger and the kept path, which makes 2.
    scene.Clear();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(scene.GetRemovedActorCount(), 0);
    EXPECT_EQ(scene.FindRemovedActor(2), nullptr);
    // What the editor removes after the clear is the scene's to delete too.
    scene.RemoveActor(scene.AddActor(new PlainActor(ACTOR_PATH, &deleted), false));
  }
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(editor.calls.front(), "added");
}

// PurgeRemovedActor only acts on kept actors: it answers false for a live one, true for a kept
// one, and false again once that one is gone.
TEST(SceneRemoval, APurgedRemovedActorIsDeletedAtOnce) {
  EditorRecorder editor;
  int deleted = 0;
  EScene scene;
  std::vector<EActor*> actors;
  for (int i = 0; i < 2; ++i)
    actors.push_back(scene.AddActor(new PlainActor(ACTOR_TRIGGER, &deleted), false));
  // Read up front, because the purge deletes actors[1] and its id can't be asked for afterwards.
  const int id = actors[1]->GetID();
  // A live actor is not purged.
  EXPECT_FALSE(scene.PurgeRemovedActor(id));
  for (EActor* actor : actors) scene.RemoveActor(actor);
  EXPECT_TRUE(scene.PurgeRemovedActor(id));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(scene.FindRemovedActor(id), nullptr);
  EXPECT_EQ(scene.FindRemovedActor(actors[0]->GetID()), actors[0]);
  EXPECT_FALSE(scene.PurgeRemovedActor(id));
  // The other kept actor survived the purge, so Clear raises the count from 1 to 2.
  scene.Clear();
  EXPECT_EQ(deleted, 2);
}

// Four actors are added: a path, a house, a temporary stopping point and a person. The person is
// also tied to a hose and queued for deletion, so Clear has to empty those lists too without
// deleting the person a second time.
TEST(SceneRemoval, ClearDeletesEveryActorInBothModes) {
  for (bool inEditor : {false, true}) {
    SCOPED_TRACE(inEditor);
    std::unique_ptr<EditorRecorder> editor;
    // The recorder's existence is what puts the scene in editor mode, so the pointer stays null
    // for the game pass.
    if (inEditor) editor = std::make_unique<EditorRecorder>();
    NeighboursRecorder neighbours;
    RouteFinderRecorder router;
    int deleted = 0;
    {
      EScene scene;
      scene.AddActor(new PlainActor(ACTOR_PATH, &deleted), false);
      scene.AddActor(new FakeObject(ACTOR_HOUSE, &deleted), false);
      scene.AddActor(new PlainActor(ACTOR_STOPPINGPOINT, &deleted), true);
      FakeObject* person = new FakeObject(ACTOR_PERSON, &deleted);
      scene.AddActor(person, false);
      scene.AddFireHose(person, nullptr);
      scene.DeferDelete(person);
      scene.Clear();
      EXPECT_EQ(deleted, 4);
      EXPECT_EQ(neighbours.hoseDeletions, 1);
      EXPECT_EQ(scene.GetAllActors().GetCount(), 0);
      EXPECT_EQ(scene.GetGameObjects().GetCount(), 0);
      EXPECT_EQ(scene.GetObjectCount(), 0);
      EXPECT_TRUE(scene.GetDeferredDeletes().empty());
      EXPECT_EQ(router.calls.back(), "clear");
      EXPECT_EQ(neighbours.calls, (std::vector<std::string>{"clear-decals"}));
      if (inEditor) {
        EXPECT_EQ(editor->calls.back(), "reset");
      }
    }
    // The scene's destructor has run by now. A count still at 4 shows that it found nothing left
    // to delete.
    EXPECT_EQ(deleted, 4);
  }
}

// The same delete is done twice, without and then with a running game. Only the second reports
// "game-removed", and the actor leaves the scene both times.
TEST(SceneRemoval, DeleteActorTellsARunningGameFirst) {
  NeighboursRecorder neighbours;
  EScene scene;
  scene.DeleteActor(scene.AddActor(new PlainActor(ACTOR_PATH), false));
  EXPECT_TRUE(neighbours.calls.empty());
  neighbours.gameRunning = true;
  scene.DeleteActor(scene.AddActor(new PlainActor(ACTOR_PATH), false));
  EXPECT_EQ(neighbours.calls, (std::vector<std::string>{"game-removed"}));
  EXPECT_EQ(scene.GetAllActors().GetCount(), 0);
}

TEST(SceneRemoval, LiquidsAndDetailPolygonsAreHiddenFirst) {
  // In editor mode the destroyed actors are kept instead of deleted, which is why hideCalls can
  // still be read at the end.
  EditorRecorder editor;
  EScene scene;
  auto* liquid = new PlainActor(ACTOR_LIQUID);
  auto* detail = new PlainActor(ACTOR_DETAILPOLYGON);
  auto* path = new PlainActor(ACTOR_PATH);
  for (PlainActor* a : {liquid, detail, path}) scene.AddActor(a, false);
  scene.DestroyLiquid(liquid);
  scene.DestroyDetailPolygon(detail);
  scene.DestroyPath(path);
  EXPECT_EQ(liquid->hideCalls, 1);
  EXPECT_EQ(detail->hideCalls, 1);
  EXPECT_EQ(path->hideCalls, 0);
  EXPECT_EQ(scene.GetAllActors().GetCount(), 0);
}

// Deferring only queues the pointer: null is dropped, a repeat is stored again, and the actor
// stays alive. That gives 2 entries for one path.
TEST(SceneRemoval, DeferredActorsGoOnceAtTheNextUpdate) {
  EScene scene;
  int deleted = 0;
  PlainActor* path = new PlainActor(ACTOR_PATH, &deleted);
  scene.AddActor(path, false);
  scene.DeferDelete(path);
  scene.DeferDelete(path);
  scene.DeferDelete(nullptr);
  EXPECT_EQ(scene.GetDeferredDeletes().size(), 2u);
  EXPECT_EQ(deleted, 0);
  // Must skip the repeated entry, since the first one has already freed the actor it points to.
  scene.ProcessDeferredDeletes();
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(scene.GetDeferredDeletes().empty());
}

TEST(SceneRouteFinder, StreetsAndVirtualObjectsAreEnteredAndRemoved) {
  RouteFinderRecorder router;
  EScene scene;
  EActor* street = scene.AddActor(new EStreet(), false);
  EActor* area = scene.AddActor(new PlainActor(ACTOR_VIRTUAL), false);
  EActor* hiddenArea = scene.AddActor(new PlainActor(ACTOR_VIRTUAL), false);
  // Hidden only after being added, so the route finder was told of both areas. Whether a removal
  // is reported depends on the state at that moment, hence two "add-virtual" entries but one
  // "remove-virtual".
  hiddenArea->Hide();
  scene.RemoveActor(street);
  scene.RemoveActor(area);
  scene.RemoveActor(hiddenArea);
  EXPECT_EQ(router.calls, (std::vector<std::string>{"add-street+", "add-virtual", "add-virtual",
                                                    "remove-street+", "remove-virtual"}));
}

// CreateActor looks up the creator for the type's single bit and sets the given id, but leaves
// registration to the caller. The unique_ptr owns the result because the scene doesn't know it.
TEST(SceneFactory, CreateActorBuildsByTypeBitWithoutRegistering) {
  CreatorScope creators;
  creators.Actor(ACTOR_PATH, [] { return new PlainActor(ACTOR_PATH); });
  EScene scene;
  std::unique_ptr<EActor> path(scene.CreateActor(ACTOR_PATH, 77));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetType(), ACTOR_PATH);
  EXPECT_EQ(path->GetID(), 77);
  EXPECT_EQ(scene.GetActor(77), nullptr);
  // Unknown, out of range, several bits, or no creator.
  for (ActorType type :
       {ACTOR_UNKNOWN, ActorType{0x100000}, ActorType{0}, ActorType{6}, ACTOR_TRIGGER}) {
    EXPECT_EQ(scene.CreateActor(type, 1), nullptr) << type;
  }
}

// Unlike CreateActor, the typed calls add the new actor to the scene, which then owns it.
TEST(SceneFactory, TypedCreatorsRegisterTheirActor) {
  CreatorScope creators;
  creators.Actor(ACTOR_TRIGGER, [] { return new PlainActor(ACTOR_TRIGGER); });
  creators.Actor(ACTOR_FIREOBJECT, [] { return new PlainActor(ACTOR_FIREOBJECT); });
  EScene scene;
  EActor* trigger = scene.CreateTrigger();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(scene.GetTrigger(trigger->GetID()), trigger);
  EActor* fire = scene.CreateFireObject(true);
  ASSERT_NE(fire, nullptr);
  // Permanent and temporary actors share one counter: the trigger took 1, so the fire object takes
  // 2 and is moved up by 1000000.
  EXPECT_EQ(fire->GetID(), 1000002);
  EXPECT_EQ(scene.GetFireObject(1000002), fire);
  EXPECT_EQ(scene.CreatePath(), nullptr);  // no creator registered
}

TEST(SceneFactory, CreateObjectBuildsThePlainObjectForKinds046) {
  CreatorScope creators;
  int plainBuilt = 0;
  // Holds a reference to the local plainBuilt, so it must not stay registered after the test.
  // CreatorScope takes it out again.
  auto plain = [&plainBuilt](EPrototype* p) -> ESceneObject* {
    ++plainBuilt;
    return new FakeObject(ACTOR_OBJECT, p);
  };
  for (int kind : {0, 4, 6}) creators.Object(kind, plain);
  creators.Object(1,
                  [](EPrototype* p) -> ESceneObject* { return new FakeObject(ACTOR_PERSON, p); });
  RouteFinderRecorder router;
  EScene scene;
  EPrototype prototype(4, "Objects", "bench", "mod:Prototypes/Objects/bench.txp");
  // Kind 4 picks the creator registered under 4. The object is then registered with its hooks, as
  // the single "add-object" entry shows.
  ESceneObject* object = scene.CreateObject(&prototype);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(plainBuilt, 1);
  EXPECT_EQ(object->GetType(), ACTOR_OBJECT);
  EXPECT_EQ(object->GetPrototype(), &prototype);
  EXPECT_EQ(scene.GetGameObject(object->GetID()), object);
  EXPECT_EQ(router.calls, (std::vector<std::string>{"add-object"}));

  EPrototype person(1, "Persons", "medic", "mod:Prototypes/Persons/medic.txp");
  ESceneObject* medic = scene.CreateObject(&person);
  ASSERT_NE(medic, nullptr);
  EXPECT_EQ(scene.GetPerson(medic->GetID()), medic);

  EPrototype unknown(7, "Objects", "x", "x.txp");
  EPrototype house(2, "Houses", "h", "h.txp");  // no creator for kind 2 here
  EXPECT_EQ(scene.CreateObject(&unknown), nullptr);
  EXPECT_EQ(scene.CreateObject(&house), nullptr);
  EXPECT_EQ(scene.CreateObject(nullptr), nullptr);
  // Only the bench and the medic are listed. The three failed calls returned null and left nothing
  // behind.
  EXPECT_EQ(scene.GetGameObjects().GetCount(), 2);
}

// The two path names differ only in case, and the one listed as b is added first, so it has the
// lower id.
TEST(SceneLookups, PathsIdsAndPrototypeCounts) {
  EScene scene;
  PlainActor* a = new PlainActor(ACTOR_PATH);
  a->SetName("Patrol");
  PlainActor* b = new PlainActor(ACTOR_PATH);
  b->SetName("patrol");
  scene.AddActor(b, false);  // id 1
  scene.AddActor(a, false);  // id 2
  // Matching ignores case, so both paths fit. The one with id 1 is returned.
  EXPECT_EQ(scene.FindPath("PATROL"), b);
  EXPECT_EQ(scene.FindPath("none"), nullptr);
  EXPECT_EQ(scene.FindPath(nullptr), nullptr);

  EPrototype car(3, "Vehicles", "car", "mod:Prototypes/Vehicles/Car.txp");
  FakeObject* intact = new FakeObject(ACTOR_VEHICLE, &car);
  FakeObject* wreck = new FakeObject(ACTOR_VEHICLE, &car);
  wreck->wrecked = true;
  FakeObject* other = new FakeObject(ACTOR_OBJECT);
  for (FakeObject* o : {intact, wreck, other}) scene.AddActor(o, false);
  // Prototype files are compared without regard to case as well. Wrecks count here, giving 2, but
  // not in the intact count below, giving 1.
  EXPECT_EQ(scene.CountObjectsOfPrototype("mod:prototypes/vehicles/car.txp"), 2);
  EXPECT_EQ(scene.CountIntactVehiclesOfPrototype("mod:Prototypes/Vehicles/Car.txp"), 1);
  EXPECT_EQ(scene.GetGameObjectId(wreck), wreck->GetID());
  // A path is an actor but not a game object, so this lookup answers -1 while GetActorId finds it
  // under 2.
  EXPECT_EQ(scene.GetGameObjectId(a), -1);
  EXPECT_EQ(scene.GetActorId(a), 2);
  EXPECT_EQ(scene.GetActorId(nullptr), -1);
  std::vector<EActor*> paths;
  scene.GetActors(ACTOR_PATH, paths);
  EXPECT_EQ(paths, (std::vector<EActor*>{b, a}));
}

// In a running game Select turns away the house, the blocked person and the wreck, and leaves
// their selected state untouched. Outside a running game those limits fall away.
TEST(SceneSelection, GameRulesAndHooks) {
  NeighboursRecorder neighbours;
  EScene scene;
  FakeObject* house = new FakeObject(ACTOR_HOUSE);
  FakeObject* blocked = new FakeObject(ACTOR_PERSON);
  blocked->flags = OF_BLOCKED;
  FakeObject* person = new FakeObject(ACTOR_PERSON);
  FakeObject* wreck = new FakeObject(ACTOR_VEHICLE);
  wreck->wrecked = true;
  for (FakeObject* o : {house, blocked, person, wreck}) scene.AddActor(o, false);

  neighbours.gameRunning = true;
  for (FakeObject* o : {house, blocked, person, wreck}) scene.Select(o);
  EXPECT_EQ(scene.GetSelection(), (std::vector<EActor*>{person}));
  EXPECT_FALSE(house->IsSelected());
  scene.Select(person);  // already selected: listed once
  EXPECT_EQ(scene.GetSelection().size(), 1u);

  neighbours.gameRunning = false;  // the editor selects whatever agrees
  scene.Select(house);
  EXPECT_EQ(scene.GetSelection(), (std::vector<EActor*>{person, house}));
  // Reports whether the actor was on the list, so the second call is false.
  EXPECT_TRUE(scene.Deselect(person));
  EXPECT_FALSE(scene.Deselect(person));
  EXPECT_FALSE(person->IsSelected());
  scene.ClearSelection();
  EXPECT_TRUE(scene.GetSelection().empty());
  EXPECT_FALSE(house->IsSelected());
}

TEST(SceneFireHoses, TheHoseIsHandedOverAndBack) {
  NeighboursRecorder neighbours;
  EScene scene;
  FakeObject* person = new FakeObject(ACTOR_PERSON);
  FakeObject* hydrant = new FakeObject(ACTOR_OBJECT);
  scene.AddActor(person, false);
  scene.AddActor(hydrant, false);
  // The person's current equipment is removed before the new item is equipped. RemoveFireHose
  // repeats the same two calls in the same order.
  ESceneFireHose* hose = scene.AddFireHose(person, hydrant);
  ASSERT_NE(hose, nullptr);
  EXPECT_EQ(scene.GetFireHose(hose->GetID()), hose);
  EXPECT_EQ(person->calls, (std::vector<std::string>{"remove-equipment", "equip 256"}));
  // An id that belongs to no hose is ignored.
  scene.RemoveFireHose(999);
  EXPECT_EQ(neighbours.hoseDeletions, 0);
  scene.RemoveFireHose(hose->GetID());
  EXPECT_EQ(neighbours.hoseDeletions, 1);
  EXPECT_EQ(scene.GetFireHose(1), nullptr);
  EXPECT_EQ(person->calls, (std::vector<std::string>{"remove-equipment", "equip 256",
                                                     "remove-equipment", "equip 256"}));
}

// One scene object stands behind three access points. Making it current serves all of them, and
// callers of the narrow interfaces reach it without knowing EScene.
TEST(SceneInstance, TheCurrentSceneServesTheNarrowInterfaces) {
  EXPECT_EQ(EScene::GetInstance(), nullptr);
  {
    EScene scene;
    EScene::SetInstance(&scene);
    EXPECT_EQ(EScene::GetInstance(), &scene);
    EXPECT_EQ(ESceneServices::Get(), &scene);
    EXPECT_EQ(EPrototypeSceneServices::Get(), &scene);
    PlainActor* polygon = new PlainActor(ACTOR_AMBIENTPOLYGON);
    scene.AddActor(polygon, false);
    std::vector<EActor*> found;
    ESceneServices::Get()->GetActors(ACTOR_AMBIENTPOLYGON, found);
    EXPECT_EQ(found, (std::vector<EActor*>{polygon}));
  }
  // The destructor of the current scene withdraws it, with no SetInstance(nullptr) needed.
  // ESceneServices::Get() still returns an object afterwards, while the other two give null.
  EXPECT_EQ(EScene::GetInstance(), nullptr);
  EXPECT_EQ(EPrototypeSceneServices::Get(), nullptr);
  EXPECT_NE(ESceneServices::Get(), nullptr);
}

// A bridge install point: an actor and the grid's answers in one.
class FakeBridge : public EActor, public EBridgeInstallPoint {
 public:
  FakeBridge() : EActor(ACTOR_BRIDGEINSTALLPOINT) {}
  using EActor::GetApproachPoint;
  // This override would hide EActor's other overloads of the same name; the using declaration
  // above keeps them visible.
  OstVector_cl GetApproachPoint(int) override { return OstVector_cl(); }
  uint8_t& FirstArea() override { return areas[0]; }
  uint8_t& SecondArea() override { return areas[1]; }
  const EOrientedBox* GetOrientedBox() const override { return nullptr; }
  uint8_t areas[2] = {0, 0};
};

// EActor and EBridgeInstallPoint are unrelated bases, so the pointer has to go through the full
// class to be adjusted to the right address. Only valid for an actor that really is a FakeBridge.
EBridgeInstallPoint* AsFakeBridge(EActor* actor) {
  return static_cast<FakeBridge*>(actor);
}

TEST(SceneServices, BridgeInstallPointsComeInIdOrder) {
  EScene scene;
  FakeBridge* late = new FakeBridge();
  // Id 9 is added before id 3, so that id order and insertion order differ and the result shows
  // which one is used.
  late->SetID(9);
  FakeBridge* early = new FakeBridge();
  early->SetID(3);
  scene.AddActor(late, false);
  scene.AddActor(early, false);
  std::vector<EBridgeInstallPoint*> points;
  scene.GetBridgeInstallPoints(points);
  EXPECT_TRUE(points.empty());  // no way to reach the answers yet
  // The scene stores plain actors and relies on this function to reach their bridge side. The cast
  // it replaces is returned, and is put back at the end for later tests.
  EBridgeInstallPointCast previous = EScene::RegisterBridgeInstallPointCast(&AsFakeBridge);
  scene.GetBridgeInstallPoints(points);
  EXPECT_EQ(points, (std::vector<EBridgeInstallPoint*>{early, late}));
  EScene::RegisterBridgeInstallPointCast(previous);
}

// Answers bit value 4 for one sound and 0 for any other, so a mask of 4 in a grid cell can be
// traced to a polygon carrying that sound.
class AmbientBits : public NeighboursRecorder {
 public:
  uint32_t GetAmbientSoundBits(const char* sound) const override {
    return std::string(sound) == "birds.ogg" ? 4u : 0u;
  }
};

TEST(SceneServices, DeletingAnAmbientPolygonRebuildsTheMasks) {
  AmbientBits neighbours;
  EScene scene;
  // The scene has to be current, because the delete below goes through ESceneServices::Get().
  EScene::SetInstance(&scene);
  // Adds a closed square, 1000 units on each side, that starts at x0 and at y = 0.
  auto makePolygon = [&scene](const char* name, float x0) {
    EAmbientPolygon* polygon = new EAmbientPolygon();
    polygon->SetName(name);
    polygon->GetSound() = "birds.ogg";
    EPolygon outline;
    outline.AddPoint(x0, 0, 0);
    outline.AddPoint(x0 + 1000, 0, 0);
    outline.AddPoint(x0 + 1000, 1000, 0);
    outline.AddPoint(x0, 1000, 0);
    outline.SetClosed(true);
    polygon->SetPolygon(outline);
    scene.AddActor(polygon, false);
  };
  makePolygon("West", -5000);
  makePolygon("East", 5000);
  scene.RebuildAmbientMasks();
  // The cells are taken at the centres of the squares: -5000 + 500 = -4500, 5000 + 500 = 5500, and
  // y = 500 for both.
  const int westCol = EGrid::ToCell(-4500);
  const int eastCol = EGrid::ToCell(5500);
  const int row = EGrid::ToCell(500);
  EXPECT_EQ(scene.GetGrid().GetAmbientMask(westCol, row), 4u);
  EXPECT_EQ(scene.GetGrid().GetAmbientMask(eastCol, row), 4u);
  // The lower-case name still finds "West". No rebuild is asked for afterwards, yet its cell must
  // drop to 0 while the eastern one keeps its 4.
  EXPECT_TRUE(DeleteAmbientPolygonByName(*ESceneServices::Get(), "west"));
  EXPECT_EQ(scene.GetGrid().GetAmbientMask(westCol, row), 0u);
  EXPECT_EQ(scene.GetGrid().GetAmbientMask(eastCol, row), 4u);
  EScene::SetInstance(nullptr);
}

// Fixture for the tests that need engine entities, the renderer or the camera.
class SceneEngine : public ostra_test::EngineTest {};

TEST_F(SceneEngine, UserDataIsTrustedOnlyForTheScenesObjects) {
  EScene scene;
  FakeObject* object = new FakeObject(ACTOR_OBJECT);
  FakeObject stranger(ACTOR_OBJECT);  // not in the scene
  scene.AddActor(object, false);
  OstBaseEntity_cl* engineObject = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  ASSERT_NE(engineObject, nullptr);
  EXPECT_EQ(scene.FindObjectByEntity(nullptr), nullptr);
  // No user data is set and no object in the scene holds this entity, so neither way of finding an
  // object succeeds.
  EXPECT_EQ(scene.FindObjectByEntity(engineObject), nullptr);
  engineObject->SetUserData(static_cast<ESceneObject*>(object));
  EXPECT_EQ(scene.FindObjectByEntity(engineObject), object);
  // The pointer is valid but its object was never added. The lookup must compare it with the
  // scene's own objects instead of returning it as it is.
  engineObject->SetUserData(static_cast<ESceneObject*>(&stranger));
  EXPECT_EQ(scene.FindObjectByEntity(engineObject), nullptr);
  Ostra::Game.RemoveEntity(engineObject);
}

// No user data is set here, so the object is found by comparing the entity each one holds. The
// match is the second object, so the search can't stop at the first.
TEST_F(SceneEngine, FindObjectByEntityFallsBackToTheEntity) {
  EScene scene;
  OstBaseEntity_cl* entity =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_NE(entity, nullptr);
  FakeObject* first = new FakeObject(ACTOR_OBJECT);
  FakeObject* second = new FakeObject(ACTOR_OBJECT);
  second->entity = entity;
  scene.AddActor(first, false);
  scene.AddActor(second, false);
  EXPECT_EQ(scene.FindObjectByEntity(entity), second);
  Ostra::Game.RemoveEntity(entity);
}

TEST_F(SceneEngine, SelectInRectangleTakesABoxEdgeThatCrossesTheRectangle) {
  Ostra::Renderer.SetScreenSize(800, 600);
  Ostra::Renderer.SetPerspective(160);
  // At the origin looking along +x: (1000, y, z) shows at
  // (400 - 0.4 y, 300 - 0.4 z).
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 0.0f));
  EScene scene;
  OstBaseEntity_cl* wide = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  OstBaseEntity_cl* narrow = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  OstBaseEntity_cl* inside = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  OstBaseEntity_cl* behind = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  ASSERT_TRUE(wide != nullptr && narrow != nullptr && inside != nullptr && behind != nullptr);
  wide->SetVisibilityBoundingBox(OstBoundingBox_cl(-20, -200, -20, 20, 200, 20));
  narrow->SetVisibilityBoundingBox(OstBoundingBox_cl(-20, -20, -20, 20, 20, 20));
  inside->SetVisibilityBoundingBox(OstBoundingBox_cl(-1, -1, -1, 1, 1, 1));
  behind->SetVisibilityBoundingBox(OstBoundingBox_cl(-5000, -5000, -5000, 5000, 5000, 5000));

  // Creates a person whose engine entity and box are set before it is added. The same entity may
  // be given to several objects.
  auto place = [&scene](OstBaseEntity_cl* entity, const OstVector_cl& p) {
    FakeObject* object = new FakeObject(ACTOR_PERSON);
    object->entity = entity;
    object->PlaceBox(p, 1.0f);
    scene.AddActor(object, false);
    return object;
  };
  // Centres at screen x 400; the rectangle covers x 300..350, y 250..350.
  FakeObject* wideObject = place(wide, OstVector_cl(1000, 0, 0));        // box x 320..480
  FakeObject* narrowObject = place(narrow, OstVector_cl(1000, 0, 0));    // box x 392..408
  FakeObject* insideObject = place(inside, OstVector_cl(1000, 200, 0));  // centre at x 320
  // The box reaches from x = -6000 to x = 4000, partly in front of the camera, and must still not
  // be selected.
  FakeObject* behindObject = place(behind, OstVector_cl(-1000, 0, 0));
  FakeObject* noEntity = place(nullptr, OstVector_cl(1000, 200, 0));
  // Same place and entity as insideObject, so the hidden flag alone accounts for the different
  // result.
  FakeObject* hidden = place(inside, OstVector_cl(1000, 200, 0));
  hidden->flags = OF_HIDDEN;

  scene.SelectInRectangle(350, 350, 300, 250);  // corners in any order
  EXPECT_TRUE(wideObject->IsSelected());
  EXPECT_FALSE(narrowObject->IsSelected());
  EXPECT_TRUE(insideObject->IsSelected());
  EXPECT_FALSE(behindObject->IsSelected());
  EXPECT_FALSE(noEntity->IsSelected());
  EXPECT_FALSE(hidden->IsSelected());
  EXPECT_EQ(scene.GetSelection().size(), 2u);
  // The objects hold pointers to the entities, so they go before the entities are removed.
  scene.Clear();
  for (OstBaseEntity_cl* e : {wide, narrow, inside, behind}) Ostra::Game.RemoveEntity(e);
}

}  // namespace
