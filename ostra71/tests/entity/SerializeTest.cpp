/*
 * Sends entities through archives held in memory and checks the bytes, the state read back and the
 * lifetime of the shared models. Write and Read carry a whole object with its class, while
 * WriteFields and ReadFields call Serialize directly, so a test can load one entity's fields into
 * another that already exists. The fixture registers the module of DoorEntity after the base
 * set-up. Several tests count the loaded models at the end, which shows whether an entity has let
 * go of its old one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ostra71_test/ModelFixture.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/model/OstModel.h"
#include "ostbase71_test/MemoryStreams.h"

namespace {

using ostra_test::ModelTest;
using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

VModule g_archiveModule = {1,       0,       "ArchiveTests", "Tests", "entities", nullptr,
                           nullptr, nullptr, nullptr,        nullptr, nullptr,    nullptr};

// A game class as the game writes them: the engine's part first, then its own.
class DoorEntity : public OstBaseEntity_cl {
  V_DECLARE_SERIAL(DoorEntity)
 public:
  // One method serves both directions, so the order of fields here is the format. The engine's
  // part comes first in both branches, and openSteps must stay behind it or the two sides no
  // longer match.
  void Serialize(VArchive& ar) override {
    OstBaseEntity_cl::Serialize(ar);
    if (ar.IsLoading())
      ar >> openSteps;
    else
      ar << openSteps;
  }
  int openSteps = 0;
};
// Ties the class to g_archiveModule, the module that the fixture registers before a test creates
// or reads a DoorEntity.
V_IMPLEMENT_SERIAL(DoorEntity, OstBaseEntity_cl, 3, &g_archiveModule)

class EntityArchives : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_archiveModule), 1);
  }
  void TearDown() override {
    ModelTest::TearDown();
    // The module goes last, so the DoorEntity type is still registered while the base teardown
    // runs.
    Ostra::GetTypeManager()->UnregisterModule(&g_archiveModule);
  }

  // The entity as an archive object: class tag, then Serialize.
  static Bytes Write(const OstBaseEntity_cl* e) {
    MemoryOutStream out;
    VArchive ar("entity.archive", &out, Ostra::GetTypeManager(), 64);
    ar.WriteObject(e);
    // The bytes are taken only after Close has reported 1, so the result is that of a finished
    // archive.
    EXPECT_EQ(ar.Close(), 1);
    return out.bytes;
  }
  // The caller owns the entity returned. The type id asked for is that of the base class, yet the
  // object may be of a derived one: the round trip gets a DoorEntity back. A null object stays
  // null through the cast, so callers check for it.
  static std::unique_ptr<OstBaseEntity_cl> Read(const Bytes& bytes) {
    MemoryInStream in(bytes);
    VArchive ar("entity.archive", &in, Ostra::GetTypeManager(), 64);
    VTypedObject* o = ar.ReadObject(OstBaseEntity_cl::GetClassTypeId());
    ar.Close();
    return std::unique_ptr<OstBaseEntity_cl>(static_cast<OstBaseEntity_cl*>(o));
  }
  // Only what Serialize writes.
  static Bytes WriteFields(OstBaseEntity_cl* e) {
    MemoryOutStream out;
    VArchive ar("fields.archive", &out, Ostra::GetTypeManager(), 64);
    e->Serialize(ar);
    EXPECT_EQ(ar.Close(), 1);
    return out.bytes;
  }
  // Reads fields into e; false when the archive threw.
  static bool ReadFields(OstBaseEntity_cl* e, const Bytes& bytes) {
    MemoryInStream in(bytes);
    VArchive ar("fields.archive", &in, Ostra::GetTypeManager(), 16);
    try {
      e->Serialize(ar);
    } catch (const VArchiveException&) {
      // A failed read ends with Abort, a complete one with Close. The exception stops here, so
      // callers see just the bool.
      ar.Abort();
      return false;
    }
    ar.Close();
    return true;
  }
};

TEST_F(EntityArchives, TheEngineFieldsAreThePoseTheKeyAndTheModelName) {
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(1, 2, 3), nullptr,
                                                 "mod:Models/box.o3o", "key=\"gate\"");
  ASSERT_NE(e, nullptr);
  e->SetOrientation(90.0f, -10.0f, 0.5f);
  Bytes expected;
  // Appends the four bytes of the float as they lie in memory.
  const auto f32 = [&expected](float v) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
    expected.insert(expected.end(), p, p + 4);
  };
  // A text is a 32-bit length followed by its characters, with no terminator: "gate" takes 4 + 4
  // bytes.
  const auto text = [&expected](const std::string& s) {
    const uint32_t n = static_cast<uint32_t>(s.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&n);
    expected.insert(expected.end(), p, p + 4);
    expected.insert(expected.end(), s.begin(), s.end());
  };
  // Position first, then the three angles as they were given to SetOrientation. With the two texts
  // this makes 24 + 8 + 22 = 54 bytes.
  for (float v : {1.0f, 2.0f, 3.0f, 90.0f, -10.0f, 0.5f}) f32(v);
  text("gate");
  text("mod:Models/box.o3o");
  EXPECT_EQ(WriteFields(e), expected);
}

TEST_F(EntityArchives, RoundTripGivesTheSameClassPoseKeyAndSharedModelAndTheSameBytes) {
  auto* door = static_cast<DoorEntity*>(Ostra::Game.CreateEntity(
      "DoorEntity", OstVector_cl(-50, 20, 7), nullptr, "mod:Models/person.o3o", "Key=\"d1\""));
  ASSERT_NE(door, nullptr);
  door->SetOrientation(45.0f, 10.0f, 350.0f);
  door->openSteps = 3;
  const Bytes first = Write(door);
  std::unique_ptr<OstBaseEntity_cl> back = Read(first);
  ASSERT_NE(back, nullptr);
  // This has to be an ASSERT: the cast to DoorEntity below is valid only if the class name
  // matches.
  ASSERT_STREQ(back->GetClassFullName(), "DoorEntity");
  EXPECT_EQ(static_cast<DoorEntity*>(back.get())->openSteps, 3);
  EXPECT_FLOAT_EQ(back->GetPosition().x, -50.0f);
  EXPECT_FLOAT_EQ(back->GetPosition().z, 7.0f);
  EXPECT_FLOAT_EQ(back->GetOrientation().x, 45.0f);
  EXPECT_FLOAT_EQ(back->GetOrientation().z, 350.0f);
  EXPECT_NEAR(back->GetRotationMatrix().m[0], door->GetRotationMatrix().m[0], 1e-6f);
  EXPECT_STREQ(back->GetObjectKey(), "d1");
  EXPECT_EQ(back->GetModel(), door->GetModel());  // the loaded model, shared
  // Writing the copy again also covers what is not compared singly above, such as position y and
  // the second angle.
  EXPECT_EQ(Write(back.get()), first);
  // The entity read stands outside the table and holds its model: the
  // model stays when the table's entity goes, and goes with it.
  EXPECT_EQ(Ostra::Game.GetNumEntities(), 1);
  // The count of 1 was the door alone. Once it is removed, the model still counted is held by the
  // entity in back.
  Ostra::Game.RemoveEntity(door);
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 1);
  EXPECT_EQ(back->GetModel()->GetNumOfBones(), 5);
  back.reset();
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 0);
}

TEST_F(EntityArchives, ReadingAnotherModelStopsTheAnimationAndResetsJointsAndEffects) {
  OstBaseEntity_cl* box =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  OstBaseEntity_cl* person = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                                      "mod:Models/person.o3o");
  ASSERT_TRUE(box && person);
  const int walk = person->GetModel()->GetAvailableSequenceID();
  ASSERT_TRUE(person->GetModel()->GetSequence(OST_ANIM_SKELETAL, "walk", walk));
  OstAnimation_cl* anim = person->CreateAnimComponent(OST_ANIM_SKELETAL);
  ASSERT_TRUE(anim->Start(walk, OST_ANIM_LOOP, 1.0f));
  person->AssignEffect(9);
  // The person takes over the box's fields, model name included. The component in anim stays in
  // use below, although its sequence belonged to the old model.
  ASSERT_TRUE(ReadFields(person, WriteFields(box)));
  EXPECT_EQ(person->GetModel(), box->GetModel());
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(anim->GetSequenceId(), -1);
  EXPECT_EQ(person->GetEffect(), 0);
  EXPECT_EQ(person->GetSurfaceEffect("box_paint"), 0);
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 1);  // nobody uses the person any more
  // Advancing after the switch must not bring the old sequence back: the bounds read next are
  // those of the box, with maxX at 50.
  anim->Advance(0.5f);
  OstBoundingBox_cl pose;
  Ostra::Physics.GetEntityBoundingBox(person, pose);
  EXPECT_FLOAT_EQ(pose.maxX, 50.0f);
  // The same model read again keeps what the entity has.
  person->AssignEffect(4);
  ASSERT_TRUE(ReadFields(person, WriteFields(box)));
  EXPECT_EQ(person->GetEffect(), 4);
}

TEST_F(EntityArchives, AModelThatCannotBeLoadedLeavesNoModelButKeepsItsName) {
  OstBaseEntity_cl* e =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  ASSERT_NE(e, nullptr);
  // The same model bytes under a second name, so that this file can vanish while box.o3o stays.
  files_->files["mod:Models/gone.o3o"] = ostra_test::ReadBuiltModel("box.o3o");
  OstBaseEntity_cl* gone =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/gone.o3o");
  ASSERT_NE(gone, nullptr);
  const Bytes fields = WriteFields(gone);
  // The entity goes before the file does. While it lived, its model would stay loaded, and the
  // read could share that one instead of failing to load.
  Ostra::Game.RemoveEntity(gone);
  files_->files.erase("mod:Models/gone.o3o");
  // Cleared so that the single report expected below comes from this read.
  reports.clear();
  ASSERT_TRUE(ReadFields(e, fields));
  EXPECT_EQ(e->GetModel(), nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("mod:Models/gone.o3o"), std::string::npos);
  // The model is null, but its name was kept, so the entity writes the same fields again.
  EXPECT_EQ(WriteFields(e), fields);
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 0);
}

TEST_F(EntityArchives, AStreamThatEndsEarlyOrLiesAboutATextLengthChangesNothing) {
  OstBaseEntity_cl* source = Ostra::Game.CreateEntity(
      "OstBaseEntity_cl", OstVector_cl(9, 9, 9), nullptr, "mod:Models/person.o3o", "key=\"other\"");
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(1, 2, 3), nullptr,
                                                 "mod:Models/box.o3o", "key=\"mine\"");
  ASSERT_TRUE(source && e);
  const Bytes whole = WriteFields(source);
  const Bytes mine = WriteFields(e);
  std::vector<Bytes> damaged;
  // The whole is 24 + 9 + 25 = 58 bytes, so the cuts run 0, 3, 6 and so on to 57. The last one
  // lacks just the final character of the model name.
  for (size_t n = 0; n < whole.size(); n += 3)
    damaged.emplace_back(whole.begin(), whole.begin() + n);
  Bytes huge = whole;
  // Bytes 24 to 27 follow the six floats. Lowest byte first they now read 0x7fffffff, a length of
  // 2147483647 in a stream of 58 bytes.
  huge[24] = huge[25] = huge[26] = 0xff, huge[27] = 0x7f;  // the key's length
  damaged.push_back(huge);
  for (const Bytes& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(ReadFields(e, bytes));
    // Checked after each attempt, since e is reused: a pose taken over before the texts had failed
    // would show here.
    EXPECT_EQ(WriteFields(e), mine);
  }
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 2);
}

TEST_F(EntityArchives, AnEntityReadByTheProgramMayBeDeletedAfterDeInit) {
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                                 "mod:Models/person.o3o");
  ASSERT_NE(e, nullptr);
  std::unique_ptr<OstBaseEntity_cl> back = Read(Write(e));
  ASSERT_NE(back, nullptr);
  Ostra::DeInit();
  // The model outlives the engine while the program holds its entity.
  EXPECT_EQ(back->GetModel()->GetNumOfBones(), 5);
  back.reset();
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 0);
  // Starts the engine again, so that the fixture's teardown finds it running as after the other
  // tests.
  ASSERT_TRUE(Ostra::Init(nullptr));
}

}  // namespace
