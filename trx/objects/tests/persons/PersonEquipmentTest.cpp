// The person's equipment and right-hand object on the generated person
// model, whose hands lie 30 to either side of the spine at height 120: the
// models made and removed, where they stand in the hands, and the names a
// script may not give.
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/model/OstModel.h"
#include "ostra71_test/EngineFixture.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace person_equipment_test {

constexpr const char* kPerson = "mod:Models/person.o3o";
constexpr const char* kBox = "mod:Models/box.o3o";
constexpr const char* kEquipment = "mod:/Models/Objects/Equipment/";

// Opens protected members of EPerson to the tests and adds no data of its own.
class TestPerson : public EPerson {
 public:
  explicit TestPerson(EPrototype* prototype) : EPerson(prototype) {}
  // Writes the members directly, so neither the entity nor an equipment model is told of the new
  // pose. MakePerson therefore calls it before SetModel.
  void SetPose(const OstVector_cl& position, float yaw) {
    m_position = position;
    Ostra::Math.EulerToMatrix(yaw, 0.0f, 0.0f, m_rotation);
  }
  // The pointer is only borrowed; whoever sets it must reset it before the hose goes away.
  void SetHose(ESceneFireHose* hose) { m_hose = hose; }
  int GetEffectFamily() const { return m_shaderFamily; }
};

// The equipment tests need only a hose that exists, so the overrides return fixed answers.
class TestHose : public ESceneFireHose {
 public:
  int GetID() const override { return 1; }
  ESceneObject* GetPerson() const override { return nullptr; }
};

// A file that can't be opened gives an empty vector and no error here; SetUp asserts that the
// bytes aren't empty.
std::vector<unsigned char> BuiltModel(const char* file) {
  std::ifstream in(std::string(TARVEX_TEST_MODELS_DIR) + "/" + file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

std::string ModelOf(const OstBaseEntity_cl* entity) {
  return entity != nullptr && entity->GetModel() != nullptr ? entity->GetModel()->GetModelFileName()
                                                            : "<none>";
}

// Entity slots can be null, so GetNumEntities alone would count too many. The tests compare two
// results of this function rather than a fixed number, since the person's own entity is counted
// too.
int CountEntities() {
  int count = 0;
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) {
    if (Ostra::Game.GetEntity(i) != nullptr) ++count;
  }
  return count;
}

// The tolerance is needed because a turn by 90 degrees in float arithmetic doesn't give exact
// zeros and ones.
void ExpectPoint(const OstVector_cl& actual, float x, float y, float z) {
  EXPECT_NEAR(actual.x, x, 1e-3f);
  EXPECT_NEAR(actual.y, y, 1e-3f);
  EXPECT_NEAR(actual.z, z, 1e-3f);
}

// The rotation's columns (forward, left, up).
void ExpectColumns(const OstMatrix3x3_cl& rotation, const OstVector_cl& x, const OstVector_cl& y,
                   const OstVector_cl& z) {
  // The trace tells a failing axis from a failing position, since both are reported from inside
  // ExpectPoint.
  SCOPED_TRACE("columns");
  ExpectPoint(rotation.GetColumn(0), x.x, x.y, x.z);
  ExpectPoint(rotation.GetColumn(1), y.x, y.y, y.z);
  ExpectPoint(rotation.GetColumn(2), z.x, z.y, z.z);
}

// Runs persons against fake files, game and fire services, a recording console and a counting
// effect factory. The scene owns the persons and the fixture owns their prototypes, and this split
// decides the order of TearDown.
class PersonEquipment : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    const std::vector<unsigned char> person = BuiltModel("person.o3o");
    const std::vector<unsigned char> box = BuiltModel("box.o3o");
    ASSERT_FALSE(person.empty());
    ASSERT_FALSE(box.empty());
    files_->files[kPerson] = person;
    files_->files[kBox] = box;
    // The equipment models are boxes; the megaphone has the person's
    // sequences, among them "default".
    for (const char* file : {"gun.O3O", "firehose01.O3O", "firehose02.O3O", "bottle.O3O",
                             "rifle.O3O", "rescueshears.O3O"}) {
      // These models share the same bytes, so only the file name, read through ModelOf, tells the
      // tests which one was chosen.
      files_->files[std::string(kEquipment) + file] = box;
    }
    files_->files[std::string(kEquipment) + "megaphone.O3O"] = person;
    files_->files["mod:/Models/Objects/Misc/cup.o3o"] = box;
    BLSetConsole(&console);
    // Destroying the old cache first makes sure that no effect from an earlier test is handed out
    // in place of one from the factory set below.
    EShaderCache::DestroyInstance();
    // The factory numbers its effects from 1, so a result of 0 can't have come from it. It
    // captures this fixture, which is why TearDown destroys the cache as well.
    EShaderCache::GetInstance()->SetEffectFactory(
        [this](const char*, const char*, int) { return ++effectCount; });
    game.gameRunning = false;
    game.Install();
    fire.Install();
    EngineTest::SetUp();
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
  }
  void TearDown() override {
    // The persons go first, while the scene instance, their prototypes and the engine are all
    // still there. Each person was built on a raw prototype pointer, so clearing the prototypes
    // earlier would leave it dangling.
    scene->Clear();
    EScene::SetInstance(nullptr);
    scene.reset();
    prototypes.clear();
    EngineTest::TearDown();
    EShaderCache::DestroyInstance();
    BLSetConsole(nullptr);
  }

  // A person of the model, filed in the scene (which owns it), standing at
  // (100, 200, 0) turned by 90 degrees; with its entity unless asked not to.
  TestPerson& MakePerson(const char* model = kPerson, bool withEntity = true) {
    // The prototype gets its model name before CreateEntity and SetupModel, and is complete before
    // a person is built on it.
    auto prototype =
        std::make_unique<EPersonPrototype>("Persons", "test", "mod:Prototypes/test.txp");
    prototype->modelName = model;
    prototype->CreateEntity();
    prototype->SetupModel(nullptr, false);
    auto* person = new TestPerson(prototype.get());
    // Moving the unique_ptr leaves the prototype at its address, so the raw pointer given to the
    // person stays good even when the vector grows.
    prototypes.push_back(std::move(prototype));
    scene->InsertActor(person, false);
    person->SetPose(OstVector_cl(100.0f, 200.0f, 0.0f), 90.0f);
    if (withEntity) {
      // EXPECT is used because the ASSERT macros return without a value, which a function
      // returning a reference doesn't allow.
      EXPECT_TRUE(person->SetModel(nullptr));
    }
    return *person;
  }

  image_test::ScopedMemoryManager files_;
  test_support::RecordingConsole console;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  int effectCount = 0;
  // Declared before the scene and so destroyed after it, in keeping with the order in TearDown.
  std::vector<std::unique_ptr<EPersonPrototype>> prototypes;
  std::unique_ptr<EScene> scene;
};

