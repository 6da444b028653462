/*
 * Checks how BLConfigFile locates, writes and reads the XML file that keeps console variables.
 * FakeVariables plays the variable registry and logs what is set, while a MemoryFiles object holds
 * the file contents. That object is not passed to Save or Load, so it must be alive while they
 * run. The file's path is built from two variables, which is why the tests call AddFolders first.
 */
#include "baselib/xml/BLConfigFile.h"

#include "baselib/xml/XmlDocument.h"
#include "xml/XmlTestFiles.h"
#include "xml/XmlTreeDump.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A registry of console variables as the configuration file sees it.
class FakeVariables : public BLConfigVariables {
 public:
  // Files the variable under its lower-case name but keeps the spelling given, which ListVariables
  // hands out. Adding the same name in another case replaces the entry.
  void Add(const std::string& name, const std::string& value, int flags) {
    m_vars[Key(name)] = {name, value, flags};
  }
  // A name that was never added throws from at() and fails the test.
  std::string Value(const std::string& name) { return m_vars.at(Key(name)).value; }

  // Ignores case in the name and writes the two outputs only when the variable exists.
  bool FindVariable(const char* name, BLString* value, int* flags) const override {
    const auto it = m_vars.find(Key(name));
    if (it == m_vars.end()) return false;
    *value = it->second.value.c_str();
    *flags = it->second.flags;
    return true;
  }
  // Throws for an unknown name, so Load has to look a variable up before it sets it. The log keeps
  // the caller's spelling, which lets a test see names and order as they stood in the file.
  void SetVariable(const char* name, const char* value) override {
    m_vars.at(Key(name)).value = value;
    sets.push_back(std::string(name) + "=" + value);
  }
  std::vector<Entry> ListVariables() const override {
    // Walks the map backwards, so sorted output can only come from Save.
    std::vector<Entry> entries;
    // Deliberately not in name order.
    for (auto it = m_vars.rbegin(); it != m_vars.rend(); ++it) {
      entries.push_back({it->second.name.c_str(), it->second.value.c_str(), it->second.flags});
    }
    return entries;
  }

  std::vector<std::string> sets;

 private:
  struct Var {
    std::string name;
    std::string value;
    int flags;
  };
  static std::string Key(std::string name) {
    // The cast is needed because tolower is undefined for negative values, which bytes from 0x80
    // up have where char is signed.
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return name;
  }
  std::map<std::string, Var> m_vars;
};

constexpr int kReadOnly = BLConfigVariables::kReadOnly;
constexpr int kPersistent = BLConfigVariables::kPersistent;

// Both are read-only and not persistent, so Save leaves them out and Load must not change them.
void AddFolders(FakeVariables& vars) {
  vars.Add("fs_execdir", "base:/", kReadOnly);
  vars.Add("s_modulename", "trx", kReadOnly);
}

TEST(ConfigFile, PathFromFolderAndModuleName) {
  FakeVariables vars;
  AddFolders(vars);
  // The folder, the module name and ".cfg" are joined.
  EXPECT_STREQ(BLConfigFile::Path(vars).GetText(), "base:/trx.cfg");
}

// s_debug lacks the persistent flag and must not appear in the file. Sorting by raw codes would
// put S_startupconsole first, as 'S' (0x53) is below 'a' (0x61); without case it comes last, after
// r_Width.
TEST(ConfigFile, SavesOnlyPersistentVariablesSortedWithoutCase) {
  xml_test::MemoryFiles files;
  FakeVariables vars;
  AddFolders(vars);
  vars.Add("r_Width", "1024", kPersistent);
  vars.Add("a_volume", "0.5", kPersistent);
  vars.Add("S_startupconsole", "1", kPersistent | kReadOnly);
  vars.Add("s_debug", "0", 0);
  vars.Add("b_text",
           "Gr\xF6\xDF"
           "e \"x\"",
           kPersistent);
  ASSERT_TRUE(BLConfigFile::Save(vars));

  XmlDocument document;
  const std::string& bytes = files.Get("base:/trx.cfg");
  // FF FE is the byte order mark of little-endian UTF-16. The substring is compared as two bytes,
  // before any parsing.
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  ASSERT_TRUE(document.LoadBytes(bytes.data(), bytes.size()));
  EXPECT_EQ(xml_test::Dump(document),
            "D:1.0// E:config{"
            "E:var[name=a_volume][value=0.5] "
            "E:var[name=b_text][value=Gr\xF6\xDF"
            "e \"x\"] "
            "E:var[name=r_Width][value=1024] "
            "E:var[name=S_startupconsole][value=1]}");
}

