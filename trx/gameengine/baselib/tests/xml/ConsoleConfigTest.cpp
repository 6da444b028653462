/*
 * Saves and loads console variables as an XML configuration file and checks the values, the file's
 * bytes and the change callbacks. The fixture renames the module so that the registry works on
 * xmlcfg.cfg in the test's folder, and its variables share a callback that appends to one static
 * list. A test runs SaveConfig or LoadConfig and then compares variables, list and file. Each test
 * runs twice, once on host files and once through the file system, and must give the same result
 * both times. SetUp changes global variables and the document file access, so TearDown has to put
 * them back.
 */
#include "console/ConsoleFixture.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/BLConfigFile.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The callback is a plain function with no fixture to write to, so the list is static and outlives
// a test; SetUp empties it.
std::vector<std::string>& Changes() {
  static std::vector<std::string> changes;
  return changes;
}

// The text is the new value in both phases: setting T_Width from 1024 to 800 records "before
// T_Width=800" and then "after T_Width=800".
bool RecordChange(BLConsoleVar* var, int phase, const char* text) {
  Changes().push_back(std::string(phase == BLConsoleVar::kBeforeChange ? "before " : "after ") +
                      var->GetName().GetText() + "=" + text);
  return true;
}

using NameValues = std::vector<std::pair<std::string, std::string>>;

// The variables of a saved configuration file, in the file's order.
NameValues SavedVariables(const std::string& bytes) {
  XmlDocument document;
  // A file that does not load is reported here and then counts as having no variables, so the
  // caller's own checks still run.
  if (!document.LoadBytes(bytes.data(), bytes.size())) {
    ADD_FAILURE() << "the saved file does not load";
    return {};
  }
  NameValues vars;
  const XmlElement* config = document.FirstChildElement("config");
  if (config == nullptr) return vars;
  for (const XmlElement* var = config->FirstChildElement("var"); var != nullptr;
       var = var->NextSiblingElement("var")) {
    vars.emplace_back(XmlString(var->Attribute("name")).ToNarrow().GetText(),
                      XmlString(var->Attribute("value")).ToNarrow().GetText());
  }
  return vars;
}

// The registry's configuration file under real console variables, with the
// documents on the host files or, as the program runs, on the file system.
class ConsoleConfig : public console_test::ConsoleFixture,
                      public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    // The library's own module name (read-only, not persistent) names the
    // file; its start-up console switch is read-only and persistent.
    moduleName_ = s_modulename.GetString();
    // The module name becomes the file name, so it has to be set before a test saves or loads; the
    // old one was copied to a string first because this call replaces it.
    s_modulename.SetString("xmlcfg");
    s_startupconsole.SetBool(true);
    // Attached only after the switch is forced to true, so that this preparation is not recorded
    // as a change.
    s_startupconsole.SetCallback(RecordChange);
    Changes().clear();
    if (GetParam()) {
      // Only the file system run needs the device; it is in place before documents are sent
      // through the file system.
      local_ = std::make_unique<FSDeviceLocal>();
      previous_ = XmlSetFileAccess(&XmlFileSystemAccess());
    }
  }
  void TearDown() override {
    if (GetParam()) {
      // Undoes SetUp in reverse: documents stop using the file system before its device and then
      // its instance go away.
      XmlSetFileAccess(previous_);
      local_.reset();
      BLFileSystem::DestroyInstance();
    }
    // The callback comes off first, so restoring the switch does not add to the list.
    s_startupconsole.SetCallback(nullptr);
    s_startupconsole.SetBool(true);
    s_modulename.SetString(moduleName_.c_str());
    ConsoleFixture::TearDown();
  }

  static BLConsoleVarRegistry* Registry() { return BLConsoleVarRegistry::GetInstance(); }
  std::string ConfigPath() const { return folder_ + "/xmlcfg.cfg"; }
  void WriteConfig(const std::string& text) const {
    std::ofstream(ConfigPath(), std::ios::binary) << text;
  }
  // Whether a temporary file of a save was left behind.
  bool TempLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().extension() == ".tmp") return true;
    }
    return false;
  }

  std::string moduleName_;
  // Fixed by the program: read-only and not persistent.
  BLConsoleVar fixed_{"t_fixed", "fixed", BLConsoleVar::kReadOnly, RecordChange};
  // The mixed case is deliberate test data: files may spell the name differently, while the saved
  // file and the callbacks show this spelling.
  BLConsoleVar width_{"T_Width", 1024, BLConsoleVar::kPersistent, RecordChange};
  // The value holds quotes, angle brackets and an ampersand, which must be escaped in an attribute
  // to survive a save and a load.
  BLConsoleVar alpha_{"t_alpha", "a \"quoted\" <&>", BLConsoleVar::kPersistent, RecordChange};
  BLConsoleVar session_{"t_session", "none", 0, RecordChange};
  std::unique_ptr<FSDeviceLocal> local_;
  XmlFileAccess* previous_ = nullptr;
};

