/*
 * Checks that once the creators are registered a scene can build each map actor class from its
 * type value, with the id it is asked for. The same test then creates a path in the scene and
 * finds it again by id and by a name in other case.
 */
#include "world/mapactors/MapActorCreators.h"

#include "mapactors/MapActorFakes.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/EWaitingPoint.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr ActorType kTypes[] = {ACTOR_PATH,         ACTOR_SPAWNPOINT, ACTOR_STOPPINGPOINT,
                                ACTOR_WAITINGPOINT, ACTOR_STREET,     ACTOR_AMBIENTPOLYGON};

// Puts back the creators the test found.
class SavedCreators {
 public:
  // Registering an empty creator returns the previous one, so saving also leaves the types
  // unregistered, which the null check on CreatePath needs.
  SavedCreators() {
    for (ActorType type : kTypes)
      m_saved.emplace_back(type, EScene::RegisterActorCreator(type, {}));
  }
  ~SavedCreators() {
    for (auto& entry : m_saved) EScene::RegisterActorCreator(entry.first, entry.second);
  }

 private:
  std::vector<std::pair<ActorType, EActorCreator>> m_saved;
};

TEST(MapActorCreators, TheSceneBuildsEachClassByItsTypeBit) {
  SavedCreators saved;
  mapactors_test::GameFake game;
  game.running = false;
  EScene scene;
  EXPECT_EQ(scene.CreatePath(), nullptr);
  RegisterMapActorCreators();
  for (ActorType type : kTypes) {
    // The test owns these actors, so they go at the end of each pass.
    std::unique_ptr<EActor> actor(scene.CreateActor(type, 12));
    ASSERT_NE(actor, nullptr) << type;
    EXPECT_EQ(actor->GetType(), type);
    EXPECT_EQ(actor->GetID(), 12);
  }
  EActor* path = scene.CreatePath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(scene.GetPath(path->GetID()), path);
  path->SetName("main");
  EXPECT_EQ(scene.FindPath("MAIN"), path);
  EXPECT_NE(scene.CreateSpawnPoint(), nullptr);
  EXPECT_NE(scene.CreateStoppingPoint(), nullptr);
  EXPECT_NE(scene.CreateWaitingPoint(), nullptr);
}

}  // namespace
