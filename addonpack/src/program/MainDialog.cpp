/*
 * Shows the installed mods in a GTK window and runs uninstalling, packing and installing from its
 * buttons. The button handlers get the dialog as their user data, block the window with SetBusy
 * while the work runs and rebuild the list afterwards. The work reports back through the
 * InstallerUi overrides, which show boxes, show or hide the wait window and handle events. List
 * rows hold bare pointers into mods_, so RefreshModList ends the life of what SelectedMod returned
 * earlier. Mod and message texts are Windows-1252 and pass through Utf8 on their way to GTK.
 * Create must run before anything that touches the widgets.
 */
#include "program/MainDialog.h"

#include "addonpack/InstallDir.h"
#include "addonpack/Installer.h"
#include "addonpack/InstallerUi.h"
#include "addonpack/ModList.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <gtk/gtk.h>

#include <string>

namespace addonpack {
namespace {

// Only kColumnName has a renderer; kColumnMod carries a ModInfo pointer whose record stays owned
// by mods_.
enum Column { kColumnName, kColumnMod, kNumColumns };

struct MessageHookSlot {
  platform::MessageBoxHook hook = nullptr;
  void* userData = nullptr;
};
struct FileDialogHookSlot {
  FileDialogHook hook = nullptr;
  void* userData = nullptr;
};
MessageHookSlot g_messageHook;
FileDialogHookSlot g_fileDialogHook;

std::string Utf8(const std::string& windows1252) {
  return platform::Windows1252ToUtf8(windows1252);
}

GtkWidget* Button(const char* label, bool mnemonic) {
  return mnemonic ? gtk_button_new_with_mnemonic(label) : gtk_button_new_with_label(label);
}

}  // namespace

// Hands back only the previous function, not its userData, so a caller that restores the old hook
// has to supply that pointer itself.
platform::MessageBoxHook SetDialogMessageHook(platform::MessageBoxHook hook, void* userData) {
  platform::MessageBoxHook previous = g_messageHook.hook;
  g_messageHook = {hook, userData};
  return previous;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook, void* userData) {
  FileDialogHook previous = g_fileDialogHook.hook;
  g_fileDialogHook = {hook, userData};
  return previous;
}

MainDialog::MainDialog(const std::string& installDir)
    : installDir_(installDir), modsFolder_(ModsFolderOf(installDir)) {
  // The first file chooser opens in the process's working folder. GLib allocates this string, so
  // it is released with g_free.
  gchar* cwd = g_get_current_dir();
  lastFolder_ = cwd;
  g_free(cwd);
}

// Both pointers are null when Create was never called. The wait window is a top-level window of
// its own and would outlive window_, while the other widgets are children and go with it.
MainDialog::~MainDialog() {
  if (waitWindow_) gtk_widget_destroy(waitWindow_);
  if (window_) gtk_widget_destroy(window_);
}

void MainDialog::Create() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Tarvex addonpack");
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_window_set_default_size(GTK_WINDOW(window_), 420, 340);
  gtk_container_set_border_width(GTK_CONTAINER(window_), 10);
  // Returning TRUE keeps GTK from destroying the window, which the destructor still has to do;
  // closing it only ends gtk_main.
  g_signal_connect(window_, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     gtk_main_quit();
                     return TRUE;
                   }),
                   nullptr);

  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
  gtk_container_add(GTK_CONTAINER(window_), grid);

  GtkWidget* label = gtk_label_new("Currently installed modifications:");
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  gtk_grid_attach(GTK_GRID(grid), label, 0, 0, 2, 1);

  store_ = gtk_list_store_new(kNumColumns, G_TYPE_STRING, G_TYPE_POINTER);
  list_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store_));
  // The view holds its own reference, so with this one dropped the store goes when the view does,
  // and store_ stays usable until then.
  g_object_unref(store_);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list_), FALSE);
  gtk_tree_view_append_column(GTK_TREE_VIEW(list_),
                              gtk_tree_view_column_new_with_attributes(
                                  "", gtk_cell_renderer_text_new(), "text", kColumnName, nullptr));
  GtkWidget* listScroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(listScroll), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(listScroll), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(listScroll), list_);
  gtk_widget_set_hexpand(listScroll, TRUE);
  gtk_widget_set_vexpand(listScroll, TRUE);
  gtk_grid_attach(GTK_GRID(grid), listScroll, 0, 1, 1, 1);
  // The handler uses the buttons and the information box made further down, so no row may be
  // selected before they exist; the store is still empty here.
  g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(list_)), "changed",
                   G_CALLBACK(OnSelectionChanged), this);

  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  uninstallButton_ = Button("_Uninstall", true);
  makeButton_ = Button("_Make Package", true);
  installButton_ = Button("Install package...", false);
  GtkWidget* exitButton = Button("_Exit", true);
  gtk_widget_set_sensitive(uninstallButton_, FALSE);
  gtk_widget_set_sensitive(makeButton_, FALSE);
  gtk_box_pack_start(GTK_BOX(buttons), uninstallButton_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(buttons), makeButton_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(buttons), installButton_, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(buttons), exitButton, FALSE, FALSE, 0);
  gtk_grid_attach(GTK_GRID(grid), buttons, 1, 1, 1, 1);
  g_signal_connect(uninstallButton_, "clicked", G_CALLBACK(OnUninstall), this);
  g_signal_connect(makeButton_, "clicked", G_CALLBACK(OnMakePackage), this);
  g_signal_connect(installButton_, "clicked", G_CALLBACK(OnInstall), this);
  g_signal_connect(exitButton, "clicked", G_CALLBACK(OnExit), this);

  GtkWidget* version = gtk_label_new("Tarvex addonpack, version 1.0");
  gtk_widget_set_halign(version, GTK_ALIGN_START);
  gtk_grid_attach(GTK_GRID(grid), version, 0, 2, 2, 1);

  info_ = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(info_), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(info_), GTK_WRAP_WORD_CHAR);
  GtkWidget* infoScroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(infoScroll), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(infoScroll), GTK_SHADOW_IN);
  gtk_widget_set_size_request(infoScroll, -1, 90);
  gtk_container_add(GTK_CONTAINER(infoScroll), info_);
  gtk_grid_attach(GTK_GRID(grid), infoScroll, 0, 3, 2, 1);

  // Built once and left hidden, since the show_all at the end reaches only window_ and its
  // children. The delete-event handler answers TRUE, so the user cannot close this window during
  // the work.
  waitWindow_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(waitWindow_), "Please wait...");
  gtk_window_set_transient_for(GTK_WINDOW(waitWindow_), GTK_WINDOW(window_));
  gtk_window_set_position(GTK_WINDOW(waitWindow_), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_window_set_deletable(GTK_WINDOW(waitWindow_), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(waitWindow_), FALSE);
  gtk_container_set_border_width(GTK_CONTAINER(waitWindow_), 16);
  gtk_container_add(GTK_CONTAINER(waitWindow_),
                    gtk_label_new("Operation in progress, please wait..."));
  g_signal_connect(waitWindow_, "delete-event", G_CALLBACK(gtk_true), nullptr);

  gtk_widget_show_all(window_);
  Activate();
}

