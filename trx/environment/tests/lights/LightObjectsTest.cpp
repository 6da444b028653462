// The lights of real game objects through EObjectLightServices: made from
// the prototype, switched by the object, saved with the object and read
// back, and damaged records refused.
#include "environment/lights/ELightSourceServices.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/lights/ELightRecord.h"
#include "lights/LightFixture.h"
#include "objects/children/ELight.h"
#include "objects/core/EObject.h"
#include "objects_test/FakeActionQueue.h"
#include "ostra71/game/OstGame.h"
#include "platform_test/ScratchDir.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using lights_test::LightTest;

// One prototype with two lights serves these tests: first a lamp with a three-point lit polygon,
// then a head light. Objects built from it get their lights through the registered services, where
// the tests look up the ELightSource by object and light id.
class LightObjects : public LightTest {
 protected:
  void SetUp() override {
    LightTest::SetUp();
    if (HasFatalFailure()) return;
    // Registered before an object exists, since CreateLights makes the lights through these
    // services.
    EObjectLightServices::Set(&services);
    prototype = new EPrototype(0, "Objects", "lamp", kPrototypePath);
    EPrototypeManager::GetInstance()->GetFolder(0, "Objects")[BLString(kPrototypePath)] = prototype;
    ELightInfo* lamp = prototype->AddLight(nullptr);
    lamp->lightVis = 1;
    lamp->litPolygon = true;
    // The 1234.5 is there to be found: the damage test searches a packed record for its four bytes
    // to locate the polygon.
    lamp->polygonPoints = {{1234.5f, 0, 0}, {0, 100, 0}, {0, 0, 100}};
    lampId = lamp->id;
    ELightInfo* head = prototype->AddLight(nullptr);
    head->lightType = 3;
    headId = head->id;
  }
  // The tests' objects are locals and already gone when the prototype manager is destroyed. The
  // services pointer is cleared because the services are a member of this fixture.
  void TearDown() override {
    EPrototypeManager::DestroyInstance();
    EObjectLightServices::Set(nullptr);
    LightTest::TearDown();
  }

  // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. After a
  // failure the test goes on with whatever bytes were written.
  std::vector<uint8_t> Pack(const EGenericObject& object, int id) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(services.PackLight(object, id, bytes));
    return bytes;
  }

  static constexpr const char* kPrototypePath = "mod:Prototypes/Objects/lamp.txp";
  ELightSourceServices services;
  EPrototype* prototype = nullptr;
  int lampId = 0;
  int headId = 0;
};

TEST_F(LightObjects, AnObjectMakesItsPrototypesLightsAndSwitchesTheHeadLight) {
  auto object = std::make_unique<EObject>(prototype);
  object->SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f));
  // The object draws the minutes of its switching times at random. Seeding, drawing twice and
  // seeding again gives the test the same two numbers that CreateLights will draw, morning first
  // and then evening; another draw in between would shift them.
  Ostra::Game.SetRandSeed(11);
  const int m1 = Ostra::Game.GetRand() % 60;
  const int m2 = Ostra::Game.GetRand() % 60;
  Ostra::Game.SetRandSeed(11);
  object->CreateLights();
  ASSERT_EQ(services.GetLightCount(), 2u);
  ELightSource* lamp = services.Find(*object, lampId);
  ELightSource* head = services.Find(*object, headId);
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(lamp->GetPosition().y, 20.0f);

  // The object's times: 07:m1:00 and 19:m2:00.
  EXPECT_EQ(lamp->GetMorning().hours, 7);
  EXPECT_EQ(lamp->GetMorning().minutes, m1);
  EXPECT_EQ(lamp->GetEvening().hours, 19);
  EXPECT_EQ(lamp->GetEvening().minutes, m2);
  // With m2 = 0 the minute before would be -1, so this check is skipped. Otherwise the lamp is
  // still off one second before its evening time, and on at that very second.
  if (m2 > 0) {
    At(19, m2 - 1, 59);
    lamp->ApplySwitchRules(false);
    EXPECT_FALSE(lamp->IsOn());
  }
  At(19, m2, 0);
  lamp->ApplySwitchRules(false);
  EXPECT_TRUE(lamp->IsOn());

  // The head light: on by night as made, off once the object switches it.
  At(22, 0, 0);
  head->ApplySwitchRules(false);
  EXPECT_TRUE(head->IsOn());
  object->EnableHeadLights(false);
  EXPECT_FALSE(head->IsOn());
  // Index 1 is the head light, the second one added to the prototype. The switch has to show in
  // the object's own child as well as in the light source.
  EXPECT_FALSE(object->GetLights()[1]->GetSwitches().headOn);
  object->EnableHeadLights(true);
  EXPECT_TRUE(head->IsOn());

  // Destroying the object takes its lights out of the services, so lamp and head must not be used
  // after this.
  object.reset();
  EXPECT_EQ(services.GetLightCount(), 0u);
}

