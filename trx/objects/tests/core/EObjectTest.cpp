/*
 * Builds plain scene objects through the scene's factory, from a prototype or from a type and id,
 * and sends their binary block through a real file and back. The fixture puts the plain object's
 * creators into the static registry, makes its own scene the current instance and works in a fresh
 * temporary directory; teardown undoes this in turn. The read tests lean on that shared state: the
 * block's prototype must already be in the prototype manager, and a successful read shows up as an
 * id in the scene.
 */
#include "objects/core/EObject.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "objects_test/FakeObjectGameServices.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EObjectRecord.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scene with the plain object's creators in its factory; the creators
// that were there before come back at the end.
class PlainObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and afterwards the
    // same string holds the real directory name.
    std::string pattern = testing::TempDir() + "tarvex_objects_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();

    // Registering hands back the creator it replaces. The old ones must be saved before
    // RegisterObjectCreators runs, or teardown would restore the plain object's own creators.
    m_previousActor = EScene::RegisterActorCreator(ACTOR_OBJECT, nullptr);
    for (int i = 0; i < 3; ++i) m_previous[i] = EScene::RegisterObjectCreator(kKinds[i], nullptr);
    EObject::RegisterObjectCreators();
    EScene::SetInstance(&scene);
    game.Install();
  }
  void TearDown() override {
    // Objects are cleared while the scene is still the current instance and before the prototypes
    // they may point at are destroyed.
    scene.Clear();
    EScene::SetInstance(nullptr);
    EPrototypeManager::DestroyInstance();
    EScene::RegisterActorCreator(ACTOR_OBJECT, m_previousActor);
    for (int i = 0; i < 3; ++i) EScene::RegisterObjectCreator(kKinds[i], m_previous[i]);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ignored;
    // The error_code overload does not throw, so a directory that can't be removed doesn't fail
    // the test.
    std::filesystem::remove_all(m_root, ignored);
  }

  std::string Url(const std::string& name) const { return "local:" + m_root + "/" + name; }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(m_root + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }

  // The index pairs each kind with its saved creator: m_previous[1] belongs to kind 4.
  static constexpr int kKinds[3] = {0, 4, 6};
  objects_test::FakeObjectGameServices game;
  EScene scene;

 private:
  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
  EActorCreator m_previousActor;
  EObjectCreator m_previous[3];
};

TEST_F(PlainObjectTest, TheFactoryBuildsPlainObjectsForKinds046Only) {
  for (int kind : {0, 4, 6}) {
    SCOPED_TRACE(kind);
    EPrototype prototype(kind, "Objects", "lamp", "mod:Prototypes/Objects/lamp.txp");
    ESceneObject* object = scene.CreateObject(&prototype);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetType(), ACTOR_OBJECT);
    EXPECT_EQ(object->GetPrototype(), &prototype);
    EXPECT_EQ(scene.GetGameObject(object->GetID()), object);
    // The prototype lives on this iteration's stack, so the object pointing at it has to go first.
    scene.RemoveActor(object);
  }
  // Persons, houses, vehicles and open houses are not plain objects.
  for (int kind : {1, 2, 3, 5}) {
    SCOPED_TRACE(kind);
    EPrototype prototype(kind, "Other", "x", "mod:Prototypes/x.txp");
    ESceneObject* object = scene.CreateObject(&prototype);
    EXPECT_TRUE(object == nullptr || object->GetType() != ACTOR_OBJECT);
    if (object != nullptr) scene.RemoveActor(object);
  }
}

TEST_F(PlainObjectTest, TheFactoryBuildsAnEmptyPlainObjectByType) {
  EActor* actor = scene.CreateActor(ACTOR_OBJECT, 42);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->GetType(), ACTOR_OBJECT);
  EXPECT_EQ(actor->GetID(), 42);
  auto* object = static_cast<EObject*>(actor);
  EXPECT_EQ(object->GetPrototype(), nullptr);
  EXPECT_EQ(object->GetPlacement(), PLACEMENT_NONE);
  // The test frees this actor itself rather than going through RemoveActor.
  delete actor;
}

TEST_F(PlainObjectTest, WrittenBlockReadsBackIntoARegisteredObject) {
  EPrototype prototype(0, "Objects", "bench", "mod:Prototypes/Objects/bench.txp");
  EObject source(&prototype);
  source.SetID(17);
  source.SetName("bench");
  BLFile* out = BLFileSystem::GetInstance()->Open(Url("o.bin").c_str(), BLFM_WRITE);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(source.Write(out));
  BLFileSystem::GetInstance()->Close(out);
  const std::vector<uint8_t> written = Bytes("o.bin");
  ASSERT_GE(written.size(), 4u);
  uint32_t version = 0;
  // The version is the last four bytes of the block; memcpy reads them whatever their alignment.
  std::memcpy(&version, written.data() + written.size() - 4, 4);
  EXPECT_EQ(version, kPlainObjectVersion);

  // The reader finds the block's prototype through the manager.
  EPrototypeManager::GetInstance()->GetFolder(0, "Objects")[BLString(prototype.file)] =
      new EPrototype(0, "Objects", "bench", "mod:Prototypes/Objects/bench.txp");
  // The copy starts with id -1; Read gives it id 17 from the block and registers it under that id.
  auto* copy = static_cast<EObject*>(scene.CreateActor(ACTOR_OBJECT, -1));
  BLFile* in = BLFileSystem::GetInstance()->Open(Url("o.bin").c_str(), BLFM_READ);
  ASSERT_NE(in, nullptr);
  // The result is kept so that the file is closed before a failed ASSERT can leave the test.
  const bool read = copy->Read(in);
  BLFileSystem::GetInstance()->Close(in);
  ASSERT_TRUE(read);
  EXPECT_EQ(scene.GetGameObject(17), copy);
  EXPECT_STREQ(copy->GetName().GetText(), "bench");
}

TEST_F(PlainObjectTest, ABlockCutShortIsRefusedAndNotRegistered) {
  EObject source;
  source.SetID(23);
  BLFile* out = BLFileSystem::GetInstance()->Open(Url("o.bin").c_str(), BLFM_WRITE);
  ASSERT_TRUE(source.Write(out));
  BLFileSystem::GetInstance()->Close(out);
  std::vector<uint8_t> bytes = Bytes("o.bin");
  bytes.resize(bytes.size() - 2);  // the version cut short
  {
    // Dropping the six characters of "local:" leaves a plain path. The enclosing braces close the
    // stream, so the bytes are on disk before the file is opened again.
    std::ofstream cut(Url("c.bin").substr(6), std::ios::binary);
    cut.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  EObject copy;
  BLFile* in = BLFileSystem::GetInstance()->Open(Url("c.bin").c_str(), BLFM_READ);
  ASSERT_NE(in, nullptr);
  EXPECT_FALSE(copy.Read(in));
  BLFileSystem::GetInstance()->Close(in);
  // Had Read registered the object before checking the version, the scene would now hold a pointer
  // to a stack object.
  EXPECT_EQ(scene.GetGameObject(23), nullptr);
}

}  // namespace
