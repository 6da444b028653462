// ScriptSerializer over the game's serializer: plain values write the same
// bytes as the game's own writes and read back, handles and lists go as ids
// and come back over the scene, and damaged counts fail before anything is
// allocated.
#include "Scripting/game/ScriptSerializer.h"
#include "Scripting/handles/HandleLists.h"
#include "Scripting_test/ScriptDevices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/persons/EPerson.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// One scene serves the whole suite, while the console, the devices and the two persons are new for
// each test. Written and WithReader open a file of the demo mod, run the given function on it and
// let the serializer close it again.
class ScriptSerializerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_scene = new EScene(); }
  static void TearDownTestSuite() {
    delete s_scene;
    s_scene = nullptr;
  }
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EScene::SetInstance(s_scene);
    alice = Add("Alice");
    bob = Add("Bob");
  }
  void TearDown() override {
    // Empties the shared scene while it is still the current instance. The pointers alice and bob
    // are dead afterwards, and SetUp adds new persons for the next test.
    s_scene->Clear();
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }
  EPerson* Add(const char* name) {
    auto* person = new EPerson();
    s_scene->AddActor(person, false);
    person->SetName(name);
    return person;
  }
  // The file's bytes after write ran on a serializer open for writing.
  std::string Written(const char* name, const std::function<void(ESerializer&)>& write) {
    {
      // The inner block ends the serializer's life before the file is read back, since bytes may
      // still be waiting in an open one. The path mod:/ leads to mods/demo/ in the devices'
      // directory.
      ESerializer serializer;
      EXPECT_TRUE(serializer.OpenWrite((std::string("mod:/") + name).c_str(), nullptr, 0));
      write(serializer);
    }
    return devices.Dir().Read(std::string("mods/demo/") + name);
  }
  void WithReader(const char* name, const std::function<void(ESerializer&)>& read) {
    ESerializer serializer;
    uint8_t* header = nullptr;
    int headerSize = 0;
    ASSERT_TRUE(serializer.OpenRead((std::string("mod:/") + name).c_str(), &header, &headerSize));
    // OpenRead hands over an array that the caller has to free. The header's content is not needed
    // here.
    delete[] header;
    read(serializer);
  }

  scripting_test::ScriptDevices devices;
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  static inline EScene* s_scene = nullptr;
  EPerson* alice = nullptr;
  EPerson* bob = nullptr;
};

TEST_F(ScriptSerializerTest, PlainValuesWriteTheGamesBytesAndReadBack) {
  const std::string script = Written("s.bin", [](ESerializer& s) {
    ScriptSerializer w(&s);
    EXPECT_GT(w.Write("text"), 0);
    EXPECT_GT(w.Write(-5), 0);
    EXPECT_GT(w.Write(7u), 0);
    EXPECT_GT(w.Write(-9L), 0);
    EXPECT_GT(w.Write(2.5f), 0);
    EXPECT_GT(w.Write('c'), 0);
    EXPECT_GT(w.Write(static_cast<unsigned char>(200)), 0);
    EXPECT_GT(w.Write(static_cast<unsigned short>(60000)), 0);
    EXPECT_GT(w.Write(true), 0);
    // The stored long is 32 bits: 2^40 is refused and writes nothing.
    EXPECT_EQ(w.Write(1L << 40), 0);
  });
  // 2^40 is 1099511627776, which only a host whose long has 64 bits can hold at all. The stored
  // form has 32.
  EXPECT_EQ(console.Count("?ScriptSerializer: 1099511627776 does not fit a stored long"), 1);
  const std::string game = Written("g.bin", [](ESerializer& s) {
    s.WriteString("text");
    s.WriteInt(-5);
    s.WriteUInt(7);
    s.WriteLong(-9);
    s.WriteFloat(2.5f);
    s.WriteChar('c');
    s.WriteUChar(200);
    s.WriteUShort(60000);
    s.WriteBool(true);
  });
  // Comparing the whole files also shows that the refused long left no bytes behind.
  EXPECT_EQ(script, game);

  WithReader("s.bin", [](ESerializer& s) {
    ScriptSerializer r(&s);
    char* text = nullptr;
    int i = 0;
    unsigned int u = 0;
    long l = 0;
    float f = 0;
    char c = 0;
    unsigned char uc = 0;
    unsigned short us = 0;
    EXPECT_GT(r.Read(text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "text");
    // Reading a text allocates an array, and the caller owns it.
    delete[] text;
    r.Read(i);
    r.Read(u);
    r.Read(l);
    r.Read(f);
    r.Read(c);
    r.Read(uc);
    r.Read(us);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(l, -9L);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(us, 60000);
    EXPECT_TRUE(r.ReadBool());
    // The end: nothing more to read.
    EXPECT_EQ(r.Read(i), 0);
  });
  // Without a game serializer behind it, the object takes calls but transfers nothing, and its
  // version is 0.
  ScriptSerializer none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.Write(1), 0);
  EXPECT_EQ(none.GetVersion(), 0u);
}

TEST_F(ScriptSerializerTest, AListKeepsItsLengthWhenAPersonWentAndADamagedCountReadsNothing) {
  Written("h.bin", [&](ESerializer& s) {
    ScriptSerializer w(&s);
    Person person(alice);
    // An empty name selects all persons of the scene, here Alice and Bob.
    PersonList list("");
    ASSERT_EQ(list.GetNumPersons(), 2);
    EXPECT_GT(w.Write(person), 0);
    EXPECT_GT(w.Write(list), 0);
    // A count far beyond what follows.
    s.WriteUInt(100000);
    // Written past ScriptSerializer, this imitates a list whose count promises 100000 ids while a
    // single one follows.
    s.WriteInt(alice->GetID());
  });
  // The file holds the ids in the list's order, so the position of Bob has to be found out before
  // he is removed.
  const bool bobFirst = PersonList("").GetPerson(0)->GetID() == bob->GetID();
  s_scene->RemoveActor(bob);
  WithReader("h.bin", [&](ESerializer& s) {
    ScriptSerializer r(&s);
    Person person;
    PersonList list;
    EXPECT_GT(r.Read(person), 0);
    EXPECT_TRUE(person.IsValid());
    EXPECT_EQ(person.GetPerson(), alice);
    EXPECT_GT(r.Read(list), 0);
    ASSERT_EQ(list.GetNumPersons(), 2);
    // The id of the removed person finds nobody, yet it keeps its place as an invalid handle. The
    // list stays at two elements and Alice does not move up.
    EXPECT_EQ(list.GetPerson(bobFirst ? 0 : 1)->IsValid(), false);
    EXPECT_EQ(list.GetPerson(bobFirst ? 1 : 0)->GetPerson(), alice);
    // Starts out filled with the remaining person, so that the count of 0 below shows that a
    // failed read empties the list instead of leaving the old content.
    PersonList damaged("");
    EXPECT_EQ(r.Read(damaged), 0);
    EXPECT_EQ(damaged.GetNumPersons(), 0);
  });
  EXPECT_EQ(console.Count("?ScriptSerializer: damaged list of 100000 elements"), 1);
}

}  // namespace
