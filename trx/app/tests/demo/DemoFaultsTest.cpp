// The demo modification's files damaged, one kind at a time, in a copy of
// it: the game refuses each with its own message, plays on (a mission that
// cannot load does not start) and writes nothing outside the modification's
// folder. The files read at the start (txmod.info, the specs, a prototype,
// a command script) are damaged before a start of their own; the map, the
// mission script, a model, the floor texture, the strings and the sounds
// while the game runs.
#include "DemoGame.h"

#include "audio/decoders/ADecoderOGG.h"
#include "audio/decoders/ADecoderWAV.h"
#include "Game/mods/EModManager.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/xml/StringTableManager.h"
#include "baselib/xml/XmlDocument.h"
#include "platform_test/ReadFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

namespace demo_test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file of the copy damaged while it lives: cut in its first half, or
// the bytes given; the good bytes come back at the end. A text with tags is
// cut inside the name of its last tag there ("...<mo"): the engine's XML
// reader, like the TinyXML it follows, lets a text end quietly after white
// space or in an attribute's value.
class Damaged {
 public:
  Damaged(std::string path, const std::string* bytes = nullptr)
      : m_path(std::move(path)), m_good(test_support::ReadFile(m_path)) {
    WriteFile(m_path, bytes != nullptr ? *bytes : Cut(m_good));
  }
  ~Damaged() { WriteFile(m_path, m_good); }
  Damaged(const Damaged&) = delete;
  Damaged& operator=(const Damaged&) = delete;

 private:
  static std::string Cut(const std::string& good) {
    const std::string half = good.substr(0, good.size() / 2);
    const size_t tag = half.rfind('<');
    return tag != std::string::npos && tag + 2 < half.size() ? half.substr(0, tag + 3) : half;
  }

  std::string m_path;
  std::string m_good;
};

// Every file below the folder (its links not followed) with its size and
// time of change.
using Listing = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;
Listing List(const std::string& folder) {
  Listing listing;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    if (it->is_symlink()) {
      listing[path.string()] = {0, fs::file_time_type()};
      continue;
    }
    std::error_code ignored;
    listing[path.string()] = {it->is_regular_file() ? it->file_size() : 0,
                              fs::last_write_time(path, ignored)};
  }
  return listing;
}

// The folders the game could write to besides the modification: the
// program folder (without mods/Demo), the base data it links to, the
// working folder and the user's configuration.
struct Outside {
  explicit Outside(const DemoFolder& folder) : root(folder.Root()) { Take(); }
  void Take() {
    listings.clear();
    for (const std::string& f : Folders()) listings[f] = List(f);
    for (auto& [name, listing] : listings) {
      for (auto it = listing.begin(); it != listing.end();) {
        it = it->first.rfind(root + "mods/Demo", 0) == 0 ? listing.erase(it) : std::next(it);
      }
    }
  }
  std::vector<std::string> Folders() const {
    std::vector<std::string> folders = {root, std::string(TARVEX_BUILD_DATA_DIR) + "/base",
                                        fs::current_path().string()};
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) folders.push_back(config);
    return folders;
  }
  std::string root;
  std::map<std::string, Listing> listings;
};

void ExpectNothingWrittenOutside(const Outside& before, const DemoFolder& folder) {
  Outside after(folder);
  for (const auto& [name, listing] : before.listings) {
    EXPECT_TRUE(listing == after.listings.at(name)) << "written below " << name;
  }
}

class DemoFaults : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = new DemoFolder(true);
    s_started = DemoWorld::Get().Start(s_folder->Root());
    s_outside = new Outside(*s_folder);
  }
  static void TearDownTestSuite() {
    delete s_outside;
    s_outside = nullptr;
    DemoWorld::Get().Stop();
    delete s_folder;
    s_folder = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_started) << testing::PrintToString(World().Console().lines);
    World().Screens() = ResultScreens();
    World().Console().lines.clear();
  }
  void TearDown() override { ExpectNothingWrittenOutside(*s_outside, *s_folder); }

  static DemoWorld& World() { return DemoWorld::Get(); }
  static std::string Mod(const char* file) { return s_folder->ModPath(file); }
  static std::string Lines() { return testing::PrintToString(World().Console().lines); }

  // Starts the mission and runs a few frames; whether the command ran.
  static bool StartMission() {
    World().Console().lines.clear();
    const bool ran = World().Run("mission 1");
    World().Frames(5);
    return ran;
  }
  // Whether the mission is on: its house stands and burns.
  static bool MissionRuns() {
    return World().Eval(
               "[]() { GameObjectList l = Game::GetGameObjects(\"demo_house\"); "
               "return l.GetNumObjects() == 1 && l.GetObject(0)->IsBurning(); }()") == 1.0;
  }

  static inline DemoFolder* s_folder = nullptr;
  static inline Outside* s_outside = nullptr;
  static inline bool s_started = false;
};