TEST(ConfigFile, FailedSaveIsReported) {
  xml_test::MemoryFiles files;
  files.failWrites = true;
  FakeVariables vars;
  AddFolders(vars);
  vars.Add("r_width", "1024", kPersistent);
  EXPECT_FALSE(BLConfigFile::Save(vars));
}

// Setting is refused only for a variable that is read-only and not persistent. A plain variable
// such as s_debug is set although Save would not write it, and a persistent one is set even if
// read-only.
TEST(ConfigFile, LoadSetsVariablesInFileOrderButNotFixedOnes) {
  xml_test::MemoryFiles files;
  files.Put("base:/trx.cfg",
            "<?xml version=\"1.0\"?>\n<CONFIG>\n"
            "  <var name=\"R_WIDTH\" value=\"800\"/>\n"
            "  <var name=\"s_debug\" value=\"1\"/>\n"  // not persistent: set as well
            "  <var name=\"unknown\" value=\"1\"/>\n"  // no such variable
            "  <var value=\"1\"/>\n"                   // no name
            "  <var name=\"a_name\"/>\n"               // no value: empty
            "  <Var name=\"fs_execdir\" value=\"/elsewhere/\"/>\n"
            "  <var name=\"s_modulename\" value=\"evil\"/>\n"
            "  <var name=\"s_startupconsole\" value=\"0\"/>\n"
            "</CONFIG>\n");
  FakeVariables vars;
  AddFolders(vars);
  vars.Add("r_width", "1024", kPersistent);
  vars.Add("s_debug", "0", 0);
  vars.Add("a_name", "x", kPersistent);
  vars.Add("s_startupconsole", "1", kPersistent | kReadOnly);
  BLConfigFile::Load(vars);
  // Four of the eight entries get through: the unknown name, the entry without a name and the two
  // folder variables leave no trace in the log. R_WIDTH finds r_width, as names match without
  // case.
  EXPECT_EQ(vars.sets, (std::vector<std::string>{"R_WIDTH=800", "s_debug=1",
                                                 "a_name=", "s_startupconsole=0"}));
  // A user-writable file does not move the program's folders or its name
  // (read-only, not persistent)...
  EXPECT_EQ(vars.Value("fs_execdir"), "base:/");
  EXPECT_EQ(vars.Value("s_modulename"), "trx");
  // ...but a read-only variable the program saves is read back.
  EXPECT_EQ(vars.Value("s_startupconsole"), "0");
}

TEST(ConfigFile, VariablesAtTheTopLevelAreRead) {
  xml_test::MemoryFiles files;
  // There is no enclosing config element, and two elements stand side by side at the top.
  files.Put("base:/trx.cfg",
            "<var name=\"r_width\" value=\"640\"/>\n<var name=\"r_height\" value=\"480\"/>\n");
  FakeVariables vars;
  AddFolders(vars);
  vars.Add("r_width", "1024", kPersistent);
  vars.Add("r_height", "768", kPersistent);
  BLConfigFile::Load(vars);
  EXPECT_EQ(vars.Value("r_width"), "640");
  EXPECT_EQ(vars.Value("r_height"), "480");
}

TEST(ConfigFile, MissingOrBrokenFileChangesNothing) {
  xml_test::MemoryFiles files;
  FakeVariables vars;
  AddFolders(vars);
  vars.Add("r_width", "1024", kPersistent);
  // No file has been put in place yet, so this load finds nothing to read.
  BLConfigFile::Load(vars);
  // The var element is complete before the wrong closing tag, yet it must not be set: a file that
  // fails to parse changes nothing at all, not even in part.
  files.Put("base:/trx.cfg", "<config><var name=\"r_width\" value=\"1\"/></wrong>");
  BLConfigFile::Load(vars);
  EXPECT_TRUE(vars.sets.empty());
}

TEST(ConfigFile, SavedFileLoadsBack) {
  xml_test::MemoryFiles files;
  FakeVariables saved;
  AddFolders(saved);
  saved.Add("r_width", "1280", kPersistent);
  saved.Add("name",
            "Gr\xF6\xDF"
            "e <&> 'q'",
            kPersistent);
  ASSERT_TRUE(BLConfigFile::Save(saved));
  // A second registry with other starting values, so the values checked below can only come from
  // the file. The text has letters outside ASCII and characters that XML must escape, which have
  // to survive both ways.
  FakeVariables loaded;
  AddFolders(loaded);
  loaded.Add("r_width", "0", kPersistent);
  loaded.Add("name", "", kPersistent);
  BLConfigFile::Load(loaded);
  EXPECT_EQ(loaded.Value("r_width"), "1280");
  EXPECT_EQ(loaded.Value("name"),
            "Gr\xF6\xDF"
            "e <&> 'q'");
}

}  // namespace
