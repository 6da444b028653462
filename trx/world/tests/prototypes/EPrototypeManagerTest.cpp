/*
 * Tests the prototype manager against a small tree of files on disk, with a base folder and a
 * modification on top. The first fixture covers the registry: a scan sorts paths into categories
 * and folders, lookups go through that registry, and a prototype is loaded when it is first asked
 * for. The second covers lifetime, where child records hold references, a keep set names what must
 * stay, and unloading or rescanning frees the rest. The manager is shared state, so files written
 * after a scan are unknown to it until Rescan runs.
 */
#include "world/prototypes/EPrototypeManager.h"

#include "PrototypeTreeFixture.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using world_test::PrototypeTree;

// The tree holds one example for each scan rule: a folder too deep, two folders to be skipped, a
// file found in the base data alone, and vehicle and house parts that are told apart by their file
// names.
class PrototypeRegistry : public PrototypeTree {
 protected:
  void SetUp() override {
    PrototypeTree::SetUp();
    for (const char* file :
         {"Objects/Misc/bin.txp", "Objects/Misc/Deeper/deep.txp", "Objects/CVS/cvs.txp",
          "Objects/.svn/svn.txp", "Persons/Civil/man.txp", "Houses/Town/house.txp",
          "Vehicles/Fire/tlf.txp", "Vehicles/Fire/tlf_door_left.txp", "Vehicles/Fire/tlf_door.txp",
          "Vehicles/Fire/tlf_wheel.txp", "Vehicles/Fire/tlf_super.txp",
          "OpenHouses/Villa/villa_floor.txp", "OpenHouses/Villa/villa_ceiling.txp",
          "OpenHouses/Villa/villa_wall1.txp", "OpenHouses/Villa/villa_door.txp"}) {
      // The relative path doubles as the prototype's name, so a test can see from the name which
      // file was really loaded.
      WriteMod(std::string("Prototypes/") + file, Prototype(file));
    }
    // The modification reads through to the base data.
    WriteBase("Prototypes/Objects/Misc/basebin.txp", Prototype("basebin"));
    Manager().Rescan();
  }
};

TEST_F(PrototypeRegistry, CategoriesFoldersAndPathsFromTheTree) {
  EPrototypeManager& m = Manager();
  // Only files directly in the sub-folders count; "CVS" and dot folders are
  // skipped.
  ASSERT_EQ(m.GetFolderCount(0), 1);
  EXPECT_STREQ(m.GetFolderName(0, 0).GetText(), "Misc");
  EXPECT_EQ(m.GetPrototypeCount(0, "Misc"), 2);
  EXPECT_STREQ(m.GetPrototypePath(0, "Misc", 0).GetText(),
               "mod:Prototypes/Objects/Misc/basebin.txp");
  EXPECT_STREQ(m.GetPrototypePath(0, "Misc", 1).GetText(), "mod:Prototypes/Objects/Misc/bin.txp");
  EXPECT_EQ(m.GetPrototypeCount(1, "Civil"), 1);
  EXPECT_EQ(m.GetPrototypeCount(2, "Town"), 1);

  struct Case {
    int category;
    const char* folder;
    int count;
  };
  // Categories 3 and 4 read the same disk folder. Files for wheels, superstructures and plain
  // doors go to the parts alone, but tlf_door_left.txp is listed twice, as a vehicle in "Fire" and
  // as a part in "Doors". Part folders such as "Doors" are groups made by the manager, not folders
  // on disk.
  const Case cases[] = {
      {3, "Fire", 2},             // tlf.txp and tlf_door_left.txp
      {4, "Doors", 2},            // tlf_door.txp, tlf_door_left.txp
      {4, "Wheels", 1},           //
      {4, "Superstructures", 1},  //
      {5, "", 1},                 // the floors in one folder with an empty name
      {6, "Ceilings", 1},         //
      {6, "Walls", 1},            //
      {6, "Doors", 1},            //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.category << " " << c.folder);
    EXPECT_EQ(m.GetPrototypeCount(c.category, c.folder), c.count);
  }
  EXPECT_EQ(m.GetFolderCount(3), 1);
  EXPECT_STREQ(m.GetPrototypePath(3, "Fire", 1).GetText(),
               "mod:Prototypes/Vehicles/Fire/tlf_door_left.txp");
  EXPECT_STREQ(m.GetPrototypePath(4, "Doors", 0).GetText(),
               "mod:Prototypes/Vehicles/Fire/tlf_door.txp");
  // Indexes past the end and unknown categories are answered with an empty string or 0, so callers
  // may probe without checking first.
  EXPECT_STREQ(m.GetPrototypePath(4, "Doors", 2).GetText(), "");
  EXPECT_EQ(m.GetPrototypeCount(9, "Fire"), 0);
  EXPECT_EQ(m.GetFolderCount(9), 0);
  EXPECT_STREQ(m.GetFolderName(0, 1).GetText(), "");
}

