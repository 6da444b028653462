// The lights of a game object: which exist in a burn status, their
// remembered states, their blink counters, and the switches by kind.
#include "objects/core/EGenericObject.h"

#include "objects/children/ELight.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectLightServices.h"
#include "ostra71/game/OstGame.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using objects_test::FakeObjectGameServices;
using objects_test::FakeObjectLightServices;

// Follows a light from the prototype's ELightInfo, through the ELight record the object makes for
// it, to the light the fake lighting services hold under a handle. The object also remembers an on
// or off state per light id, so lights can be made again without losing it. Lights are added
// before the object is built, because its constructor already makes them; the tests then compare
// remembered states, records and live lights. Two further tests, without this fixture, ask which
// prototypes count as jump pads and roadblocks.
class LightsTest : public testing::Test {
 protected:
  void SetUp() override {
    game.Install();
    Ostra::Game.SetRandSeed(11);
  }
  // The info stays with the prototype, which also gives it its id. burnStatus is a mask of the
  // states in which the light exists; the default 3 includes the normal state, so such a light is
  // there once the object is built.
  ELightInfo* AddLight(int kind, int burnStatus = 3) {
    ELightInfo* info = prototype.AddLight(nullptr);
    info->lightType = kind;
    info->burnStatus = burnStatus;
    return info;
  }
  // The prototype light ids of the object's lights, in order.
  static std::vector<int> Ids(const EGenericObject& object) {
    std::vector<int> ids;
    for (int i = 0; i < object.GetLights().GetSize(); ++i) {
      ids.push_back(object.GetLights()[i]->GetId());
    }
    return ids;
  }

  FakeObjectGameServices game;
  FakeObjectLightServices lights;
  EPrototype prototype{0, "Objects", "lamp", "mod:Prototypes/Objects/lamp.txp"};
};

TEST_F(LightsTest, LightWithHalfAndFullBurnedMaskAppearsOnlyOnceBurning) {
  const int always = AddLight(LIGHT_STANDARD, 7)->id;
  const int burning = AddLight(LIGHT_STANDARD, OBS_HALFBURNED | OBS_FULLBURNED)->id;
  EGenericObject object(ACTOR_OBJECT, &prototype);
  EXPECT_EQ(Ids(object), (std::vector<int>{always}));
  EXPECT_EQ(lights.FindLive(&object, burning), nullptr);

  object.SetBurnStatus(OBS_HALFBURNED, false);
  // Makes the lights anew for the status just set: the light with mask 7 still fits, and the
  // burning one now does too. Had the old light stayed alive, three would be counted below instead
  // of two.
  object.CreateLights();
  EXPECT_EQ(Ids(object), (std::vector<int>{always, burning}));
  EXPECT_NE(lights.FindLive(&object, burning), nullptr);
  EXPECT_EQ(lights.Live().size(), 2u);  // the normal state's light went
}

TEST_F(LightsTest, UnknownIdChangesNothingNotEvenTheRememberedStates) {
  const int id = AddLight(LIGHT_STANDARD)->id;
  EGenericObject object(ACTOR_OBJECT, &prototype);
  ASSERT_EQ(object.GetLightStates().GetCount(), 1);

  // The single light's id plus 40 matches no light, so the call must neither switch anything nor
  // add an entry.
  object.SetLightEnabled(id + 40, false);
  EXPECT_EQ(object.GetLightStates().GetCount(), 1);
  EXPECT_EQ(object.GetLightStates().Find(id + 40), nullptr);
  EXPECT_TRUE(lights.FindLive(&object, id)->enabled);
}

