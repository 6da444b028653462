// The squad vehicle catalogue: its file's records and defaults, and the
// availability rules against a fake game context.
#include "Game/squad/ESquadVehicleCatalogue.h"

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each vehicle stands for one case: Engine gives nearly every attribute, Ladder is limited to
// missions 3 and 5, Secret is hidden, and Patrol leaves out speed and requires so that the
// defaults show. The last two groups are empty and serve the department numbers.
constexpr char kVehiclesXml[] = R"(<vehicles>
  <group name="Fire Dept">
    <vehicle name="Engine" prototype="mod:Prototypes/Vehicles/engine.txp" space="4"
             requires="0" speed="90" price="1200" loadspace="2">
      <interface id="ENGINE" image="engine.dds" tooltip="Tip"/>
      <crew name="Firefighter" prototype="mod:Prototypes/Persons/ff.txp" space="1"
            requires="3, 5" price="100" alternative="ff_alt"/>
      <crew name="Medic" prototype="mod:Prototypes/Persons/medic.txp" price="50"
            freeplayPrice="20"/>
      <equipment name="Axe"><interface id="AXE"/></equipment>
    </vehicle>
    <vehicle name="Ladder" prototype="mod:Prototypes/Vehicles/ladder.txp" requires="3, 5"/>
    <vehicle name="Secret" prototype="mod:Prototypes/Vehicles/secret.txp" requires="0"
             nodisplay="1"/>
  </group>
  <group name="Police"><vehicle name="Patrol" prototype="mod:Prototypes/Vehicles/patrol.txp"/></group>
  <group name="THW"/>
  <group name="Harbour"/>
</vehicles>)";

class FakeGameContext : public ESquadGameContext {
 public:
  FakeGameContext() { ESquadGameContext::Set(this); }
  ~FakeGameContext() override { ESquadGameContext::Set(nullptr); }
  bool HasGame() const override { return game; }
  bool IsFreePlay() const override { return freePlay; }
  bool IsFreeplayBaseVehicle(const char* prototype) const override {
    for (const std::string& listed : base)
      if (listed == prototype) return true;
    return false;
  }
  bool HasMission() const override { return mission; }
  int GetCampaignMissionIndex() const override { return index; }
  // A single mission counts as played. The start value -100 matches no index used here, not even
  // the -1 that stands for a mission outside the campaign.
  bool WasMissionPlayed(int played) const override { return played == playedIndex; }
  bool game = true, freePlay = false, mission = true;
  int index = -1, playedIndex = -100;
  std::vector<std::string> base;
};

class SquadCatalogueTest : public testing::Test {
 protected:
  // The console is replaced before the catalogue is read, so messages about the file are recorded
  // too. The size leaves out the terminating zero of the string.
  void SetUp() override {
    previous = BLGetConsole();
    BLSetConsole(&console);
    ASSERT_TRUE(catalogue.ReadBytes(kVehiclesXml, sizeof kVehiclesXml - 1, "vehicles.xml"));
  }
  const ESquadVehicle& Vehicle(const char* name) {
    BLString narrow(name);
    const ESquadVehicle* vehicle = catalogue.FindByName(BLWString(narrow.ToWide()));
    EXPECT_NE(vehicle, nullptr) << name;
    return *vehicle;
  }
  void TearDown() override { BLSetConsole(previous); }
  BLConsole* previous = nullptr;
  test_support::RecordingConsole console;
  ESquadVehicleCatalogue catalogue{ESquadVehicleCatalogue::kEmpty};
  FakeGameContext context;
};

