/*
 * Checks the bytes of a plain object's record, which follows the game-object block and starts with
 * its own version number. A fake object reads or writes a reduced block and then hands over to the
 * record functions under test, which on reading also register the object in the current scene and
 * put it at its stored pose. Input is built by hand, with a marker word behind it where the exact
 * length read matters. The fixture makes its scene the current instance before a test and
 * withdraws it afterwards.
 */
#include "world/scene/EObjectRecord.h"

#include "baselib/files/BLFile.h"
#include "scene/SceneFakes.h"
#include "serializer/SerializerFixture.h"
#include "world/scene/EScene.h"
#include "world/serializer/MapFileIO.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using world_test::Append;
using world_test::Bytes;

// The plain object as the game-object issue will build it, with the
// game-object block reduced to the actor record and the stored pose.
class FakePlainObject : public scene_test::FakeObject {
 public:
  FakePlainObject() : FakeObject(ACTOR_OBJECT) {}
  explicit FakePlainObject(EPrototype* p) : FakeObject(ACTOR_OBJECT, p) {}
  bool Write(BLFile* file) override {
    if (!EActor::Write(file) || !WriteFileVector(file, storedPosition) ||
        !WriteFileMatrix3(file, storedRotation)) {
      return false;
    }
    return WritePlainObjectRecord(file);
  }
  // Takes the fields in the order Write puts them. The stored pose must be filled before the tail
  // is read, because the tail places the object by it. Without a current scene the read fails.
  bool Read(BLFile* file) override {
    if (!EActor::Read(file) || !ReadFileVector(file, storedPosition) ||
        !ReadFileMatrix3(file, storedRotation)) {
      return false;
    }
    EScene* scene = EScene::GetInstance();
    return scene != nullptr && ReadPlainObjectTail(file, *scene, *this);
  }
};

// Builds what Read expects before the plain-object record. The name is stored as its length 5, its
// five characters and a closing zero that the length does not count.
Bytes GameObjectBlock(int id) {
  Bytes b;
  Append<uint32_t>(b, 258);
  Append<uint32_t>(b, ACTOR_OBJECT);
  Append<int32_t>(b, id);
  Append<int32_t>(b, 5);
  for (char c : std::string("bench")) b.push_back(static_cast<uint8_t>(c));
  b.push_back(0);
  for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}) Append(b, f);
  for (float f : {300.0f, -200.0f, 12.0f}) Append(b, f);  // stored position
  // The matrix is not symmetric, with -1 at index 1 and 1 at index 3, so swapped rows and columns
  // would fail the checks.
  for (float f : {0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) Append(b, f);
  return b;
}

constexpr uint32_t kSentinel = 0xC0FFEEu;

class PlainObjectRecord : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    EScene::SetInstance(&scene);
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    FileTest::TearDown();
  }
  // Reads the object from the bytes and then the word after its record.
  bool ReadObject(FakePlainObject& object, const Bytes& bytes, uint32_t* after) {
    Write("o.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("o.bin").c_str(), BLFM_READ);
    const bool ok = object.Read(in);
    // A word that cannot be read in full becomes 0, which cannot be mistaken for the sentinel.
    if (after != nullptr && in->Read(after, sizeof(*after)) != sizeof(*after)) *after = 0;
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }

  EScene scene;
  EPrototype prototype{0, "Objects", "bench", "mod:Prototypes/Objects/bench.txp"};
};

