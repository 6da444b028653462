// The game object's map-file block on hand-written bytes of every layout
// that matters (each after a small actor block), a block written and read
// back, and blocks cut short.
#include "objects/core/EGenericObject.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectLightServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Little-endian bytes as the map file holds them.
class Bytes {
 public:
  Bytes& U32(uint32_t v) { return Raw(&v, 4); }
  Bytes& I32(int32_t v) { return Raw(&v, 4); }
  Bytes& F32(float v) { return Raw(&v, 4); }
  Bytes& U8(uint8_t v) { return Raw(&v, 1); }
  Bytes& Str(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    return Raw(s.c_str(), static_cast<int>(s.size()) + 1);
  }
  Bytes& Ints(const std::vector<int>& values) {
    I32(static_cast<int32_t>(values.size()));
    for (int v : values) I32(v);
    return *this;
  }
  Bytes& Raw(const void* p, int n) {
    const auto* b = static_cast<const uint8_t*>(p);
    data.insert(data.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> data;
};

// What a fixture block stores beyond its layout.
struct BlockValues {
  int kind = 0;
  std::string file = "mod:Prototypes/Objects/crate.txp";
  std::vector<int> lightsOn;
  std::vector<int> lightsOff;
  uint32_t flags = 0;
  int parentHouse = 7;
  int burnStatus = OBS_HALFBURNED;
  // One fire-object state (key 0, burnt out); the default fire services
  // make no fire objects, so a written block has none.
  bool fireState = true;
};

// The actor block of version 258 (type, id 5, name "crate", bounds), then
// the object block of the version with every field that version holds.
std::vector<uint8_t> Fixture(uint32_t v, const BlockValues& values) {
  Bytes b;
  b.U32(258).U32(ACTOR_OBJECT).I32(5).Str("crate");
  for (int i = 0; i < 6; ++i) b.F32(0.0f);
  b.U32(v);
  if (v >= 258) b.I32(values.kind).Str("crate").Str(values.file);
  if (v >= 266) b.I32(0);
  b.F32(10.0f).F32(20.0f).F32(30.0f);
  if (v >= 262) {
    for (int i = 0; i < 9; ++i) b.F32(i % 4 == 0 ? 1.0f : 0.0f);
  } else {
    b.F32(90.0f).F32(0.0f).F32(0.0f);
  }
  b.I32(PLACEMENT_NONE);
  if (v >= 257) b.F32(0.5f);
  if (v >= 259) b.Ints({}).I32(0);
  if (v >= 260) b.Str("none");
  if (v >= 261) b.I32(0);
  if (v >= 262 && v <= 264) b.Ints(values.lightsOn);
  if (v >= 263) b.I32(values.parentHouse).Ints({});
  if (v >= 264) b.I32(values.burnStatus);
  if (v >= 265) b.Ints(values.lightsOff);
  if (v >= 267) b.U8(1);
  if (v >= 268 && v <= 276) b.U8(0xAA);
  if (v >= 269) b.U32(values.flags);
  if (v >= 270 && v <= 275) b.U8(0xBB).U8(0xCC);
  if (v >= 272) b.I32(-1);
  if (v >= 273) b.U8(0);
  if (v == 274) b.Ints({1, 2});
  if (v >= 277 && values.fireState) b.I32(1).I32(0).U8(0).U8(0);
  if (v >= 277 && !values.fireState) b.I32(0);
  if (v >= 278) b.U8(1);
  return b.data;
}

class ObjectBlockTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_block_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
    game.Install();
    Ostra::Game.SetRandSeed(3);
    EScene::SetInstance(&scene);
    crate = Register(0, "Misc", "crate", "mod:Prototypes/Objects/crate.txp");
    for (int i = 0; i < 3; ++i) crate->AddLight(nullptr)->burnStatus = 7;
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    EPrototypeManager::DestroyInstance();
    BLSetConsole(m_previousConsole);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  // A prototype the manager finds by path (and owns).
  static EPrototype* Register(int category, const char* folder, const char* name,
                              const char* path) {
    auto* prototype = new EPrototype(category, folder, name, path);
    EPrototypeManager::GetInstance()->GetFolder(category, folder)[BLString(path)] = prototype;
    return prototype;
  }

  std::string Url(const std::string& name) const { return "local:" + m_root + "/" + name; }
  void Store(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(m_root + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Load(const std::string& name) const {
    std::ifstream in(m_root + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }
  bool ReadBytes(EGenericObject& object, const std::vector<uint8_t>& bytes) {
    Store("in.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("in.bin").c_str(), BLFM_READ);
    EXPECT_NE(in, nullptr);
    if (in == nullptr) return false;
    const bool read = object.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  std::vector<uint8_t> WriteBytes(EGenericObject& object) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url("out.bin").c_str(), BLFM_WRITE);
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    EXPECT_TRUE(object.Write(out));
    BLFileSystem::GetInstance()->Close(out);
    return Load("out.bin");
  }
  static bool LightOn(const EGenericObject& object, int id) {
    const auto* node = object.GetLightStates().Find(id);
    return node != nullptr && node->GetValue();
  }

  test_support::RecordingConsole console;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectLightServices lights;
  EScene scene;
  EPrototype* crate = nullptr;

 private:
  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
  BLConsole* m_previousConsole = nullptr;
};

TEST_F(ObjectBlockTest, Version261LoadsWithoutParentHouseAndBurnStatus) {
  EGenericObject object(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(object, Fixture(261, {})));
  EXPECT_EQ(object.GetPrototype(), crate);
  EXPECT_EQ(object.GetParentHouseId(), -1);
  EXPECT_EQ(object.GetBurnStatus(), OBS_NORMAL);
  // Before 262 the rotation is three Euler angles: a yaw of 90 degrees.
  OstMatrix3x3_cl yaw;
  OstMath_cl().EulerToMatrix(90.0f, 0.0f, 0.0f, yaw);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(object.GetObjectRotation().m[i], yaw.m[i]) << i;
  EXPECT_FLOAT_EQ(object.GetObjectPosition().y, 20.0f);
  EXPECT_FLOAT_EQ(object.GetPositionOffset(), 0.5f);
}

TEST_F(ObjectBlockTest, LightsComeFromTheOnListUpTo264AndFromTheOffListLater) {
  BlockValues values;
  values.lightsOn = {2};
  values.lightsOff = {3};
  for (uint32_t v : {262u, 264u}) {
    EGenericObject object(ACTOR_OBJECT);
    ASSERT_TRUE(ReadBytes(object, Fixture(v, values))) << v;
    EXPECT_FALSE(LightOn(object, 1)) << v;
    EXPECT_TRUE(LightOn(object, 2)) << v;
    EXPECT_FALSE(LightOn(object, 3)) << v;
  }
  for (uint32_t v : {265u, 278u}) {
    EGenericObject object(ACTOR_OBJECT);
    ASSERT_TRUE(ReadBytes(object, Fixture(v, values))) << v;
    EXPECT_TRUE(LightOn(object, 1)) << v;
    EXPECT_TRUE(LightOn(object, 2)) << v;
    EXPECT_FALSE(LightOn(object, 3)) << v;
  }
}

TEST_F(ObjectBlockTest, FlagsOf269And270AreClearedAndLaterOnesKeptWithThePrototypeBit) {
  crate->flags = 16384 | 2;
  BlockValues values;
  values.flags = 0x11;
  struct Case {
    uint32_t version;
    uint32_t flags;
  };
  for (const Case& c : {Case{268, 0u}, Case{269, 0u}, Case{270, 0u}, Case{271, 0x11u | 16384u},
                        Case{276, 0x11u | 16384u}, Case{278, 0x11u | 16384u}}) {
    EGenericObject object(ACTOR_OBJECT);
    ASSERT_TRUE(ReadBytes(object, Fixture(c.version, values))) << c.version;
    EXPECT_EQ(object.GetObjectFlags(), c.flags) << c.version;
    // The skipped bytes kept the rest aligned: the last field is right.
    EXPECT_EQ(object.IsPhysicsFrozen(), c.version < 273) << c.version;
  }
}

TEST_F(ObjectBlockTest, AMissingVehicleLoadsTheVehicleDummyAndKeepsTheName) {
  EPrototype* dummy =
      Register(3, "Dummy", "missing_body", "mod:Prototypes/Vehicles/Dummy/missing_body.txp");
  BlockValues values;
  values.kind = 3;
  values.file = "mod:Prototypes/Vehicles/Police/gone.txp";
  EGenericObject object(ACTOR_VEHICLE);
  ASSERT_TRUE(ReadBytes(object, Fixture(278, values)));
  EXPECT_EQ(object.GetPrototype(), dummy);
  EXPECT_STREQ(object.GetMissingPrototypeName().GetText(), values.file.c_str());
  // Written again, the block names the missing prototype, not the dummy.
  const std::vector<uint8_t> written = WriteBytes(object);
  const std::string text(written.begin(), written.end());
  EXPECT_NE(text.find(values.file), std::string::npos);
  EXPECT_EQ(text.find("missing_body.txp"), std::string::npos);
}

// A file name stored with zeros in its characters reads as an empty text in
// a grown buffer: the object then has no name to keep, is written with its
// dummy as a block naming no file is, and comes back to the same bytes.
TEST_F(ObjectBlockTest, AFileNameOfZerosIsWrittenAsTheDummyAndStaysSo) {
  EPrototype* dummy = Register(0, "Dummy", "missing", "mod:Prototypes/Objects/Dummy/missing.txp");
  BlockValues values;
  values.file = std::string(32, '\0');
  values.fireState = false;
  EGenericObject object(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(object, Fixture(278, values)));
  EXPECT_EQ(object.GetPrototype(), dummy);
  const std::vector<uint8_t> first = WriteBytes(object);
  const std::string text(first.begin(), first.end());
  EXPECT_NE(text.find("mod:Prototypes/Objects/Dummy/missing.txp"), std::string::npos);

  EGenericObject again(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(again, first));
  EXPECT_EQ(WriteBytes(again), first);
}

TEST_F(ObjectBlockTest, AMissingDummyFailsTheReadAndChangesNothing) {
  BlockValues values;
  values.kind = 5;
  values.file = "mod:Prototypes/OpenHouses/gone.txp";
  EGenericObject object(ACTOR_OPEN_HOUSE);
  EXPECT_FALSE(ReadBytes(object, Fixture(278, values)));
  EXPECT_EQ(
      console.Count("Couldn't load dummy prototype "
                    "mod:Prototypes/OpenHouses/Dummy/missing_floor.txp. Missing directories?"),
      1);
  EXPECT_EQ(object.GetPrototype(), nullptr);
  EXPECT_TRUE(object.GetMissingPrototypeName().IsEmpty());
}

TEST_F(ObjectBlockTest, ABlockBefore258GetsTheObjectsDummy) {
  EGenericObject object(ACTOR_OBJECT);
  EXPECT_FALSE(ReadBytes(object, Fixture(257, {})));
  EXPECT_EQ(console.Count("Couldn't load dummy prototype "
                          "mod:Prototypes/Objects/Dummy/missing.txp. Missing directories?"),
            1);

  EPrototype* dummy = Register(0, "Dummy", "missing", "mod:Prototypes/Objects/Dummy/missing.txp");
  EGenericObject second(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(second, Fixture(256, {})));
  EXPECT_EQ(second.GetPrototype(), dummy);
  EXPECT_FLOAT_EQ(second.GetPositionOffset(), 0.0f);
  EXPECT_FLOAT_EQ(second.GetObjectPosition().z, 30.0f);
}

TEST_F(ObjectBlockTest, Version279IsRefused) {
  EGenericObject object(ACTOR_OBJECT);
  EXPECT_FALSE(ReadBytes(object, Fixture(279, {})));
  EXPECT_EQ(console.Count("?Invalid object version"), 1);
  EXPECT_EQ(object.GetPrototype(), nullptr);
}

TEST_F(ObjectBlockTest, AWrittenBlockReadsBackToTheSameBytes) {
  BlockValues values;
  values.lightsOff = {1, 3};
  values.flags = 0x21;
  values.fireState = false;
  const std::vector<uint8_t> fixture = Fixture(278, values);
  EGenericObject object(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(object, fixture));
  EXPECT_EQ(WriteBytes(object), fixture);

  EGenericObject copy(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(copy, WriteBytes(object)));
  EXPECT_EQ(WriteBytes(copy), fixture);
  EXPECT_EQ(copy.GetObjectFlags(), 0x21u);
  EXPECT_EQ(copy.GetParentHouseId(), 7);
}

TEST_F(ObjectBlockTest, ABlockCutShortAnywhereChangesNothing) {
  BlockValues values;
  values.lightsOff = {2};
  const std::vector<uint8_t> full = Fixture(278, values);
  // The actor block is 4 + 4 + 4 + (4 + 6) + 24 bytes long.
  const size_t actorBytes = 46;
  for (size_t size = actorBytes; size < full.size(); ++size) {
    EGenericObject object(ACTOR_OBJECT);
    EXPECT_FALSE(ReadBytes(object, std::vector<uint8_t>(full.begin(), full.begin() + size)))
        << size;
    EXPECT_EQ(object.GetPrototype(), nullptr) << size;
    EXPECT_EQ(object.GetParentHouseId(), -1) << size;
    EXPECT_EQ(object.GetLightStates().GetCount(), 0) << size;
    EXPECT_FLOAT_EQ(object.GetObjectPosition().x, 0.0f) << size;
  }
}

TEST_F(ObjectBlockTest, ACountLargerThanTheFileIsRefused) {
  std::vector<uint8_t> bytes = Fixture(278, {});
  // The count of the enabled children follows the offset: 46 actor bytes,
  // version, kind, two strings, terrain class, vector, matrix, placement,
  // offset.
  const size_t at = 46 + 4 + 4 + (4 + 6) + (4 + 33) + 4 + 12 + 36 + 4 + 4;
  const int32_t huge = 0x10000000;
  std::memcpy(bytes.data() + at, &huge, 4);
  EGenericObject object(ACTOR_OBJECT);
  EXPECT_FALSE(ReadBytes(object, bytes));
  EXPECT_EQ(object.GetPrototype(), nullptr);
}

// The save state: an object with a queue of three, saved and loaded.
class ObjectSaveStateTest : public ObjectBlockTest {
 protected:
  // At the scene stream's version, as a save game has it, unless another
  // is asked for.
  bool Save(EGenericObject& object, int version = static_cast<int>(kSceneStreamVersion)) {
    ESerializer out;
    if (!out.OpenWrite(Url("s.sav").c_str(), nullptr, 0)) return false;
    out.SetVersion(version);
    return object.SerializeTo(out);
  }
  bool Restore(EGenericObject& object, int version = static_cast<int>(kSceneStreamVersion)) {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("s.sav").c_str(), &header, &headerSize)) return false;
    delete[] header;
    in.SetVersion(version);
    return object.SerializeFrom(in);
  }

  objects_test::ScopedFakeActionQueues queues;
};

TEST_F(ObjectSaveStateTest, AnObjectWithAQueueComesBackAsItWasSaved) {
  BlockValues values;
  values.lightsOff = {2};
  values.flags = 0x40;
  EGenericObject object(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(object, Fixture(278, values)));
  objects_test::FakeActionQueue::Of(object.GetActionQueue()).count = 3;
  ASSERT_TRUE(Save(object));

  EGenericObject copy(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(copy));
  EXPECT_EQ(copy.GetActionQueue().GetCount(), 3);
  EXPECT_EQ(copy.GetPrototype(), crate);
  EXPECT_TRUE(copy.GetMissingPrototypeName().IsEmpty());
  EXPECT_EQ(copy.GetID(), 5);
  EXPECT_FLOAT_EQ(copy.GetObjectPosition().z, 30.0f);
  EXPECT_FLOAT_EQ(copy.GetPositionOffset(), 0.5f);
  EXPECT_EQ(copy.GetObjectFlags(), 0x40u);
  EXPECT_EQ(copy.GetParentHouseId(), 7);
  EXPECT_EQ(copy.GetBurnStatus(), OBS_HALFBURNED);
  EXPECT_TRUE(LightOn(copy, 1));
  EXPECT_FALSE(LightOn(copy, 2));
  EXPECT_EQ(copy.GetLights().GetSize(), 3);
  // Saved again, the copy gives the same bytes.
  const std::vector<uint8_t> first = Load("s.sav");
  ASSERT_TRUE(Save(copy));
  EXPECT_EQ(Load("s.sav"), first);
}

TEST_F(ObjectSaveStateTest, AnUnknownPrototypeGivesTheKindsDummyAndKeepsTheName) {
  EPrototype* gone = Register(3, "Police", "gone", "mod:Prototypes/Vehicles/Police/gone.txp");
  EGenericObject object(ACTOR_VEHICLE, gone);
  ASSERT_TRUE(Save(object));
  EPrototypeManager::GetInstance()->GetFolder(3, "Police").clear();
  delete gone;

  EGenericObject refused(ACTOR_VEHICLE);
  EXPECT_FALSE(Restore(refused));
  EXPECT_EQ(console.Count("Couldn't load dummy prototype "
                          "mod:Prototypes/Vehicles/Dummy/missing_body.txp. Missing directories?"),
            1);

  EPrototype* dummy =
      Register(3, "Dummy", "missing_body", "mod:Prototypes/Vehicles/Dummy/missing_body.txp");
  EGenericObject copy(ACTOR_VEHICLE);
  ASSERT_TRUE(Restore(copy));
  EXPECT_EQ(copy.GetPrototype(), dummy);
  EXPECT_STREQ(copy.GetMissingPrototypeName().GetText(), "mod:Prototypes/Vehicles/Police/gone.txp");
}

// A stored name of no text that still has a length (one zero byte) is no
// name: the object keeps the name its unknown prototype was asked for.
TEST_F(ObjectSaveStateTest, AStoredMissingNameWithoutTextKeepsTheAskedForName) {
  const std::string file = "mod:Prototypes/Vehicles/Police/gone.txp";
  EPrototype* gone = Register(3, "Police", "gone", file.c_str());
  EGenericObject object(ACTOR_VEHICLE, gone);
  ASSERT_TRUE(Save(object));
  EPrototypeManager::GetInstance()->GetFolder(3, "Police").clear();
  delete gone;
  // The missing name follows the file name: its length 0 becomes 1, and one
  // zero byte is its text.
  std::vector<uint8_t> bytes = Load("s.sav");
  const auto name = std::search(bytes.begin(), bytes.end(), file.begin(), file.end());
  ASSERT_NE(name, bytes.end());
  const size_t lengthAt = static_cast<size_t>(name - bytes.begin()) + file.size();
  int32_t length = -1;
  std::memcpy(&length, bytes.data() + lengthAt, 4);
  ASSERT_EQ(length, 0);
  bytes[lengthAt] = 1;
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(lengthAt + 4), 0);
  Store("s.sav", bytes);

  Register(3, "Dummy", "missing_body", "mod:Prototypes/Vehicles/Dummy/missing_body.txp");
  EGenericObject copy(ACTOR_VEHICLE);
  ASSERT_TRUE(Restore(copy));
  EXPECT_STREQ(copy.GetMissingPrototypeName().GetText(), file.c_str());
}

TEST_F(ObjectSaveStateTest, ASaveStateCutShortIsRefused) {
  EGenericObject object(ACTOR_OBJECT, crate);
  ASSERT_TRUE(Save(object));
  const std::vector<uint8_t> full = Load("s.sav");
  for (size_t size : {full.size() - 1, full.size() / 2, full.size() - 60}) {
    Store("s.sav", std::vector<uint8_t>(full.begin(), full.begin() + size));
    EGenericObject copy(ACTOR_OBJECT);
    EXPECT_FALSE(Restore(copy)) << size;
  }
}

// The route finder's registration flag decides whether a loaded game enters
// the object as an obstacle again: from the version that stores it, set
// comes back set and cleared comes back cleared, and a state cut before it
// is refused; an older state has no byte, and a shown object loads as
// registered, a hidden one as not.
TEST_F(ObjectSaveStateTest, TheRouteFinderFlagComesBackAsSaved) {
  constexpr int kWithFlag = EGenericObject::kRouteFinderFlagVersion;
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered);
    EGenericObject object(ACTOR_OBJECT, crate);
    object.SetRouteFinderRegistered(registered);
    ASSERT_TRUE(Save(object, kWithFlag));
    EGenericObject copy(ACTOR_OBJECT);
    copy.SetRouteFinderRegistered(!registered);
    ASSERT_TRUE(Restore(copy, kWithFlag));
    EXPECT_EQ(copy.IsRouteFinderRegistered(), registered);

