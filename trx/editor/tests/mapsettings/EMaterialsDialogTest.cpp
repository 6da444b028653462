// The fire materials dialog in a running editor over a mod of the test's
// own whose "Specs/materials.xml" holds Car, Unnamed and Unnamed1 (the
// table adds Standard): "New"
// with its name and the file written at once, the renames, the numbers,
// "Delete", reopening, a save into a read-only folder and a reload of the
// table under the open dialog.
#include "editor/mapsettings/EMaterialsDialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../mapmodes/ScratchMod.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "editor/core/EEditor.h"
#include "editor_test/RunningEditor.h"
#include "world/prototypes/EMaterial.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneSpecTables.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "platform_test/ReadFile.h"

namespace {

// `Car` gives two numbers and the other two materials none, so what else the rows show comes from
// defaults. `Unnamed` and `Unnamed1` occupy the first names "New" would try. The text is also
// compared whole with the file to show that nothing was saved, so its layout matters.
constexpr const char* kTable =
    "<?xml version=\"1.0\"?>\n<Materials>\n"
    "  <material name=\"Car\" combustion=\"500.00\" burntime=\"60.00\"/>\n"
    "  <material name=\"Unnamed\"/>\n"
    "  <material name=\"Unnamed1\"/>\n"
    "</Materials>\n";

// Clicks and typing go straight to the dialog's `OnEvent`. Results are checked in three places:
// the rows, the scene's table and the file on disk.
class MaterialsDialogTest : public editor_test::RunningEditorTest {
 protected:
  // The file has to be written before `LoadMaterials()` reads it, and the mod has to exist before
  // either. `specs` is the same folder as a plain disk path, for changing its permissions and
  // reading the file directly.
  void BeforeStart() override {
    mod = std::make_unique<mapmode_test::ScratchMod>(folder);
    mod->Write("Specs/materials.xml", kTable);
    specs = std::filesystem::path(folder) / "mods" / "mapmodetest" / "Specs";
    scene->LoadMaterials();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    // A failed assertion in the base `SetUp` returns from that function alone, so without this
    // check the code below would go on with an editor that may not be there.
    if (HasFatalFailure()) return;
    // The console in place is kept so that `TearDown` can put it back. The recording one is a
    // member of the test and dies with it.
    previous = BLGetConsole();
    BLSetConsole(&console);
    dialog = main->GetMaterialsDialog();
    ASSERT_NE(dialog, nullptr);
    list = dialog->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Click(dialog->GetMenuItem()));
    ASSERT_TRUE(dialog->IsShown());
  }
  // Write permission comes back first, in case a test stopped while the folder was read-only, and
  // the `error_code` form keeps a failure from throwing. The editor is destroyed while the mod
  // still exists, and the mod goes last.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(specs, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    BLSetConsole(previous);
    main.reset();
    RunningEditorTest::TearDown();
    mod.reset();
  }

  bool Click(XControl* sender) { return dialog->OnEvent(XEvent(XN_CLICKED, sender, 0, 0)); }
  bool ClickButton(const char* name) { return Click(dialog->GetDialog().GetControl(name)); }
  // Returns -1 when no row has the name. Most callers pass the result straight on as a row index,
  // so they must ask for a name that is listed.
  int RowOf(const char* name) const {
    for (int i = 0; i < list->GetRowCount(); ++i) {
      if (list->GetRow(i)->GetCell(0)->GetCaption() == name) return i;
    }
    return -1;
  }
  XControl* Cell(int row, int column) const { return list->GetRow(row)->GetCell(column); }
  // The caption is set first because the event carries just the cell and not its text, so the
  // dialog has to find the new text in the cell.
  bool Type(int row, int column, const char* text) {
    XControl* cell = Cell(row, column);
    cell->SetCaption(text);
    return dialog->OnEvent(XEvent(XN_CHANGED, cell, 0, 0));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < list->GetRowCount(); ++i)
      names.emplace_back(Cell(i, 0)->GetCaption().GetText());
    return names;
  }
  std::string FileText() const { return test_support::ReadFile(specs / "materials.xml"); }

  std::unique_ptr<mapmode_test::ScratchMod> mod;
  std::filesystem::path specs;
  test_support::RecordingConsole console;
  BLConsole* previous = nullptr;
  EMaterialsDialog* dialog = nullptr;
  XColumnList* list = nullptr;
};