TEST_F(LightObjects, TheEditorsDisplayOfAnObjectLightReachesItsLight) {
  auto object = std::make_unique<EObject>(prototype);
  object->CreateLights();
  ELightSource* lamp = services.Find(*object, lampId);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetPreviewOverride(), 0);
  // Set on the object's child and read from the light source: the change must pass through at
  // once, without an update.
  object->GetLights()[0]->SetPreviewOverride(2);
  EXPECT_EQ(lamp->GetPreviewOverride(), 2);
  EXPECT_EQ(object->GetLights()[0]->GetPreviewOverride(), 2);
  object->GetLights()[0]->SetPreviewOverride(1);
  EXPECT_EQ(lamp->GetPreviewOverride(), 1);
}

// The object's save state carries each light's record; an object read from
// it has lights that pack the same bytes.
TEST_F(LightObjects, ASavedObjectsLightsComeBackFieldForField) {
  objects_test::ScopedFakeActionQueues queues;
  test_support::ScratchDir folder;
  BLResetFileSettings();
  BLGetFileSettings().execDir = (folder.Host() + "/").c_str();
  auto local = std::make_unique<FSDeviceLocal>();
  const std::string url = "local:" + folder.Host("object.sav");

  EObject object(prototype);
  object.SetPosition(OstVector_cl(100.0f, 200.0f, 0.0f));
  object.CreateLights();
  object.SetLightEnabled(headId, false);
  At(23, 0, 0);
  ELightSource* lamp = services.Find(object, lampId);
  ASSERT_NE(lamp, nullptr);
  // Eight updates with their frames give the fade and the counters a chance to leave their
  // starting values before the save.
  for (int update = 0; update < 8; ++update) Step(*lamp);
  lamp->SetLightmapOffset(OstVector_cl(3.0f, 4.0f, 5.0f));
  const std::vector<uint8_t> lampRecord = Pack(object, lampId);
  const std::vector<uint8_t> headRecord = Pack(object, headId);
  ASSERT_FALSE(lampRecord.empty());
  {
    // The block ends the writer's life before the same file is opened for reading.
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(url.c_str(), nullptr, 0));
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    ASSERT_TRUE(object.SerializeTo(out));
  }

  // CreateLights is not called on the copy; its lights come from SerializeFrom alone.
  EObject copy(prototype);
  {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    ASSERT_TRUE(in.OpenRead(url.c_str(), &header, &headerSize));
    delete[] header;
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    ASSERT_TRUE(copy.SerializeFrom(in));
  }
  ELightSource* restored = services.Find(copy, lampId);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Pack(copy, lampId), lampRecord);
  EXPECT_EQ(Pack(copy, headId), headRecord);
  EXPECT_EQ(restored->IsOn(), lamp->IsOn());
  EXPECT_EQ(restored->GetCoronaFade(), lamp->GetCoronaFade());
  EXPECT_EQ(restored->GetCountdown(), lamp->GetCountdown());
  EXPECT_EQ(restored->GetCoronaTestCounter(), lamp->GetCoronaTestCounter());
  EXPECT_EQ(restored->GetLightmapOffset().z, 5.0f);
  EXPECT_EQ(restored->GetMorning().minutes, lamp->GetMorning().minutes);
  ASSERT_NE(restored->GetDescription(), nullptr);
  EXPECT_EQ(restored->GetDescription()->polygonPoints.size(), 3u);
  EXPECT_FALSE(services.Find(copy, headId)->IsEnabled());
  EXPECT_EQ(restored->GetPolygonMesh().GetVertexCount(), 9);

  local.reset();
  BLFileSystem::DestroyInstance();
}