    const std::vector<uint8_t> full = Load("s.sav");
    Store("s.sav", std::vector<uint8_t>(full.begin(), full.end() - 1));
    EGenericObject cut(ACTOR_OBJECT);
    EXPECT_FALSE(Restore(cut, kWithFlag));
  }

  EGenericObject shown(ACTOR_OBJECT, crate);
  ASSERT_TRUE(Save(shown, kWithFlag - 1));
  EGenericObject shownCopy(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(shownCopy, kWithFlag - 1));
  EXPECT_TRUE(shownCopy.IsRouteFinderRegistered());

  EGenericObject hidden(ACTOR_OBJECT, crate);
  hidden.Hide();
  ASSERT_TRUE(hidden.IsHidden());
  hidden.SetRouteFinderRegistered(true);
  ASSERT_TRUE(Save(hidden, kWithFlag - 1));
  EGenericObject hiddenCopy(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(hiddenCopy, kWithFlag - 1));
  EXPECT_FALSE(hiddenCopy.IsRouteFinderRegistered());
}

// The fire objects are scene actors: the save names them by scene id, and
// the load takes the scene's own back instead of making new ones.
TEST_F(ObjectSaveStateTest, FireObjectsComeBackFromTheSceneByTheirId) {
  objects_test::FakeObjectFireServices fires;
  fires.Install();
  crate->AddFireChild(new EFireChildInfo());
  crate->AddFireChild(new EFireChildInfo());
  EGenericObject object(ACTOR_OBJECT, crate);
  EFireObject* first = fires.Add(1.0f);
  EFireObject* second = fires.Add(0.5f);
  object.GetFireObjects().Clear();
  ASSERT_TRUE(object.GetFireObjects().SetSize(2));
  object.GetFireObjects()[0] = first;
  object.GetFireObjects()[1] = second;
  fires.sceneIds = {{40, first}, {41, second}};
  ASSERT_TRUE(Save(object));
  const int made = fires.created;

  // As in a save game's load, the scene is loading.
  scene.SetLoading(true);
  EGenericObject copy(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(copy));
  ASSERT_EQ(copy.GetFireObjects().GetSize(), 2);
  EXPECT_EQ(copy.GetFireObjects()[0], first);
  EXPECT_EQ(copy.GetFireObjects()[1], second);
  EXPECT_EQ(fires.created, made);
  ASSERT_EQ(fires.ownersSet.size(), 2u);
  EXPECT_EQ(fires.ownersSet[0].second, &copy);
  EXPECT_EQ(fires.ownersSet[1].first, second);
  // An object's fire children report their heat to nobody.
  EXPECT_EQ(fires.heatReceiversSet, std::vector<bool>({false, false}));
  // Saved again, the copy names the same scene ids.
  const std::vector<uint8_t> saved = Load("s.sav");
  ASSERT_TRUE(Save(copy));
  EXPECT_EQ(Load("s.sav"), saved);

  // An id the scene no longer holds: the prototype's fire objects are made
  // anew, none of the saved ones is taken.
  fires.sceneIds = {{40, first}};
  Store("s.sav", saved);
  EGenericObject rebuilt(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(rebuilt));
  ASSERT_EQ(rebuilt.GetFireObjects().GetSize(), 2);
  EXPECT_NE(rebuilt.GetFireObjects()[0], first);
  EXPECT_NE(rebuilt.GetFireObjects()[1], second);
  EXPECT_EQ(fires.ownersSet.size(), 2u);
}

