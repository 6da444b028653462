// The installer's dialog (GTK 3): the list of installed mods, the selected
// mod's information and the buttons to uninstall, pack and install.
#pragma once

#include "addonpack/Dialog.h"
#include "addonpack/InstallerUi.h"
#include "addonpack/ModList.h"
#include "platform/MessageBox.h"

#include <gtk/gtk.h>

#include <string>

namespace addonpack {

// Answer the dialog's boxes and file dialogs in place of the user, so that
// tests can drive the dialog without blocking. A box hook gets every box the
// main window would show. A file dialog hook gets the dialog's title
// ("Create package" or "Select package") and returns the chosen path, empty
// for a cancelled dialog. Each setter installs (null: removes) its hook and
// returns the previous one. Main thread only.
using FileDialogHook = std::string (*)(const char* title, void* userData);
platform::MessageBoxHook SetDialogMessageHook(platform::MessageBoxHook hook,
                                              void* userData = nullptr);
FileDialogHook SetFileDialogHook(FileDialogHook hook, void* userData = nullptr);

// The main window. GTK must be initialised before one is made.
class MainDialog : public InstallerUi {
 public:
  explicit MainDialog(const std::string& installDir);
  ~MainDialog() override;
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  // Builds and shows the main window and the hidden wait window.
  void Create();
  // Reads the mods folder again and fills the list (sorted by name).
  void RefreshModList();
  // The "Install package?" question for a package named on the command line,
  // and the install on Yes.
  void AskInstallFromCommandLine(const std::string& packagePath);

  platform::MessageBoxResult Message(const platform::MessageBoxRequest& request) override;
  void BeginWait() override;
  void EndWait() override;
  void PumpOnce() override;

  // The widgets, for tests that click and look.
  GtkWidget* Window() const { return window_; }
  GtkTreeView* ModListView() const { return GTK_TREE_VIEW(list_); }
  GtkWidget* UninstallButton() const { return uninstallButton_; }
  GtkWidget* MakePackageButton() const { return makeButton_; }
  GtkWidget* InstallButton() const { return installButton_; }
  // The information text as shown (line feeds only).
  std::string InfoText() const;

 private:
  static void OnSelectionChanged(GtkTreeSelection*, gpointer self);
  static void OnUninstall(GtkButton*, gpointer self);
  static void OnMakePackage(GtkButton*, gpointer self);
  static void OnInstall(GtkButton*, gpointer self);
  static void OnExit(GtkButton*, gpointer) { gtk_main_quit(); }

  ModInfo* SelectedMod() const;
  void ShowModInfo(const ModInfo& mod);
  std::string ChoosePackage(bool create);
  std::string RunFileChooser(const char* title, bool create);
  void SetBusy(bool busy) { gtk_widget_set_sensitive(window_, !busy); }
  void Activate() { gtk_window_present(GTK_WINDOW(window_)); }

  std::string installDir_;
  std::string modsFolder_;
  std::string lastFolder_;
  ModList mods_;
  GtkWidget* window_ = nullptr;
  GtkWidget* waitWindow_ = nullptr;
  GtkListStore* store_ = nullptr;
  GtkWidget* list_ = nullptr;
  GtkWidget* info_ = nullptr;
  GtkWidget* uninstallButton_ = nullptr;
  GtkWidget* makeButton_ = nullptr;
  GtkWidget* installButton_ = nullptr;
};

}  // namespace addonpack
