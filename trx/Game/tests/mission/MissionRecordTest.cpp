// The mission's save record on a real file: the round trip, the stored and
// the unstored callback records, a stored call text that was altered, and
// damaged records that must fail and change nothing.
#include "Game/mission/EMission.h"
#include "mission/FakeMissionHost.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "platform_test/ScratchDir.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using mission_test::FakeMissionHost;

// Each test turns a mission into bytes with Save or Write and feeds bytes to another mission with
// Load. Every step uses the same file, so a test keeps the bytes it still needs in a string.
class MissionRecordTest : public mission_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    local = std::make_unique<FSDeviceLocal>();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the device, then the file system, and the recorded
    // console last.
    local.reset();
    BLFileSystem::DestroyInstance();
    ConsoleTest::TearDown();
  }

  std::string Url() const { return "local:" + dir.Host("mission.bin"); }
  // The bytes a writer leaves; ok tells whether the writer succeeded.
  std::string Write(const std::function<bool(ESerializer&)>& write, bool* ok = nullptr) {
    {
      // The inner block ends the serializer before the file is read, so the bytes are those of a
      // finished file.
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url().c_str(), nullptr, 0));
      const bool written = write(out);
      if (ok != nullptr) *ok = written;
    }
    return dir.Read("mission.bin");
  }
  std::string Save(EMission& mission, bool* ok = nullptr) {
    return Write([&mission](ESerializer& out) { return mission.SerializeTo(out); }, ok);
  }
  // False can mean that the file did not open or that the mission refused the record, so a test
  // that expects false does not tell the two apart.
  bool Load(EMission& mission, const std::string& bytes) {
    dir.Write("mission.bin", bytes);
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    if (!in.OpenRead(Url().c_str(), &header, &size)) return false;
    // OpenRead hands the header buffer to the caller, who has to free it; its content is not
    // needed here.
    delete[] header;
    return mission.SerializeFrom(in);
  }

  // A mission with something in every part of its record.
  void Fill(EMission& mission) {
    // The values differ in kind on purpose: a negative counter, one objective done and one open, a
    // single and an interval timer, one of them paused.
    mission.SetCounter("Person injuries", 3);
    mission.SetCounter("Hydrants", -2);
    mission.GetObjectives().Add("OBJ_FIRE");
    mission.GetObjectives().Add("OBJ_RESCUE");
    mission.GetObjectives().SetAccomplished("OBJ_RESCUE", true);
    mission.StartSingleTimer("alarm", 12.5f, false);
    mission.StartIntervalTimer("siren", 2.0f, true);
    mission.GetTimers().PauseTimer("siren");
    mission.StartCountDown(90.0f);
    mission.SetMoney(1234);
    mission.SetCampaignMissionIndex(3);
  }

  test_support::ScratchDir dir;
  std::unique_ptr<FSDeviceLocal> local;
};

TEST_F(MissionRecordTest, AReadRecordWritesTheSameBytesAgain) {
  FakeMissionHost host;
  host.methods = {"GetMissionState", "OnExplode", "OnTrigger", "SerializeTo", "SerializeFrom"};
  // WriteInt answers the number of bytes written, 4 for an int, so the comparison turns it into
  // success or failure.
  host.serializeTo = [](ESerializer* out) { return out->WriteInt(77) == 4; };
  int fromScript = 0;
  host.serializeFrom = [&fromScript](ESerializer* in) {
    in->ReadInt(&fromScript);
    return !in->Failed();
  };
  EMission saved("CLASS_M", "m");
  Fill(saved);
  const std::string bytes = Save(saved);

  EMission loaded("CLASS_M", "m");
  ASSERT_TRUE(Load(loaded, bytes));
  // Getting 77 back also shows that the mission had read exactly its own part before it called the
  // script; one byte off would give another number.
  EXPECT_EQ(fromScript, 77);
  EXPECT_EQ(loaded.GetCounter("Person injuries"), 3);
  EXPECT_EQ(loaded.GetCounter("Hydrants"), -2);
  EXPECT_TRUE(loaded.GetObjectives().IsAccomplished("OBJ_RESCUE"));
  EXPECT_FALSE(loaded.GetObjectives().IsAccomplished("OBJ_FIRE"));
  EXPECT_TRUE(loaded.GetTimers().TimerIsStarted("alarm"));
  ASSERT_NE(loaded.GetTimers().Find("siren"), nullptr);
  EXPECT_TRUE(loaded.GetTimers().Find("siren")->paused);
  EXPECT_TRUE(loaded.GetTimers().Find("siren")->physicsTime);
  EXPECT_EQ(loaded.GetMoneyLeft(), 1234);
  EXPECT_EQ(loaded.GetCampaignMissionIndex(), 3);
  EXPECT_TRUE(loaded.IsCountDownRunning());
  // Comparing the bytes also covers values not checked above, such as the time left on the
  // countdown.
  EXPECT_EQ(Save(loaded), bytes);
}

