// Free play's parameter file and base vehicle list: the defaults, the
// lenient numbers, metres in world units, the time zones and their
// defects.
#include "Game/freeplay/EFreeplayParameters.h"

#include "Game/freeplay/EFreeplayTimeZones.h"
#include "Game/squad/ESquadVehicleCatalogue.h"

#include "baselib/xml/XmlDocument.h"
#include "baselib_test/RecordingConsole.h"
#include "platform_test/ReadFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Swaps in a recording console, so that the tests can count the reports a load writes, and gives
// each test its own parameters.
class FreeplayParametersTest : public testing::Test {
 protected:
  void SetUp() override {
    previous = BLGetConsole();
    BLSetConsole(&console);
  }
  void TearDown() override { BLSetConsole(previous); }
  // The length is passed along, so a truncated text is read as exactly the bytes given.
  bool Load(const std::string& text) { return parameters.LoadBytes(text.data(), text.size()); }

  BLConsole* previous = nullptr;
  test_support::RecordingConsole console;
  EFreeplayParameters parameters;
};

// Shared by the tests that load nothing useful and those that reload, so that both are held to the
// same set of values.
void ExpectDefaults(const EFreeplayParameters& p) {
  EXPECT_EQ(p.startBudget, 100000);
  EXPECT_EQ(p.maxBudget, 200000);
  EXPECT_FLOAT_EQ(p.initialEventWaitDuration, 5.0f);
  // World units at 50 to the metre: 500 are 10 m.
  EXPECT_FLOAT_EQ(p.contaminationRange, 500.0f);
  EXPECT_FLOAT_EQ(p.penalties[kFPBurningHouse].basic, 50.0f);
  EXPECT_FLOAT_EQ(p.penalties[kFPDeadPerson].basic, 25.0f);
  EXPECT_FLOAT_EQ(p.penalties[kFPBurningHouse].perObject, 0.0f);
  EXPECT_FLOAT_EQ(p.events[kFPGasExplosion].averageFrequency, 10.0f);
  EXPECT_FLOAT_EQ(p.events[kFPRunningAmok].values[3], 190.0f);
  EXPECT_FLOAT_EQ(p.events[kFPCarAccident].values[0], 300.0f);  // 6 m
  EXPECT_FLOAT_EQ(p.cleanup.waitMax, 480.0f);
  EXPECT_EQ(p.cleanup.sliceableCarWaitMultiplier, 5);
  // The list is not left empty: one zone from 0:00 covers the whole day.
  ASSERT_EQ(p.timeZones.size(), 1u);
  EXPECT_EQ(p.timeZones[0].hour, 0);
  EXPECT_EQ(p.timeZones[0].minute, 0);
  EXPECT_FLOAT_EQ(p.timeZones[0].weather.changeDuration, 15.0f);
  EXPECT_EQ(p.timeZones[0].weather.fogColor[3], 255);
  EXPECT_EQ(p.timeZones[0].weather.sound.Length(), 0);
}

TEST_F(FreeplayParametersTest, ARootAloneOrAnUnreadableFileGivesEveryDefault) {
  // Values are spoiled before each load, so the check fails if a load leaves the old ones instead
  // of writing the defaults.
  parameters.startBudget = 5;
  parameters.timeZones.clear();
  EXPECT_TRUE(Load("<params/>"));
  ExpectDefaults(parameters);
  parameters.startBudget = 5;
  // The text breaks off inside an attribute. The load reports failure, but the parameters are
  // still usable because they hold the defaults.
  EXPECT_FALSE(Load("<params><Seed value="));
  ExpectDefaults(parameters);
  EXPECT_FALSE(parameters.Load("mod:Specs/none_such.xml"));
  ExpectDefaults(parameters);
}