// A fresh object has no pending animation and no current one: loaded and
// saved again it gives the bytes it was saved with.
TEST_F(ObjectSaveStateTest, AFreshObjectSavesTheSameBytesAfterALoad) {
  EGenericObject object(ACTOR_OBJECT, crate);
  ASSERT_TRUE(Save(object));
  const std::vector<uint8_t> first = Load("s.sav");

  EGenericObject copy(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(copy));
  ASSERT_TRUE(Save(copy));
  EXPECT_EQ(Load("s.sav"), first);
}

// Every light's record carries the lighting subsystem's own part, which
// the loaded object's light of the same id gets back; a part the subsystem
// refuses leaves the light as made and the load goes on.
TEST_F(ObjectSaveStateTest, EachLightGetsItsOwnRecordBack) {
  BlockValues values;
  values.lightsOff = {2};
  EGenericObject object(ACTOR_OBJECT);
  ASSERT_TRUE(ReadBytes(object, Fixture(278, values)));
  auto* first =
      const_cast<objects_test::FakeObjectLightServices::Light*>(lights.FindLive(&object, 1));
  auto* second =
      const_cast<objects_test::FakeObjectLightServices::Light*>(lights.FindLive(&object, 2));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->saved = {1, 2, 3};
  second->saved = {9};
  ASSERT_TRUE(Save(object));

  EGenericObject copy(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(copy));
  const auto* restored = lights.FindLive(&copy, 1);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->saved, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_NE(lights.FindLive(&copy, 2), nullptr);
  EXPECT_EQ(lights.FindLive(&copy, 2)->saved, (std::vector<uint8_t>{9}));
  EXPECT_FALSE(lights.FindLive(&copy, 2)->enabled);
  EXPECT_TRUE(lights.FindLive(&copy, 3)->saved.empty());

  lights.refuseUnpack = true;
  EGenericObject refused(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(refused));
  ASSERT_NE(lights.FindLive(&refused, 1), nullptr);
  EXPECT_TRUE(lights.FindLive(&refused, 1)->saved.empty());
  EXPECT_EQ(refused.GetLights().GetSize(), 3);
}