// The department follows from the group's name, and a name without one, such as Harbour, gets -1.
// A hidden vehicle is still among the group's records, hence three in Fire Dept, and only
// IsVisible leaves it out.
TEST_F(SquadCatalogueTest, RecordsDepartmentsAndDefaults) {
  const auto& groups = catalogue.GetGroups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups.at(u"Fire Dept").department, 0);
  EXPECT_EQ(groups.at(u"Police").department, 1);
  EXPECT_EQ(groups.at(u"THW").department, 3);
  EXPECT_EQ(groups.at(u"Harbour").department, -1);
  ASSERT_EQ(groups.at(u"Fire Dept").vehicles.size(), 3u);
  const ESquadVehicle& engine = Vehicle("Engine");
  EXPECT_EQ(engine.seats, 4);
  EXPECT_EQ(engine.price, 1200);
  EXPECT_EQ(engine.transportPlaces, 2);
  EXPECT_EQ(engine.requiredMissions, (std::vector<int>{0}));
  EXPECT_EQ(std::u16string(engine.texts.tooltip.GetText()), u"Tip");
  ASSERT_EQ(engine.crews.size(), 2u);
  EXPECT_EQ(engine.crews[0].requiredMissions, (std::vector<int>{3, 5}));
  EXPECT_EQ(engine.crews[0].freeplayPrice, 100);  // the price when not given
  EXPECT_EQ(engine.crews[1].freeplayPrice, 20);
  EXPECT_STREQ(engine.crews[0].alternative.GetText(), "ff_alt");
  ASSERT_EQ(engine.equipment.size(), 1u);
  EXPECT_EQ(std::u16string(engine.equipment[0].texts.id.GetText()), u"AXE");
  const ESquadVehicle& patrol = Vehicle("Patrol");
  EXPECT_EQ(patrol.speed, 80);
  // An attribute that is not given leaves the list empty, which differs from the single 0 of
  // Engine: empty means no campaign mission, 0 means all of them.
  EXPECT_TRUE(patrol.requiredMissions.empty());
  EXPECT_TRUE(Vehicle("Secret").hidden);
  EXPECT_FALSE(catalogue.IsVisible(Vehicle("Secret")));
}

// Vehicle prototypes by file, with the task type the test gives them.
class FakePrototypes : public EPrototypeLookup {
 public:
  FakePrototypes() { EPrototypeLookup::SetInstance(this); }
  ~FakePrototypes() override { EPrototypeLookup::SetInstance(nullptr); }
  void Add(const char* file, int taskType) {
    auto prototype = std::make_unique<EVehiclePrototype>("", "", file);
    prototype->taskType = taskType;
    byFile[file] = std::move(prototype);
  }
  // Answers null for a file that was not added. The patrol car's file is left out on purpose in
  // the test below, so its type stays unknown.
  EPrototype* FindPrototype(const char* file) override {
    const auto found = byFile.find(file);
    return found != byFile.end() ? found->second.get() : nullptr;
  }
  std::map<std::string, std::unique_ptr<EVehiclePrototype>> byFile;
};

// The search needs both a vehicle of the wanted type and a crew entry with the person's file. The
// same ff.txp therefore gives Firefighter for type 8, the engine, but an empty name for type 9. A
// null person also gives an empty name.
TEST_F(SquadCatalogueTest, TheUnitNameIsTheCrewOfAVehicleOfTheTypeThatListsThePerson) {
  struct UnitCase {
    int vehicleType;
    const char* person;
    const char16_t* name;
  };
  const UnitCase cases[] = {
      {8, "mod:Prototypes/Persons/ff.txp", u"Firefighter"},
      {8, "MOD:Prototypes/Persons/Medic.txp", u"Medic"},  // files compare without case
      {9, "mod:Prototypes/Persons/ff.txp", u""},          // the ladder lists no crew
      {14, "mod:Prototypes/Persons/ff.txp", u""},         // the patrol car is of no listed type
      {8, "mod:Prototypes/Persons/other.txp", u""},
      {8, nullptr, u""},
  };
  // Without a prototype lookup no vehicle's type is known.
  EXPECT_EQ(catalogue.GetUnitName(8, "mod:Prototypes/Persons/ff.txp"), BLWString(u""));
  FakePrototypes prototypes;
  prototypes.Add("mod:Prototypes/Vehicles/engine.txp", 8);
  prototypes.Add("mod:Prototypes/Vehicles/ladder.txp", 9);
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.vehicleType) + " " + (c.person != nullptr ? c.person : "null"));
    EXPECT_EQ(catalogue.GetUnitName(c.vehicleType, c.person), BLWString(c.name));
  }
}

