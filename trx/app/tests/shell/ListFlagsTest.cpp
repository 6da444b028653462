// The editing-flags list: its text, its code page and the places it may be
// written to.
#include "ShellFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace shell_test {
namespace {

// Compared byte for byte with the command's output, so a change of wording there needs the same
// change here. The second column takes the prototype's name; the six from Physics to General take
// its flags.
constexpr const char* kHeader = "File;Prototype;Physics;Childred;Lights;Fire;Traits;General;\n";

class ListFlagsTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    CreateGameObjects();
    // The devices announce their registration.
    console.lines.clear();
    // The cast checks nothing, so the singleton has to be the fixture's FakePrototypes. The tests
    // fill it through Add.
    prototypes = static_cast<FakePrototypes*>(GameSingletonOf<GamePrototypes>::Peek());
    ASSERT_NE(prototypes, nullptr);
    // File names are appended directly, so the text must end in a separator.
    folder = fs_execdir.GetString();
  }

  // Binary mode keeps line ends and code page bytes as written. A missing file reads as an empty
  // string, which never equals an expected list.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  FakePrototypes* prototypes = nullptr;
  std::string folder;
};

TEST_F(ListFlagsTest, WithoutANameItPrintsTheUsage) {
  EXPECT_TRUE(Run("listflags"));
  EXPECT_EQ(console.lines, std::vector<std::string>{"Usage: LISTFLAGS <filename>"});
}

TEST_F(ListFlagsTest, OneLinePerPrototypeInWindows1252) {
  // Bits 16 to 21 mark the six flag columns as done, bits 0 to 5 mark them as not needed. Here bit
  // 16 puts "ok" under Physics and bit 1 puts the note under Childred.
  prototypes->Add(0, "Misc", "Bin", "mod:Prototypes/Objects/Misc/bin.txp", (1u << 16) | (1u << 1));
  EXPECT_TRUE(Run("listflags flags.txt"));
  const std::string text = Read(folder + "flags.txt");
  EXPECT_EQ(text, std::string(kHeader) + "Objects/Misc/bin.txp;Bin;ok;unn\xF6tig;-;-;-;-;\n");
  EXPECT_EQ(console.lines,
            std::vector<std::string>{"Prototype editing flags written to " + folder + "flags.txt"});
  EXPECT_FALSE(std::filesystem::exists(folder + "flags.txt.tmp"));
}

TEST_F(ListFlagsTest, EveryColumnAndEveryCategoryInOrder) {
  // Done wins over the note; a path without "/" is written whole.
  prototypes->Add(3, "Fire", "Truck", "truck.txp", 0x3F0000u | 0x3Fu);
  // Added after category 3 but listed before it: rows go by category number, here 0, 0, 3, 6.
  prototypes->Add(0, "Misc", "Bench", "mod:Prototypes/Objects/Misc/bench.txp", 0x3Fu);
  // Bit 21 is the last done bit, so only the General column says "ok".
  prototypes->Add(6, "Walls", "Wall", "mod:Prototypes/OpenHouses/a/x_wall.txp", 1u << 21);
  prototypes->Add(0, "Misc", "Lamp", "mod:Prototypes/Objects/Misc/lamp.txp", 0);
  EXPECT_TRUE(Run("listflags sub.txt"));
  // F6 is the o with two dots in Windows-1252. The escape ends before "t", which is no hex digit.
  const std::string n = "unn\xF6tig";
  EXPECT_EQ(Read(folder + "sub.txt"), std::string(kHeader) + "Objects/Misc/bench.txp;Bench;" + n +
                                          ";" + n + ";" + n + ";" + n + ";" + n + ";" + n + ";\n" +
                                          "Objects/Misc/lamp.txp;Lamp;-;-;-;-;-;-;\n" +
                                          "truck.txp;Truck;ok;ok;ok;ok;ok;ok;\n" +
                                          "OpenHouses/a/x_wall.txp;Wall;-;-;-;-;-;ok;\n");
}

TEST_F(ListFlagsTest, AnEarlierListIsReplaced) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // command runs.
  std::ofstream(folder + "again.txt") << "an earlier list that is longer than the new one";
  EXPECT_TRUE(Run("listflags again.txt"));
  // No prototypes were added, so the list is the header alone.
  EXPECT_EQ(Read(folder + "again.txt"), kHeader);
  EXPECT_FALSE(std::filesystem::exists(folder + "again.txt.tmp"));
}

TEST_F(ListFlagsTest, AFolderBelowTheProgramFolderIsAllowed) {
  // The folder must exist first, as the command does not create it; see "missing/flags.txt" below.
  std::filesystem::create_directories(folder + "reports");
  EXPECT_TRUE(Run("listflags reports/flags.txt"));
  EXPECT_EQ(Read(folder + "reports/flags.txt"), kHeader);
}

TEST_F(ListFlagsTest, NamesLeavingTheProgramFolderAreRefused) {
  // Both kinds of slash, a climb hidden behind a subfolder, the bare parent and names with a colon
  // prefix. "a/../../x.txt" goes down one level and up two, ending beside the program folder.
  const char* const names[] = {"../x.txt",         "/x.txt", "\\x.txt", "a/../../x.txt",
                               "a\\..\\..\\x.txt", "..",     "c:x.txt", "mod:x.txt"};
  // The first parent_path only strips the trailing separator, the second one goes up a level.
  const std::filesystem::path parent = std::filesystem::path(folder).parent_path().parent_path();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    console.lines.clear();
    // Run answers true for a refused name as well; the refusal shows only in the console line.
    EXPECT_TRUE(Run((std::string("listflags ") + name).c_str()));
    EXPECT_EQ(console.lines,
              std::vector<std::string>{"?Could not open file " + folder + name + " for writing"});
    EXPECT_FALSE(std::filesystem::exists(parent / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder + "x.txt"));
    EXPECT_FALSE(std::filesystem::exists("/x.txt.tmp"));
  }
}

TEST_F(ListFlagsTest, AFileThatCannotBeWrittenIsReportedAndKeepsWhatWasThere) {
  // A folder that does not exist, and a name that is a folder.
  std::filesystem::create_directories(folder + "taken");
  // With a file inside, the folder also shows whether a failed write removed or replaced its
  // contents.
  std::ofstream(folder + "taken/old.txt") << "old";
  for (const char* name : {"missing/flags.txt", "taken"}) {
    SCOPED_TRACE(name);
    console.lines.clear();
    EXPECT_TRUE(Run((std::string("listflags ") + name).c_str()));
    EXPECT_EQ(console.lines,
              std::vector<std::string>{"?Could not open file " + folder + name + " for writing"});
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "missing"));
  EXPECT_EQ(Read(folder + "taken/old.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(folder + "taken.tmp"));
}

}  // namespace
}  // namespace shell_test
