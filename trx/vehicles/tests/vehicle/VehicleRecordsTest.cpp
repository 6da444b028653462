// The vehicle's map block on hand-written bytes of every version, the block
// it writes, and its save record: round trips, a wreck, the place counts
// and the effect names a record may carry.
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "gfx/particles/ParticleManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "platform_test/ScratchDir.h"
#include "router_test/RecordFile.h"
#include "vehicles_test/VehicleBlocks.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/scene/ESceneStream.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using vehicles_test::BlockBytes;
using vehicles_test::TestVehicle;
using vehicles_test::VehicleBlock;
using vehicles_test::VehicleBlockValues;
using vehicles_test::VehicleTest;

using RecordBytes = std::vector<uint8_t>;

// Covers two formats. Map blocks pass through scratch files and the engine's file system, save
// records through a RecordFile. Vehicles made for a block belong to the fixture until the scene
// registers them.
class VehicleRecords : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    EVehiclePrototype& made = VehiclePrototype(VT_POLICE_STW);
    made.dirtSpot = true;
    // Differs from the resistance the blocks carry, so 12 in a loaded vehicle means that the
    // prototype's value was kept.
    made.resistanceShot = 12.0f;
    prototype = &made;
  }

  // The scratch files have two names: this one for the engine's file system and the host path for
  // the standard streams.
  std::string Url(const char* name) const { return "local:" + m_scratch.Host(name); }
  // The read's answer on the bytes.
  bool ReadBlock(EVehicle& vehicle, const RecordBytes& bytes) {
    {
      // The stream lives in its own scope, so it is closed and its bytes are written out before
      // the file is opened again for reading.
      std::ofstream out(m_scratch.Host("in.txm"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("in.txm").c_str(), BLFM_READ);
    // An ASSERT would need a function returning void, so the null case is reported here and left
    // by hand on the next line.
    EXPECT_NE(in, nullptr);
    if (in == nullptr) return false;
    const bool read = vehicle.Read(in);
    // Closed after a refused read too, since the next call writes the same file again.
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  RecordBytes WriteBlock(EVehicle& vehicle) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url("out.txm").c_str(), BLFM_WRITE);
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    EXPECT_TRUE(vehicle.Write(out));
    // The file must be closed before it is read back, or bytes still buffered would be missing
    // from the result.
    BLFileSystem::GetInstance()->Close(out);
    std::ifstream in(m_scratch.Host("out.txm"), std::ios::binary);
    return RecordBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A vehicle as the scene's factory makes it before its block is read;
  // the scene owns it once the read registered it.
  TestVehicle* FactoryVehicle() {
    auto* vehicle = new TestVehicle(EVehicle::kDefaultPassengers, EVehicle::kDefaultTransports);
    // Held here because a refused read leaves the vehicle outside the scene, where nothing else
    // would free it.
    m_unregistered.emplace_back(vehicle);
    return vehicle;
  }
  // Ownership is settled by asking the scene: if it knows this very pointer under the vehicle's
  // id, the fixture lets go, otherwise it deletes the vehicle. This has to happen while the scene
  // still exists, so before the base teardown.
  void TearDown() override {
    for (auto& vehicle : m_unregistered) {
      if (scene->GetActor(vehicle->GetID()) == vehicle.get()) (void)vehicle.release();
    }
    m_unregistered.clear();
    VehicleTest::TearDown();
  }

  RecordBytes Save(EVehicle& vehicle) {
    return m_records.Write([&vehicle](ESerializer& s) {
      // Saving and loading set the same stream version, which the vehicle's own code needs before
      // it handles its fields.
      s.SetVersion(static_cast<int>(kSceneStreamVersion));
      return vehicle.SerializeTo(s);
    });
  }
  bool Load(EVehicle& vehicle, const RecordBytes& record) {
    return m_records.Read(record, [&vehicle](ESerializer& s) {
      s.SetVersion(static_cast<int>(kSceneStreamVersion));
      return vehicle.SerializeFrom(s);
    });
  }

  EVehiclePrototype* prototype = nullptr;

 private:
  router_test::RecordFile m_records;
  test_support::ScratchDir m_scratch;
  std::vector<std::unique_ptr<TestVehicle>> m_unregistered;
};

TEST_F(VehicleRecords, BlocksOfEveryVersionReadTheirFields) {
  const VehicleBlockValues values;
  // A squad vehicle leaves parking when its role is set.
  const bool startParking = AddVehicle(prototype)->IsParking();
  for (int32_t v = 256; v <= 262; ++v) {
    SCOPED_TRACE(v);
    // The list of burn marks grows across the loop, so it is emptied to make the count at the end
    // belong to this version alone.
    fire.dirtSpots.clear();
    TestVehicle* car = FactoryVehicle();
    // The id 100 + v differs for each version, so the seven vehicles can stand in one scene.
    ASSERT_TRUE(ReadBlock(*car, VehicleBlock(100 + v, vehicles_test::kVehicleFile, v, values)));
    EXPECT_EQ(scene->GetActor(100 + v), car);
    EXPECT_EQ(car->GetVehicleType(), VT_POLICE_STW);
    // The block grows in steps: energy, parking and paths come with 258, the enclosed person with
    // 260, the shot resistance with 262. The legacy state is there from 258 to 260 and gone from
    // 261.
    const bool fields = v >= 258;
    // Before 258 the block has no energy: the start values stay.
    EXPECT_FLOAT_EQ(car->GetEnergy(), fields ? values.energy : 5000.0f);
    EXPECT_FLOAT_EQ(car->GetMaxEnergy(), fields ? values.maxEnergy : 5000.0f);
    EXPECT_FALSE(car->IsDestroyed());
    EXPECT_EQ(car->IsParking(), fields ? values.parking != 0 : startParking);
    EXPECT_STREQ(car->GetStandardPath().GetText(), fields ? "patrol" : "");
    EXPECT_STREQ(car->GetEscapePath().GetText(), fields ? "flee" : "");
    EXPECT_EQ(car->GetLegacyState(), v >= 258 && v <= 260 ? 3 : 0);
    EXPECT_STREQ(car->GetEnclosedPersonName().GetText(), v >= 260 ? "trapped" : "");
    EXPECT_FLOAT_EQ(car->GetShotResistance(), v >= 262 ? values.shotResistance : 12.0f);
    // Only 258 sets the legacy state through its setter, whose 3 lays the
    // burn mark; 259 and 260 store it.
    EXPECT_EQ(fire.dirtSpots.size(), v == 258 ? 1u : 0u);
  }
}

TEST_F(VehicleRecords, AWreckInTheBlockLaysItsBurnMark) {
  VehicleBlockValues values;
  values.destroyed = 1;
  TestVehicle* car = FactoryVehicle();
  ASSERT_TRUE(ReadBlock(*car, VehicleBlock(7, vehicles_test::kVehicleFile, 262, values)));
  EXPECT_TRUE(car->IsDestroyed());
  EXPECT_EQ(fire.dirtSpots.size(), 1u);
}

TEST_F(VehicleRecords, ALaterBlockIsRefusedAndAddsNothing) {
  const VehicleBlockValues values;
  TestVehicle* car = FactoryVehicle();
  // 263 is one above the newest version that is read, so this is the closest value that must fail.
  EXPECT_FALSE(ReadBlock(*car, VehicleBlock(9, vehicles_test::kVehicleFile, 263, values)));
  EXPECT_EQ(scene->GetActor(9), nullptr);
  EXPECT_EQ(console.Count("?Invalid EVehicle version"), 1);
}

TEST_F(VehicleRecords, AShortBlockIsRefusedAndAddsNothing) {
  const VehicleBlockValues values;
  RecordBytes block = VehicleBlock(9, vehicles_test::kVehicleFile, 262, values);
  // Just the last two bytes are missing, so the earlier fields are all intact. The vehicle may
  // therefore join the scene only after its whole block was read.
  block.resize(block.size() - 2);
  TestVehicle* car = FactoryVehicle();
  EXPECT_FALSE(ReadBlock(*car, block));
  EXPECT_EQ(scene->GetActor(9), nullptr);
}

TEST_F(VehicleRecords, AWrittenBlockIs262WithoutTheLegacyStateAndGoesRound) {
  TestVehicle* car = AddVehicle(prototype);
  // Set in the member directly, as the setter would lay a burn mark for 3. The writer must leave
  // this value out.
  car->m_legacyState = 3;
  car->SetEnergy(1234.0f);
  car->SetStandardPath("patrol");
  car->SetEscapePath("flee");
  car->SetEnclosedPersonName("trapped");
  car->SetShotResistance(35.0f);
  car->SetParking(false);
  const RecordBytes written = WriteBlock(*car);

  VehicleBlockValues values;
  // The other defaults of the block values match what was set on the vehicle above; the maximum is
  // the one that needs changing.
  values.maxEnergy = 5000.0f;
  BlockBytes tail;
  vehicles_test::AppendVehicleFields(tail, 262, values);
  // Without this check, a block that is too short would move the iterator below in front of its
  // first byte.
  ASSERT_GT(written.size(), tail.data.size());
  // Only the vehicle's own fields at the end are compared here; what comes before them is covered
  // by the round trip.
  EXPECT_TRUE(std::equal(tail.data.begin(), tail.data.end(),
                         written.end() - static_cast<long>(tail.data.size())));

  // Read into a new vehicle and written again: the same bytes.
  TestVehicle* copy = FactoryVehicle();
  // The written block carries the id of the original, which must be free again before the copy is
  // registered under it.
  scene->RemoveActor(car);
  ASSERT_TRUE(ReadBlock(*copy, written));
  EXPECT_EQ(WriteBlock(*copy), written);
}

// --- The save record ---

TEST_F(VehicleRecords, TheSaveRecordGoesRound) {
  TestVehicle* car = AddVehicle(prototype, 3, 2);
  EPerson* driver = AddPerson(ROLE_SQUAD);
  EPerson* patient = AddPerson(ROLE_CIVILIAN);
  ASSERT_TRUE(car->AddPassenger(driver));
  ASSERT_TRUE(car->AddTransport(patient));
  car->SetEnergy(777.0f);
  car->SetParking(false);
  car->SetStandardPath("patrol");
  car->SetEnclosedPersonName("trapped");
  car->SetRepairing(true);
  const RecordBytes record = Save(*car);
  ASSERT_FALSE(record.empty());

  // Made without any places, so the 3 seats and 2 transport places checked below must come from
  // the record.
  TestVehicle copy(prototype, 0, 0);
  ASSERT_TRUE(Load(copy, record));
  EXPECT_EQ(copy.GetMaxPassengers(), 3);
  // Persons are stored by id, so the copy names the same driver without a second person being
  // made.
  EXPECT_EQ(copy.GetPassengerId(0), driver->GetID());
  EXPECT_EQ(copy.GetMaxTransports(), 2);
  EXPECT_EQ(copy.GetTransportId(0), patient->GetID());
  EXPECT_FLOAT_EQ(copy.GetEnergy(), 777.0f);
  EXPECT_FALSE(copy.IsParking());
  EXPECT_STREQ(copy.GetStandardPath().GetText(), "patrol");
  EXPECT_STREQ(copy.GetEnclosedPersonName().GetText(), "trapped");
  EXPECT_TRUE(copy.IsRepairing());
  EXPECT_EQ(copy.GetVehicleType(), VT_POLICE_STW);
  // The own fire object is the scene's one the record names.
  EXPECT_EQ(copy.GetFireObject(), car->GetFireObject());
  // Saved again and read into a third: the same bytes (the first read may
  // settle values of the object part).
  const RecordBytes again = Save(copy);
  TestVehicle third(prototype, 0, 0);
  ASSERT_TRUE(Load(third, again));
  EXPECT_EQ(Save(third), again);
}

TEST_F(VehicleRecords, APlaceCountUnequalToItsMaximumOrAbove64Fails) {
  // Marks that are unlikely to occur elsewhere in the record, so the seats can be found by their
  // bytes. No persons with these ids are needed.
  const int32_t kMarks[3] = {0x51525354, 0x61626364, 0x71727374};
  TestVehicle* car = AddVehicle(prototype, 3, 1);
  for (int i = 0; i < 3; ++i) car->m_passengers[i] = kMarks[i];
  RecordBytes record = Save(*car);
  // The seats as written: the count 3, the three ids, the maximum 3.
  int32_t pattern[5] = {3, kMarks[0], kMarks[1], kMarks[2], 3};
  auto at = std::search(record.begin(), record.end(), reinterpret_cast<uint8_t*>(pattern),
                        reinterpret_cast<uint8_t*>(pattern) + sizeof(pattern));
  ASSERT_NE(at, record.end());
  const int32_t four = 4;
  // Offset 16 skips the count and three ids of 4 bytes each and lands on the maximum. Changing it
  // from 3 to 4 makes it disagree with the count.
  std::memcpy(&*(at + 16), &four, 4);
  TestVehicle copy(prototype, 0, 0);
  EXPECT_FALSE(Load(copy, record));

  // 65 seats are written but never read.
  TestVehicle* bus = AddVehicle(prototype, 65, 0);
  TestVehicle other(prototype, 0, 0);
  EXPECT_FALSE(Load(other, Save(*bus)));
  // Even after the failed load the vehicle must not be left with more seats than the limit.
  EXPECT_LE(other.GetMaxPassengers(), EVehicle::kMaxPlaces);
}

TEST_F(VehicleRecords, AWreckComesBackAsAWreckAndStaysTransportable) {
  TestVehicle* car = AddVehicle(prototype);
  car->Destroy();
  ASSERT_TRUE(car->IsDestroyed());
  ASSERT_NE(car->m_flags & OF_TRANSPORTABLE, 0u);
  // Saved after the wreck is complete, so the record has to carry the destroyed state.
  const RecordBytes record = Save(*car);

  // As the scene reads a save: a vehicle of the prototype, not registered.
  TestVehicle copy(prototype, 0, 0);
  ASSERT_TRUE(Load(copy, record));
  EXPECT_TRUE(copy.IsDestroyed());
  ASSERT_NE(copy.m_entity, nullptr);
  // The copy was built from the intact prototype, so the wreck model shows that loading changed
  // the entity as well as the flag.
  EXPECT_STREQ(copy.m_entity->GetModel()->GetModelFileName(), EVehicle::kDefaultWreckModel);
  EXPECT_NE(copy.m_flags & OF_TRANSPORTABLE, 0u);
}

TEST_F(VehicleRecords, OnlyAParticleTemplateNameGivesAnEffect) {
  struct Case {
    const char* name;
    bool effect;
  };
  // 64 characters are one too many. Skipping the first gives a name of 63, the longest that
  // passes. The table keeps pointers into this string, so it must live as long as the table.
  const std::string longName(64, 'a');
  const Case kCases[] = {
      {"carsmoke01", true},
      {"mod:Emitters/carsmoke01", false},
      {"Emitters/carsmoke01", false},
      {"Emitters\\carsmoke01", false},
      {"..", false},
      {"smoke..01", false},
      {longName.c_str() + 1, true},
      {longName.c_str(), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestVehicle* car = AddVehicle(prototype);
    // Name and effect are set separately: the effect is a real one in each case, so the saved name
    // alone decides whether the copy gets one.
    car->m_smokeEffectName = c.name;
    car->m_smokeEffect = ParticleManager::GetInstance()->CreateEffect("carsmoke01");
    ASSERT_NE(car->m_smokeEffect, nullptr);
    const RecordBytes record = Save(*car);
    TestVehicle copy(prototype, 0, 0);
    // The record is read through either way.
    ASSERT_TRUE(Load(copy, record));
    EXPECT_EQ(copy.GetSmokeEffect() != nullptr, c.effect);
    EXPECT_FLOAT_EQ(copy.GetShotResistance(), 12.0f);
  }
}

}  // namespace