TEST_F(MaterialsDialogTest, TheRowsShowTheTableInNameOrder) {
  XWindow* window = dialog->GetWindow();
  EXPECT_STREQ(window->GetCaption().GetText(), "Materials");
  EXPECT_STREQ(dialog->GetMenuItem()->GetCaption().GetText(), "M&aterials");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Car", "Standard", "Unnamed", "Unnamed1"}));
  const int car = RowOf("Car");
  // The file's "500.00" is shown with one decimal, so the cell is formatted from the number and is
  // not the file's text.
  EXPECT_STREQ(Cell(car, 1)->GetCaption().GetText(), "500.0");
  EXPECT_STREQ(Cell(car, 2)->GetCaption().GetText(), "60.0");
  // The file gives `Car` a combustion and a burn time and nothing else, so this number is a
  // default.
  EXPECT_STREQ(Cell(car, 5)->GetCaption().GetText(), "2.0");
  ASSERT_NE(dynamic_cast<XCheckbox*>(Cell(car, 7)), nullptr);
  // The menu item hides it again.
  EXPECT_TRUE(Click(dialog->GetMenuItem()));
  EXPECT_FALSE(dialog->IsShown());
}

TEST_F(MaterialsDialogTest, NewTakesTheFirstFreeNameAndWritesTheFileAtOnce) {
  EXPECT_TRUE(ClickButton("New"));
  ASSERT_EQ(list->GetRowCount(), 5);
  // The new row is appended as the fifth, and `Unnamed2` is the first name free after `Unnamed`
  // and `Unnamed1`.
  EXPECT_STREQ(Cell(4, 0)->GetCaption().GetText(), "Unnamed2");
  // The number cell of a fresh row is blank, although the material has a combustion of 1000, as
  // the values read back below show.
  EXPECT_STREQ(Cell(4, 1)->GetCaption().GetText(), "");
  EMaterial* made = scene->FindMaterial("Unnamed2");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(dialog->GetMaterial(list->GetRow(4)->GetId()), made);
  // Read back through the XML model.
  scene->LoadMaterials();
  // Reloading replaced the materials behind the rows, so the dialog has to be told before it is
  // used again.
  dialog->OnModSwitched();
  const EMaterial* read = scene->FindMaterial("Unnamed2");
  ASSERT_NE(read, nullptr);
  EXPECT_FLOAT_EQ(read->combustion, 1000.0f);
  EXPECT_FLOAT_EQ(read->maxTemp, 400.0f);
  EXPECT_FLOAT_EQ(read->burnTime, 120.0f);
  EXPECT_FLOAT_EQ(read->chargeTime, 60.0f);
  EXPECT_FLOAT_EQ(read->cooling, 2.0f);
  EXPECT_FLOAT_EQ(read->heatRes, 0.0f);
  EXPECT_FALSE(read->explode);
  // `Car` is still there after the reload, so "New" wrote the whole table and not just the added
  // material.
  EXPECT_NE(scene->FindMaterial("Car"), nullptr);
}