TEST_F(PlainObjectRecord, OldAndNewVersionsReadAndTheObjectStandsWhereItWas) {
  struct Case {
    uint32_t version;
    bool oldName;
  };
  const Case kCases[] = {{256, true}, {257, false}, {300, false}};
  int id = 10;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.version);
    // The ids run 11, 12, 13, so a lookup cannot find the object of an earlier pass.
    Bytes bytes = GameObjectBlock(++id);
    Append(bytes, c.version);
    if (c.oldName) {
      Append<int32_t>(bytes, 3);
      for (char ch : std::string("old")) bytes.push_back(static_cast<uint8_t>(ch));
      bytes.push_back(0);
    }
    Append(bytes, kSentinel);
    // Lives on the heap because the scene still holds its pointer after this pass ends.
    FakePlainObject* object = new FakePlainObject(&prototype);
    prototype.modelName = "Models/Objects/bench.V3O";
    uint32_t after = 0;
    ASSERT_TRUE(ReadObject(*object, bytes, &after));
    EXPECT_EQ(after, kSentinel);  // the old name, and only it, was read
    EXPECT_EQ(scene.GetGameObject(id), object);
    EXPECT_EQ(object->addedCalls, 1);
    EXPECT_EQ(object->modelName, "Models/Objects/bench.V3O");
    ASSERT_EQ(object->positionSets.size(), 1u);
    EXPECT_FLOAT_EQ(object->positionSets[0].x, 300.0f);
    EXPECT_FLOAT_EQ(object->positionSets[0].y, -200.0f);
    EXPECT_FLOAT_EQ(object->GetPosition().z, 12.0f);
    EXPECT_FLOAT_EQ(object->GetRotation().m[1], -1.0f);
    EXPECT_FLOAT_EQ(object->GetRotation().m[3], 1.0f);
  }
}

TEST_F(PlainObjectRecord, ARecordCutShortIsRefusedAndNotRegistered) {
  // Two bytes end inside the version word. Nine bytes hold the version, the length 3 and only the
  // 'o' of the name.
  for (size_t cut : {size_t{2}, size_t{4 + 4 + 1}}) {
    SCOPED_TRACE(cut);
    Bytes bytes = GameObjectBlock(50);
    Bytes tail;
    Append<uint32_t>(tail, 256);
    Append<int32_t>(tail, 3);
    for (char ch : std::string("old")) tail.push_back(static_cast<uint8_t>(ch));
    tail.push_back(0);
    bytes.insert(bytes.end(), tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(cut));
    FakePlainObject object(&prototype);
    EXPECT_FALSE(ReadObject(object, bytes, nullptr));
    EXPECT_EQ(scene.GetGameObject(50), nullptr);
    EXPECT_TRUE(object.modelName.empty());
  }
  EXPECT_FALSE(ReadPlainObjectRecord(nullptr));
  EXPECT_FALSE(WritePlainObjectRecord(nullptr));
}

TEST_F(PlainObjectRecord, WriteEndsWithTheVersion) {
  FakePlainObject object(&prototype);
  object.SetID(4);
  BLFile* out = BLFileSystem::GetInstance()->Open(Url("w.bin").c_str(), BLFM_WRITE);
  ASSERT_TRUE(object.Write(out));
  BLFileSystem::GetInstance()->Close(out);
  const Bytes written = Read("w.bin");
  ASSERT_GE(written.size(), 4u);
  uint32_t version = 0;
  // The version is the last field written, with no old name behind it, so it is found by counting
  // back from the end.
  std::memcpy(&version, written.data() + written.size() - 4, 4);
  EXPECT_EQ(version, kPlainObjectVersion);
}

TEST_F(PlainObjectRecord, TheFactoryBuildsTheFakeForKinds046) {
  // The creator table outlives this test, so the replaced creators are kept here and put back at
  // the end.
  EObjectCreator previous[3];
  const int kinds[3] = {0, 4, 6};
  for (int i = 0; i < 3; ++i) {
    previous[i] = EScene::RegisterObjectCreator(
        kinds[i], [](EPrototype* p) -> ESceneObject* { return new FakePlainObject(p); });
  }
  EPrototype kind4(4, "Objects", "lamp", "mod:Prototypes/Objects/lamp.txp");
  ESceneObject* object = scene.CreateObject(&kind4);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetType(), ACTOR_OBJECT);
  EXPECT_EQ(object->GetPrototype(), &kind4);
  EXPECT_EQ(scene.GetGameObject(object->GetID()), object);
  for (int i = 0; i < 3; ++i) EScene::RegisterObjectCreator(kinds[i], previous[i]);
}

}  // namespace