TEST_F(LightsTest, SwitchedOffStateSurvivesTheRemakingAndANewLightComesOn) {
  const int first = AddLight(LIGHT_STANDARD)->id;
  const int second = AddLight(LIGHT_STANDARD)->id;
  EGenericObject object(ACTOR_OBJECT, &prototype);
  object.SetLightEnabled(second, false);
  EXPECT_FALSE(lights.FindLive(&object, second)->enabled);
  EXPECT_FALSE(object.GetLightStates().Find(second)->GetValue());

  // The prototype gained a light since: the update makes the lights again.
  const int gained = AddLight(LIGHT_STANDARD)->id;
  // The first light stays on, the second stays off as remembered, and the gained one, which has no
  // entry yet, gets one that is on. The same call also updates the lights it has just made, hence
  // the update count above 0.
  object.UpdateLights(true);
  EXPECT_EQ(object.GetLightStates().GetCount(), 3);
  EXPECT_TRUE(lights.FindLive(&object, first)->enabled);
  EXPECT_FALSE(lights.FindLive(&object, second)->enabled);
  EXPECT_TRUE(lights.FindLive(&object, gained)->enabled);
  EXPECT_TRUE(object.GetLightStates().Find(gained)->GetValue());
  EXPECT_GT(lights.FindLive(&object, first)->updates, 0);
}

TEST_F(LightsTest, LostPrototypeLightIsForgottenAndTheOthersKeepTheirState) {
  AddLight(LIGHT_STANDARD);
  ELightInfo* lost = AddLight(LIGHT_STANDARD);
  const int kept = AddLight(LIGHT_STANDARD)->id;
  EGenericObject object(ACTOR_OBJECT, &prototype);
  object.SetLightEnabled(kept, false);
  const int lostId = lost->id;
  prototype.RemoveLight(lost);
  // Three remembered states become two. They are matched by id and not by place: the kept light
  // moves from third to second and is still off.
  object.CreateLights();
  EXPECT_EQ(object.GetLightStates().GetCount(), 2);
  EXPECT_EQ(object.GetLightStates().Find(lostId), nullptr);
  EXPECT_FALSE(object.GetLightStates().Find(kept)->GetValue());
  EXPECT_FALSE(lights.FindLive(&object, kept)->enabled);
}

TEST_F(LightsTest, AllLightsShareTwoPhasesFromTheRingAndOnlyVehiclesAFraction) {
  AddLight(LIGHT_STANDARD);
  AddLight(LIGHT_BLUE);
  Ostra::Game.SetRandSeed(11);
  // Draws the expected values in the constructor's own order, both phases (0 to 59) and then the
  // fraction; seeding with 11 again below makes the constructor draw the same three.
  const int one = Ostra::Game.GetRand() % 60;
  const int two = Ostra::Game.GetRand() % 60;
  const float fraction = static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;

  Ostra::Game.SetRandSeed(11);
  EGenericObject vehicle(ACTOR_VEHICLE, &prototype);
  for (EObjectLightServices::Handle handle : lights.Live()) {
    const auto& light = lights.lights[handle];
    EXPECT_EQ(light.first.period, 7);
    EXPECT_EQ(light.first.phase, one);
    EXPECT_EQ(light.first.count, 0);
    EXPECT_EQ(light.second.period, 19);
    EXPECT_EQ(light.second.phase, two);
    EXPECT_FLOAT_EQ(light.randomFraction, fraction);
  }
  Ostra::Game.SetRandSeed(11);
  EGenericObject object(ACTOR_OBJECT, &prototype);
  ASSERT_NE(lights.FindLive(&object, 1), nullptr);
  // The fraction stays zero because the object is no vehicle. The ring index of 2 after the fresh
  // seed confirms it; a third draw would have made it 3.
  EXPECT_EQ(lights.FindLive(&object, 1)->randomFraction, 0.0f);
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 2);  // a plain object draws two values
}

TEST_F(LightsTest, HiddenObjectsLightsGoOffAndComeBackAsRemembered) {
  const int on = AddLight(LIGHT_STANDARD)->id;
  const int off = AddLight(LIGHT_STANDARD)->id;
  EGenericObject object(ACTOR_OBJECT, &prototype);
  object.SetLightEnabled(off, false);
  // Switches the live lights off but leaves the remembered states alone, from which
  // RestoreLightStates then brings back the first light and keeps the second off.
  object.SwitchLightsOff();
  EXPECT_FALSE(lights.FindLive(&object, on)->enabled);
  object.RestoreLightStates();
  EXPECT_TRUE(lights.FindLive(&object, on)->enabled);
  EXPECT_FALSE(lights.FindLive(&object, off)->enabled);
}

