// The dialog's buttons under the test display: boxes and file dialogs are
// answered through the dialog's hooks, the effects are looked at on disk and
// in the list.
#include "addonpack/Installer.h"
#include "platform/MessageBox.h"
#include "program/MainDialog.h"
#include "addonpack_test/InstallerTestSupport.h"
#include "platform_test/RequireEnvironment.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace addonpack {
namespace {

using addonpack_test::OneFilePackage;
using addonpack_test::ShownMessage;
using addonpack_test::TreeBelow;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using test_support::ScratchDir;

// The static local runs the lambda once per process, and later tests get the remembered result.
// The variables have to be set before GTK starts, since it reads them while initializing.
bool InitGtkOnce() {
  static const bool ok = [] {
    // No desktop services in a test: no accessibility bus, no dconf, no
    // input-method modules, no virtual file systems.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
    ::setenv("GIO_USE_VFS", "local", 1);
    // Unlike gtk_init, this returns FALSE when the display cannot be opened instead of ending the
    // process.
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  return ok;
}

// Fixture that stands in for the person at the dialog. The hooks receive the fixture as an untyped
// pointer, note what was asked and answer from answerYes and chosenPath. A test sets those two
// first, then clicks; the handlers run within the click, so the records, the list and the disk can
// be checked right after it.
class MainDialogTest : public testing::Test {
 protected:
  // The display is checked before GTK is started, and the hooks are set before a test can create
  // its dialog.
  void SetUp() override {
    REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no X display to open the dialog on");
    ASSERT_TRUE(InitGtkOnce());
    SetDialogMessageHook(&AnswerBox, this);
    SetFileDialogHook(&AnswerFileDialog, this);
  }
  // GoogleTest makes a new fixture for each test, so the hooks must not keep a pointer to this one
  // after it is gone.
  void TearDown() override {
    SetDialogMessageHook(nullptr);
    SetFileDialogHook(nullptr);
  }

  // Static because the hook is a plain function with a context pointer. Each request is recorded
  // before it is answered; answerYes counts only for Yes/No boxes, while other boxes get Ok.
  static platform::MessageBoxResult AnswerBox(const platform::MessageBoxRequest& request,
                                              void* self) {
    auto* test = static_cast<MainDialogTest*>(self);
    test->shown.push_back({request.text, request.caption, request.icon, request.buttons});
    if (request.buttons != MessageBoxButtons::YesNo) return platform::MessageBoxResult::Ok;
    return test->answerYes ? platform::MessageBoxResult::Yes : platform::MessageBoxResult::No;
  }
  // An empty chosenPath, which is the initial state, plays the part of a cancelled file dialog.
  static std::string AnswerFileDialog(const char* title, void* self) {
    auto* test = static_cast<MainDialogTest*>(self);
    test->fileDialogTitles.push_back(title);
    return test->chosenPath;
  }

  // Emits the clicked signal directly, without mouse events. That also works on an insensitive
  // button, so the handler itself has to cope with a missing selection.
  static void Click(GtkWidget* button) { gtk_button_clicked(GTK_BUTTON(button)); }

  // Reads column 0 of the model row by row and keeps the model's order, so comparing the result
  // also checks the order of the list.
  static std::vector<std::string> Listed(const MainDialog& dialog) {
    std::vector<std::string> names;
    GtkTreeModel* model = gtk_tree_view_get_model(dialog.ModListView());
    GtkTreeIter row;
    // An empty model yields no first row, so the loop is skipped and the result is empty.
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &row); ok;
         ok = gtk_tree_model_iter_next(model, &row)) {
      gchar* name = nullptr;
      gtk_tree_model_get(model, &row, 0, &name, -1);
      names.push_back(name ? name : "");
      // gtk_tree_model_get hands out a new copy of a string column, which the caller has to free.
      g_free(name);
    }
    return names;
  }