// A path registered in two categories is answered by the lower one, here 3 before 4. The part
// entry can still be reached by category, folder and index, and because each entry loads its own
// instance, a change to one does not show in the other.
TEST_F(PrototypeRegistry, FindPrototypeTakesTheFirstCategory) {
  EPrototype* left = Manager().FindPrototype("mod:Prototypes/Vehicles/Fire/tlf_door_left.txp");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->type, 3);
  EXPECT_STREQ(left->folder.GetText(), "Fire");
  EXPECT_STREQ(left->name.GetText(), "Vehicles/Fire/tlf_door_left.txp");
  // The part registration is another instance, loaded on its own.
  EPrototype* part = Manager().GetPrototype(4, "Doors", 1);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->type, 4);
  EXPECT_NE(part, left);

  EPrototype* door = Manager().FindPrototype("mod:Prototypes/Vehicles/Fire/tlf_door.txp");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->type, 4);
}

TEST_F(PrototypeRegistry, LookupIgnoresLetterCase) {
  EPrototype* bin = Manager().FindPrototype("mod:Prototypes/Objects/Misc/bin.txp");
  ASSERT_NE(bin, nullptr);
  // The same pointer has to come back: a second instance for another spelling would split the
  // reference counts and the edits.
  EXPECT_EQ(Manager().FindPrototype("MOD:prototypes/OBJECTS/misc/Bin.TXP"), bin);
  EXPECT_EQ(Manager().GetPrototypeCount(0, "MISC"), 2);
  EXPECT_EQ(Manager().FindCategoryByName("vehicles"), 3);
  EXPECT_EQ(console.Count("?Prototype not found: MOD:prototypes/OBJECTS/misc/Bin.TXP"), 0);
}

// The lookup answers as a walk over the categories and folders in order,
// whatever was registered since the last lookup.
TEST_F(PrototypeRegistry, LookupFollowsRegistryChanges) {
  EPrototypeManager& m = Manager();
  const char* left = "mod:Prototypes/Vehicles/Fire/tlf_door_left.txp";
  ASSERT_NE(m.FindPrototype(left), nullptr);
  EXPECT_EQ(m.FindPrototype(left)->type, 3);
  // The path is now in category 0 as well, which comes before 3 in the walk. An index built by the
  // lookups above would still say 3 if adding an entry did not bring it up to date.
  m.AddEntry(0, "Misc", left);
  EXPECT_EQ(m.FindPrototype(left)->type, 0);
  EPrototype* made = m.CreatePrototype(0, "Misc", "mod:Prototypes/Objects/Misc/made.txp");
  EXPECT_EQ(m.FindPrototype("mod:prototypes/objects/misc/MADE.txp"), made);
  ASSERT_TRUE(m.RemovePrototype(made, true));
  EXPECT_EQ(m.FindPrototype("mod:Prototypes/Objects/Misc/made.txp"), nullptr);
  // The scan rebuilds the registry from the disk, so the entry added by hand is gone and category
  // 3 answers again.
  m.Rescan();
  EXPECT_EQ(m.FindPrototype(left)->type, 3);
}

