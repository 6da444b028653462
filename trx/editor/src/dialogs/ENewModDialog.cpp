/*
 * Asks for a name and creates the folder of a new mod with its subfolders and info file. A click
 * on the create button runs CreateMod, which checks the name, makes the parts in turn and reports
 * the outcome in a message box. A part that fails undoes the whole folder. Afterwards the mod list
 * and the editor's mod menu are rebuilt.
 */
#include "editor/dialogs/ENewModDialog.h"

#include <filesystem>
#include <system_error>

#include "Game/mods/EModManager.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/text/BLString.h"
#include "baselib/xml/XmlDocument.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

// The mods folder's host path, as the mod list reads it.
std::string ModsFolder() {
  const BLFileSettings& settings = BLGetFileSettings();
  // The two settings are joined without a separator, so one of them has to bring it.
  return std::string(settings.execDir.GetText()) + settings.modPath.GetText();
}

}  // namespace

ENewModDialog::ENewModDialog() {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags);
  m_name = m_dialog.GetControlOf<XEditbox>("Name");
  m_create = m_dialog.GetControlOf<XButton>("Create");
  m_cancel = m_dialog.GetControlOf<XButton>("Cancel");
}

void ENewModDialog::Show() {
  // Each opening starts with an empty name instead of the last one typed.
  if (m_name != nullptr) m_name->SetCaption("");
  ShowEditorWindow(GetWindow(), true);
}

void ENewModDialog::Hide() {
  ShowEditorWindow(GetWindow(), false);
}

bool ENewModDialog::IsShown() const {
  const XWindow* window = GetWindow();
  return window != nullptr && window->IsVisible();
}

bool ENewModDialog::OnEvent(const XEvent& event) {
  if (event.type != editor_event::kClicked) return false;
  if (event.sender != nullptr && event.sender == m_create) {
    CreateMod();
  } else if (event.sender != nullptr && event.sender == m_cancel) {
    Hide();
  }
  return true;
}

void ENewModDialog::Report(const char* title, const char* text) {
  if (XMessageBox* box = XGetMessageBox()) box->Show(this, text, title, kMessageOneButton);
}

bool ENewModDialog::IsPlainModName(const std::string& name) {
  // The name must be a single folder directly under the mods folder: "." and ".." would name
  // existing folders, and a separator as in "a/b" would reach elsewhere.
  if (name.empty() || name == "." || name == ".." ||
      name.size() > static_cast<size_t>(kMaxNameBytes))
    return false;
  for (const char c : name) {
    // Plain char may be signed; without the cast, bytes of accented letters could be negative and
    // count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool ENewModDialog::WriteModInfo(const char* url, const char* name) {
  XmlDocument document;
  XmlElement root("txmod");
  XmlElement mod("mod");
  mod.SetAttribute("name", name);
  mod.SetAttribute("author", "Unknown");
  root.InsertEndChild(mod);
  document.InsertEndChild(root);
  return document.SaveFile(url);
}

bool ENewModDialog::MakeFolder(const std::string& path) {
  std::error_code error;
  // create_directory returns false without an error for a folder that already exists, so an
  // existing folder counts as failure here. The parent must exist, as only the last level is made.
  return std::filesystem::create_directory(path, error) && !error;
}

bool ENewModDialog::CreateMod() {
  const std::string name = m_name != nullptr ? m_name->GetCaption().GetText() : "";
  if (name.empty()) {
    Report("No name entered", "Please enter a name for the new modification");
    return false;
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ModsFolder()) / name;
  // Making the folder is the test that no mod of the name exists.
  const bool made = IsPlainModName(name) && MakeFolder(folder.string());
  bool ok = made;
  if (!made) {
    Report("Error", BLString("The name %s is not a valid modification name.\nA modification with "
                             "the same name probably already exists",
                             name.c_str())
                        .GetText());
  } else {
    // Holds the first part that failed. Once it is set, the later parts are skipped and the report
    // names it.
    std::string failed;
    for (const char* part : {"Save", "Maps", "Audio"}) {
      if (failed.empty() && !MakeFolder((folder / part).string())) failed = part;
    }
    if (failed.empty() &&
        !WriteInfo(("local:" + (folder / "txmod.info").string()).c_str(), name.c_str()))
      failed = "txmod.info";
    if (!failed.empty()) {
      // Nothing half made stays behind, so that the same name works again.
      std::error_code error;
      // Reached only when this call made the folder itself, so the removal cannot hit a mod that
      // was there before.
      fs::remove_all(folder, error);
      Report("Error", BLString("The modification %s could not be made: %s failed", name.c_str(),
                               failed.c_str())
                          .GetText());
      ok = false;
    } else {
      Report("Success", "Modification successfully initialized");
      Hide();
    }
  }
  // Runs after failures as well, and before the menu is built so that the menu can use the fresh
  // list.
  if (EModManager* mods = EModManager::GetInstance()) mods->Rescan();
  if (EEditor* editor = EEditor::Get()) editor->BuildModMenu();
  return ok;
}