TEST_F(LightsTest, SwitchesReachOnlyTheLightsOfTheirKind) {
  const int blue = AddLight(LIGHT_BLUE)->id;
  const int head = AddLight(LIGHT_HEAD)->id;
  const int brake = AddLight(LIGHT_BRAKE)->id;
  const int green = AddLight(LIGHT_TRAFFIC_GREEN)->id;
  const int red = AddLight(LIGHT_TRAFFIC_RED)->id;
  const int plain = AddLight(LIGHT_STANDARD)->id;
  EGenericObject object(ACTOR_VEHICLE, &prototype);
  EXPECT_FALSE(object.AreBlueLightsOn());
  object.EnableBlueLights(true);
  object.EnableHeadLights(true);
  object.EnableBreakLights(true);
  // The colour goes to both traffic kinds, not just the red lamp: the green one is told TLT_RED
  // too, while the plain light keeps TLT_NONE.
  object.EnableTrafficLight(TLT_RED);
  EXPECT_TRUE(object.AreBlueLightsOn());
  EXPECT_TRUE(lights.FindLive(&object, blue)->switches.blueOn);
  EXPECT_FALSE(lights.FindLive(&object, blue)->switches.brakeOn);
  EXPECT_TRUE(lights.FindLive(&object, head)->switches.headOn);
  EXPECT_TRUE(lights.FindLive(&object, brake)->switches.brakeOn);
  EXPECT_EQ(lights.FindLive(&object, green)->switches.trafficColour, TLT_RED);
  EXPECT_EQ(lights.FindLive(&object, red)->switches.trafficColour, TLT_RED);
  EXPECT_EQ(lights.FindLive(&object, plain)->switches.trafficColour, TLT_NONE);
  EXPECT_FALSE(lights.FindLive(&object, plain)->switches.blueOn);
}

// A head light's record starts switched on, as the light it shows does, so
// the first switch of another kind's value leaves it on; switching the head
// lights off reaches only them.
TEST_F(LightsTest, HeadSwitchStartsOnAndGoesOffOnlyForHeadLights) {
  const int head = AddLight(LIGHT_HEAD)->id;
  const int brake = AddLight(LIGHT_BRAKE)->id;
  EGenericObject object(ACTOR_VEHICLE, &prototype);
  EXPECT_TRUE(object.GetLights()[0]->GetSwitches().headOn);
  // Passes the brake light its whole set of switches, the untouched headOn included, which is why
  // that reads as on in a light that is no head light.
  object.EnableBreakLights(true);
  EXPECT_TRUE(lights.FindLive(&object, brake)->switches.headOn);
  object.EnableHeadLights(false);
  EXPECT_FALSE(lights.FindLive(&object, head)->switches.headOn);
  EXPECT_TRUE(lights.FindLive(&object, brake)->switches.headOn);
}

TEST_F(LightsTest, SpecialLightsAnswerFromTheFirstSpecialLightOnly) {
  AddLight(LIGHT_STANDARD);
  AddLight(LIGHT_SPECIAL);
  AddLight(LIGHT_SPECIAL);
  EGenericObject object(ACTOR_VEHICLE, &prototype);
  EXPECT_FALSE(object.AreSpecialLightsOn());
  ELight* first = object.GetLights()[1];
  ELight* second = object.GetLights()[2];
  EObjectLightSwitches on;
  on.specialOn = true;
  // With the second special light alone on, the answer stays false; the reverse case at the end,
  // with the first alone on, gives true.
  second->SetSwitches(on);
  EXPECT_FALSE(object.AreSpecialLightsOn());
  object.EnableSpecialLights(true);
  first->SetSwitches(EObjectLightSwitches());
  EXPECT_FALSE(object.AreSpecialLightsOn());
  first->SetSwitches(on);
  second->SetSwitches(EObjectLightSwitches());
  EXPECT_TRUE(object.AreSpecialLightsOn());

  EGenericObject none(ACTOR_VEHICLE, nullptr);
  EXPECT_FALSE(none.AreSpecialLightsOn());
}

