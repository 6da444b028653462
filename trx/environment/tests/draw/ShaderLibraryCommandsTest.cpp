// The shader-library console commands over a fake set of libraries: what
// they ask the engine, what they print, and that each counts as executed.
#include "environment/draw/ShaderLibraryCommands.h"

#include "baselib/console/BLCommand.h"
#include "baselib_test/RecordingConsole.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostbase71_test/MemoryStreams.h"
#include "ostra71_test/EngineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two effects, one with two fallbacks and one with none. Neither the effects nor the fallbacks are
// in alphabetical order, so a listing that sorted them would be noticed.
constexpr const char* kLibraryText =
    "FILEVERSION = 1.5.0.0;\n"
    "LIBVERSION = 1.0.2.0;\n"
    "PLATFORM = opengl;\n"
    "SHADER water {\n}\n"
    "SHADER plain {\n}\n"
    "EFFECT Water {\n"
    "  FALLBACK(gf3)={water,plain};\n"
    "  FALLBACK(gf2)={plain};\n"
    "}\n"
    "EFFECT Plain {\n"
    "}\n";

// Notes each load and free before acting on it, so failed calls are recorded too. The libraries
// themselves are real ones, parsed from kLibraryText.
class FakeLibraries final : public EShaderLibraries {
 public:
  // A refused free leaves the libraries loaded.
  bool FreeAll() override {
    calls.push_back("free");
    if (!freeWorks) return false;
    libraries.clear();
    return true;
  }
  // Any name but the empty one loads the same text.
  bool Load(const char* file) override {
    calls.push_back(std::string("load ") + file);
    if (std::string(file).empty()) return false;
    auto lib = std::make_unique<VShaderFXLib>();
    test_support::MemoryInStream in(kLibraryText, std::char_traits<char>::length(kLibraryText),
                                    {.name = file});
    // A text that does not parse is a mistake in the test, so it is reported with the parser's
    // message and line rather than passed off as a failed load.
    if (lib->LoadOSFFile(&in, file, OSF_LOADSAVE_DEFAULT) == 0) {
      int line = 0;
      ADD_FAILURE() << VShaderFXLib::GetLastError(line) << " at line " << line;
      return false;
    }
    // Loading a name again destroys its earlier library, so pointers got from Find are then no
    // longer valid.
    libraries[file] = std::move(lib);
    return true;
  }
  VShaderFXLib* Find(const char* name) override {
    const auto found = libraries.find(name);
    return found != libraries.end() ? found->second.get() : nullptr;
  }

  bool freeWorks = true;
  std::vector<std::string> calls;
  std::map<std::string, std::unique_ptr<VShaderFXLib>> libraries;
};

// Puts the recording console and the fake libraries in place of the global ones, so a command line
// run through the registry ends up in these two members.
class ShaderCommands : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    ostra_test::EngineTest::SetUp();
    OstbaseInit();
    BLSetConsole(&console);
    EShaderLibraries::Set(&fake);
  }
  // Undoes SetUp in reverse. The libraries are cleared by hand because the fake is a member and
  // would otherwise destroy them only with the fixture, after OstbaseDeInit.
  void TearDown() override {
    EShaderLibraries::Set(nullptr);
    fake.libraries.clear();
    BLSetConsole(nullptr);
    OstbaseDeInit();
    ostra_test::EngineTest::TearDown();
  }
  // Returns whether the command counts as executed, which says nothing about whether its work
  // succeeded.
  bool Run(const char* line) { return BLCommandRegistry::GetInstance()->Execute(line); }

  test_support::RecordingConsole console;
  FakeLibraries fake;
};

TEST_F(ShaderCommands, ShaderInfoListsTheLibraryInOrder) {
  ASSERT_TRUE(Run("load_shaders lib.osf"));
  ASSERT_NE(fake.Find("lib.osf"), nullptr);
  // Drops whatever the load printed, since the whole output is compared below.
  console.lines.clear();
  EXPECT_TRUE(Run("shader_info lib.osf"));
  const std::vector<std::string> expected = {
      "Shader Library: lib.osf",
      "Number of effects: 2",
      "- Water",
      "  fallbacks: 2",
      "  - gf3",
      "  - gf2",
      "- Plain",
      "  fallbacks: 0",
      "loaded: yes",
  };
  EXPECT_EQ(console.lines, expected);
}

TEST_F(ShaderCommands, ShaderInfoOfAnUnknownNamePrintsNothing) {
  EXPECT_TRUE(Run("shader_info nothing.osf"));
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(ShaderCommands, FailuresPrintTheirLineAndStillCountAsExecuted) {
  EXPECT_TRUE(Run("load_shaders"));
  // A missing argument reaches the libraries as an empty name.
  EXPECT_EQ(fake.calls, std::vector<std::string>{"load "});
  EXPECT_EQ(console.Count("?reload of shaders failed"), 1);

  fake.freeWorks = false;
  fake.calls.clear();
  console.lines.clear();
  EXPECT_TRUE(Run("unload_shaders"));
  EXPECT_EQ(console.Count("?freeing shaders failed"), 1);
}

// The two halves of the reload do not depend on each other: the failed free prints its line and
// the load follows anyway.
TEST_F(ShaderCommands, ReloadLoadsEvenWhenTheUnloadFailed) {
  fake.freeWorks = false;
  EXPECT_TRUE(Run("reload_shaders lib.osf"));
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"free", "load lib.osf"}));
  EXPECT_NE(fake.Find("lib.osf"), nullptr);
  EXPECT_EQ(console.Count("?freeing shaders failed"), 1);

  // With freeing allowed again, the library loaded above is really gone after the unload.
  fake.freeWorks = true;
  fake.calls.clear();
  EXPECT_TRUE(Run("unload_shaders"));
  EXPECT_EQ(fake.calls, std::vector<std::string>{"free"});
  EXPECT_EQ(fake.Find("lib.osf"), nullptr);
}

}  // namespace
