/*
 * Exercises the game entity classes on the headless engine. The fixture's tests make an entity by
 * class name with a parameter string, then compare its variable list, its getters and the calls
 * kept by the recording physics and audio. Settings take the path from parameter to variable to
 * InitFunction to the engine entity, while sounds and collision objects come from the template.
 * The last two tests use plain TEST without the fixture, so they make entities directly and set or
 * reset shared state themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/EntityFixture.h"
#include "gfx/entities/Emitter.h"
#include "gfx/entities/GameEntity.h"
#include "gfx/entities/GameEntityTemplate.h"
#include "gfx/entities/TargetEntity.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstVariable.h"
#include "ostra71/game/OstPlugin.h"

namespace entities_test {
namespace {

// Copies the names in list order, so comparing the result with an expected vector checks order,
// count and spelling at once.
std::vector<std::string> Names(const OstVariableList_t& list) {
  std::vector<std::string> names;
  for (const OstEntityVariable_t& v : list) names.emplace_back(v.name);
  return names;
}

// Returns the first variable whose whole name matches, case included, or null. The pointer leads
// into the list itself, so it is good only as long as that list is.
const OstEntityVariable_t* Find(const OstVariableList_t& list, const char* name) {
  for (const OstEntityVariable_t& v : list)
    if (std::string(v.name) == name) return &v;
  return nullptr;
}

// Each expected list is the parent's list with the class's own names appended. Comparing whole
// vectors therefore fails if a subclass lists its own variables before the inherited ones, or
// lists one twice.
TEST_F(EntityTest, EachClassIsMadeByNameAndListsItsParentsVariablesFirst) {
  const std::vector<std::string> engine = {"Key", "ModelFile"};
  const std::vector<std::string> game = {"Key",
                                         "ModelFile",
                                         "HasPhysics",
                                         "ReceiveWorldShadows",
                                         "NoReceiveSunlight",
                                         "IgnoreSound",
                                         "AIBlock",
                                         "BlockCoronas",
                                         "TraceAccuracy",
                                         "FarClipping",
                                         "AmbientLuminance",
                                         "Invisible",
                                         "User_Data"};
  std::vector<std::string> target = game;
  target.push_back("Target");
  std::vector<std::string> emitter = target;
  emitter.insert(emitter.end(), {"EmitterFile", "Active"});
  // The lists are held by pointer, so the vectors above must be complete before the loop reads
  // them.
  const struct {
    const char* className;
    const std::vector<std::string>* names;
  } cases[] = {{"BaseGameEntity_cl", &engine},
               {"GameEntity_cl", &game},
               {"TargetEntity_cl", &target},
               {"Emitter_cl", &emitter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    OstBaseEntity_cl* e = Create<OstBaseEntity_cl>(c.className);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetClassFullName(), c.className);
    EXPECT_EQ(Names(e->GetVariableList()), *c.names);
  }
}

TEST_F(EntityTest, TheVariablesHaveTheirDescriptionsTypesAndDefaults) {
  const struct {
    const char* name;
    const char* description;
    int type;
    const char* defaultValue;
  } cases[] = {
      {"HasPhysics", "HasPhysics", OST_VARTYPE_BOOL, "TRUE"},
      {"ReceiveWorldShadows", "ReceiveWorldShadows", OST_VARTYPE_BOOL, "TRUE"},
      {"NoReceiveSunlight", "NoReceiveSunlight", OST_VARTYPE_BOOL, "FALSE"},
      {"IgnoreSound", "Ignore entity sound", OST_VARTYPE_BOOL, "FALSE"},
      {"AIBlock", "AI blocking mode", OST_VARTYPE_ENUM, "BBox"},
      {"BlockCoronas", "Corona blocking mode", OST_VARTYPE_ENUM, "Oriented_BBox"},
      {"TraceAccuracy", "Trace accuracy", OST_VARTYPE_ENUM, "Oriented_BBox"},
      {"FarClipping", "Far clipping distance (0=never)", OST_VARTYPE_INT, "0"},
      {"AmbientLuminance", "Ambient luminance (-1=dont override)", OST_VARTYPE_INT, "-1"},
      {"Invisible", "Invisible", OST_VARTYPE_BOOL, "FALSE"},
      {"User_Data", "#DIALOG(VEdit_Entity_User_Data)", OST_VARTYPE_STRING, ""},
      {"Target", "Target", OST_VARTYPE_ENTITY_KEY, ""},
      {"EmitterFile", "Emitter file", OST_VARTYPE_STRING, "default"},
      {"Active", "Active", OST_VARTYPE_BOOL, "TRUE"},
  };
  // One Emitter_cl is enough for the whole table, because its list also holds the variables
  // inherited from GameEntity_cl and TargetEntity_cl.
  auto* e = Create<Emitter_cl>("Emitter_cl");
  ASSERT_NE(e, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OstEntityVariable_t* v = Find(e->GetVariableList(), c.name);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->variable, nullptr);
    EXPECT_STREQ(v->description, c.description);
    EXPECT_EQ(v->variable->GetType(), c.type);
    EXPECT_STREQ(v->variable->GetDefaultValue(), c.defaultValue);
  }
  // The order of the choices matters: an enum variable is held as the position of its choice,
  // counted from 0. Reordering a list would change the meaning of the numbers checked below.
  EXPECT_STREQ(Find(e->GetVariableList(), "AIBlock")->variable->GetChoices(),
               "Never/BBox/Polygons");
  EXPECT_STREQ(Find(e->GetVariableList(), "BlockCoronas")->variable->GetChoices(),
               "NonBlocking/Axis_Aligned_BBox/Oriented_BBox/Polygons");
  EXPECT_STREQ(Find(e->GetVariableList(), "TraceAccuracy")->variable->GetChoices(),
               "NoCollision/Axis_Aligned_BBox/Oriented_BBox/Polygons");
  EXPECT_EQ(Find(e->GetVariableList(), "User_Data")->variable->GetSize(), 260);
  EXPECT_EQ(Find(e->GetVariableList(), "EmitterFile")->variable->GetSize(), 260);
  // The defaults are what a new entity holds.
  EXPECT_TRUE(e->HasPhysics());
  EXPECT_TRUE(e->ReceivesWorldShadows());
  EXPECT_FALSE(e->NoReceiveSunlight());
  EXPECT_FALSE(e->IgnoresSound());
  // BBox is at position 1 of Never/BBox/Polygons. Oriented_BBox is at position 2 in both of the
  // other lists.
  EXPECT_EQ(e->GetAIBlock(), 1u);
  EXPECT_EQ(e->GetBlockCoronasChoice(), 2u);
  EXPECT_EQ(e->GetTraceAccuracyChoice(), 2u);
  EXPECT_EQ(e->GetFarClipping(), 0);
  EXPECT_EQ(e->GetAmbientLuminance(), -1);
  EXPECT_FALSE(e->IsInvisible());
  EXPECT_STREQ(e->GetUserData(), "");
  EXPECT_STREQ(e->GetTarget(), "");
  EXPECT_STREQ(e->GetEmitterFile(), "default");
  EXPECT_TRUE(e->IsEmitterActive());
  // Two separate states: Active="TRUE" sets the emitter's own flag, whereas IsActive reads the
  // target flag, which starts out false.
  EXPECT_FALSE(e->IsActive());
}

TEST_F(EntityTest, EveryClassHasItsPluginDescriptorAndTypeRecord) {
  for (const char* name : {"BaseGameEntity_cl", "GameEntity_cl", "TargetEntity_cl", "Emitter_cl"}) {
    SCOPED_TRACE(name);
    // Added at static construction: a second descriptor of the name is refused.
    PluginDescriptor again = {name, nullptr, nullptr, nullptr, name, 0, ""};
    EXPECT_EQ(PluginManager_AddPlugin(&again), 0);
    VType* type = Ostra::GetTypeManager()->GetType(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->m_pModule, &g_FerrowynGameModule);
  }
  // Type records are compared by address, so a class and its subclass must refer to the same
  // record of the parent.
  EXPECT_EQ(BaseGameEntity_cl::GetClassTypeId()->m_pBaseClass, OstBaseEntity_cl::GetClassTypeId());
  EXPECT_EQ(Emitter_cl::GetClassTypeId()->m_pBaseClass, TargetEntity_cl::GetClassTypeId());
}

// Parameters are written as Name="value" pairs separated by spaces. Variables left out keep their
// defaults, so this test sees two changed settings among default ones.
TEST_F(EntityTest, InitFunctionAppliesTheSettingsToTheEngineEntity) {
  auto* e = Create<GameEntity_cl>("GameEntity_cl", "FarClipping=\"900\" Invisible=\"TRUE\"");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->GetCastShadows());
  // This is the engine entity's trace accuracy, not the entity's own choice: it is 0 here although
  // GetTraceAccuracyChoice defaults to 2.
  EXPECT_EQ(e->GetTraceAccuracy(), 0);
  EXPECT_TRUE(e->GetCacheability());
  EXPECT_TRUE(e->GetNoUpdateOnAnimation());
  EXPECT_FLOAT_EQ(e->GetFarClipDistance(), 900.0f);
  // ReceiveWorldShadows TRUE is passed on as it is.
  EXPECT_TRUE(e->GetReceivesNoWorldShadows());
  // The single Invisible variable has to reach both engine flags, the one for the world and the
  // one for mirrors.
  EXPECT_TRUE(e->IsInvisibleInWorld());
  EXPECT_TRUE(e->IsInvisibleInMirror());
  EXPECT_FALSE(e->GetTranslucencyWriteToZBuffer());
  EXPECT_EQ(e->GetLightInfluenceBitmask(), 1u);
}

// Each row changes one variable and still checks all the results, so a setting that spills over
// into another one is noticed. For instance, the AmbientLuminance rows also expect corona mode 2
// and light mask 1, the results of the defaults.
TEST_F(EntityTest, AmbientCoronasAndSunlightFollowTheirVariables) {
  const struct {
    const char* parameters;
    // Expected in all three colour channels. The luminance is capped at 255, so 300 gives 255
    // while 40 stays 40. Rows without AmbientLuminance have -1, which leaves a new entity's colour
    // at 0.
    uint8_t ambient;
    bool coronasOn;
    // Not simply the position of the choice: positions 0, 1 and 2 give modes 0, 1 and 2, but
    // Polygons at position 3 gives 7. Only NonBlocking also turns the coronasOn switch off.
    int coronaMode;
    // NoReceiveSunlight replaces the mask 1 by 256 and does not add to it; the sum of both would
    // be 257.
    uint32_t lightMask;
  } cases[] = {
      {"AmbientLuminance=\"300\"", 255, true, 2, 1},
      {"AmbientLuminance=\"40\"", 40, true, 2, 1},
      {"AmbientLuminance=\"0\"", 0, true, 2, 1},
      {"BlockCoronas=\"NonBlocking\"", 0, false, 0, 1},
      {"BlockCoronas=\"Axis_Aligned_BBox\"", 0, true, 1, 1},
      {"BlockCoronas=\"Polygons\"", 0, true, 7, 1},
      {"NoReceiveSunlight=\"TRUE\"", 0, true, 2, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    auto* e = Create<GameEntity_cl>("GameEntity_cl", c.parameters);
    ASSERT_NE(e, nullptr);
    const uint8_t* ambient = e->GetAmbientColor();
    EXPECT_EQ(ambient[0], c.ambient);
    EXPECT_EQ(ambient[1], c.ambient);
    EXPECT_EQ(ambient[2], c.ambient);
    EXPECT_EQ(e->GetBlockCoronas(), c.coronasOn);
    EXPECT_EQ(e->GetCoronaBlockingMode(), c.coronaMode);
    EXPECT_EQ(e->GetLightInfluenceBitmask(), c.lightMask);
  }
}

TEST_F(EntityTest, AmbientLuminanceMinusOneLeavesTheAmbientColourAlone) {
  auto* e = Create<GameEntity_cl>("GameEntity_cl");
  ASSERT_NE(e, nullptr);
  // A new entity's colour is already 0, so a wrongly written 0 would go unnoticed. Setting three
  // different values and running InitFunction again shows that -1 really skips the write.
  e->SetAmbientColor(10, 20, 30);
  e->InitFunction();
  EXPECT_EQ(e->GetAmbientColor()[0], 10);
  EXPECT_EQ(e->GetAmbientColor()[1], 20);
  EXPECT_EQ(e->GetAmbientColor()[2], 30);
}

// User_Data is used as the template's file name unchanged. Without it the name is built from the
// model: "base:" plus "mod:Models/box.o3o" plus ".xml".
TEST_F(EntityTest, TheTemplateIsNamedByUserDataElseByTheModelAndKeepsItsDefaults) {
  auto* byModel = Create<GameEntity_cl>("GameEntity_cl");
  auto* byUserData = Create<GameEntity_cl>("GameEntity_cl", "User_Data=\"base:Specs/crate.xml\"");
  // With neither User_Data nor a model there is nothing to name a template by, so GetTemplate is
  // null and callers have to check for that.
  auto* none = Create<GameEntity_cl>("GameEntity_cl", nullptr, nullptr);
  ASSERT_TRUE(byModel && byUserData && none);
  ASSERT_NE(byModel->GetTemplate(), nullptr);
  EXPECT_STREQ(byModel->GetTemplate()->GetFileName(), "base:mod:Models/box.o3o.xml");
  ASSERT_NE(byUserData->GetTemplate(), nullptr);
  EXPECT_STREQ(byUserData->GetTemplate()->GetFileName(), "base:Specs/crate.xml");
  EXPECT_EQ(none->GetTemplate(), nullptr);

  const GameEntityTemplate& t = *byModel->GetTemplate();
  EXPECT_EQ(t.m_Physics.m_sName, "");
  EXPECT_EQ(t.m_Physics.m_iCollisionMode, 1);
  EXPECT_FLOAT_EQ(t.m_Physics.m_fFriction, 300.0f);
  EXPECT_FLOAT_EQ(t.m_Physics.m_fBounce, 0.2f);
  EXPECT_FLOAT_EQ(t.m_Physics.m_fBounceVelocity, 0.1f);
  EXPECT_EQ(t.m_Physics.m_iNetworkPriority, -1);
  EXPECT_EQ(t.m_Physics.m_iPushMode, 0);
  // The defaults hold for each sound block, not just for m_Sounds[0], the one GiveTemplateSound
  // fills.
  for (const GameEntitySoundBlock& s : t.m_Sounds) {
    EXPECT_FALSE(s.m_bHasSound);
    EXPECT_FLOAT_EQ(s.m_fMaxRolloff, 150.0f);
  }
  // Without a template sound nothing is loaded.
  EXPECT_TRUE(audio.loads.empty());
  EXPECT_EQ(byModel->GetSound(), nullptr);
}

TEST_F(EntityTest, OnDeInitDeletesTheTemplateAndTheSound) {
  auto* e = Create<SoundEntity>("SoundEntity");
  ASSERT_NE(e, nullptr);
  e->GiveTemplateSound("Audio/hum.wav", 10.0f, 200.0f);
  ASSERT_NE(audio.last, nullptr);
  bool deleted = false;
  // The fake's destructor writes through this pointer, so the flag must outlive the sound.
  // Removing the entity below ends the sound while the local is still in scope.
  audio.last->deleted = &deleted;
  // The entity owns its sound, so audio.last dangles after this call; only the local flag may be
  // read from here on.
  Ostra::Game.RemoveEntity(e);
  EXPECT_TRUE(deleted);
}

// The entity stands at x = 1000 with a maximum roll-off of 200. Moving the camera along x puts it
// out of range, then in range, then out again, with one OnThink or more at each place to let the
// entity react.
TEST_F(EntityTest, TheTemplateSoundIsLoadedWithFlags17AndPlaysWithinItsMaximumRollOff) {
  auto* e =
      Create<SoundEntity>("SoundEntity", nullptr, "mod:Models/box.o3o", OstVector_cl(1000, 0, 0));
  ASSERT_NE(e, nullptr);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0, 0, 0));
  e->GiveTemplateSound("Audio/hum.wav", 10.0f, 200.0f);
  RecordingSound* sound = audio.last;
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(e->GetSound(), sound);
  EXPECT_EQ(sound->file, "base:Audio/hum.wav");
  EXPECT_EQ(sound->flags, 17);
  EXPECT_FLOAT_EQ(sound->minRolloff, 10.0f);
  EXPECT_FLOAT_EQ(sound->maxRolloff, 200.0f);
  // Loading already hands the sound its position once, before the first OnThink. The later counts
  // of positions build on this one.
  ASSERT_EQ(sound->positions.size(), 1u);
  EXPECT_FLOAT_EQ(sound->positions[0].x, 1000.0f);

  e->OnThink();  // 1000 away: silent
  EXPECT_EQ(sound->plays, 0);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(850, 0, 0));
  e->OnThink();  // 150 away: plays looped, once
  e->OnThink();
  EXPECT_EQ(sound->plays, 1);
  EXPECT_TRUE(sound->looped);
  EXPECT_EQ(sound->positions.size(), 1u);  // the entity has not moved
  // The camera is still at 850, so the entity is now 50 away and goes on playing. The only news
  // for the sound is the second position.
  e->SetPosition(OstVector_cl(900, 0, 0));
  e->OnThink();
  ASSERT_EQ(sound->positions.size(), 2u);
  EXPECT_FLOAT_EQ(sound->positions[1].x, 900.0f);
  // The distance is now 900 + 500 = 1400, well over 200.
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(-500, 0, 0));
  e->OnThink();  // beyond: stops
  EXPECT_EQ(sound->stops, 1);
  EXPECT_FALSE(sound->playing);
}

// The two cases differ in how far they get: IgnoreSound prevents the request itself, so loads
// stays empty, while a failed load is requested and then answered with null.
TEST_F(EntityTest, IgnoreSoundOrAFailedLoadLeavesTheEntityWithoutSound) {
  auto* ignoring = Create<SoundEntity>("SoundEntity", "IgnoreSound=\"TRUE\"");
  ASSERT_NE(ignoring, nullptr);
  ignoring->GiveTemplateSound("Audio/hum.wav", 0.0f, 150.0f);
  EXPECT_TRUE(audio.loads.empty());
  EXPECT_EQ(ignoring->GetSound(), nullptr);

  audio.failLoads = true;
  auto* failing = Create<SoundEntity>("SoundEntity");
  ASSERT_NE(failing, nullptr);
  failing->GiveTemplateSound("Audio/missing.wav", 0.0f, 150.0f);
  // The first entity requested nothing, so the list holds exactly this one name, with "base:" put
  // before the template's source.
  EXPECT_EQ(audio.loads, std::vector<std::string>{"base:Audio/missing.wav"});
  EXPECT_EQ(failing->GetSound(), nullptr);
  // Thinking without a sound must not touch the null pointer; getting past this line is the whole
  // check.
  failing->OnThink();
}

// The calls are compared as one ordered list, so a missing, extra or swapped call fails. Template
// mode 2 asks for mesh collision without setting a mode, mode 0 sets mode 0 and turns mesh off,
// and an entity without a template is treated like mode 0. Mode 1 leaves it at the two switches.
TEST_F(EntityTest, CreateCollisionObjectSetsTheSwitchesAndTheModeAndNamesItByClass) {
  const struct {
    const char* name;
    int templateMode;  // -1: no template
    std::vector<std::string> calls;
  } cases[] = {
      {"mesh collision", 2, {"placement 1", "leading 0", "mesh 1"}},
      {"template mode 0", 0, {"placement 1", "leading 0", "mode 0", "mesh 0"}},
      {"no template", -1, {"placement 1", "leading 0", "mode 0", "mesh 0"}},
      {"other modes change nothing", 1, {"placement 1", "leading 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying both lists makes added[0] the object of the current case. The list of names is left
    // alone on purpose: name numbers carry on from case to case.
    physics.built.clear();
    physics.added.clear();
    // Neither User_Data nor a model: no template is made.
    auto* e = Create<GameEntity_cl>("GameEntity_cl", nullptr,
                                    c.templateMode < 0 ? nullptr : "mod:Models/box.o3o");
    ASSERT_NE(e, nullptr);
    if (c.templateMode < 0)
      ASSERT_EQ(e->GetTemplate(), nullptr);
    else
      e->GetTemplate()->m_Physics.m_iCollisionMode = c.templateMode;
    e->CreateCollisionObject();
    ASSERT_EQ(physics.added.size(), 1u);
    RecordingCollisionObject* object = physics.added[0];
    EXPECT_EQ(object->entity, e);
    EXPECT_EQ(object->calls, c.calls);
    EXPECT_EQ(object->name, "GameEntity_cl");
    // GameEntity_cl is the first name given and keeps number 1 in each case, since a known name
    // gets its old number again. TargetEntity_cl below is the second distinct name, hence 2.
    EXPECT_EQ(object->nameNumber, 1);
    EXPECT_EQ(e->GetCollisionObject(), object);
  }
  // The subclasses build theirs alike, under their own names.
  auto* target = Create<TargetEntity_cl>("TargetEntity_cl");
  ASSERT_NE(target, nullptr);
  target->CreateCollisionObject();
  EXPECT_EQ(physics.added.back()->name, "TargetEntity_cl");
  EXPECT_EQ(physics.added.back()->nameNumber, 2);
}

// A null answer from the physics has to end the work early: nothing is passed to
// AddCollisionObject, and the entity's pointer stays null.
TEST_F(EntityTest, WithoutAnObjectFromThePhysicsNothingIsAddedOrKept) {
  physics.buildNone = true;
  auto* e = Create<GameEntity_cl>("GameEntity_cl");
  ASSERT_NE(e, nullptr);
  e->CreateCollisionObject();
  EXPECT_TRUE(physics.added.empty());
  EXPECT_EQ(e->GetCollisionObject(), nullptr);
}

// Setting null does not leave the services null: the getters then return built-in defaults.
// Callers can therefore use them without a check, but must expect null objects from them.
TEST(GameServices, TheDefaultsBuildAndLoadNothing) {
  SetGamePhysics(nullptr);
  SetGameAudio(nullptr);
  ASSERT_NE(GetGamePhysics(), nullptr);
  ASSERT_NE(GetGameAudio(), nullptr);
  GameEntity_cl entity;
  EXPECT_EQ(GetGamePhysics()->CreateCollisionObjectForEntity(&entity), nullptr);
  // The defaults name no object; they are handed a live one, as the
  // interface's callers do.
  RecordingCollisionObject object;
  EXPECT_EQ(GetGamePhysics()->SetObjectName(&object, "GameEntity_cl"), 0);
  EXPECT_EQ(GetGameAudio()->LoadSound("base:Audio/hum.wav", GAME_ENTITY_SOUND_FLAGS), nullptr);
  // Without physics an entity keeps no collision object.
  entity.CreateCollisionObject();
  EXPECT_EQ(entity.GetCollisionObject(), nullptr);
}

// The flags are compared as a whole, so OnThink has to set bit 18 (262144) and no other bit.
TEST(BaseGameEntity, OnThinkSetsBit18AndTheClassPointerIsPerClass) {
  BaseGameEntity_cl a, b;
  a.OnThink();
  EXPECT_EQ(a.GetEntityFlags(), 1u << 18);
  int marker = 0;
  a.SetClassPointer(&marker);
  // Set through a and read through b: the pointer belongs to the class, not to the object.
  // GameEntity_cl has a slot of its own, which is still null.
  EXPECT_EQ(b.GetClassPointer(), &marker);
  GameEntity_cl game;
  EXPECT_EQ(game.GetClassPointer(), nullptr);
  // The slot is shared by the class and outlasts this test, while marker is a local, so the
  // pointer is reset before marker goes out of scope.
  a.SetClassPointer(nullptr);
}

}  // namespace
}  // namespace entities_test