// FindLoaded answers from memory and does not load, hence null before the first GetPrototype and
// the same instance after it. The count itself, -1, an unknown folder and an unknown category all
// give null.
TEST_F(PrototypeRegistry, GetPrototypeLoadsOnFirstUseAndStopsAtTheCount) {
  EPrototypeManager& m = Manager();
  EXPECT_EQ(m.FindLoaded("mod:Prototypes/Objects/Misc/bin.txp"), nullptr);
  EPrototype* bin = m.GetPrototype(0, "Misc", 1);
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(m.FindLoaded("mod:Prototypes/Objects/Misc/bin.txp"), bin);
  EXPECT_EQ(m.GetPrototype(0, "Misc", 1), bin);
  EXPECT_EQ(m.GetPrototype(0, "Misc", m.GetPrototypeCount(0, "Misc")), nullptr);
  EXPECT_EQ(m.GetPrototype(0, "Misc", -1), nullptr);
  EXPECT_EQ(m.GetPrototype(0, "None", 0), nullptr);
  EXPECT_EQ(m.GetPrototype(8, "Misc", 0), nullptr);
}

TEST_F(PrototypeRegistry, UnknownPathIsReportedOnce) {
  EXPECT_EQ(Manager().FindPrototype("mod:Prototypes/Objects/Misc/none.txp"), nullptr);
  EXPECT_EQ(console.Count("?Prototype not found: mod:Prototypes/Objects/Misc/none.txp"), 1);
  // The total is checked as well, so a second message in other words would be noticed too.
  EXPECT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(Manager().FindPrototype(nullptr), nullptr);
}