TEST_F(MaterialsDialogTest, ATakenNameTurnsRedAndAFreeOneRefilesTheMaterial) {
  const int row = RowOf("Unnamed1");
  EMaterial* material = dialog->GetMaterial(list->GetRow(row)->GetId());
  ASSERT_NE(material, nullptr);
  // "car" clashes with `Car`: names are compared without regard to case. The edit is reported as
  // handled, but the material keeps its name and its place in the table.
  EXPECT_TRUE(Type(row, 0, "car"));
  EXPECT_EQ(Cell(row, 0)->GetTextColor(), EMaterialsDialog::kTakenColor);
  EXPECT_STREQ(material->name.GetText(), "Unnamed1");
  EXPECT_STREQ(scene->FindMaterial("Car")->name.GetText(), "Car");
  EXPECT_EQ(scene->FindMaterial("Unnamed1"), material);

  EXPECT_TRUE(Type(row, 0, "Wood"));
  EXPECT_EQ(Cell(row, 0)->GetTextColor(), EMaterialsDialog::kFreeColor);
  EXPECT_EQ(scene->FindMaterial("Wood"), material);
  // The old name no longer finds anything, so the rename moves the entry and does not add a second
  // one.
  EXPECT_EQ(scene->FindMaterial("Unnamed1"), nullptr);

  // Letters in a number store 0; the check box sets explode.
  EXPECT_TRUE(Type(row, 2, "abc"));
  EXPECT_FLOAT_EQ(material->burnTime, 0.0f);
  EXPECT_TRUE(Type(row, 6, "12.5"));
  EXPECT_FLOAT_EQ(material->heatRes, 12.5f);
  auto* explode = dynamic_cast<XCheckbox*>(Cell(row, 7));
  ASSERT_NE(explode, nullptr);
  // The box is set by hand because the click event carries no state. The event then makes the
  // dialog take the state over into the material.
  explode->SetChecked(true);
  EXPECT_TRUE(Click(explode));
  EXPECT_TRUE(material->explode);

  // The hide button, then the item: the unsaved edits are listed.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_HIDE, dialog->GetWindow(), 0, 0)));
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_TRUE(Click(dialog->GetMenuItem()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Car", "Standard", "Unnamed", "Wood"}));
  EXPECT_STREQ(Cell(RowOf("Wood"), 2)->GetCaption().GetText(), "0.0");
  // Saved only now.
  EXPECT_EQ(FileText(), kTable);
  EXPECT_TRUE(ClickButton("Save"));
  // A separate table loaded from the file shows what is on disk. The scene's own table holds the
  // edits whether or not they were saved.
  ESceneSpecTables saved;
  saved.LoadMaterials();
  ASSERT_NE(saved.FindMaterial("Wood"), nullptr);
  EXPECT_TRUE(saved.FindMaterial("Wood")->explode);
  EXPECT_EQ(saved.FindMaterial("Unnamed1"), nullptr);
}

TEST_F(MaterialsDialogTest, DeleteNeedsASelectedRowAndSavesAtOnce) {
  // Nothing is selected yet. The click is still answered as handled, but no row goes, and
  // "Duplicate" below likewise adds none.
  EXPECT_TRUE(ClickButton("Delete"));
  EXPECT_EQ(list->GetRowCount(), 4);
  EXPECT_TRUE(ClickButton("Duplicate"));
  EXPECT_EQ(list->GetRowCount(), 4);
  list->SetSelection(RowOf("Unnamed"), 0);
  ASSERT_EQ(list->GetSelectedRow(), RowOf("Unnamed"));
  EXPECT_TRUE(ClickButton("Delete"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Car", "Standard", "Unnamed1"}));
  EXPECT_EQ(scene->FindMaterial("Unnamed"), nullptr);
  // "Save" was not clicked, so a fresh table that lacks `Unnamed` proves that the deletion itself
  // wrote the file.
  ESceneSpecTables saved;
  saved.LoadMaterials();
  EXPECT_EQ(saved.FindMaterial("Unnamed"), nullptr);
  EXPECT_NE(saved.FindMaterial("Unnamed1"), nullptr);
}

TEST_F(MaterialsDialogTest, ASaveThatCannotWriteIsLoggedAndKeepsTheOldFile) {
  const std::string before = FileText();
  const struct {
    const char* why;
    bool readOnlyFolder;
  } cases[] = {{"the folder is read-only", true}, {"a folder holds the temporary name", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Emptied for each case, so that the count of 2 below covers one case alone.
    console.lines.clear();
    if (c.readOnlyFolder) {
      if (geteuid() == 0) continue;  // permission bits do not stop root; the next case does
      std::filesystem::permissions(specs, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    } else {
      // A folder under the temporary file's name keeps that file from being opened for writing,
      // which stops root as well.
      std::filesystem::create_directories(specs / "materials.xml.tmp");
    }
    EXPECT_TRUE(ClickButton("New"));
    EXPECT_TRUE(ClickButton("Save"));
    // One line from "New", which saves at once, and one from "Save".
    EXPECT_EQ(console.Count("?Could not save mod:Specs/materials.xml"), 2);
    EXPECT_EQ(FileText(), before);
    // Both obstacles are cleared whichever case ran. The permission has to come first, since
    // removing an entry needs write access to its folder.
    std::filesystem::permissions(specs, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(specs / "materials.xml.tmp");
  }
}

TEST_F(MaterialsDialogTest, AReloadedTableUnderTheOpenDialogIsNeverWrittenThroughOldRows) {
  const int row = RowOf("Car");
  // The table read again without the dialog being told: the row's old
  // material is gone, and an edit reaches nothing.
  scene->LoadMaterials();
  EXPECT_EQ(dialog->GetMaterial(list->GetRow(row)->GetId()), nullptr);
  // The edit is still answered as handled although the row's id leads to no material any more.
  EXPECT_TRUE(Type(row, 1, "7"));
  EXPECT_FLOAT_EQ(scene->FindMaterial("Car")->combustion, 500.0f);
  // The editor's refresh after a mod switch makes the rows anew from the
  // new table; an edit then reaches the new material.
  main->OnModSwitched();
  ASSERT_TRUE(dialog->IsShown());
  // Looked up again because the rows were made anew, and asserted because -1 would be passed on as
  // a row index.
  const int fresh = RowOf("Car");
  ASSERT_NE(fresh, -1);
  EXPECT_TRUE(Type(fresh, 1, "7"));
  EXPECT_FLOAT_EQ(scene->FindMaterial("Car")->combustion, 7.0f);
  // Hidden, the dialog lets go of its rows at the next switch.
  dialog->Hide();
  main->OnModSwitched();
  // A hidden dialog drops its rows at the switch and does not rebuild them, unlike the open one
  // above.
  EXPECT_EQ(list->GetRowCount(), 0);
}

}  // namespace