  // Selects the first row with this name through the tree's selection object, which lets the
  // dialog react as it would to a user's choice.
  static void Select(const MainDialog& dialog, const std::string& name) {
    GtkTreeModel* model = gtk_tree_view_get_model(dialog.ModListView());
    GtkTreeIter row;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &row); ok;
         ok = gtk_tree_model_iter_next(model, &row)) {
      gchar* text = nullptr;
      gtk_tree_model_get(model, &row, 0, &text, -1);
      // Compared before the copy is freed; the null check comes first because a row may hold no
      // text.
      const bool match = text && name == text;
      g_free(text);
      if (match) {
        gtk_tree_selection_select_iter(gtk_tree_view_get_selection(dialog.ModListView()), &row);
        return;
      }
    }
    // Marks the test as failed but does not stop it, so the steps after it run without the wanted
    // selection.
    ADD_FAILURE() << "no mod named " << name << " in the list";
  }

  // Expects exactly these boxes, in this order, since shown was last cleared.
  void ExpectShown(const std::vector<ShownMessage>& expected) const {
    // The size check keeps the loop inside shown. A mismatch leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(shown[i].text, expected[i].text);
      EXPECT_EQ(shown[i].caption, expected[i].caption);
      EXPECT_EQ(shown[i].icon, expected[i].icon);
      EXPECT_EQ(shown[i].buttons, expected[i].buttons);
    }
  }

  std::vector<ShownMessage> shown;
  bool answerYes = true;
  std::vector<std::string> fileDialogTitles;
  std::string chosenPath;
};

// The values go into the XML unescaped, so pass only names without quotes, ampersands or angle
// brackets.
std::string Info(const std::string& name, const std::string& author) {
  return "<txmod><mod name=\"" + name + "\" author=\"" + author + "\" comment=\"Boats\"/></txmod>";
}

TEST_F(MainDialogTest, UninstallAsksThenRemovesTheSelectedMod) {
  const std::string question =
      "Sure to uninstall the modification 'Fleet'? This will remove the entire modification, "
      "including saved games!";
  // Each pass has its own folder and dialog, so the No run cannot affect the Yes run.
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ScratchDir dir;
    dir.Write("game/Mods/Fleet/txmod.info", Info("Fleet", "Ann"));
    dir.Write("game/Mods/Fleet/Save/game.txs", "saved");
    dir.Write("game/Mods/Other/txmod.info", Info("Other", "Bo"));
    // Both passes share one fixture; without this the second would also count the box of the
    // first.
    shown.clear();
    answerYes = yes;
    MainDialog dialog(dir.Host("game"));
    dialog.Create();
    dialog.RefreshModList();
    EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"Fleet", "Other"}));
    // Nothing is selected after the list is filled, and both buttons depend on a selection.
    EXPECT_FALSE(gtk_widget_get_sensitive(dialog.UninstallButton()));
    EXPECT_FALSE(gtk_widget_get_sensitive(dialog.MakePackageButton()));

    Select(dialog, "Fleet");
    EXPECT_TRUE(gtk_widget_get_sensitive(dialog.UninstallButton()));
    EXPECT_EQ(dialog.InfoText(), "Fleet\nAuthor: Ann\n\nBoats");
    Click(dialog.UninstallButton());

    if (yes) {
      ExpectShown(
          {{question, "Uninstall modification", MessageBoxIcon::Question, MessageBoxButtons::YesNo},
           {"Modification successfully uninstalled", "Completed", MessageBoxIcon::Information,
            MessageBoxButtons::Ok}});
      EXPECT_FALSE(dir.Exists("game/Mods/Fleet"));
      // The test does not call RefreshModList again: the dialog has to update its list by itself
      // after removing the mod.
      EXPECT_EQ(Listed(dialog), std::vector<std::string>{"Other"});
      // The text stays until another selection is made.
      EXPECT_EQ(dialog.InfoText(), "Fleet\nAuthor: Ann\n\nBoats");
    } else {
      ExpectShown({{question, "Uninstall modification", MessageBoxIcon::Question,
                    MessageBoxButtons::YesNo}});
      // After No even the saved games, which the question warns about, must still be there.
      EXPECT_EQ(dir.Read("game/Mods/Fleet/Save/game.txs"), "saved");
      EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"Fleet", "Other"}));
    }
    EXPECT_TRUE(dir.Exists("game/Mods/Other/txmod.info"));
    EXPECT_TRUE(gtk_widget_get_sensitive(dialog.Window()));
  }
}

