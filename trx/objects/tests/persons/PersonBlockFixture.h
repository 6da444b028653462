// What the person block and save-state tests share: little-endian byte
// fixtures of a person's map-file block (a small actor block, the object
// block of today, then the person's fields by version), a role class of the
// tests with a block of known size, and a scene with the person prototype
// registered, the recording services and fake queues.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakePersonServices.h"
#include "ostra71/game/OstGame.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace person_block_test {

inline constexpr const char* kPersonFile = "mod:Prototypes/Persons/Civil/walker.txp";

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
  Bytes& Raw(const void* p, int n) {
    const auto* b = static_cast<const uint8_t*>(p);
    data.insert(data.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> data;
};

// The role block of TestRole: fleeing (1 byte), a value (int32).
inline std::vector<uint8_t> TestRoleBlock(bool fleeing, int32_t value) {
  return Bytes().U8(fleeing ? 1 : 0).I32(value).data;
}

// A role of the tests: its block is fleeing and a value; it remembers the
// role block version it was given and refuses a value of -1.
class TestRole : public RoleInfo {
 public:
  TestRole(EPerson* person, PersonRole role) : RoleInfo(person, role) {}
  bool Write(BLFile* file) override {
    const std::vector<uint8_t> block = TestRoleBlock(IsFleeing(), value);
    return file->Write(block.data(), static_cast<int>(block.size())) ==
           static_cast<int>(block.size());
  }
  bool Read(BLFile* file, int version) override {
    s_lastVersion = version;
    uint8_t fleeing = 0;
    int32_t read = 0;
    if (file->Read(&fleeing, 1) != 1 || file->Read(&read, 4) != 4 || read == -1) return false;
    SetFleeing(fleeing != 0);
    value = read;
    return true;
  }
  int32_t value = 0;
  static inline int s_lastVersion = -100;
};

inline std::unique_ptr<RoleInfo> MakeTestRole(EPerson* person, PersonRole role) {
  return std::make_unique<TestRole>(person, role);
}

// The person's fields of a fixture block.
struct PersonValues {
  int32_t equipment = EQUIP_NONE;
  int32_t state = PERSONSTATE_INJURED;
  float health = 250.0f;
  float life = 600.0f;
  int32_t injuryReason = INJUREREASON_SHOT;
  // (index, flag) of the contamination and of the reserved list (one
  // count, taken from the first).
  std::vector<std::pair<int32_t, uint8_t>> contamination = {{0, 0}, {1, 1}, {2, 0}};
  std::vector<std::pair<int32_t, uint8_t>> reserved = {{0, 1}, {1, 0}, {2, 0}};
  std::vector<std::pair<int32_t, float>> resistances = {{0, 0.0f},  {1, 11.0f}, {2, 22.0f},
                                                        {3, 33.0f}, {4, 44.0f}, {5, 55.0f},
                                                        {6, 66.0f}, {7, 77.0f}};
  // Overrides the written count of the contamination and reserved lists.
  int32_t contaminationCount = -1;
  int32_t resistanceCount = -1;
  float drains[3] = {3.0f, 4.0f, 12.0f};
  uint8_t bloodPuddle = 1;
  std::string standardPath = "walk";
  std::string escapePath = "run";
  int32_t roleVersion = 200;
  int32_t role = ROLE_GANGSTER;
  std::vector<uint8_t> roleBlock = TestRoleBlock(true, 42);
  uint8_t defaultMessageGroup = 0;
  std::string messageGroup = "chatter";
  int32_t routeJumps = 7;
  int32_t energyJumps = 9;
};

// The actor block (258: type, id 5, name, bounds) and the object block of
// version 278 naming the person prototype.
inline Bytes ObjectPart() {
  Bytes b;
  b.U32(258).U32(ACTOR_PERSON).I32(5).Str("walker");
  for (int i = 0; i < 6; ++i) b.F32(0.0f);
  b.U32(278).I32(1).Str("walker").Str(kPersonFile).I32(0);
  b.F32(10.0f).F32(20.0f).F32(30.0f);
  for (int i = 0; i < 9; ++i) b.F32(i % 4 == 0 ? 1.0f : 0.0f);
  b.I32(PLACEMENT_NONE).F32(0.0f);
  b.I32(0).I32(0);  // enabled children, reserved
  b.Str("none").I32(0);
  b.I32(-1).I32(0).I32(OBS_NORMAL).I32(0);
  b.U8(0).U32(0).I32(-1).U8(1).I32(0).U8(0);
  return b;
}

// The whole block of the person version v.
inline std::vector<uint8_t> Fixture(uint32_t v, const PersonValues& p) {
  Bytes b = ObjectPart();
  b.U32(v);
  if (v <= 256) {
    b.Str("legacy");
    return b.data;
  }
  if (v == 257) return b.data;
  if (v >= 260) b.I32(p.equipment);
  b.I32(p.state).F32(p.health).F32(p.life).I32(p.injuryReason);
  if (v == 258) {
    for (const auto& e : p.contamination) b.U8(e.second);
    for (const auto& e : p.reserved) b.U8(e.second);
    for (const auto& e : p.resistances) b.F32(e.second);
  } else {
    b.I32(p.contaminationCount >= 0 ? p.contaminationCount
                                    : static_cast<int32_t>(p.contamination.size()));
    for (const auto& e : p.contamination) b.I32(e.first).U8(e.second);
    for (const auto& e : p.reserved) b.I32(e.first).U8(e.second);
    b.I32(p.resistanceCount >= 0 ? p.resistanceCount : static_cast<int32_t>(p.resistances.size()));
    for (const auto& e : p.resistances) b.I32(e.first).F32(e.second);
  }
  for (float d : p.drains) b.F32(d);
  b.U8(p.bloodPuddle).Str(p.standardPath).Str(p.escapePath);
  if (v >= 263) b.I32(p.roleVersion);
  b.I32(p.role);
  b.Raw(p.roleBlock.data(), static_cast<int>(p.roleBlock.size()));
  if (v >= 261) b.U8(p.defaultMessageGroup).Str(p.messageGroup);
  if (v >= 264) b.I32(p.routeJumps);
  if (v >= 265) b.I32(p.energyJumps);
  return b.data;
}

// The first index at which the two differ (the shorter one's size when one
// begins the other); -1 when they are equal.
inline long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

class PersonBlockTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_pblock_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
    game.Install();
    services.Install();
    Ostra::Game.SetRandSeed(3);
    EScene::SetInstance(&scene);
    RoleInfo::SetCreator(MakeTestRole);
    TestRole::s_lastVersion = -100;
    prototype = new EPersonPrototype("Civil", "walker", kPersonFile);
    EPrototypeManager::GetInstance()->GetFolder(1, "Civil")[BLString(kPersonFile)] = prototype;
  }
  void TearDown() override {
    // A person the read added to the scene is the scene's now; the clear
    // deletes it.
    for (auto& person : m_persons) {
      if (scene.GetActor(person->GetID()) == person.get()) (void)person.release();
    }
    scene.Clear();
    m_persons.clear();
    EScene::SetInstance(nullptr);
    RoleInfo::SetCreator(nullptr);
    EPrototypeManager::DestroyInstance();
    BLSetConsole(m_previousConsole);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  // A person the test owns (an empty one, as the scene's factory makes it
  // before its block is read, or one of the prototype).
  EPerson& NewPerson(bool ofPrototype = false) {
    m_persons.push_back(ofPrototype ? std::make_unique<EPerson>(prototype)
                                    : std::make_unique<EPerson>());
    return *m_persons.back();
  }
  static TestRole& RoleOf(EPerson& person) { return *static_cast<TestRole*>(person.GetRoleInfo()); }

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
  // The read's answer; left: the bytes the read did not take.
  bool ReadBytes(EPerson& person, const std::vector<uint8_t>& bytes, int* left = nullptr) {
    Store("in.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("in.bin").c_str(), BLFM_READ);
    EXPECT_NE(in, nullptr);
    if (in == nullptr) return false;
    const bool read = person.Read(in);
    if (left != nullptr) *left = in->GetSize() - in->GetPosition();
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  std::vector<uint8_t> WriteBytes(EPerson& person) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url("out.bin").c_str(), BLFM_WRITE);
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    EXPECT_TRUE(person.Write(out));
    BLFileSystem::GetInstance()->Close(out);
    return Load("out.bin");
  }

  test_support::RecordingConsole console;
  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  objects_test::FakePersonServices services;
  EScene scene;
  EPersonPrototype* prototype = nullptr;

 private:
  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
  BLConsole* m_previousConsole = nullptr;
  std::vector<std::unique_ptr<EPerson>> m_persons;
};

}  // namespace person_block_test
