// The role's map-file block and save state: every class written and read
// back, the refused block version, damaged input that changes nothing, and
// ids resolved through the scene.
#include "persons/RoleTestSupport.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Sends roles through real files in a temporary directory made for the test and compares what
// comes back. WriteBlock and ReadBlock drive Write and Read on a plain file, with the version
// passed as an argument. Save and Restore drive SerializeTo and SerializeFrom through a serializer
// on one fixed file name, so Restore sees what the last Save left there. The round trips read into
// a second role on the same person, so a matching value came through the file and not from the
// object that wrote it.
class RoleRecordsTest : public role_test::RoleFixture {
 protected:
  void SetUp() override {
    RoleFixture::SetUp();
    // mkdtemp replaces the six X's in place, so the path sits in a mutable string that afterwards
    // holds the real directory name.
    std::string pattern = testing::TempDir() + "tarvex_roles_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
  }
  void TearDown() override {
    // The recording console is a member of this fixture, so the global pointer has to go back to
    // the previous console before the fixture is destroyed.
    BLSetConsole(m_previousConsole);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    // The overload with an error code does not throw, so a failed cleanup cannot fail a test that
    // has passed.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
    RoleFixture::TearDown();
  }

  // The engine's file classes take the path behind a device prefix. Load and Store open the same
  // files by the bare path with standard streams, so the bytes are checked independently of the
  // code that wrote them.
  std::string Url(const std::string& name) const { return "local:" + m_root + "/" + name; }
  std::vector<uint8_t> Load(const std::string& name) const {
    std::ifstream in(m_root + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }
  void Store(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(m_root + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> WriteBlock(RoleInfo& role) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url("role.bin").c_str(), BLFM_WRITE);
    // ASSERT_NE returns void and cannot be used in a function with a result, hence the expectation
    // followed by a null check.
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    EXPECT_TRUE(role.Write(out));
    // Closed before Load, which opens the file a second time and could otherwise miss bytes that
    // are still buffered.
    BLFileSystem::GetInstance()->Close(out);
    return Load("role.bin");
  }
  bool ReadBlock(RoleInfo& role, const std::vector<uint8_t>& bytes, int version) {
    Store("in.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("in.bin").c_str(), BLFM_READ);
    EXPECT_NE(in, nullptr);
    if (in == nullptr) return false;
    // The result is kept so that the file is closed after a refused read too; the next call stores
    // to the same name.
    const bool read = role.Read(in, version);
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  bool Save(RoleInfo& role) {
    ESerializer out;
    if (!out.OpenWrite(Url("s.sav").c_str(), nullptr, 0)) return false;
    // Restore sets the same version, so writer and reader agree on the layout.
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    return role.SerializeTo(out);
  }
  bool Restore(RoleInfo& role) {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("s.sav").c_str(), &header, &headerSize)) return false;
    // The header buffer belongs to the caller after OpenRead. Save writes none, and delete[]
    // accepts null.
    delete[] header;
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    return role.SerializeFrom(in);
  }

  test_support::RecordingConsole console;

 private:
  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
  BLConsole* m_previousConsole = nullptr;
};

// --- Map-file block ---

TEST_F(RoleRecordsTest, TheBlockOfEachClassReadsBackItsValues) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);

  CivilianRoleInfo civilian(person, BEHAVIOUR_CIVILIAN_DRIVER);
  civilian.SetFleeing(true);
  std::vector<uint8_t> bytes = WriteBlock(civilian);
  // One byte for the fleeing flag, then the behaviour as four bytes, lowest first: driver is 5,
  // giving 5, 0, 0, 0.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 5, 0, 0, 0}));
  CivilianRoleInfo civilianBack(person, BEHAVIOUR_CIVILIAN_NORMAL);
  ASSERT_TRUE(ReadBlock(civilianBack, bytes, 256));
  EXPECT_TRUE(civilianBack.IsFleeing());
  EXPECT_EQ(civilianBack.GetBehaviour(), BEHAVIOUR_CIVILIAN_DRIVER);

  SquadRoleInfo squad(person, BEHAVIOUR_SQUAD_THW);
  bytes = WriteBlock(squad);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 4, 0, 0, 0}));
  SquadRoleInfo squadBack(person, BEHAVIOUR_SQUAD_UNKNOWN);
  // Version 0 is accepted as well as the 256 used for the other classes.
  ASSERT_TRUE(ReadBlock(squadBack, bytes, 0));
  EXPECT_EQ(squadBack.GetBehaviour(), BEHAVIOUR_SQUAD_THW);

  GangsterRoleInfo gangster(person);
  // The ranges differ from a new gangster's 20 and 18, so a read that did nothing would be
  // noticed.
  gangster.SetReactionRange(21.0f);
  gangster.SetShootRange(17.0f);
  gangster.SetSpread(12.5f);
  gangster.SetShootPower(150.0f);
  gangster.SetShootFrequency(750);
  gangster.SetSightAngle(90.0f);
  ASSERT_TRUE(gangster.SetBehaviour(BEHAVIOUR_GANGSTER_THROWSTONES));
  bytes = WriteBlock(gangster);
  // The flag byte plus seven values of four bytes, the six set above and the behaviour: 1 + 28 =
  // 29.
  ASSERT_EQ(bytes.size(), 1u + 4 * 4 + 4 + 4 + 4);
  GangsterRoleInfo gangsterBack(person);
  ASSERT_TRUE(ReadBlock(gangsterBack, bytes, 256));
  EXPECT_EQ(gangsterBack.GetReactionRange(), 21.0f);
  EXPECT_EQ(gangsterBack.GetShootRange(), 17.0f);
  EXPECT_EQ(gangsterBack.GetSpread(), 12.5f);
  EXPECT_EQ(gangsterBack.GetShootPower(), 150.0f);
  EXPECT_EQ(gangsterBack.GetShootFrequency(), 750);
  EXPECT_EQ(gangsterBack.GetSightAngle(), 90.0f);
  EXPECT_EQ(gangsterBack.GetBehaviour(), BEHAVIOUR_GANGSTER_THROWSTONES);
  // Writing the copy again compares the whole block byte for byte, including the order of the
  // fields.
  EXPECT_EQ(WriteBlock(gangsterBack), bytes);

  AnimalRoleInfo animal(person);
  ASSERT_TRUE(animal.SetBehaviour(BEHAVIOUR_ANIMAL_COW));
  bytes = WriteBlock(animal);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 3, 0, 0, 0}));
  AnimalRoleInfo animalBack(person);
  ASSERT_TRUE(ReadBlock(animalBack, bytes, 256));
  EXPECT_EQ(animalBack.GetKind(), BEHAVIOUR_ANIMAL_COW);
  // The terrain class is kept on the person, not in the role, so both animal roles act on the same
  // value.
  EXPECT_EQ(person->GetTerrainClass(), 9);

  RoleInfo drowning(person, ROLE_DROWNING);
  drowning.SetFleeing(true);
  // The base role has no behaviour in its block; the flag is all it writes.
  EXPECT_EQ(WriteBlock(drowning), (std::vector<uint8_t>{1}));
}

