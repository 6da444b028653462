/*
 * Creates, looks up, messages and removes entities through Ostra::Game and checks what becomes of
 * their models, parameters and table slots. An entity class registered through a type module
 * writes its InitFunction and OnDeInit calls to one global list of strings, so a test can compare
 * the order of the calls and what the entity held at that moment. The fixture empties that list
 * and registers the module once the base fixture is set up, and unregisters it after the base
 * teardown. A test that shuts the engine down itself has to start it again before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostra71_test/ModelFixture.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"

namespace {

using ostra_test::ModelTest;

// The address of this object is what counts: the class macro below, RegisterModule and
// UnregisterModule must all be given the same one.
VModule g_testModule = {1,       0,       "EntityTests", "Tests", "entities", nullptr,
                        nullptr, nullptr, nullptr,       nullptr, nullptr,    nullptr};

// Global rather than a member, because the deinit lines are read after their entities have been
// removed.
std::vector<std::string> g_events;

// Logs what the engine calls, with what the entity saw at that moment.
class LoggingEntity : public OstBaseEntity_cl {
  V_DECLARE_DYNCREATE(LoggingEntity)
 public:
  const OstVariableList_t& GetVariableList() override {
    // Built on the first call and shared by all entities of the class. The captured this serves
    // only that one immediate call, to reach the base list; the setter works on the entity it is
    // handed.
    static const OstVariableList_t list = [this] {
      OstVariableList_t l = OstBaseEntity_cl::GetVariableList();
      // The setter can be reached by either name and in any case: the tests below pass "emitter
      // file", "EmitterFile" and "emitterfile", and all three fill the same string.
      l.push_back({"EmitterFile", "Emitter file", [](OstBaseEntity_cl* e, const char* v) {
                     static_cast<LoggingEntity*>(e)->emitterFile = v;
                   }});
      return l;
    }();
    return list;
  }
  void InitFunction() override {
    OstBaseEntity_cl::InitFunction();
    // The cast drops the fraction, so 120 is logged as "120" and not as "120.000000".
    g_events.push_back("init x=" + std::to_string(static_cast<int>(GetPosition().x)) +
                       " emitter=" + emitterFile + " key=" + GetObjectKey());
  }
  void OnDeInit() override { g_events.push_back("deinit " + emitterFile); }
  // Keeps only the latest message; a second one overwrites the first, so a test must check between
  // two sends.
  void OnMessage(int id, intptr_t p1, intptr_t p2) override {
    lastMessage = id;
    lastParam1 = p1;
    lastParam2 = p2;
  }
  std::string emitterFile;
  int lastMessage = 0;
  intptr_t lastParam1 = 0, lastParam2 = 0;
};
V_IMPLEMENT_DYNCREATE(LoggingEntity, OstBaseEntity_cl, &g_testModule)

// A class the type manager does not know, but the application makes.
class AppEntity : public OstBaseEntity_cl {};

class EntityApp : public OstraApp {
 public:
  // Compares with case and returns null for every other name, which is how an unknown class ends
  // up as no entity.
  OstBaseEntity_cl* OnCreateEntity(const char* className) override {
    return std::string(className) == "AppEntity" ? new AppEntity : nullptr;
  }
};

class Entities : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Cleared after the base setup, so that lines left by an earlier test or its teardown cannot
    // reach this one.
    g_events.clear();
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_testModule), 1);
  }
  void TearDown() override {
    ModelTest::TearDown();
    // Comes last so that the module is still registered while the base fixture tears down.
    Ostra::GetTypeManager()->UnregisterModule(&g_testModule);
  }
};

TEST_F(Entities, AMissingDamagedOrVertexlessModelGivesNoEntity) {
  files_->files["mod:Models/cut.o3o"] = ostra_test::ReadBuiltModel("box.o3o");
  // The first 100 bytes of a good model: the file is found and begins correctly, but ends too
  // early.
  files_->files["mod:Models/cut.o3o"].resize(100);
  struct Case {
    const char* file;
    int reportLines;  // a model that is read but has no vertices is no fault of the file
  };
  const Case cases[] = {
      {"mod:Models/missing.o3o", 1},
      {"mod:Models/cut.o3o", 1},
      {"mod:Models/novertex.o3o", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The count below is per case, so lines of the case before must go.
    reports.clear();
    EXPECT_EQ(Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, c.file),
              nullptr);
    EXPECT_EQ(Ostra::Game.CreateEntity("LoggingEntity", OstVector_cl(), nullptr, c.file), nullptr);
    // Each case tries two creations, one per class, so a bad file gives 2 * 1 lines and the
    // vertexless one gives none.
    ASSERT_EQ(static_cast<int>(reports.size()), 2 * c.reportLines);
    if (c.reportLines > 0) {
      EXPECT_NE(reports[0].find(c.file), std::string::npos) << reports[0];
    }
    EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 0);
    // The table may have slots or none at all; what matters is that no slot holds an entity.
    for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
      EXPECT_EQ(Ostra::Game.GetEntity(i), nullptr);
  }
  EXPECT_TRUE(g_events.empty());  // no InitFunction for an entity that was never made
  // The fallback model loads: it has vertices, and an empty box.
  OstBaseEntity_cl* fallback =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/empty.o3o");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->GetModel()->GetNumOfVertices(), 3);
  EXPECT_TRUE(fallback->GetModel()->GetModelBoundingBox().IsEmpty());
}

TEST_F(Entities, TwoEntitiesOfOneModelShareOneResourceAndTheLastRemovalFreesIt) {
  OstBaseEntity_cl* a =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  OstBaseEntity_cl* b =
      Ostra::Game.CreateEntity("LoggingEntity", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  OstBaseEntity_cl* c = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                                 "mod:Models/person.o3o");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->GetModel(), b->GetModel());
  EXPECT_STREQ(a->GetModel()->GetModelFileName(), "mod:Models/box.o3o");
  // Three entities but two files, so two model resources.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 2);
  Ostra::Game.RemoveEntityAndFreeModel(a, 0);  // b still uses the model
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 2);
  EXPECT_EQ(b->GetModel()->GetNumOfVertices(), 8);
  Ostra::Game.RemoveEntity(b);
  // With b gone nothing uses the box any more, and only the person's model is left.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 1);
  // The slots stay, empty, and a new entity fills the first.
  EXPECT_EQ(Ostra::Game.GetNumEntities(), 3);
  EXPECT_EQ(Ostra::Game.GetEntity(0), nullptr);
  OstBaseEntity_cl* d =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  // Slots 0 and 1 are both empty here, and the lower one is taken.
  EXPECT_EQ(Ostra::Game.GetEntity(0), d);
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 2);
  Ostra::Game.RemoveEntity(d);
  Ostra::Game.RemoveEntity(d);  // no longer in the table: nothing
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 1);
}

TEST_F(Entities, InitFunctionSeesPoseAndParametersAndOnDeInitRunsOnEveryRemoval) {
  OstBaseEntity_cl* a =
      Ostra::Game.CreateEntity("LoggingEntity", OstVector_cl(120, 0, 0), nullptr, nullptr,
                               "emitter file=\"fx/smoke.xml\" KEY=\"door\"");
  // Only the case of the name differs from the class, and the failed creation must leave no line
  // in the log either.
  OstBaseEntity_cl* b = Ostra::Game.CreateEntity("loggingentity", OstVector_cl(), nullptr, nullptr);
  EXPECT_EQ(b, nullptr);  // the type manager's names compare with case
  b = Ostra::Game.CreateEntity("LoggingEntity", OstVector_cl(-7, 0, 0), nullptr, nullptr,
                               "EmitterFile=\"b\"");
  OstBaseEntity_cl* c =
      Ostra::Game.CreateEntity("LoggingEntity", OstVector_cl(), nullptr, nullptr, "emitterfile=c");
  ASSERT_TRUE(a && b && c);
  EXPECT_STREQ(a->GetClassFullName(), "LoggingEntity");
  EXPECT_STREQ(a->GetObjectKey(), "door");
  // The three entities leave in three ways: a plain removal, a removal that also frees the model,
  // and for c the engine's shutdown.
  Ostra::Game.RemoveEntity(a);
  Ostra::Game.RemoveEntityAndFreeModel(b);
  Ostra::DeInit();
  const std::vector<std::string> expected = {"init x=120 emitter=fx/smoke.xml key=door",
                                             "init x=-7 emitter=b key=",
                                             "init x=0 emitter=c key=",
                                             "deinit fx/smoke.xml",
                                             "deinit b",
                                             "deinit c"};
  EXPECT_EQ(g_events, expected);
  ASSERT_TRUE(Ostra::Init(nullptr));  // for TearDown
}

TEST_F(Entities, ClassesComeFromTheEngineTheTypeManagerOrTheApplication) {
  // The engine's own class is found in lower case too, unlike those of the type manager.
  EXPECT_NE(Ostra::Game.CreateEntity("ostbaseentity_cl", OstVector_cl()), nullptr);
  EXPECT_EQ(Ostra::Game.CreateEntity("AppEntity", OstVector_cl()), nullptr);
  EntityApp app;
  Ostra::SetApplication(&app);
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("AppEntity", OstVector_cl());
  // A dynamic_cast of null gives null, so this also fails when nothing was created.
  EXPECT_NE(dynamic_cast<AppEntity*>(e), nullptr);
  EXPECT_EQ(Ostra::Game.CreateEntity("Unknown_cl", OstVector_cl()), nullptr);
  Ostra::DeInit();  // removes the application's entity while the application lives
  ASSERT_TRUE(Ostra::Init(nullptr));
}

TEST_F(Entities, SendMsgDeliversAtOnceWithPointerSizedParameters) {
  // The cast relies on the class name asked for; a null result stays null and is caught by the
  // next line.
  auto* e = static_cast<LoggingEntity*>(Ostra::Game.CreateEntity("LoggingEntity", OstVector_cl()));
  ASSERT_NE(e, nullptr);
  int contact = 0;
  OstBase_cl::SendMsg(e, -9999, reinterpret_cast<intptr_t>(&contact), 0);
  EXPECT_EQ(e->lastMessage, -9999);
  // The address must come back whole, which a parameter narrower than a pointer would not manage.
  EXPECT_EQ(reinterpret_cast<int*>(e->lastParam1), &contact);
  OstBase_cl::SendMsg(e, 1, 0x7fff0010, -3);
  EXPECT_EQ(e->lastMessage, 1);
  EXPECT_EQ(e->lastParam2, -3);
  // Passes if the call returns: a null receiver is allowed.
  OstBase_cl::SendMsg(nullptr, 1, 0, 0);
}

TEST_F(Entities, TheParentOnlyOwnsAndIsForgottenWhenItGoes) {
  OstBaseEntity_cl* parent = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(500, 0, 0));
  OstBaseEntity_cl* child =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(10, 20, 30), parent);
  ASSERT_TRUE(parent && child);
  EXPECT_EQ(child->GetParent(), parent);
  parent->SetPosition(OstVector_cl(0, 0, 0));
  EXPECT_FLOAT_EQ(child->GetPosition().x, 10.0f);  // a world position, not moved by the parent
  Ostra::Game.RemoveEntity(parent);
  EXPECT_EQ(child->GetParent(), nullptr);
  // The parent took slot 0 and the child slot 1; the child outlives its parent and keeps its slot.
  EXPECT_EQ(Ostra::Game.GetEntity(1), child);
}

TEST_F(Entities, OrientationReturnsTheLastTripleUntilAMatrixReplacesIt) {
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  ASSERT_NE(e, nullptr);
  e->SetOrientation(-90.0f, 0.0f, 370.0f);  // kept as given, not normalised
  EXPECT_FLOAT_EQ(e->GetOrientation().x, -90.0f);
  EXPECT_FLOAT_EQ(e->GetOrientation().z, 370.0f);
  // A yaw of -90 turns the forward direction from +x to -y.
  EXPECT_NEAR(e->GetDirectionVector().y, -1.0f, 1e-6f);
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(30.0f, 0.0f, 0.0f, r);
  e->SetRotationMatrix(r);
  // The angles now come from the matrix, so the old roll of 370 is gone.
  EXPECT_NEAR(e->GetOrientation().x, 30.0f, 1e-4f);
  EXPECT_NEAR(e->GetOrientation().z, 0.0f, 1e-4f);
}

// The game finds the object that owns an entity through the entity's user
// data: the word must come back as given, whatever the engine does with the
// entity's pose or variables.
TEST_F(Entities, TheUserDataIsTheProgramsWordThroughPoseAndVariableChanges) {
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetUserData(), nullptr);
  int owner = 0;
  // Only the address is compared; the int behind it is never read.
  e->SetUserData(&owner);
  e->SetPosition(100.0f, -50.0f, 3.0f);
  e->SetOrientation(45.0f, 10.0f, 0.0f);
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(-30.0f, 0.0f, 5.0f, r);
  e->SetRotationMatrix(r);
  EXPECT_TRUE(e->SetVariablesByString("Key=owned"));
  EXPECT_EQ(e->GetUserData(), &owner);
  e->SetUserData(nullptr);
  EXPECT_EQ(e->GetUserData(), nullptr);
}

}  // namespace