TEST_F(FreeplayParametersTest, ValuesAreReadLenientlyAndMetresBecomeUnits) {
  // The root is called p here and params elsewhere; its name does not matter.
  ASSERT_TRUE(Load(R"(<p>
    <StartBudget value="  250000xyz"/>
    <TimeSpeedFactor value="2.5e1"/>
    <BuyFactor value="abc"/>
    <ContaminationRange value="3"/>
    <BurningHousePenalty Basic="40" PerObject="7.5"/>
    <DeadPersonPenalty Basic="12"/>
    <PickPocketing AverageFrequency="-2" MaxDistance="10" Armed="33"/>
    <cleanup><wait min="60"/><killedperson safetyradius="2"/>
      <sliceablecar waitmultiplier="9"/></cleanup>
  </p>)"));
  // Leading blanks are skipped and reading stops at the first character that is not part of the
  // number, so the tail xyz does no harm.
  EXPECT_EQ(parameters.startBudget, 250000);
  EXPECT_FLOAT_EQ(parameters.timeSpeedFactor, 25.0f);
  // An attribute that is present but unreadable gives 0 and not the default, unlike one that is
  // absent.
  EXPECT_FLOAT_EQ(parameters.buyFactor, 0.0f);  // not a number
  EXPECT_FLOAT_EQ(parameters.contaminationRange, 150.0f);
  EXPECT_FLOAT_EQ(parameters.penalties[kFPBurningHouse].perObject, 7.5f);
  EXPECT_FLOAT_EQ(parameters.penalties[kFPDeadPerson].basic, 12.0f);
  EXPECT_FLOAT_EQ(parameters.penalties[kFPDeadPerson].perObject, 0.0f);
  // A negative frequency is kept as it stands; the reader does not clamp it.
  EXPECT_FLOAT_EQ(parameters.events[kFPPickPocketing].averageFrequency, -2.0f);
  // MaxDistance is a length and is scaled, 10 m to 500 units, while Armed beside it stays 33.
  // Which of an event's values are lengths depends on the event.
  EXPECT_FLOAT_EQ(parameters.events[kFPPickPocketing].values[0], 500.0f);
  EXPECT_FLOAT_EQ(parameters.events[kFPPickPocketing].values[1], 33.0f);
  EXPECT_FLOAT_EQ(parameters.cleanup.waitMin, 60.0f);
  // Only min was given, so max keeps its default of 480.
  EXPECT_FLOAT_EQ(parameters.cleanup.waitMax, 480.0f);
  EXPECT_FLOAT_EQ(parameters.cleanup.killedPerson, 100.0f);
  EXPECT_EQ(parameters.cleanup.sliceableCarWaitMultiplier, 9);
  // A reload starts from the defaults again.
  ASSERT_TRUE(Load("<p/>"));
  ExpectDefaults(parameters);
}

TEST_F(FreeplayParametersTest, TimeZonesSortedWithTheirWeatherAndBadStartTimesDropped) {
  ASSERT_TRUE(Load(R"(<p><timezones>
    <timezone starttime="18:00"><VehicleTraffic factor="0.5"/>
      <weather changeduration="0.01"><fog intensity="0.3" color="102030:80"/>
        <rain intensity="1"/><sound name="rain.wav"/></weather></timezone>
    <timezone starttime="6:30"><PersonTraffic factor="0"/>
      <weather><fog color="a0b0c0"/><sound2 name="wind.wav"/></weather></timezone>
    <timezone starttime="6:30"><Murderer factor="3"/></timezone>
    <timezone/>
    <timezone starttime="noon"/>
    <timezone starttime="24:00"/>
    <timezone starttime="7:60"/>
  </timezones></p>)"));
  // Seven zones are given. The one without a start time, noon, 24:00 and 7:60 are dropped, and the
  // three that remain are sorted by time, so 18:00 moves from first to last.
  ASSERT_EQ(parameters.timeZones.size(), 3u);
  const EFreeplayTimeZone& morning = parameters.timeZones[0];
  EXPECT_EQ(morning.hour, 6);
  EXPECT_EQ(morning.minute, 30);
  EXPECT_FLOAT_EQ(morning.murderer, 1.0f);       // the first found stays first
  EXPECT_FLOAT_EQ(morning.personTraffic, 1.0f);  // 0 would divide the interval
  EXPECT_EQ(morning.weather.fogColor[0], 0xa0);
  // A colour without the part after the colon is opaque: the fourth value becomes 255.
  EXPECT_EQ(morning.weather.fogColor[3], 255);
  EXPECT_EQ(morning.weather.sound.Length(), 0);
  EXPECT_STREQ(morning.weather.sound2.GetText(), "wind.wav");
  EXPECT_FLOAT_EQ(parameters.timeZones[1].murderer, 3.0f);
  const EFreeplayTimeZone& evening = parameters.timeZones[2];
  EXPECT_FLOAT_EQ(evening.vehicleTraffic, 0.5f);
  // The 0.01 in the file is raised to the lower limit of 0.1.
  EXPECT_FLOAT_EQ(evening.weather.changeDuration, 0.1f);
  EXPECT_FLOAT_EQ(evening.weather.fogIntensity, 0.3f);
  // The colour is hexadecimal, two digits for each part: 102030:80 gives 0x10, 0x20, 0x30 and,
  // after the colon, 0x80.
  EXPECT_EQ(evening.weather.fogColor[1], 0x20);
  EXPECT_EQ(evening.weather.fogColor[3], 0x80);
  EXPECT_STREQ(evening.weather.sound.GetText(), "rain.wav");
  EXPECT_EQ(evening.weather.sound2.Length(), 0);
  // Each defect is reported once, and the leading question mark sets such lines apart from
  // ordinary output.
  EXPECT_EQ(console.Count("?missing attribute 'starttime'"), 1);
  EXPECT_EQ(console.Count("?invalid starttime 'noon'"), 1);
  EXPECT_EQ(console.Count("?invalid hour in starttime '24:00'"), 1);
  EXPECT_EQ(console.Count("?invalid minute in starttime '7:60'"), 1);
  EXPECT_EQ(console.Count("?invalid traffic factor 0 in time zone '6:30': 1.0 is taken"), 1);
}

TEST(FreeplayBaseVehicles, TheFirstCountOfAPrototypeStays) {
  constexpr char kBase[] = R"(<base><vehicle prototype="a.txp" count="2"/>
    <vehicle prototype="b.txp"/><vehicle prototype="a.txp" count="7"/></base>)";
  XmlDocument document;
  // One byte less than the array, to leave out the terminating zero.
  ASSERT_TRUE(document.LoadBytes(kBase, sizeof kBase - 1));
  EFreeplayBaseVehicles vehicles;
  ReadFreeplayBaseVehicles(document, vehicles);
  // The size is checked first, because the lookups with [] below would add a missing prototype
  // with count 0 and hide its absence.
  ASSERT_EQ(vehicles.size(), 2u);
  EXPECT_EQ(vehicles[BLString("a.txp")], 2);
  // The entry has no count attribute, which gives 0.
  EXPECT_EQ(vehicles[BLString("b.txp")], 0);
}

std::string ReadDataFile(const char* relative) {
  return test_support::ReadFile(std::string(TARVEX_SOURCE_DATA_DIR) + "/" + relative);
}

TEST_F(FreeplayParametersTest, TwoZonesAtOneTimeBothStayAndTheFirstFoundCovers) {
  ASSERT_TRUE(Load(R"(<p><timezones>
    <timezone starttime="8:00"><Murderer factor="2"/></timezone>
    <timezone starttime="8:00"><Murderer factor="3"/></timezone>
  </timezones></p>)"));
  ASSERT_EQ(parameters.timeZones.size(), 2u);
  EFreeplayTimeZones zones;
  zones.SetTable(&parameters.timeZones);
  // At exactly 8:00 the first of the two equal zones is found. An hour later it is the last zone
  // that has begun, index 1, so the order of equal zones in the file matters.
  EXPECT_EQ(zones.FindTimeZone(8, 0), 0);
  EXPECT_EQ(zones.FindTimeZone(9, 0), 1);
  EXPECT_FLOAT_EQ(parameters.timeZones[0].murderer, 2.0f);
}

// The game's own files read without a defect.
TEST_F(FreeplayParametersTest, TheGameDataReadsCleanly) {
  const std::string text = ReadDataFile("Specs/freeplayparameters.xml");
  ASSERT_FALSE(text.empty());
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(parameters.timeZones.size(), 4u);
  EXPECT_STREQ(parameters.timeZones[2].weather.sound.GetText(), "mod:Audio/FX/weather/rain.wav");
  EXPECT_FLOAT_EQ(parameters.timeZones[3].personTraffic, 3.0f);

  const std::string base = ReadDataFile("Specs/freeplaybase.xml");
  XmlDocument document;
  ASSERT_TRUE(document.LoadBytes(base.data(), base.size()));
  EFreeplayBaseVehicles vehicles;
  ReadFreeplayBaseVehicles(document, vehicles);
  EXPECT_EQ(vehicles.size(), 5u);

  const std::string catalogueText = ReadDataFile("Specs/vehicles.xml");
  ESquadVehicleCatalogue catalogue(ESquadVehicleCatalogue::kEmpty);
  ASSERT_TRUE(catalogue.ReadBytes(catalogueText.data(), catalogueText.size(), "vehicles.xml"));
  EXPECT_EQ(catalogue.GetGroups().size(), 4u);
  // Each prototype in the base list must also be in the vehicle catalogue; a misspelt path in
  // either data file shows up here by name.
  for (const auto& entry : vehicles)
    EXPECT_NE(catalogue.FindVehicle(entry.first.GetText()), nullptr) << entry.first.GetText();
  // Searching backwards from position 0 can match only there, so the result is 0 just when the
  // line begins with a question mark, that is, when it reports a defect.
  for (const std::string& line : console.lines) EXPECT_NE(line.rfind('?', 0), 0u) << line;
}

}  // namespace