TEST_F(LightsTest, WithoutTheLightingSubsystemTheRecordsStillAnswer) {
  // Set before the object is built, since its constructor asks for the lights. A refused light has
  // handle 0, yet its record exists and keeps the switches that AreBlueLightsOn reads.
  lights.refuse = true;
  AddLight(LIGHT_BLUE);
  EGenericObject object(ACTOR_VEHICLE, &prototype);
  ASSERT_EQ(object.GetLights().GetSize(), 1);
  EXPECT_EQ(object.GetLights()[0]->GetHandle(), 0);
  object.EnableBlueLights(true);
  EXPECT_TRUE(object.AreBlueLightsOn());
}

TEST_F(LightsTest, RunningGameSkipsAnObjectNotDrawnUnlessForced) {
  const int id = AddLight(LIGHT_STANDARD)->id;
  EGenericObject object(ACTOR_OBJECT, &prototype);
  game.gameRunning = true;
  object.UpdateLights(false);  // no entity: not drawn in the last frame
  EXPECT_EQ(lights.FindLive(&object, id)->updates, 0);
  // Forcing gets past the check for being drawn, so the count goes from 0 to 1; with the game
  // stopped, the unforced call counts too and makes it 2.
  object.UpdateLights(true);
  EXPECT_EQ(lights.FindLive(&object, id)->updates, 1);
  game.gameRunning = false;  // the editor updates every light
  object.UpdateLights(false);
  EXPECT_EQ(lights.FindLive(&object, id)->updates, 2);
}

TEST_F(LightsTest, LightsStandAtTheDrawnModel) {
  const int id = AddLight(LIGHT_STANDARD)->id;
  EGenericObject object(ACTOR_OBJECT, &prototype);
  object.SetPosition(OstVector_cl(5.0f, 6.0f, 7.0f));
  object.CreateLights();
  EXPECT_FLOAT_EQ(lights.FindLive(&object, id)->position.x, 5.0f);
  // The argument is an offset added to the object's position (5, 6, 7), not a new position: x
  // becomes 5 + 1 = 6 and z becomes 7 + 3 = 10.
  object.UpdateChildTransforms(OstVector_cl(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(lights.FindLive(&object, id)->position.x, 6.0f);
  EXPECT_FLOAT_EQ(lights.FindLive(&object, id)->position.z, 10.0f);
}

struct PrototypeNameCase {
  const char* name;
  bool jumppad;
};

TEST(PrototypeKinds, JumppadIsTheWholeNameJumpPad02) {
  // The near misses rule out looser comparisons: another number, a longer name that starts with
  // the right one, and a name cut short.
  constexpr PrototypeNameCase kCases[] = {
      {"Jump Pad 02", true},  {"jump pad 02", true},  // without case
      {"Jump Pad 03", false}, {"Jump Pad 02 large", false}, {"Jump Pad 0", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EPrototype prototype(0, "Objects", c.name, "mod:Prototypes/Objects/pad.txp");
    EGenericObject object(ACTOR_OBJECT, &prototype);
    EXPECT_EQ(object.IsJumppad(), c.jumppad);
  }
  EGenericObject none(ACTOR_OBJECT);
  EXPECT_FALSE(none.IsJumppad());
}

TEST(PrototypeKinds, RoadblockIsTheNormalStatesTerrain) {
  EPrototype block(0, "Objects", "barrier", "mod:Prototypes/Objects/barrier.txp");
  block.terrainNames[0] = "Road Block";
  EGenericObject barrier(ACTOR_OBJECT, &block);
  EXPECT_TRUE(barrier.IsRoadblock());
  EPrototype burnt(0, "Objects", "barrier", "mod:Prototypes/Objects/barrier.txp");
  // Index 1 belongs to another burn state, so the name there does not count while index 0 lacks
  // it.
  burnt.terrainNames[1] = "Road Block";
  EGenericObject other(ACTOR_OBJECT, &burnt);
  EXPECT_FALSE(other.IsRoadblock());
}

}  // namespace