TEST_F(DemoFaults, ACutOrForeignMapIsRefusedAndTheGoodOneLoadsAgain) {
  {
    Damaged map(Mod("Maps/demo.txm"));
    StartMission();
    EXPECT_TRUE(World().Logged("?Load scene failed")) << Lines();
    EXPECT_FALSE(MissionRuns());
  }
  {
    const std::string foreign = "not a map at all, not a map at all";
    Damaged map(Mod("Maps/demo.txm"), &foreign);
    StartMission();
    EXPECT_TRUE(World().Logged("?Invalid map version")) << Lines();
    EXPECT_FALSE(MissionRuns());
  }
  StartMission();
  EXPECT_TRUE(MissionRuns()) << Lines();
  EXPECT_EQ(World().Screens().succeeded + World().Screens().failed, 0);
}

TEST_F(DemoFaults, AMissionScriptThatDoesNotCompileIsRefused) {
  const std::string broken = "object DemoMission : MissionScript { int x = ; };";
  Damaged script(Mod("Scripts/Game/Mission/demo.script"), &broken);
  StartMission();
  EXPECT_TRUE(World().Logged("?Could not load script mod:/Scripts/Game/Mission/demo.script"))
      << Lines();
  World().Frames(20);
  EXPECT_EQ(World().Screens().succeeded + World().Screens().failed, 0);
}

TEST_F(DemoFaults, ACutFloorTextureIsRefused) {
  Damaged texture(Mod("Maps/demo/demo.tft"));
  StartMission();
  EXPECT_TRUE(World().Logged("?Failed to open floor texture \"mod:/Maps/demo/demo.tft\""))
      << Lines();
  EXPECT_TRUE(MissionRuns());
}