TEST_P(ConsoleConfig, SaveWritesEveryPersistentVariableSortedWithoutCase) {
  ASSERT_TRUE(Registry()->SaveConfig());
  const std::string bytes = console_test::ReadFile(ConfigPath());
  // These two bytes are the UTF-16 little-endian byte-order mark.
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const NameValues saved = SavedVariables(bytes);
  // Case matters to the order here: by plain character codes T_Width would come before
  // s_startupconsole, because capitals sort below small letters, but without case it comes after
  // it.
  EXPECT_TRUE(std::is_sorted(saved.begin(), saved.end(), [](const auto& a, const auto& b) {
    return BLStrICmp(a.first.c_str(), b.first.c_str()) < 0;
  }));
  const auto has = [&saved](const std::string& name, const std::string& value) {
    return std::find(saved.begin(), saved.end(), std::make_pair(name, value)) != saved.end();
  };
  EXPECT_TRUE(has("T_Width", "1024"));
  EXPECT_TRUE(has("t_alpha", "a \"quoted\" <&>"));
  EXPECT_TRUE(has("s_startupconsole", "1"));
  // The base library's own persistent variables are registered as well.
  EXPECT_TRUE(has("s_debug", "0"));
  EXPECT_TRUE(has("fs_logfile", "test.log"));
  // None of these is persistent; s_modulename and t_fixed are read-only as well, which alone would
  // not keep a variable out, as s_startupconsole shows.
  for (const char* absent : {"t_session", "t_fixed", "s_modulename", "fs_execdir"}) {
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(),
                            [absent](const auto& v) { return v.first == absent; }),
              0)
        << absent;
  }
  EXPECT_FALSE(TempLeft());
}

TEST_P(ConsoleConfig, LoadSetsNamedVariablesThroughTheirCallbacks) {
  WriteConfig(
      "<?xml version=\"1.0\"?>\n<config>\n"
      "  <var name=\"t_width\" value=\"800\"/>\n"
      "  <var name=\"T_SESSION\" value=\"loaded\"/>\n"        // not persistent: set as well
      "  <var name=\"s_startupconsole\" value=\"0\"/>\n"      // read-only persistent: set
      "  <var name=\"t_fixed\" value=\"changed\"/>\n"         // read-only: untouched
      "  <var name=\"fs_execdir\" value=\"/elsewhere/\"/>\n"  // read-only: untouched
      "  <var name=\"t_unknown\" value=\"1\"/>\n"             // no variable, none created
      "</config>\n");
  // Copied to a string, so that the comparison after the load does not depend on the variable's
  // own buffer.
  const std::string execDir = fs_execdir.GetString();
  Registry()->LoadConfig();
  EXPECT_EQ(width_.GetInt(), 800);
  EXPECT_STREQ(session_.GetString(), "loaded");
  EXPECT_FALSE(s_startupconsole.m_boolValue);
  EXPECT_STREQ(fixed_.GetString(), "fixed");
  EXPECT_EQ(fs_execdir.GetString(), execDir);
  EXPECT_EQ(Registry()->Find("t_unknown"), nullptr);
  // The list follows the order of the file and uses the registered spelling, not the file's.
  // t_fixed has the same callback, so its absence shows that the refused value never reached it.
  EXPECT_EQ(Changes(), (std::vector<std::string>{
                           "before T_Width=800",
                           "after T_Width=800",
                           "before t_session=loaded",
                           "after t_session=loaded",
                           "before s_startupconsole=0",
                           "after s_startupconsole=0",
                       }));
}

TEST_P(ConsoleConfig, SavedConfigurationLoadsBack) {
  width_.SetInt(1280);
  s_startupconsole.SetBool(false);
  ASSERT_TRUE(Registry()->SaveConfig());
  // Memory is moved away from the saved state, so the checks pass only if the load brings the
  // values back: 1280 is in the file while the variable holds 1.
  width_.SetInt(1);
  alpha_.SetString("changed");
  s_startupconsole.SetBool(true);
  Registry()->LoadConfig();
  EXPECT_EQ(width_.GetInt(), 1280);
  EXPECT_STREQ(alpha_.GetString(), "a \"quoted\" <&>");
  EXPECT_FALSE(s_startupconsole.m_boolValue);
}

TEST_P(ConsoleConfig, MissingFileChangesNothing) {
  // No file was written for this test, so the load finds nothing; it must neither reset values nor
  // run callbacks.
  Registry()->LoadConfig();
  EXPECT_EQ(width_.GetInt(), 1024);
  EXPECT_TRUE(Changes().empty());
}

TEST_P(ConsoleConfig, FailedSaveKeepsTheOldFileAndSaysSo) {
  ASSERT_TRUE(Registry()->SaveConfig());
  const std::string old = console_test::ReadFile(ConfigPath());
  ASSERT_EQ(platform::SetReadOnly(ConfigPath().c_str(), true), 0);
  // Makes the new content differ from the saved one, so a write that got through despite the
  // read-only mark would show in the bytes.
  width_.SetInt(640);
  EXPECT_FALSE(Registry()->SaveConfig());
  EXPECT_EQ(console_test::ReadFile(ConfigPath()), old);
  EXPECT_FALSE(TempLeft());
  EXPECT_EQ(console_.Newest(), "?Could not save the configuration to " + ConfigPath());
  // Takes the mark off again, so the file is writable when the fixture is torn down.
  platform::SetReadOnly(ConfigPath().c_str(), false);
}

// Bool() supplies false and true, and the function turns them into the readable suffixes HostFiles
// and FileSystem.
INSTANTIATE_TEST_SUITE_P(Accesses, ConsoleConfig, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FileSystem" : "HostFiles");
                         });

}  // namespace