// The polygon's point count and the strings are checked against the bytes
// left and their limits before anything is allocated: a damaged record is
// refused whole and the light stays as it was.
TEST_F(LightObjects, DamagedRecordsAreRefusedAndChangeNothing) {
  EObject object(prototype);
  object.CreateLights();
  const std::vector<uint8_t> record = Pack(object, lampId);
  // The count stands before the first polygon point (x 1234.5).
  const float marker = 1234.5f;
  size_t count = 0;
  // Starts at 4 because the count is the four bytes before the match. Only the first match is
  // kept, and a count of 0 means none was found.
  for (size_t at = 4; at + 4 <= record.size(); ++at) {
    if (count == 0 && std::memcmp(&record[at], &marker, 4) == 0) count = at - 4;
  }
  ASSERT_GT(count, 0u);
  uint32_t stored = 0;
  std::memcpy(&stored, &record[count], 4);
  ASSERT_EQ(stored, 3u);

  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // enabled, has description, id, three flags, three floats, colour,
  // offset and four corners come before the lightmap name's length.
  const size_t nameLength = 2 + 4 + 3 + 12 + 4 + 12 + 48;
  // The name's length stands at byte 85, with 1 byte to a flag and 12 to a corner. A count of 40
  // would need 480 bytes of points, where the record holds 36.
  const Damage damages[] = {
      {"a point count of 2^32 - 1", count, 0xFFFFFFFFu},
      {"a point count above the limit", count, 257u},
      {"a point count beyond the bytes", count, 40u},
      {"a negative name length", nameLength, 0xFFFFFFFFu},
      {"a name longer than the bytes", nameLength, 5000u},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = record;
    std::memcpy(&bytes[d.at], &d.value, 4);
    EXPECT_FALSE(services.UnpackLight(object, lampId, bytes));
    EXPECT_EQ(Pack(object, lampId), record);
  }
  // Tries each shorter length from 1 byte up, so the record breaks off at every possible place.
  for (size_t cut = 1; cut < record.size(); ++cut) {
    const std::vector<uint8_t> bytes(record.begin(), record.begin() + static_cast<long>(cut));
    ASSERT_FALSE(services.UnpackLight(object, lampId, bytes)) << cut;
  }
  EXPECT_EQ(Pack(object, lampId), record);
  // The whole record is still accepted, so the refusals above came from the damage and not from
  // the object or the id.
  EXPECT_TRUE(services.UnpackLight(object, lampId, record));
  // A record for a light the object does not have is refused.
  EXPECT_FALSE(services.UnpackLight(object, 99, record));
  EXPECT_EQ(Errors(), 0);
}

// A record without a description makes the light inert: no meshes, and
// its update does nothing.
TEST_F(LightObjects, ARecordWithoutDescriptionLeavesAnInertLight) {
  EObject object(prototype);
  object.CreateLights();
  // A light source as constructed has no description, so writing it out gives the record this test
  // needs.
  ELightSource empty;
  ELightRecordWriter writer;
  empty.SerializeTo(writer);
  const std::vector<uint8_t> bytes = writer.GetBytes();
  EXPECT_TRUE(services.UnpackLight(object, lampId, bytes));
  ELightSource* lamp = services.Find(object, lampId);
  EXPECT_EQ(lamp->GetDescription(), nullptr);
  EXPECT_FALSE(lamp->GetLightmapMesh().IsCreated());
  lamp->Update();
  // Equal bytes after Update show that it changed no saved field.
  EXPECT_EQ(Pack(object, lampId), bytes);
}

}  // namespace