// Turned by 90 degrees at (100, 200, 0), the right hand's bone stands at
// (130, 200, 120) with the person's rotation; its point lies 10 along the
// bone's first axis, (0, 1, 0). The left hand's point is (70, 210, 120).
constexpr float kRightX = 130.0f, kRightY = 210.0f, kHandZ = 120.0f;

TEST_F(PersonEquipment, NoneOnAPistolHolderRemovesTheModelAndMakesNone) {
  TestPerson& person = MakePerson();
  person.SetEquipment(EQUIP_PISTOL);
  OstBaseEntity_cl* gun = person.GetEquipmentModel();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(ModelOf(gun), std::string(kEquipment) + "gun.O3O");
  // The user data leads from the model's entity back to its holder. The cast matters because the
  // comparison is with the address of the person's ESceneObject part.
  EXPECT_EQ(gun->GetUserData(), static_cast<ESceneObject*>(&person));
  const int withGun = CountEntities();

  person.SetEquipment(EQUIP_NONE);
  EXPECT_EQ(person.GetEquipment(), EQUIP_NONE);
  EXPECT_EQ(person.GetEquipmentModel(), nullptr);
  // Exactly one entity less: the gun's is gone and nothing has taken its place.
  EXPECT_EQ(CountEntities(), withGun - 1);

  // RemoveEquipment on a person without equipment changes nothing; a value
  // the table lacks is kept without a model.
  person.RemoveEquipment();
  // 3 is 1 | 2, two equipment bits at once. Since the table holds only zero and single bits, no
  // entry matches and no model can be found.
  person.SetEquipment(3u);
  EXPECT_EQ(static_cast<uint32_t>(person.GetEquipment()), 3u);
  EXPECT_EQ(person.GetEquipmentModel(), nullptr);
  EXPECT_EQ(CountEntities(), withGun - 1);
  // The unknown value must not block the next one: the rifle gets a model again, and removing it
  // brings the count back to where it was.
  person.SetEquipment(EQUIP_RIFLE);
  person.RemoveEquipment();
  EXPECT_EQ(person.GetEquipment(), EQUIP_NONE);
  EXPECT_EQ(person.GetEquipmentModel(), nullptr);
  EXPECT_EQ(CountEntities(), withGun - 1);
}