// Two names stand for two categories each, and the search gives the lower one: 3 for "Vehicles"
// and 5 for "OpenHouses". An unknown name gives 0, which a caller cannot tell from a real match of
// "Objects".
TEST_F(PrototypeRegistry, CategoryNames) {
  EPrototypeManager& m = Manager();
  const char* names[] = {"Objects",  "Persons",    "Houses",    "Vehicles",
                         "Vehicles", "OpenHouses", "OpenHouses"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(m.GetCategoryName(i).GetText(), names[i]);
  EXPECT_STREQ(m.GetCategoryName(7).GetText(), "");
  EXPECT_STREQ(m.GetCategoryName(-1).GetText(), "");
  EXPECT_EQ(m.FindCategoryByName("Vehicles"), 3);
  EXPECT_EQ(m.FindCategoryByName("OpenHouses"), 5);
  EXPECT_EQ(m.FindCategoryByName("Persons"), 1);
  EXPECT_EQ(m.FindCategoryByName("Nothing"), 0);
}

TEST_F(PrototypeRegistry, CreatePrototypeRegistersAndSaves) {
  EPrototypeManager& m = Manager();
  // The path is already registered, so nothing is made and the existing file is not overwritten.
  EXPECT_EQ(m.CreatePrototype(0, "Misc", "mod:Prototypes/Objects/Misc/bin.txp"), nullptr);
  EPrototype* made = m.CreatePrototype(0, "Misc", "mod:Prototypes/Objects/Misc/new_bin.txp");
  ASSERT_NE(made, nullptr);
  // The name is taken from the file name without folder and extension.
  EXPECT_STREQ(made->name.GetText(), "new_bin");
  EXPECT_EQ(m.FindPrototype("mod:Prototypes/Objects/Misc/NEW_BIN.txp"), made);
  EXPECT_TRUE(ModFileExists("Prototypes/Objects/Misc/new_bin.txp"));
  EXPECT_EQ(m.CreatePrototype(0, "Misc", "mod:Prototypes/Objects/Misc/new_bin.txp"), nullptr);

  // Passing true deletes the file as well. The manager gives up the prototype here, so made must
  // not be used afterwards.
  EXPECT_TRUE(m.RemovePrototype(made, true));
  EXPECT_FALSE(ModFileExists("Prototypes/Objects/Misc/new_bin.txp"));
  EXPECT_EQ(m.GetPrototypeCount(0, "Misc"), 2);
  EPrototype stranger(0, "Misc", "s", "mod:Prototypes/Objects/Misc/stranger.txp");
  // It was not registered, so the manager refuses it; that matters because this one lives on the
  // stack and must not be freed by the manager.
  EXPECT_FALSE(m.RemovePrototype(&stranger, false));
  EXPECT_FALSE(m.DropPrototype(0, "mod:Prototypes/Objects/Misc/bin.txp"));
}

TEST_F(PrototypeRegistry, TheCacheFileGoesBesideTheModsPrototypeFile) {
  EPrototype* bin = Manager().FindPrototype("mod:Prototypes/Objects/Misc/bin.txp");
  ASSERT_NE(bin, nullptr);
  // The binary form takes the same path with the extension .txbp, and no .tmp file may be left
  // beside it once saving has succeeded.
  ASSERT_TRUE(bin->SaveBinary());
  EXPECT_TRUE(ModFileExists("Prototypes/Objects/Misc/bin.txbp"));
  EXPECT_FALSE(ModFileExists("Prototypes/Objects/Misc/bin.txbp.tmp"));
}

TEST_F(PrototypeRegistry, AddFolderCreatesItsFolderUnderTheMod) {
  EPrototypeManager& m = Manager();
  // A folder that exists is refused, and the comparison ignores case: after "Garden" was added,
  // "garden" fails as well.
  EXPECT_FALSE(m.AddFolder(0, "Misc"));
  EXPECT_TRUE(m.AddFolder(0, "Garden"));
  EXPECT_TRUE(std::filesystem::is_directory(Host("mods/testmod/Prototypes/Objects/Garden")));
  EXPECT_EQ(m.GetPrototypeCount(0, "Garden"), 0);
  EXPECT_EQ(m.GetFolderCount(0), 2);
  EXPECT_FALSE(m.AddFolder(0, "garden"));
  // The part categories have no folders of their own.
  EXPECT_TRUE(m.AddFolder(4, "Ladders"));
  EXPECT_FALSE(std::filesystem::exists(Host("mods/testmod/Prototypes/Vehicles/Ladders")));
  EXPECT_TRUE(m.AddFolder(3, "Police"));
  EXPECT_TRUE(std::filesystem::is_directory(Host("mods/testmod/Prototypes/Vehicles/Police")));
}

TEST_F(PrototypeRegistry, AddEntryAndClear) {
  EPrototypeManager& m = Manager();
  // Adding a path that the folder already has changes nothing, so the count stays 2. The entry for
  // x.txp below has no file on disk, which shows that adding does not look for one.
  m.AddEntry(0, "Misc", "mod:Prototypes/Objects/Misc/bin.txp");
  EXPECT_EQ(m.GetPrototypeCount(0, "Misc"), 2);
  m.AddEntry(2, "Extra", "mod:Prototypes/Houses/Extra/x.txp");
  EXPECT_EQ(m.GetPrototypeCount(2, "Extra"), 1);
  ASSERT_NE(m.FindPrototype("mod:Prototypes/Objects/Misc/bin.txp"), nullptr);
  m.Clear();
  EXPECT_EQ(m.GetFolderCount(0), 0);
  EXPECT_EQ(m.FindPrototype("mod:Prototypes/Objects/Misc/bin.txp"), nullptr);
}

TEST_F(PrototypeRegistry, ManagerIsTheChildrensLookup) {
  EXPECT_EQ(EPrototypeLookup::GetInstance(), &Manager());
  // The manager has to withdraw itself as lookup when it goes, or children resolved later would
  // call into a freed object.
  EPrototypeManager::DestroyInstance();
  EXPECT_EQ(EPrototypeLookup::GetInstance(), nullptr);
}

// The children of prototypes and what loading, unloading and rescanning do
// to the prototypes they point to.
class PrototypeReferences : public PrototypeTree {
 protected:
  void SetUp() override {
    PrototypeTree::SetUp();
    // The references form a chain a to b to c, a pair d to e, and a ring of loop and loop2. The
    // precache list names a, one entry without a path, and a file that does not exist.
    WriteMod("Prototypes/Objects/Misc/a.txp", Prototype("A", {"Objects/Misc/b.txp"}));
    WriteMod("Prototypes/Objects/Misc/b.txp", Prototype("B", {"Objects/Misc/c.txp"}));
    WriteMod("Prototypes/Objects/Misc/c.txp", Prototype("C"));
    WriteMod("Prototypes/Objects/Misc/d.txp", Prototype("D", {"Objects/Misc/e.txp"}));
    WriteMod("Prototypes/Objects/Misc/e.txp", Prototype("E"));
    WriteMod("Prototypes/Objects/Misc/loop.txp", Prototype("Loop", {"Objects/Misc/loop2.txp"}));
    WriteMod("Prototypes/Objects/Misc/loop2.txp", Prototype("Loop2", {"Objects/Misc/loop.txp"}));
    WriteMod("Specs/protoprecache.xml",
             "<precache><prototype filepath=\"Objects/Misc/a.txp\"/><prototype/>"
             "<prototype filepath=\"Objects/Misc/missing.txp\"/></precache>");
    Manager().Rescan();
  }
  static std::string Path(const char* name) {
    return std::string("mod:Prototypes/Objects/Misc/") + name + ".txp";
  }
  // Loaded looks without changing anything, while Find loads what it does not have. Checks after
  // an unload must use Loaded, since Find would bring the prototype back and hide the result.
  EPrototype* Loaded(const char* name) const { return Manager().FindLoaded(Path(name).c_str()); }
  EPrototype* Find(const char* name) const { return Manager().FindPrototype(Path(name).c_str()); }
};

TEST_F(PrototypeReferences, ChildrenHoldReferences) {
  EPrototype* a = Find("a");
  ASSERT_NE(a, nullptr);
  EPrototype* b = Loaded("b");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->children.size(), 1u);
  EXPECT_EQ(a->children[0]->prototype, b);
  // The count is made up of references from children and objects. The manager's own hold is not
  // counted, so a stays at 0 although it is loaded; b has 1 from the record in a.
  EXPECT_EQ(a->GetRefCount(), 0);
  EXPECT_EQ(b->GetRefCount(), 1);
  {
    // Copying a record takes another reference and destroying the copy gives it back, so the count
    // goes from 1 to 2 and back to 1.
    EPrototypeChild copy(*a->children[0]);
    EXPECT_EQ(b->GetRefCount(), 2);
  }
  EXPECT_EQ(b->GetRefCount(), 1);
}