// In German the program's list reads the modification's German table, its
// English one and the program's; a cut table is refused with its name and
// the others still give their texts.
TEST_F(DemoFaults, CutStringsAreRefusedAndTheGoodOnesRead) {
  BLFileSettings& settings = BLGetFileSettings();
  const BLString language = settings.language;
  settings.language = "de";
  StringTableManager& strings = StringTableManager::GetInstance();
  strings.Clear();
  strings.LoadMetaList("mod:Specs/metastrings.xml");
  EXPECT_TRUE(World().Logged("Loaded mod:lang/de/Specs/strings.xml")) << Lines();
  EXPECT_TRUE(World().Logged("Loaded mod:Specs/strings.xml")) << Lines();
  EXPECT_TRUE(World().Logged("Loaded base:Specs/strings.xml")) << Lines();
  EXPECT_EQ(std::u16string(strings.GetString(u"DEMO_MISSION")), u"Hausbrand");
  const struct {
    const char* file;
    const char16_t* mission;  // DEMO_MISSION from the table that is left
  } kCases[] = {
      {"lang/de/Specs/strings.xml", u"House fire"},
      {"Specs/strings.xml", u"Hausbrand"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    World().Console().lines.clear();
    Damaged table(Mod(c.file));
    strings.Clear();
    strings.LoadMetaList("mod:Specs/metastrings.xml");
    EXPECT_TRUE(World().Logged(std::string("Failed to load mod:") + c.file)) << Lines();
    EXPECT_TRUE(World().Logged("Loaded base:Specs/strings.xml")) << Lines();
    EXPECT_EQ(std::u16string(strings.GetString(u"DEMO_MISSION")), c.mission);
    EXPECT_NE(strings.FindString(u"DEMO_FAIL_TIME"), nullptr);
  }
  strings.Clear();
  strings.LoadMetaList("mod:Specs/metastrings.xml");
  EXPECT_EQ(std::u16string(strings.GetString(u"DEMO_MISSION")), u"Hausbrand");
  strings.Clear();
  settings.language = language;
}

// The German table (the modification's in its language folder) has a
// text for every key of the English one, and the string table reads it.
TEST_F(DemoFaults, TheGermanStringsHaveEveryEnglishKey) {
  const auto keys = [](const std::string& path) {
    std::vector<std::string> names;
    XmlDocument document;
    if (!document.LoadFile(path.c_str())) return names;
    const XmlElement* strings = document.FirstChildElement("strings");
    for (const XmlElement* e = strings != nullptr ? strings->FirstChildElement("string") : nullptr;
         e != nullptr; e = e->NextSiblingElement("string")) {
      if (const char16_t* name = e->Attribute("name"))
        names.push_back(XmlString(name).ToNarrow().GetText());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> english = keys("mod:Specs/strings.xml");
  EXPECT_GT(english.size(), 10u);
  EXPECT_EQ(keys("mod:lang/de/Specs/strings.xml"), english);
  StringTableManager& strings = StringTableManager::GetInstance();
  strings.Clear();
  ASSERT_TRUE(strings.LoadFile("mod:lang/de/Specs/strings.xml"));
  for (const std::string& key : english) {
    const std::u16string wide(key.begin(), key.end());  // the keys are ASCII
    EXPECT_NE(strings.FindString(wide.c_str()), nullptr) << key;
  }
  strings.Clear();
}

TEST_F(DemoFaults, DamagedSoundsAreRefusedByTheirDecoders) {
  const std::string garbage(256, 'x');
  {
    Damaged wav(Mod("Audio/Voices/demo_start.wav"), &garbage);
    ADecoderWAV decoder(0);
    EXPECT_FALSE(decoder.StreamOpen("mod:Audio/Voices/demo_start.wav"));
    EXPECT_TRUE(
        World().Logged("?ADecoderWAV::StreamOpen(): invalid magic in "
                       "'mod:Audio/Voices/demo_start.wav'"))
        << Lines();
  }
  {
    Damaged ogg(Mod("Audio/Voices/demo_start.ogg"), &garbage);
    ADecoderOGG decoder(0);
    EXPECT_FALSE(decoder.StreamOpen("mod:Audio/Voices/demo_start.ogg"));
    EXPECT_TRUE(World().Logged("?ADecoderOGG")) << Lines();
  }
  // The good ones open.
  ADecoderWAV wav(0);
  EXPECT_TRUE(wav.StreamOpen("mod:Audio/Voices/demo_start.wav")) << Lines();
  ADecoderOGG ogg(0);
  EXPECT_TRUE(ogg.StreamOpen("mod:Audio/Voices/demo_start.ogg")) << Lines();
}

// The files the start reads, all damaged at once before a start of their
// own: each is said, and the game starts all the same.
TEST(DemoFaultsAtTheStart, EachDamagedFileIsSaidAndTheGameStarts) {
  DemoFolder folder(true);
  const Outside before(folder);
  {
    std::vector<std::unique_ptr<Damaged>> damaged;
    for (const char* file :
         {"txmod.info", "Specs/campaign.xml", "Specs/vehicles.xml", "Specs/materials.xml",
          "Scripts/Game/Command/move.script", "Prototypes/OpenHouses/Demo/demohouse_floor.txp"}) {
      damaged.push_back(std::make_unique<Damaged>(folder.ModPath(file)));
    }
    // A model the mission's map shows, not read before.
    const std::string garbage(64, 'x');
    damaged.push_back(
        std::make_unique<Damaged>(folder.ModPath("Models/Objects/Demo/tree.o3o"), &garbage));
    DemoWorld& world = DemoWorld::Get();
    ASSERT_TRUE(world.Start(folder.Root())) << testing::PrintToString(world.Console().lines);
    const std::string lines = testing::PrintToString(world.Console().lines);
    EXPECT_TRUE(world.Logged("?Could not load campaign data")) << lines;
    EXPECT_TRUE(world.Logged("?mod:/Specs/vehicles.xml: ")) << lines;
    EXPECT_TRUE(world.Logged("!Failed to open material definitions.")) << lines;
    EXPECT_TRUE(world.Logged("?Could not load script mod:/scripts/game/command/move.script"))
        << lines;
    // A txmod.info that does not read leaves the folder's name and an
    // unknown author (scanned afresh: the manager of the start before is
    // the program's, and keeps what it found then).
    EModManager::GetInstance()->Rescan();
    const EModInfo* info = EModManager::GetInstance()->FindFolder("Demo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(BLString("%S", info->name.GetText()), BLString("Demo"));
    EXPECT_EQ(BLString("%S", info->author.GetText()), BLString("unknown"));
    // The campaign did not load: its first mission is not there.
    world.Console().lines.clear();
    world.Run("mission 1");
    world.Frames(5);
    EXPECT_TRUE(world.Logged("?Script file not found: mod:/scripts/game/mission/1.script"))
        << testing::PrintToString(world.Console().lines);
    // The demo map loaded: the damaged prototype (read when first used) and
    // the damaged model its trees show are refused, and the map loads.
    world.Console().lines.clear();
    EXPECT_TRUE(world.GetGame()->LoadMap("mod:Maps/demo.txm"));
    const std::string mapLines = testing::PrintToString(world.Console().lines);
    EXPECT_TRUE(
        world.Logged("?Could not read prototype "
                     "mod:Prototypes/OpenHouses/Demo/demohouse_floor.txp: "
                     "Error reading Element value."))
        << mapLines;
    EXPECT_TRUE(world.Logged("?Could not load model mod:Models/Objects/Demo/tree.o3o: "))
        << mapLines;
    world.Stop();
  }
  ExpectNothingWrittenOutside(before, folder);
}

}  // namespace
}  // namespace demo_test