TEST_F(PersonEquipment, FireHoseModelFollowsTheConnectionOnlyWhenSetAgain) {
  TestPerson& person = MakePerson();
  TestHose hose;
  // No hose is connected yet, and the file is chosen at this moment: firehose01 without a
  // connection, firehose02 with one.
  person.SetEquipment(EQUIP_FIREHOSE);
  OstBaseEntity_cl* loose = person.GetEquipmentModel();
  EXPECT_EQ(ModelOf(loose), std::string(kEquipment) + "firehose01.O3O");

  // Connected later: the model stays, also when the same equipment is set.
  person.SetHose(&hose);
  // This call only moves the model; it doesn't choose the file again. Setting the equipment the
  // person already holds doesn't either, so the pointer stays the same.
  person.UpdateEquipmentTransform();
  person.SetEquipment(EQUIP_FIREHOSE);
  EXPECT_EQ(person.GetEquipmentModel(), loose);
  EXPECT_EQ(ModelOf(person.GetEquipmentModel()), std::string(kEquipment) + "firehose01.O3O");

  // Going through EQUIP_NONE drops the old model, so the next call has to make one and now sees
  // the connected hose.
  person.SetEquipment(EQUIP_NONE);
  person.SetEquipment(EQUIP_FIREHOSE);
  EXPECT_EQ(ModelOf(person.GetEquipmentModel()), std::string(kEquipment) + "firehose02.O3O");
  person.RemoveEquipment();
  // The hose is local to this test while the person lives until TearDown, so the pointer must be
  // cleared here.
  person.SetHose(nullptr);
}

TEST_F(PersonEquipment, PersonWithoutEntityKeepsTheEquipmentAndPlacesItLater) {
  TestPerson& person = MakePerson(kPerson, false);
  ASSERT_EQ(person.GetEntity(), nullptr);
  person.SetEquipment(EQUIP_PISTOL);
  EXPECT_EQ(person.GetEquipment(), EQUIP_PISTOL);
  OstBaseEntity_cl* gun = person.GetEquipmentModel();
  ASSERT_NE(gun, nullptr);
  // Without an entity there are no bones to place the gun by, so it stays at the origin where it
  // was created.
  ExpectPoint(gun->GetPosition(), 0.0f, 0.0f, 0.0f);
  // Without entity the hand is where the person stands.
  ExpectPoint(person.GetRightHandPosition(), 100.0f, 200.0f, 0.0f);

  ASSERT_TRUE(person.SetModel(nullptr));
  // The gun made earlier is kept and moved, not made anew: the pointer taken before SetModel is
  // still the one checked below.
  person.UpdateEquipmentTransform();
  ExpectPoint(gun->GetPosition(), kRightX, kRightY, kHandZ);
  ExpectPoint(person.GetRightHandPosition(), kRightX, kRightY, kHandZ);
}

TEST_F(PersonEquipment, ReleasedModelLeavesTheEquipmentAndComesBackPlaced) {
  TestPerson& person = MakePerson();
  person.SetEquipment(EQUIP_PISTOL);
  const int withGun = CountEntities();
  // Only the model goes. The equipment value stays behind, and RecreateEquipmentModel works from
  // it.
  person.RemoveEquipmentModel();
  EXPECT_EQ(person.GetEquipment(), EQUIP_PISTOL);
  EXPECT_EQ(person.GetEquipmentModel(), nullptr);
  EXPECT_EQ(CountEntities(), withGun - 1);
  person.RecreateEquipmentModel();
  ASSERT_NE(person.GetEquipmentModel(), nullptr);
  EXPECT_EQ(ModelOf(person.GetEquipmentModel()), std::string(kEquipment) + "gun.O3O");
  // The recreated model already stands in the hand, with no call of UpdateEquipmentTransform in
  // between.
  ExpectPoint(person.GetEquipmentModel()->GetPosition(), kRightX, kRightY, kHandZ);
  EXPECT_EQ(CountEntities(), withGun);
  // Nothing to make without equipment.
  person.RemoveEquipment();
  person.RecreateEquipmentModel();
  EXPECT_EQ(person.GetEquipmentModel(), nullptr);
}