TEST_F(MainDialogTest, MakePackageWritesTheChosenFileOrReportsTheFailure) {
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/txmod.info", Info("Fleet", "Ann"));
  // Longer than the 65535 bytes a chunk can hold, so this file is packed as two chunks of 65535
  // and 4465 bytes.
  dir.Write("game/Mods/Fleet/Maps/harbour.txm", std::string(70000, 'm'));
  // An empty folder, which has to come through packing and installing as well.
  dir.MakeDirs("game/Mods/Fleet/Audio");
  dir.MakeDirs("out");
  MainDialog dialog(dir.Host("game"));
  dialog.Create();
  dialog.RefreshModList();

  // Without a selection the button does nothing.
  Click(dialog.MakePackageButton());
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(fileDialogTitles.empty());

  Select(dialog, "Fleet");
  // A name typed without extension gets ".txmod".
  chosenPath = dir.Host("out/fleet");
  Click(dialog.MakePackageButton());
  EXPECT_EQ(fileDialogTitles, std::vector<std::string>{"Create package"});
  ExpectShown({{"Package successfully created", "Operation completed", MessageBoxIcon::Information,
                MessageBoxButtons::Ok}});
  ASSERT_TRUE(dir.Exists("out/fleet.txmod"));
  // The length is given so that the comparison includes the NUL of the magic.
  EXPECT_EQ(dir.Read("out/fleet.txmod").substr(0, 5), std::string("TXMP\0", 5));
  // The package holds the mod: installed elsewhere it gives the same tree.
  addonpack_test::RecordingUi ui;
  dir.MakeDirs("copy/Mods");
  ASSERT_EQ(
      InstallPackageFile(dir.Host("out/fleet.txmod"), dir.Host("copy/Mods"), ui, InstallLimits()),
      InstallResult::Installed);
  // Compares paths only; the content of the two-chunk file is checked separately below.
  EXPECT_EQ(TreeBelow(dir.Host("copy/Mods/Fleet")), TreeBelow(dir.Host("game/Mods/Fleet")));
  EXPECT_EQ(dir.Read("copy/Mods/Fleet/Maps/harbour.txm"), std::string(70000, 'm'));

  // A cancelled file dialog is a failure.
  shown.clear();
  chosenPath.clear();
  Select(dialog, "Fleet");
  Click(dialog.MakePackageButton());
  ExpectShown({{"Could not create package", "Operation failed", MessageBoxIcon::Error,
                MessageBoxButtons::Ok}});
  // The package made earlier is still there, and the cancelled attempt added nothing beside it.
  EXPECT_EQ(TreeBelow(dir.Host("out")), std::vector<std::string>{"fleet.txmod"});
  EXPECT_TRUE(gtk_widget_get_sensitive(dialog.Window()));
}

TEST_F(MainDialogTest, InstallInstallsTheChosenPackageOnce) {
  ScratchDir dir;
  dir.MakeDirs("game/Mods");
  // Built byte by byte rather than with WritePackage, so a fault in the writer cannot hide or
  // cause a failure here.
  dir.Write("harbour.txmod", OneFilePackage("Harbour", "txmod.info", Info("Harbour", "Cy")).bytes);
  MainDialog dialog(dir.Host("game"));
  dialog.Create();
  dialog.RefreshModList();
  EXPECT_TRUE(Listed(dialog).empty());

  // Cancelled: nothing happens.
  Click(dialog.InstallButton());
  EXPECT_EQ(fileDialogTitles, std::vector<std::string>{"Select package"});
  // Cancelling is silent here, whereas a cancelled file dialog for making a package is reported as
  // an error.
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(TreeBelow(dir.Host("game")), std::vector<std::string>{"Mods"});

  chosenPath = dir.Host("harbour.txmod");
  Click(dialog.InstallButton());
  ExpectShown({{"Package successfully installed", "Success", MessageBoxIcon::Information,
                MessageBoxButtons::Ok}});
  EXPECT_EQ(dir.Read("game/Mods/Harbour/txmod.info"), Info("Harbour", "Cy"));
  EXPECT_EQ(Listed(dialog), std::vector<std::string>{"Harbour"});

  // The same package again: refused, the installed mod untouched.
  shown.clear();
  // chosenPath still names the same package, so the only thing that has changed is the installed
  // folder.
  Click(dialog.InstallButton());
  ExpectShown(
      {{"There appears to be a modification with the same name installed. Can't install "
        "modification.\n\nRemove or rename the existent modification folder in order to "
        "install this modification package.",
        "Error", MessageBoxIcon::Error, MessageBoxButtons::Ok}});
  // The refused install may leave neither a second folder nor partial files in the game folder.
  EXPECT_EQ(TreeBelow(dir.Host("game")),
            (std::vector<std::string>{"Mods", "Mods/Harbour", "Mods/Harbour/txmod.info"}));
  EXPECT_TRUE(gtk_widget_get_sensitive(dialog.Window()));
}

}  // namespace
}  // namespace addonpack