TEST_F(RoleRecordsTest, ABirdReadFromItsBlockFliesWithTheAirplaneTerrainClass) {
  EPerson* bird = MakePerson(ROLE_ANIMAL);
  ASSERT_NE(bird, nullptr);
  // Checked before the read, so that the 8 expected below must come from the block.
  ASSERT_EQ(bird->GetTerrainClass(), 13);
  auto* role = static_cast<AnimalRoleInfo*>(bird->GetRoleInfo());
  // Kind 8 is a bird. This reads into the person's own role, and the read also changes the person:
  // terrain class, placement and evasion.
  ASSERT_TRUE(ReadBlock(*role, {0, 8, 0, 0, 0}, 256));
  EXPECT_TRUE(role->IsBird());
  EXPECT_EQ(bird->GetTerrainClass(), 8);
  EXPECT_EQ(bird->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
  EXPECT_TRUE(bird->GetNeverEvade());
}

TEST_F(RoleRecordsTest, BlockVersion257AndAboveIsRefused) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  CivilianRoleInfo role(person, BEHAVIOUR_CIVILIAN_NORMAL);
  for (int version : {257, 300}) {
    // The bytes are a complete block with the fleeing flag set, so a flag that stays false shows
    // that the version alone stopped the read.
    EXPECT_FALSE(ReadBlock(role, {1, 3, 0, 0, 0}, version));
    EXPECT_FALSE(role.IsFleeing());
    EXPECT_EQ(role.GetBehaviour(), BEHAVIOUR_CIVILIAN_NORMAL);
  }
  // One message for each refused version, 257 and 300.
  EXPECT_EQ(console.Count("?Invalid person RoleInfo version."), 2);
}

