// The marker's default animation, on the generated person model (skeletal
// sequences "walk" and "idle") served under a "mod:" name.
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects_test/FakeActionQueue.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/EngineFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kPerson = "mod:Models/person.o3o";

class MarkedObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_markerEntity;
};

class MarkerAnimationTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    const std::string host = std::string(TARVEX_TEST_MODELS_DIR) + "/person.o3o";
    std::ifstream in(host, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // Ends the setup here if the model could not be read, and names the path, instead of failing
    // later at a missing sequence.
    ASSERT_FALSE(bytes.empty()) << host;
    // The model has to be available under its "mod:" name before SetupModel asks for it.
    files_->files[kPerson] = bytes;
    BLSetConsole(&console);
    EngineTest::SetUp();
    marker = std::make_unique<EPrototype>(0, "Dummy", "marker", "mod:Prototypes/marker.txp");
    marker->modelName = kPerson;
    // The prototype's own entity keeps the model loaded with its sequences.
    marker->CreateEntity();
    marker->SetupModel(nullptr, false);
    // The tests reach this entry with at(), which throws if it is missing.
    ASSERT_NE(marker->animations.count("walk"), 0u);
  }
  // Takes things down in reverse: the object with its marker, then the prototype, then the engine
  // they both use. The console goes last, so it can still take lines printed while the engine
  // shuts down.
  void TearDown() override {
    object.reset();
    marker.reset();
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }

  // The marker of a new object, shown with the marker prototype.
  OstBaseEntity_cl* ShowMarker() {
    // Replaces the object of an earlier call. The returned entity is the object's marker, so it
    // must not be used once the object is reset.
    object = std::make_unique<MarkedObject>(ACTOR_OBJECT);
    object->ShowMarker(marker.get());
    return object->m_markerEntity;
  }

  image_test::ScopedMemoryManager files_;
  test_support::RecordingConsole console;
  objects_test::ScopedFakeActionQueues queues;
  std::unique_ptr<EPrototype> marker;
  std::unique_ptr<MarkedObject> object;
};

TEST_F(MarkerAnimationTest, TheDefaultAnimationStartsByItsLoopMode) {
  struct Case {
    int mode;
    int flags;
  };
  // Each loop mode of the animation maps to one engine flag.
  constexpr Case kCases[] = {{0, OST_ANIM_ONCE}, {1, OST_ANIM_LOOP}, {2, OST_ANIM_BACKANDFORTH}};
  BLConsoleVar* animSpeed = BLConsoleVarRegistry::Existing()->Find("tx_animspeed");
  ASSERT_NE(animSpeed, nullptr);
  // The variable lives in a registry beyond this test, so its value is kept and put back at the
  // end.
  const float savedSpeed = animSpeed->m_floatValue;
  animSpeed->SetRawFloat(2.0f);
  marker->SetDefaultAnimation("walk");
  EAnimationInfo& walk = *marker->animations.at("walk");
  walk.speed = 1.5f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    walk.mode = c.mode;
    OstBaseEntity_cl* entity = ShowMarker();
    ASSERT_NE(entity, nullptr);
    OstAnimation_cl* skeletal = entity->GetAnimComponent(OST_ANIM_SKELETAL);
    ASSERT_NE(skeletal, nullptr);
    EXPECT_EQ(skeletal->GetSequenceId(), walk.links[0]);
    EXPECT_EQ(skeletal->GetFlags(), c.flags);
    // The animation's own speed times the console variable: 1.5 x 2 = 3.
    EXPECT_FLOAT_EQ(skeletal->GetSpeed(), 3.0f);
    // Drops the marker so that the next mode is read by a newly started animation.
    object.reset();
  }
  animSpeed->SetRawFloat(savedSpeed);
  // A start that works prints nothing, in any of the three modes.
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(MarkerAnimationTest, AFailedStartIsLoggedAndTheMarkerStays) {
  marker->SetDefaultAnimation("walk");
  EAnimationInfo& walk = *marker->animations.at("walk");
  // Kept for the second half, which needs a valid sequence so that the wrong type is the only
  // cause of failure.
  const int sequence = walk.links[0];
  // A sequence the model does not have.
  walk.links[0] = 9999;
  ASSERT_NE(ShowMarker(), nullptr);
  EXPECT_EQ(console.Count("?Skeletal animation walk failed for marker"), 1);
  object.reset();

  // The skeletal sequence asked for as a muscle one.
  walk.links[0] = sequence;
  walk.sequenceType = OST_ANIM_MUSCLE;
  // The failure costs only the animation: the marker entity is made and stays in both cases.
  ASSERT_NE(ShowMarker(), nullptr);
  EXPECT_EQ(console.Count("?Muscle animation walk failed for marker"), 1);
  walk.sequenceType = OST_ANIM_SKELETAL;
}

TEST_F(MarkerAnimationTest, NoDefaultAnimationStartsNothing) {
  marker->SetDefaultAnimation("none");
  OstBaseEntity_cl* entity = ShowMarker();
  ASSERT_NE(entity, nullptr);
  OstAnimation_cl* skeletal = entity->GetAnimComponent(OST_ANIM_SKELETAL);
  // Both outcomes mean that nothing plays: no skeletal component at all, or one without a
  // sequence, which reports -1.
  EXPECT_TRUE(skeletal == nullptr || skeletal->GetSequenceId() == -1);
  EXPECT_TRUE(console.lines.empty());
}

}  // namespace