TEST_F(PersonEquipment, ReleasingTheEntityDropsTheModelButKeepsTheEquipment) {
  TestPerson& person = MakePerson();
  person.SetEquipment(EQUIP_PISTOL);
  ASSERT_NE(person.GetEquipmentModel(), nullptr);
  // The equipment model goes together with the person's entity, although the person still counts
  // as holding the pistol.
  person.ReleaseEntity();
  EXPECT_EQ(person.GetEntity(), nullptr);
  EXPECT_EQ(person.GetEquipmentModel(), nullptr);
  EXPECT_EQ(person.GetEquipment(), EQUIP_PISTOL);
}

TEST_F(PersonEquipment, HandModelsStandAtTheHandByTheirPlacementGroup) {
  TestPerson& person = MakePerson();
  // Right hand, turned: the hand's rotation (the person's 90 degrees) times
  // the Euler angles (0, -90, 0), which raise the forward axis to up.
  person.SetEquipment(EQUIP_BOTTLE);
  OstBaseEntity_cl* bottle = person.GetEquipmentModel();
  ASSERT_NE(bottle, nullptr);
  ExpectPoint(bottle->GetPosition(), kRightX, kRightY, kHandZ);
  // The hand's axes are forward (0, 1, 0), left (-1, 0, 0) and up (0, 0, 1). The pitch of -90
  // sends forward to the old up and up to the reversed old forward, (0, -1, 0), while left stays.
  ExpectColumns(bottle->GetRotationMatrix(), OstVector_cl(0, 0, 1), OstVector_cl(-1, 0, 0),
                OstVector_cl(0, -1, 0));

  // Right hand: the hand's own rotation.
  person.SetEquipment(EQUIP_PISTOL);
  ExpectPoint(person.GetEquipmentModel()->GetPosition(), kRightX, kRightY, kHandZ);
  ExpectColumns(person.GetEquipmentModel()->GetRotationMatrix(), OstVector_cl(0, 1, 0),
                OstVector_cl(-1, 0, 0), OstVector_cl(0, 0, 1));

  // Between the hands: forward from the right hand to the left, left level.
  for (const uint32_t equipment : {EQUIP_RIFLE, EQUIP_SHEARS}) {
    person.SetEquipment(equipment);
    ASSERT_NE(person.GetEquipmentModel(), nullptr);
    ExpectPoint(person.GetEquipmentModel()->GetPosition(), kRightX, kRightY, kHandZ);
    // From the right hand at (130, 210, 120) to the left at (70, 210, 120) is (-60, 0, 0), which
    // gives forward (-1, 0, 0). Up crossed with forward gives left, (0, -1, 0).
    ExpectColumns(person.GetEquipmentModel()->GetRotationMatrix(), OstVector_cl(-1, 0, 0),
                  OstVector_cl(0, -1, 0), OstVector_cl(0, 0, 1));
  }
  // The rescue tool's model carries our name.
  EXPECT_EQ(ModelOf(person.GetEquipmentModel()), std::string(kEquipment) + "rescueshears.O3O");

  // The right-hand object: the frame between the hands turned by
  // (180, 0, 0), here the identity.
  person.PlaceObjectInRightHand("Misc/cup.o3o");
  OstBaseEntity_cl* cup = person.GetRightHandObjectModel();
  ASSERT_NE(cup, nullptr);
  EXPECT_EQ(ModelOf(cup), "mod:/Models/Objects/Misc/cup.o3o");
  // The name is kept as the caller gave it; the objects folder is added only to the file that is
  // loaded.
  EXPECT_EQ(person.GetRightHandObjectName(), BLString("Misc/cup.o3o"));
  ExpectPoint(cup->GetPosition(), kRightX, kRightY, kHandZ);
  // A yaw of 180 reverses forward and left and leaves up alone, so (-1, 0, 0) and (0, -1, 0)
  // become (1, 0, 0) and (0, 1, 0).
  ExpectColumns(cup->GetRotationMatrix(), OstVector_cl(1, 0, 0), OstVector_cl(0, 1, 0),
                OstVector_cl(0, 0, 1));
  person.RemoveRightHandObject();
  EXPECT_EQ(person.GetRightHandObjectModel(), nullptr);
  EXPECT_EQ(person.GetRightHandObjectName().Length(), 0);
  person.RemoveEquipment();
}

// The box model has an entity but no hand bones. The result is the same as for a person without an
// entity: the model is made but left at the origin, and the hand position falls back to the
// person's.
TEST_F(PersonEquipment, ModelWithoutHandBonesLeavesTheEquipmentUnplaced) {
  TestPerson& person = MakePerson(kBox);
  person.SetEquipment(EQUIP_BOTTLE);
  ASSERT_NE(person.GetEquipmentModel(), nullptr);
  ExpectPoint(person.GetEquipmentModel()->GetPosition(), 0.0f, 0.0f, 0.0f);
  ExpectPoint(person.GetRightHandPosition(), 100.0f, 200.0f, 0.0f);
  person.RemoveEquipment();
}