// While loading, loop2 must find the unfinished loop instead of loading it again, or loading would
// never end. Each then holds a reference to the other, so neither count reaches 0 by itself;
// unloading has to ask what can be reached from outside the ring.
TEST_F(PrototypeReferences, ACycleOfChildrenLoadsOnce) {
  EPrototype* loop = Find("loop");
  ASSERT_NE(loop, nullptr);
  EPrototype* loop2 = Loaded("loop2");
  ASSERT_NE(loop2, nullptr);
  ASSERT_EQ(loop2->children.size(), 1u);
  EXPECT_EQ(loop2->children[0]->prototype, loop);
  // Nothing keeps the cycle: it is unloaded whole (ASan sees no leak).
  Manager().UnloadUnused();
  EXPECT_EQ(Loaded("loop"), nullptr);
  EXPECT_EQ(Loaded("loop2"), nullptr);
}

TEST_F(PrototypeReferences, PrecacheKeepsTheListedPrototypesAtEveryDepth) {
  ASSERT_TRUE(Manager().LoadPrecacheList("mod:Specs/protoprecache.xml"));
  EXPECT_EQ(console.Count("!Precaching prototypes"), 1);
  EXPECT_EQ(console.Count("?Prototype not found: mod:Prototypes/Objects/Misc/missing.txp"), 1);
  // The value tells whether the path was found: true for a and b, false for the missing file. The
  // entry without a path adds nothing, and c is not listed because the set reaches one level of
  // children.
  const EPrototypeManager::KeepSet& keep = Manager().GetKeepSet();
  ASSERT_EQ(keep.size(), 3u);  // a, its child b, and the missing one
  EXPECT_TRUE(keep.at(Path("a").c_str()));
  EXPECT_TRUE(keep.at(Path("b").c_str()));
  EXPECT_FALSE(keep.at(Path("missing").c_str()));

  // Loads d and its child e, which are not in the keep set, so that the unload below has something
  // to remove.
  ASSERT_NE(Find("d"), nullptr);
  ASSERT_NE(Loaded("e"), nullptr);
  Manager().UnloadUnused();
  EXPECT_NE(Loaded("a"), nullptr);
  EXPECT_NE(Loaded("b"), nullptr);
  // The child of a child stays loaded, and b still points to it.
  EPrototype* c = Loaded("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Loaded("b")->children[0]->prototype, c);
  EXPECT_STREQ(c->name.GetText(), "C");
  EXPECT_EQ(Loaded("d"), nullptr);
  EXPECT_EQ(Loaded("e"), nullptr);
  // An unloaded prototype loads again from its file.
  EPrototype* d = Find("d");
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name.GetText(), "D");
}