TEST_F(RoleRecordsTest, AShortBlockFailsAndChangesNothing) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  GangsterRoleInfo gangster(person);
  std::vector<uint8_t> bytes = WriteBlock(gangster);
  bytes[0] = 1;
  // Cuts 29 bytes to 27, in the middle of the last value. The flag, now 1, can still be read, so
  // the role may take over nothing until the whole block has arrived.
  bytes.resize(bytes.size() - 2);
  EXPECT_FALSE(ReadBlock(gangster, bytes, 256));
  EXPECT_FALSE(gangster.IsFleeing());
  EXPECT_EQ(gangster.GetBehaviour(), BEHAVIOUR_GANGSTER_ATTACKSQUAD);

  AnimalRoleInfo animal(person);
  // The flag and two of the behaviour's four bytes. The 8 that would make a bird is there but must
  // not be used.
  EXPECT_FALSE(ReadBlock(animal, {1, 8, 0}, 256));
  EXPECT_FALSE(animal.IsFleeing());
  EXPECT_FALSE(animal.IsBird());
  EXPECT_EQ(person->GetTerrainClass(), 9);
}

// --- Save state ---

TEST_F(RoleRecordsTest, ACivilianSaveResolvesItsIdsThroughTheScene) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  // The point is made in the scene so that its id can be looked up on restore.
  EWaitingPoint* point = MakeWaitingPoint(WPK_BUS_STOP, OstVector_cl(0, 0, 0), 100, 1);
  ASSERT_NE(point, nullptr);
  CivilianRoleInfo role(person, BEHAVIOUR_CIVILIAN_BUSUSER);
  role.SetFleeing(true);
  role.SetWaitingPoint(point);
  role.SetArrived(true);
  role.SetDriverState(3);
  ASSERT_TRUE(Save(role));

  CivilianRoleInfo back(person, BEHAVIOUR_CIVILIAN_NORMAL);
  ASSERT_TRUE(Restore(back));
  EXPECT_TRUE(back.IsFleeing());
  EXPECT_EQ(back.GetBehaviour(), BEHAVIOUR_CIVILIAN_BUSUSER);
  EXPECT_TRUE(back.HasArrived());
  // The same pointer comes back because the scene still holds the point with the saved id.
  EXPECT_EQ(back.GetWaitingPoint(), point);
  EXPECT_EQ(back.GetDriverState(), 3);
  // Neither a vehicle nor a path was set before saving, and both come back as null.
  EXPECT_EQ(back.GetDriverVehicle(), nullptr);
  EXPECT_EQ(back.GetDriverPath(), nullptr);
  // Keep the destructors from touching the waiting point's list.
  role.SetArrived(false);
  back.SetArrived(false);

  // A waiting point that no longer exists reads back as null.
  scene.DestroyWaitingPoint(point);
  // The file is still the one saved while the point existed. Its id now finds nothing, yet the
  // restore as a whole succeeds.
  CivilianRoleInfo gone(person, BEHAVIOUR_CIVILIAN_NORMAL);
  ASSERT_TRUE(Restore(gone));
  EXPECT_EQ(gone.GetWaitingPoint(), nullptr);
}