TEST_F(PersonEquipment, ModelTakesThePersonsEffectAndLoopsItsDefaultSequence) {
  TestPerson& person = MakePerson();
  person.SetEquipment(EQUIP_MEGAPHONE);
  OstBaseEntity_cl* megaphone = person.GetEquipmentModel();
  ASSERT_NE(megaphone, nullptr);
  // Asking the cache with the person's own family and flags must return the handle the megaphone
  // already has. The factory numbers each effect it makes, so a separate one would differ.
  const int effect = EShaderCache::GetInstance()->GetEffect(
      person.GetEffectFamily(), static_cast<uint32_t>(person.GetShaderVariantFlags()));
  EXPECT_NE(effect, 0);
  EXPECT_EQ(megaphone->GetEffect(), effect);
  OstAnimation_cl* skeletal = megaphone->GetAnimComponent(OST_ANIM_SKELETAL);
  ASSERT_NE(skeletal, nullptr);
  EXPECT_TRUE(skeletal->IsPlaying());
  // The flags must equal the loop flag exactly, so an additional flag would fail as well.
  EXPECT_EQ(skeletal->GetFlags(), OST_ANIM_LOOP);
  // A box has no sequences and plays nothing.
  person.SetEquipment(EQUIP_PISTOL);
  EXPECT_EQ(person.GetEquipmentModel()->GetAnimComponent(OST_ANIM_SKELETAL), nullptr);
  person.RemoveEquipment();
}

TEST_F(PersonEquipment, InfobarRefreshesOnlyForThePersonSelectedAlone) {
  TestPerson& person = MakePerson();
  TestPerson& other = MakePerson();
  person.SetEquipment(EQUIP_PISTOL);
  // Nobody is selected, so setting the pistol asks for no refresh.
  EXPECT_EQ(game.Count("infobar"), 0);
  scene->Select(&person);
  person.SetEquipment(EQUIP_RIFLE);
  person.RemoveEquipment();
  // One refresh for the rifle and one for removing it.
  EXPECT_EQ(game.Count("infobar", &person), 2);
  scene->Select(&other);
  person.SetEquipment(EQUIP_PISTOL);
  // The total over all persons is still 2, so neither the change on the unselected person nor the
  // selecting itself has added one.
  EXPECT_EQ(game.Count("infobar"), 2);
  scene->ClearSelection();
  person.RemoveEquipment();
}

TEST_F(PersonEquipment, RightHandNamesThatLeaveTheFolderAreRefused) {
  TestPerson& person = MakePerson();
  // Covers parent steps with either slash at the start, middle and end, a mount prefix, drive
  // letters with and without a slash, and rooted paths.
  const char* refused[] = {
      "../cup.o3o",          "Misc/../../cup.o3o", "..\\cup.o3o", "Misc\\..",     "..",
      "mod:/Models/cup.o3o", "C:\\cup.o3o",        "c:cup.o3o",   "/tmp/cup.o3o", "\\cup.o3o"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    // A valid cup is placed before each refused name, so the test also shows that a refusal
    // removes the object held so far: the entity count drops by one.
    person.PlaceObjectInRightHand("Misc/cup.o3o");
    ASSERT_NE(person.GetRightHandObjectModel(), nullptr);
    const int entities = CountEntities();
    // Cleared after the valid cup is placed, so the single line expected below belongs to the
    // refused name.
    console.lines.clear();
    person.PlaceObjectInRightHand(name);
    EXPECT_EQ(person.GetRightHandObjectModel(), nullptr);
    EXPECT_EQ(person.GetRightHandObjectName().Length(), 0);
    EXPECT_EQ(CountEntities(), entities - 1);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0],
              std::string("?PlaceObjectInRightHand: refused model name '") + name + "'");
  }
  // Dots inside a name are no parent folder.
  console.lines.clear();
  // The model must exist under the full path, or the name would get no model for a reason that has
  // nothing to do with its dots.
  files_->files["mod:/Models/Objects/Misc/cup..v2.o3o"] = files_->files[kBox];
  person.PlaceObjectInRightHand("Misc/cup..v2.o3o");
  EXPECT_NE(person.GetRightHandObjectModel(), nullptr);
  EXPECT_TRUE(console.lines.empty());
  person.RemoveRightHandObject();
}

}  // namespace person_equipment_test