// Needs the store made by Create. A ModInfo pointer taken before this call dangles after it, which
// is why the handlers call it last.
void MainDialog::RefreshModList() {
  // The rows point into the records: empty the list before freeing them.
  gtk_list_store_clear(store_);
  mods_.clear();
  ScanInstalledMods(modsFolder_, &mods_);
  for (ModInfo* mod : SortModsByName(mods_)) {
    GtkTreeIter row;
    gtk_list_store_append(store_, &row);
    // The store copies the string, so the temporary from Utf8 may die with this statement; the mod
    // pointer is stored as it is. The -1 ends the column list.
    gtk_list_store_set(store_, &row, kColumnName, Utf8(mod->description.name).c_str(), kColumnMod,
                       mod, -1);
  }
}

// Null when no row is selected. Otherwise the result points into mods_ and holds until the next
// RefreshModList.
ModInfo* MainDialog::SelectedMod() const {
  GtkTreeModel* model = nullptr;
  GtkTreeIter row;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(list_)), &model,
                                       &row)) {
    return nullptr;
  }
  gpointer mod = nullptr;
  gtk_tree_model_get(model, &row, kColumnMod, &mod, -1);
  return static_cast<ModInfo*>(mod);
}

void MainDialog::ShowModInfo(const ModInfo& mod) {
  // The text keeps the dialog's line breaks; GTK wants plain line feeds.
  std::string text = Utf8(FormatModInfoText(mod.description));
  std::string plain;
  for (char c : text) {
    if (c != '\r') plain.push_back(c);
  }
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(info_)), plain.c_str(), -1);
}