// After a load, a stored record is bound only if its stored flag is set and the script has the
// method: OnExplode has both, OnTimer only the method, OnTrigger only the flag.
TEST_F(MissionRecordTest, StoredRecordsNeedTheirFlagAndTheMethodUnstoredOnesBindAnew) {
  FakeMissionHost host;
  host.methods = {"OnExplode", "OnTrigger"};
  EMission saved("CLASS_M", "m");
  const std::string bytes = Save(saved);

  // The loading script's class has more methods and lacks one.
  host.methods = {"OnExplode", "OnTimer", "OnHalt", "OnSquadArrived", "IsTutorial"};
  EMission loaded("CLASS_M", "m");
  ASSERT_TRUE(Load(loaded, bytes));
  EXPECT_TRUE(loaded.GetRecord(EMission::kOnExplode).bound);
  // Stored unbound: stays unbound though the script has it.
  EXPECT_FALSE(loaded.GetRecord(EMission::kOnTimer).bound);
  // Stored bound, but the loading script lacks it.
  EXPECT_FALSE(loaded.GetRecord(EMission::kOnTrigger).bound);
  // The text is the file's: this mission was made when the host no longer listed OnTrigger, so it
  // had none of its own. Losing the binding does not erase it.
  EXPECT_EQ(std::string(loaded.GetRecord(EMission::kOnTrigger).callText),
            "m.OnTrigger(\"%s\", (Actor*)%d);");
  // Never stored: bound as the loading mission bound them.
  for (int record : {EMission::kOnHalt, EMission::kOnSquadArrived, EMission::kIsTutorial})
    EXPECT_TRUE(loaded.GetRecord(record).bound) << record;
}

// The record of a plain mission whose stored call texts say anything; every
// record stored bound, or only OnExplode's (the fifth of the second list).
std::string AlteredRecord(ESerializer& out, bool allBound) {
  out.WriteUInt(0);  // counters
  out.WriteUInt(0);  // objectives
  out.WriteUInt(0);  // timers
  out.WriteInt(-1);
  out.WriteInt(0);
  const std::string evil = "m.OnExplode(0); system(\"rm -rf ~\");";
  // The 23 records here and the 6 below have to match what SerializeFrom reads; with another count
  // every later value would be read from the wrong place.
  for (int i = 0; i < 23; ++i) {
    out.WriteBool(allBound);
    out.WriteString(evil.c_str());
  }
  out.WriteInt(500);
  for (int i = 0; i < 6; ++i) {
    out.WriteBool(allBound || i == 4);
    out.WriteString(evil.c_str());
  }
  out.WriteInt(0);
  out.WriteBool(false);
  return evil;
}

// A stored text is kept as data only. The call goes through the entry point the host bound, so the
// altered text decides nothing about what runs.
TEST_F(MissionRecordTest, AnAlteredStoredTextRunsNothingButTheRealMethod) {
  FakeMissionHost host;
  host.methods = {"OnExplode"};
  int explodes = 0;
  host.onExplode = [&explodes](EGenericObject*) {
    ++explodes;
    return false;
  };
  std::string evil;
  const std::string bytes = Write([&evil](ESerializer& out) {
    evil = AlteredRecord(out, true);
    return true;
  });
  EMission loaded("CLASS_M", "m");
  ASSERT_TRUE(Load(loaded, bytes));
  // False is the answer of the host's function; the default would be true, so the real method was
  // called.
  EXPECT_FALSE(loaded.OnExplode(nullptr));
  EXPECT_EQ(explodes, 1);
  EXPECT_EQ(std::string(loaded.GetRecord(EMission::kOnExplode).callText), evil);
  // Every other stored record names a method the script lacks.
  EXPECT_FALSE(loaded.GetRecord(EMission::kGetMissionState).bound);
  EXPECT_EQ(loaded.GetMissionState(), EMission::kRunning);
  // Only OnExplode has an entry. This holds because the test has not looked up other names in
  // calls, which would add them.
  EXPECT_EQ(host.calls.size(), 1u);
  // The texts go back as they came; only the bound flags are the mission's.
  const std::string expected = Write([](ESerializer& out) {
    // With allBound false only OnExplode keeps its flag, the one method this host has, while every
    // text is still the altered one.
    AlteredRecord(out, false);
    return true;
  });
  EXPECT_EQ(Save(loaded), expected);
}