TEST_F(PrototypeReferences, APrecacheListThatDoesNotLoadLeavesNothingKept) {
  ASSERT_TRUE(Manager().LoadPrecacheList("mod:Specs/protoprecache.xml"));
  EXPECT_FALSE(Manager().GetKeepSet().empty());
  WriteMod("Specs/broken.xml", "<precache><prototype");
  // A failed load still drops the old list. If a's entry survived, the next unload would keep
  // prototypes that no current list asks for.
  EXPECT_FALSE(Manager().LoadPrecacheList("mod:Specs/broken.xml"));
  EXPECT_TRUE(Manager().GetKeepSet().empty());
  EXPECT_FALSE(Manager().LoadPrecacheList("mod:Specs/none.xml"));
  Manager().UnloadUnused();
  EXPECT_EQ(Loaded("a"), nullptr);
  EXPECT_EQ(Loaded("c"), nullptr);
}

TEST_F(PrototypeReferences, AReferencedPrototypeIsNeverUnloaded) {
  // An object made from d holds a reference to it.
  EPrototype* d = Find("d");
  ASSERT_NE(d, nullptr);
  // Stands for an object in the world that uses d. The reference protects d and, through its child
  // record, e; once it is released, both go with the next unload.
  d->AddRef();
  Manager().UnloadUnused();
  ASSERT_EQ(Loaded("d"), d);
  EPrototype* e = Loaded("e");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(d->children[0]->prototype, e);
  d->Release();
  Manager().UnloadUnused();
  EXPECT_EQ(Loaded("d"), nullptr);
  EXPECT_EQ(Loaded("e"), nullptr);
}

TEST_F(PrototypeReferences, ARescanLetsReferencedPrototypesLiveOn) {
  EPrototype* a = Find("a");
  ASSERT_NE(a, nullptr);
  a->AddRef();
  // The registry is built anew and forgets its instances, but a has a reference and must not be
  // freed with them. It keeps b and c alive through its children, outside the manager.
  Manager().Rescan();
  EXPECT_EQ(Loaded("a"), nullptr);
  // a and what it reaches live until the object lets go.
  ASSERT_NE(a->children[0]->prototype, nullptr);
  EPrototype* b = a->children[0]->prototype;
  ASSERT_EQ(b->children.size(), 1u);
  ASSERT_NE(b->children[0]->prototype, nullptr);
  EXPECT_STREQ(b->children[0]->prototype->name.GetText(), "C");
  a->Release();  // frees a, b and c (ASan checks both ways)
  // A fresh instance is loaded from the file; the pointers a and b from above are no longer valid
  // here.
  EXPECT_NE(Find("a"), nullptr);
}

TEST_F(PrototypeReferences, KeepChildPrototypesAddsTheResolvedPaths) {
  EPrototype* a = Find("a");
  ASSERT_NE(a, nullptr);
  // Adds the direct children and nothing below them: b gets in, while c, the child of b, does not.
  Manager().KeepChildPrototypes(a->children);
  ASSERT_EQ(Manager().GetKeepSet().size(), 1u);
  EXPECT_TRUE(Manager().GetKeepSet().at(Path("b").c_str()));
}