// A loaded object gets its physics object again from the physics world: a
// simulated body made from the stored description, or its collision
// object, each owned by the object and in the world.
TEST_F(ObjectSaveStateTest, ALoadedObjectHasItsPhysicsObjectInTheWorldAgain) {
  objects_test::FakeObjectPhysicsServices physics;
  crate->physicsObject = std::make_unique<EPhysicsObject>();
  crate->collision = true;
  EGenericObject object(ACTOR_OBJECT, crate);
  ASSERT_TRUE(object.EnablePhysicsSimulation(false, false));
  ASSERT_TRUE(object.HasSimulatedPhysicsBody());
  ASSERT_TRUE(Save(object));

  EGenericObject body(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(body));
  ASSERT_NE(body.GetPhysicsObject(), nullptr);
  EXPECT_NE(body.GetPhysicsObject(), object.GetPhysicsObject());
  EXPECT_TRUE(body.HasSimulatedPhysicsBody());
  const auto* made = physics.Find(body.GetPhysicsObject());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->inWorld);
  EXPECT_EQ(made->owner, &body);

  ASSERT_TRUE(object.DisablePhysicsSimulation(false));
  ASSERT_NE(object.GetPhysicsObject(), nullptr);
  ASSERT_FALSE(object.HasSimulatedPhysicsBody());
  ASSERT_TRUE(Save(object));
  const std::vector<uint8_t> saved = Load("s.sav");
  // Read into an object without a physics object yet, as the scene's load
  // makes its actors: the collision object's settings are read into the
  // one it gets, and everything after them stays in step.
  EGenericObject shape(ACTOR_OBJECT);
  ASSERT_EQ(shape.GetPhysicsObject(), nullptr);
  ASSERT_TRUE(Restore(shape));
  ASSERT_TRUE(Save(shape));
  EXPECT_EQ(Load("s.sav"), saved);
  ASSERT_NE(shape.GetPhysicsObject(), nullptr);
  EXPECT_FALSE(shape.HasSimulatedPhysicsBody());
  const auto* collision = physics.Find(shape.GetPhysicsObject());
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->kind, objects_test::FakeObjectPhysicsServices::kCollisionObject);
  EXPECT_TRUE(collision->inWorld);
  EXPECT_EQ(collision->owner, &shape);
}

// A loaded object takes the model of its burn status again, darkened as
// setting the status darkens it.
TEST_F(ObjectSaveStateTest, ALoadedObjectTakesTheModelOfItsBurnStatus) {
  crate->halfBurnedModelName = "mod:Models/half.o3o";
  EGenericObject object(ACTOR_OBJECT, crate);
  object.SetBurnStatus(OBS_HALFBURNED, false);
  ASSERT_EQ(object.GetDarkeningLevel(), 3);
  ASSERT_TRUE(Save(object));

  EGenericObject copy(ACTOR_OBJECT);
  ASSERT_TRUE(Restore(copy));
  EXPECT_EQ(copy.GetBurnStatus(), OBS_HALFBURNED);
  EXPECT_EQ(copy.GetDarkeningLevel(), 3);
}

}  // namespace
