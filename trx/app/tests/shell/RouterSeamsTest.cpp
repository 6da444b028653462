// The route finder in the program: made with the world's scene, cleared and
// drawn by the program's services, its record carried by the scene's save
// stream, and the seams with router parts answered from it.
#include "AppSubsystems.h"
#include "ShellFixture.h"
#include "actions/base/ActionVars.h"
#include "actions/classes/EVehicleActionServices.h"
#include "objects/core/EGenericObject.h"
#include "platform_test/ScratchDir.h"
#include "router/service/ERouteFinder.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <string>
#include <vector>

namespace shell_test {
namespace {

// A search that computes for ever and counts its drawings.
class EndlessSearch final : public ERouterSearch {
 public:
  EndlessSearch() : ERouterSearch(kLocal) {}
  EndlessSearch(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                uint32_t flags)
      : ERouterSearch(kLocal, actor, start, target, flags) {}
  void Compute(double) override {}
  void DebugDraw() override { ++draws; }
  static inline int draws = 0;
};

class RouterSeams : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    RemoveFake<GameScene>();
    ERouterSearchFactory factory;
    factory.makeEmpty = [] { return new EndlessSearch(); };
    factory.makeRequest = [](EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                             uint32_t flags,
                             float) { return new EndlessSearch(actor, start, target, flags); };
    m_previous = ERouteFinder::RegisterSearch(ERouterSearch::kLocal, factory);
    EndlessSearch::draws = 0;
    CreateGameObjects();
    scene = EScene::GetInstance();
  }
  void TearDown() override {
    ERouteFinder::RegisterSearch(ERouterSearch::kLocal, m_previous);
    ShellFixture::TearDown();
  }

  // Placed before the scene adds it, so that its obstacle box is made
  // where it stands.
  EGenericObject* AddObject(ActorType type, const OstVector_cl& position) {
    auto* object = dynamic_cast<EGenericObject*>(scene->CreateActor(type, -1));
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return nullptr;
    object->SetPosition(position);
    scene->AddActor(object, false);
    return object;
  }
  void Place(EGenericObject* actor) {
    const EPointTarget target(OstVector_cl(100.0f, 0.0f, 0.0f));
    TRX::Router()->FindPath(actor, ERouteStart(), &target, 0);
  }

  EScene* scene = nullptr;

 private:
  ERouterSearchFactory m_previous;
};

TEST_F(RouterSeams, TheProgramsServicesClearAndDrawTheRouteFinder) {
  ASSERT_NE(scene, nullptr);
  Place(AddObject(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f)));
  AppSubsystems services;
  const bool wasOn = tx_rf_debug.m_boolValue;
  tx_rf_debug.SetBool(true);
  services.DebugDrawRouteFinder();
  tx_rf_debug.SetBool(wasOn);
  EXPECT_EQ(EndlessSearch::draws, 1);
  services.ClearRouteFinder();
  EXPECT_EQ(TRX::Router()->GetNumRequests(), 0);
}

// The scene writes its section 25 through the stream services, and reads it
// back through them after the actors (whose records need prototypes, so the
// scene's own reading is the world model's test).
TEST_F(RouterSeams, TheScenesSaveStreamCarriesTheRouterRecord) {
  ASSERT_NE(scene, nullptr);
  AddObject(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f));
  EGenericObject* mover = AddObject(ACTOR_OBJECT, OstVector_cl(50.0f, 0.0f, 0.0f));
  ASSERT_NE(mover, nullptr);
  Place(mover);
  ERouteFinder* finder = TRX::Router();

  test_support::ScratchDir scratch;
  const std::string sceneUrl = "local:" + scratch.Host("scene.sav");
  const std::string routerUrl = "local:" + scratch.Host("router.sav");
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(sceneUrl.c_str(), nullptr, 0));
    ASSERT_TRUE(scene->SerializeTo(out));
  }
  int routerBytes = 0;
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(routerUrl.c_str(), nullptr, 0));
    const int before = out.GetPosition();
    ASSERT_TRUE(finder->SerializeTo(out));
    routerBytes = out.GetPosition() - before;
  }
  // The scene's section holds the request, not the empty record's 4 bytes.
  EXPECT_GT(routerBytes, 4);
  EXPECT_EQ(console.Count("!RouteFinder...Bytes written : " + std::to_string(routerBytes)), 1);

  finder->Clear();
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  ASSERT_TRUE(in.OpenRead(routerUrl.c_str(), &header, &headerSize));
  delete[] header;
  ASSERT_TRUE(ESceneStreamServices::Get()->DeserializeRouteFinder(in));
  const ERouterSearch* search = finder->GetSearch(mover);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->GetState(), ROUTE_COMPUTING);
  EXPECT_EQ(finder->GetActive().GetCount(), 1);
}

TEST_F(RouterSeams, TheVehicleActionsFindThePersonsAmongTheObstacles) {
  ASSERT_NE(scene, nullptr);
  EGenericObject* near = AddObject(ACTOR_PERSON, OstVector_cl(30.0f, 0.0f, 0.0f));
  AddObject(ACTOR_PERSON, OstVector_cl(2000.0f, 0.0f, 0.0f));
  AddObject(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f));
  std::vector<EGenericObject*> persons;
  EVehicleActionServices::Get()->GetPersonsInBox(OstVector_cl(0.0f, 0.0f, 0.0f), 100.0f, persons);
  EXPECT_EQ(persons, std::vector<EGenericObject*>{near});
}

}  // namespace
}  // namespace shell_test