// The engine's 90 becomes 90 / 9 = 10. A vehicle that is not in the catalogue has a speed of 15.
TEST_F(SquadCatalogueTest, SpeedIsTheCatalogueValueOverNine) {
  EXPECT_NEAR(catalogue.GetSpeed("mod:Prototypes/Vehicles/engine.txp"), 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(catalogue.GetSpeed("mod:Prototypes/Vehicles/unknown.txp"), 15.0f);
  EXPECT_EQ(catalogue.FindVehicle("mod:Prototypes/Vehicles/unknown.txp"), nullptr);
  EXPECT_EQ(catalogue.FindVehicle("mod:Prototypes/Vehicles/ladder.txp"), &Vehicle("Ladder"));
}

// In a campaign the required missions decide: Ladder with 3, 5 is available at index 5 but not at
// 4. Index -1 lets even the empty list of Patrol pass. In free play only the base list counts, so
// Engine is refused there in spite of its 0. Without a game or a mission nothing is available.
TEST_F(SquadCatalogueTest, AvailabilityByCampaignIndexAndFreePlay) {
  struct Case {
    const char* vehicle;
    bool freePlay;
    int index;
    bool listedInBase;
    bool available;
  };
  const Case cases[] = {
      {"Engine", false, 7, false, true},   // "0": every campaign mission
      {"Patrol", false, 7, false, false},  // empty: no campaign mission
      {"Patrol", false, -1, false, true},  // ... but a mission outside it
      {"Ladder", false, 5, false, true},   // "3, 5"
      {"Ladder", false, 4, false, false}, {"Secret", false, 7, false, false},  // hidden
      {"Patrol", true, 7, true, true},  // free play: the base list
      {"Engine", true, 7, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vehicle << " index " << c.index << " free " << c.freePlay);
    context.freePlay = c.freePlay;
    context.index = c.index;
    const ESquadVehicle& vehicle = Vehicle(c.vehicle);
    context.base.clear();
    if (c.listedInBase) context.base.push_back(vehicle.prototype.GetText());
    EXPECT_EQ(catalogue.IsAvailable(vehicle), c.available);
  }
  context.freePlay = false;
  context.mission = false;
  EXPECT_FALSE(catalogue.IsAvailable(Vehicle("Engine")));
  context.mission = true;
  context.game = false;
  EXPECT_FALSE(catalogue.IsAvailable(Vehicle("Engine")));
  EXPECT_FALSE(catalogue.IsCrewAvailable(Vehicle("Engine").crews[0]));
  context.game = true;
  // The firefighter requires 3 or 5, so index 4 refuses him. Free play then allows him although
  // the base list is empty after the last case: crews are not checked against it.
  context.index = 4;
  EXPECT_FALSE(catalogue.IsCrewAvailable(Vehicle("Engine").crews[0]));
  context.freePlay = true;
  EXPECT_TRUE(catalogue.IsCrewAvailable(Vehicle("Engine").crews[0]));
}

// Ladder lists 3, 5, so it is new at index 3 and no longer at 5, where it was available before.
// Having played mission 3 ends it as well. Each condition is set back before the next, so that one
// reason at a time makes the answer false.
TEST_F(SquadCatalogueTest, NewOnlyInTheFirstListedMissionWhileItHasNoScore) {
  const ESquadVehicle& ladder = Vehicle("Ladder");
  context.index = 3;
  EXPECT_TRUE(catalogue.IsNew(ladder));
  context.index = 5;
  EXPECT_FALSE(catalogue.IsNew(ladder));
  context.index = 3;
  context.playedIndex = 3;
  EXPECT_FALSE(catalogue.IsNew(ladder));
  context.playedIndex = -100;
  context.freePlay = true;
  EXPECT_FALSE(catalogue.IsNew(ladder));
  context.freePlay = false;
  EXPECT_FALSE(catalogue.IsNew(Vehicle("Patrol")));
}

// SetUp has already filled the catalogue, so the empty groups show that a failed read also drops
// what was there before. The recorded lines are cleared first, which makes the single line left
// the message about this file.
TEST_F(SquadCatalogueTest, ADamagedFileIsReportedAndLeavesNoGroup) {
  console.lines.clear();
  constexpr char kBroken[] = "<vehicles><group name=\"Police\"><vehicle";
  EXPECT_FALSE(catalogue.ReadBytes(kBroken, sizeof kBroken - 1, "broken.xml"));
  EXPECT_TRUE(catalogue.GetGroups().empty());
  ASSERT_EQ(console.lines.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // parser's own wording open.
  EXPECT_EQ(console.lines[0].rfind("?broken.xml: ", 0), 0u) << console.lines[0];
  // A vehicle without a prototype is reported but does not make the read fail, and its record is
  // kept. The root element's name is not checked either: v does as well as vehicles.
  constexpr char kNoPrototype[] = "<v><group name=\"Police\"><vehicle name=\"X\"/></group></v>";
  EXPECT_TRUE(catalogue.ReadBytes(kNoPrototype, sizeof kNoPrototype - 1, "np.xml"));
  EXPECT_EQ(catalogue.GetGroups().at(u"Police").vehicles.size(), 1u);
  EXPECT_EQ(console.Count("?np.xml: vehicle \"X\" has no prototype"), 1);
}

}  // namespace