TEST_F(RoleRecordsTest, ASquadSaveKeepsTheDogAndStartsTheBarkAgain) {
  EPerson* dog = MakePerson(ROLE_SQUAD, {"bark"});
  ASSERT_NE(dog, nullptr);
  auto* role = static_cast<SquadRoleInfo*>(dog->GetRoleInfo());
  EPerson* injured = MakePerson(ROLE_CIVILIAN, {}, OstVector_cl(100, 0, 0));
  ASSERT_NE(injured, nullptr);
  // The found object is held as an id, so it is compared by id after the restore.
  role->SetFoundObject(injured->GetID());
  role->SetDogState(6);
  role->SetWalkAhead(true);
  role->Update();
  // The bark must be running before the save, or the restore would have nothing to start again.
  ASSERT_GT(role->GetBarkSound(), 0);
  ASSERT_TRUE(Save(*role));

  SquadRoleInfo back(dog, BEHAVIOUR_SQUAD_UNKNOWN);
  ASSERT_TRUE(Restore(back));
  EXPECT_EQ(back.GetDogState(), 6);
  EXPECT_TRUE(back.IsWalkAhead());
  EXPECT_EQ(back.GetFoundObject(), injured->GetID());
  EXPECT_FLOAT_EQ(back.GetBarkTimer(), 5.0f);
  // The first path comes from the Update above, the second from Restore. The restored role
  // therefore holds sound 2, the newly started one.
  ASSERT_EQ(sounds.Paths().size(), 2u);
  EXPECT_EQ(sounds.Paths()[1], "mod:Audio/FX/animals/doggy01.wav");
  EXPECT_EQ(back.GetBarkSound(), 2);
  for (float value : back.GetReservedMatrix().m) EXPECT_EQ(value, 0.0f);
}

TEST_F(RoleRecordsTest, AGangsterAndAnAnimalSaveReadBackEveryValue) {
  EPerson* person = MakePerson(ROLE_GANGSTER);
  ASSERT_NE(person, nullptr);
  GangsterRoleInfo gangster(person);
  gangster.SetReactionRange(22.0f);
  gangster.SetShootFrequency(500);
  gangster.SetAlerted(true);
  gangster.SetHostageAlarmSent(true);
  gangster.SetShootAtPsychologist(true);
  gangster.SetStoneThrowLifeDuration(11.0f);
  gangster.SetShotTimer(1.5f);
  ASSERT_TRUE(gangster.SetBehaviour(BEHAVIOUR_GANGSTER_FISTFIGHT));
  ASSERT_TRUE(Save(gangster));
  GangsterRoleInfo gangsterBack(person);
  ASSERT_TRUE(Restore(gangsterBack));
  EXPECT_EQ(gangsterBack.GetReactionRange(), 22.0f);
  // Not set above, so this is the value a new gangster starts with, carried through the save.
  EXPECT_EQ(gangsterBack.GetShootRange(), 18.0f);
  EXPECT_EQ(gangsterBack.GetShootFrequency(), 500);
  EXPECT_TRUE(gangsterBack.IsAlerted());
  EXPECT_TRUE(gangsterBack.IsHostageAlarmSent());
  EXPECT_TRUE(gangsterBack.GetShootAtPsychologist());
  EXPECT_EQ(gangsterBack.GetStoneThrowLifeDuration(), 11.0f);
  EXPECT_EQ(gangsterBack.GetShotTimer(), 1.5f);
  EXPECT_EQ(gangsterBack.GetBehaviour(), BEHAVIOUR_GANGSTER_FISTFIGHT);

  AnimalRoleInfo animal(person);
  ASSERT_TRUE(animal.SetBehaviour(BEHAVIOUR_ANIMAL_DEER));
  animal.SetMoving(true);
  animal.SetSoundTimer(17.0f);
  ASSERT_TRUE(Save(animal));
  AnimalRoleInfo animalBack(person);
  ASSERT_TRUE(Restore(animalBack));
  EXPECT_EQ(animalBack.GetKind(), BEHAVIOUR_ANIMAL_DEER);
  EXPECT_TRUE(animalBack.IsMoving());
  EXPECT_EQ(animalBack.GetSoundTimer(), 17.0f);
}

TEST_F(RoleRecordsTest, ASaveOfAnotherClassFailsWithoutChangingTheRole) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  // The saved role is the base class and the reader a gangster, on the same person, so the
  // difference lies in the role class alone.
  RoleInfo plain(person, ROLE_DROWNING);
  plain.SetFleeing(true);
  ASSERT_TRUE(Save(plain));
  GangsterRoleInfo gangster(person);
  EXPECT_FALSE(Restore(gangster));
  EXPECT_FALSE(gangster.IsFleeing());
  // Still the starting value of a new gangster.
  EXPECT_EQ(gangster.GetReactionRange(), 20.0f);
}

}  // namespace