std::string MainDialog::InfoText() const {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(info_));
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  // GTK hands over a newly allocated string, which is copied and then freed.
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string copy = text;
  g_free(text);
  return copy;
}

void MainDialog::OnSelectionChanged(GtkTreeSelection*, gpointer self) {
  auto* dialog = static_cast<MainDialog*>(self);
  gtk_widget_set_sensitive(dialog->makeButton_, TRUE);
  gtk_widget_set_sensitive(dialog->uninstallButton_, TRUE);
  if (ModInfo* mod = dialog->SelectedMod()) dialog->ShowModInfo(*mod);
}

void MainDialog::OnUninstall(GtkButton*, gpointer self) {
  auto* dialog = static_cast<MainDialog*>(self);
  if (ModInfo* mod = dialog->SelectedMod()) {
    // Events handled by PumpOnce during the work could otherwise click a button again and rebuild
    // mods_ while mod is still in use.
    dialog->SetBusy(true);
    UninstallMod(mod, *dialog);
    dialog->SetBusy(false);
  }
  // Runs whatever the outcome, so the list shows what is on disk now.
  dialog->RefreshModList();
}

void MainDialog::OnMakePackage(GtkButton*, gpointer self) {
  auto* dialog = static_cast<MainDialog*>(self);
  ModInfo* mod = dialog->SelectedMod();
  if (!mod) return;
  std::string target = dialog->ChoosePackage(true);
  dialog->SetBusy(true);
  bool ok = MakePackage(mod, target, *dialog);
  dialog->SetBusy(false);
  dialog->Activate();
  if (ok) {
    ShowInformation(*dialog, "Package successfully created", "Operation completed");
  } else {
    ShowError(*dialog, "Could not create package", "Operation failed");
  }
  dialog->RefreshModList();
}

void MainDialog::OnInstall(GtkButton*, gpointer self) {
  auto* dialog = static_cast<MainDialog*>(self);
  std::string path = dialog->ChoosePackage(false);
  // Empty means the dialog was cancelled; nothing has changed, so the list is not read again.
  if (path.empty()) return;
  dialog->SetBusy(true);
  InstallResult result =
      InstallPackageFile(path, dialog->modsFolder_, *dialog, InstallLimits::FromSettings());
  dialog->SetBusy(false);
  if (result == InstallResult::Installed) {
    dialog->Activate();
    ShowInformation(*dialog, "Package successfully installed", "Success");
  }
  dialog->RefreshModList();
}

void MainDialog::AskInstallFromCommandLine(const std::string& packagePath) {
  // Message converts its text from Windows-1252 to UTF-8, so the UTF-8 paths are converted down
  // first; left as they are, an é would show as two wrong characters. The install itself gets the
  // unconverted path.
  std::string question = "This will install the modification from package " +
                         platform::Utf8ToWindows1252(packagePath) + " to " +
                         platform::Utf8ToWindows1252(installDir_) + "\\Mods.\n\nContinue?";
  if (!AskYesNo(*this, question.c_str(), "Install package?")) return;
  SetBusy(true);
  InstallPackageFile(packagePath, modsFolder_, *this, InstallLimits::FromSettings());
  SetBusy(false);
  RefreshModList();
  Activate();
}