TEST_F(PrototypeReferences, SaveAllWritesTheLoadedPrototypes) {
  EPrototype* c = Find("c");
  ASSERT_NE(c, nullptr);
  // Changes c in memory so that its saved file can be told from the original.
  c->AddCommand("Extinguish");
  Manager().SaveAll();
  EXPECT_NE(ReadMod("Prototypes/Objects/Misc/c.txp").find("Extinguish"), std::string::npos);
  // d was not loaded, so its file must still be exactly the text that SetUp wrote.
  EXPECT_EQ(ReadMod("Prototypes/Objects/Misc/d.txp"), Prototype("D", {"Objects/Misc/e.txp"}));
}

// Parts sit in lists of their own beside Children, so the keep set has to walk wheels, doors,
// ceiling and walls too. The wheel has a child, c, to show that what lies below a part survives as
// well.
TEST_F(PrototypeReferences, PrecacheKeepsTheVehicleAndHouseParts) {
  WriteMod("Prototypes/Vehicles/Fire/tlf.txp",
           "<Prototype Name=\"TLF\"><Children/><Wheels><Child Type=\"2\" "
           "Filename=\"mod:Prototypes/Vehicles/Fire/tlf_wheel.txp\"/></Wheels>"
           "<Doors><Child Type=\"3\" Filename=\"mod:Prototypes/Vehicles/Fire/tlf_door.txp\"/>"
           "</Doors></Prototype>");
  WriteMod("Prototypes/Vehicles/Fire/tlf_wheel.txp", Prototype("Wheel", {"Objects/Misc/c.txp"}));
  WriteMod("Prototypes/Vehicles/Fire/tlf_door.txp", Prototype("Door"));
  WriteMod("Prototypes/OpenHouses/Villa/villa_floor.txp",
           "<Prototype Name=\"Villa\"><Children/><Ceiling><Child "
           "Filename=\"mod:Prototypes/OpenHouses/Villa/villa_ceiling.txp\"/></Ceiling>"
           "<Walls><Child Filename=\"mod:Prototypes/OpenHouses/Villa/villa_wall.txp\"/></Walls>"
           "</Prototype>");
  WriteMod("Prototypes/OpenHouses/Villa/villa_ceiling.txp", Prototype("Ceiling"));
  WriteMod("Prototypes/OpenHouses/Villa/villa_wall.txp", Prototype("Wall"));
  WriteMod("Specs/parts.xml",
           "<precache><prototype filepath=\"Vehicles/Fire/tlf.txp\"/>"
           "<prototype filepath=\"OpenHouses/Villa/villa_floor.txp\"/></precache>");
  // SetUp has already scanned, so the files written above have to be registered by another scan
  // before the list is loaded.
  Manager().Rescan();
  ASSERT_TRUE(Manager().LoadPrecacheList("mod:Specs/parts.xml"));
  const EPrototypeManager::KeepSet& keep = Manager().GetKeepSet();
  for (const char* path :
       {"mod:Prototypes/Vehicles/Fire/tlf.txp", "mod:Prototypes/Vehicles/Fire/tlf_wheel.txp",
        "mod:Prototypes/Vehicles/Fire/tlf_door.txp",
        "mod:Prototypes/OpenHouses/Villa/villa_floor.txp",
        "mod:Prototypes/OpenHouses/Villa/villa_ceiling.txp",
        "mod:Prototypes/OpenHouses/Villa/villa_wall.txp"}) {
    SCOPED_TRACE(path);
    // Checked first because at() throws for a key that is not there.
    ASSERT_EQ(keep.count(path), 1u);
    EXPECT_TRUE(keep.at(path));
  }
  // The counterexample: loaded but not listed, so it has to be gone after the unload.
  ASSERT_NE(Find("d"), nullptr);
  Manager().UnloadUnused();
  EXPECT_NE(Manager().FindLoaded("mod:Prototypes/Vehicles/Fire/tlf_wheel.txp"), nullptr);
  EXPECT_NE(Manager().FindLoaded("mod:Prototypes/OpenHouses/Villa/villa_ceiling.txp"), nullptr);
  // The wheel's child, below the parts.
  EXPECT_NE(Loaded("c"), nullptr);
  EXPECT_EQ(Loaded("d"), nullptr);
}

}  // namespace