// The load must take effect as a whole or not at all. The late cut matters most: counters,
// objectives and timers have been read by then and still may not appear in the mission.
TEST_F(MissionRecordTest, ADamagedRecordFailsTheLoadAndAddsNothing) {
  FakeMissionHost host;
  EMission saved;
  Fill(saved);
  const std::string bytes = Save(saved);
  // The header is 5 bytes; then the counters' count.
  const size_t payload = 5;
  struct DamageCase {
    const char* name;
    std::function<std::string()> make;
  };
  const DamageCase cases[] = {
      {"cut inside the counters", [&] { return bytes.substr(0, payload + 10); }},
      {"cut inside the objectives", [&] { return bytes.substr(0, payload + 40); }},
      {"cut before the countdown", [&] { return bytes.substr(0, bytes.size() - 3); }},
      {"a counter count beyond the bytes",
       [&] {
         // Changes only the last byte of the four-byte count. The two counters behind it stay
         // whole, so the count itself has to be checked against the bytes that are left.
         std::string b = bytes;
         b[payload + 3] = '\x7f';
         return b;
       }},
      {"an objectives count beyond the bytes",
       [&] {
         return Write([](ESerializer& out) {
           out.WriteUInt(0);
           // The largest unsigned value, which would turn into -1 if it were taken as an int.
           out.WriteUInt(0xffffffffu);
           return true;
         });
       }},
      {"a timers count beyond the bytes",
       [&] {
         return Write([](ESerializer& out) {
           out.WriteUInt(0);
           out.WriteUInt(0);
           // An ordinary number with no overflow in it, so a check for negative or huge counts
           // alone would let it pass.
           out.WriteUInt(1000000);
           return true;
         });
       }},
      {"a state the Game does not know",
       [&] {
         return Write([](ESerializer& out) {
           for (int i = 0; i < 3; ++i) out.WriteUInt(0);
           out.WriteInt(-1);
           out.WriteInt(7);
           for (int i = 0; i < 29; ++i) {
             out.WriteBool(false);
             out.WriteString("");
           }
           out.WriteInt(0);
           out.WriteInt(0);
           out.WriteBool(false);
           return true;
         });
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EMission loaded;
    // Set before the load, so that a failed load which clears the mission is noticed as well as
    // one which adds to it.
    loaded.SetCounter("Kept", 5);
    EXPECT_FALSE(Load(loaded, c.make()));
    ASSERT_EQ(loaded.GetCounters().size(), 1u);
    EXPECT_EQ(loaded.GetCounter("Kept"), 5);
    EXPECT_TRUE(loaded.GetObjectives().GetAll().empty());
    EXPECT_EQ(loaded.GetTimers().GetCount(), 0);
    EXPECT_EQ(loaded.GetMoneyLeft(), EMission::kEndlessMoney);
  }
}

// The script's answer is part of the result: false from either serializer method fails the whole
// operation, even when the mission's own part went well.
TEST_F(MissionRecordTest, TheScriptsOwnRecordCanFailTheSaveAndTheLoad) {
  FakeMissionHost host;
  host.methods = {"SerializeTo", "SerializeFrom"};
  host.serializeTo = [](ESerializer*) { return false; };
  EMission mission("CLASS_M", "m");
  // Starts as true, so the false below must have been stored by Write.
  bool written = true;
  Save(mission, &written);
  EXPECT_FALSE(written);
  // With no function set the fake writes nothing and answers true, so this second save succeeds
  // and gives good bytes for the load.
  host.serializeTo = nullptr;
  const std::string bytes = Save(mission, &written);
  EXPECT_TRUE(written);
  host.serializeFrom = [](ESerializer*) { return false; };
  EMission loaded("CLASS_M", "m");
  // The bytes are those of a successful save, so only the script's false can make this fail.
  EXPECT_FALSE(Load(loaded, bytes));
}

}  // namespace