std::string MainDialog::ChoosePackage(bool create) {
  const char* title = create ? "Create package" : "Select package";
  // A hook replaces only the chooser; the remembered folder and the default extension below apply
  // to its path as well.
  std::string path = g_fileDialogHook.hook ? g_fileDialogHook.hook(title, g_fileDialogHook.userData)
                                           : RunFileChooser(title, create);
  if (path.empty()) return path;
  // The next dialog starts where this one ended, without changing the
  // process's working folder.
  size_t slash = path.rfind('/');
  // For /home/a/fleet this keeps /home/a. For /fleet the slash is at 0 and substr would give an
  // empty string, so the root is named directly.
  if (slash != std::string::npos) lastFolder_ = slash == 0 ? "/" : path.substr(0, slash);
  // The default extension, for a name typed without one.
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only a name without any dot gets the extension: fleet becomes fleet.txmod, fleet.v2 stays.
  // Looking at base alone keeps a dot in a folder name from counting.
  if (create && base.find('.') == std::string::npos) path += ".txmod";
  return path;
}

std::string MainDialog::RunFileChooser(const char* title, bool create) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      title, GTK_WINDOW(window_),
      create ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, create ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "Tarvex mod packages");
  gtk_file_filter_add_pattern(filter, "*.txmod");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), lastFolder_.c_str());
  if (create) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  std::string path;
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    // GTK returns null when the choice has no local file name; path then stays empty, as it does
    // for any response but ACCEPT.
    if (gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      path = chosen;
      g_free(chosen);
    }
  }
  gtk_widget_destroy(chooser);
  return path;
}

platform::MessageBoxResult MainDialog::Message(const platform::MessageBoxRequest& request) {
  if (g_messageHook.hook) return g_messageHook.hook(request, g_messageHook.userData);
  GtkMessageType type = GTK_MESSAGE_OTHER;
  switch (request.icon) {
    case platform::MessageBoxIcon::Error:
      type = GTK_MESSAGE_ERROR;
      break;
    case platform::MessageBoxIcon::Information:
      type = GTK_MESSAGE_INFO;
      break;
    case platform::MessageBoxIcon::Question:
      type = GTK_MESSAGE_QUESTION;
      break;
    case platform::MessageBoxIcon::Warning:
      type = GTK_MESSAGE_WARNING;
      break;
    case platform::MessageBoxIcon::None:
      break;
  }
  bool yesNo = request.buttons == platform::MessageBoxButtons::YesNo;
  // The text is passed as an argument to "%s" because the parameter is a printf format, and a
  // percent sign in a mod's name would be read as a directive.
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, type,
                                          yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s",
                                          Utf8(request.text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), Utf8(request.caption).c_str());
  gint response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  // Closing the box without a choice gives a response other than YES and so counts as No. A box
  // with only an OK button reports Ok however it was closed.
  if (yesNo)
    return response == GTK_RESPONSE_YES ? platform::MessageBoxResult::Yes
                                        : platform::MessageBoxResult::No;
  return platform::MessageBoxResult::Ok;
}

void MainDialog::BeginWait() {
  // The limit of 100 events below keeps a steady stream of them from holding up the work, and
  // FALSE makes an iteration return rather than wait for an event.
  gtk_widget_show_all(waitWindow_);
  // Let the wait window appear before the work starts.
  for (int i = 0; i < 100 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

void MainDialog::EndWait() {
  gtk_widget_hide(waitWindow_);
}

// Handles at most one pending event and does not wait for one, so long work can call it often to
// keep the windows drawn. Signal handlers may run inside this call.
void MainDialog::PumpOnce() {
  if (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

int RunMainDialog(const std::string& installDir, const std::string& packagePath,
                  bool quitAfterStart) {
  // Unlike gtk_init, this returns false when no display can be opened, so the failure can still be
  // reported. The report goes through platform::ShowMessageBox because MainDialog needs GTK.
  if (!gtk_init_check(nullptr, nullptr)) {
    platform::ShowMessageBox({"Could not create the application window", "Fatal Error",
                              platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error});
    return -1;
  }
  MainDialog dialog(installDir);
  dialog.Create();
  dialog.RefreshModList();
  // gtk_main has not started yet; the question box still works because gtk_dialog_run brings its
  // own loop.
  if (!packagePath.empty()) dialog.AskInstallFromCommandLine(packagePath);
  if (quitAfterStart) {
    // gtk_main_quit needs a running loop, so the quit is queued here and takes effect once
    // gtk_main has begun. G_SOURCE_REMOVE makes it run once.
    g_idle_add(
        +[](gpointer) -> gboolean {
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  }
  gtk_main();
  return 0;
}

}  // namespace addonpack
