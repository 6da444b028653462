// ENewModDialog: "Create a modification", the dialog of the editor's
// "Create a new mod..." item. Its "Create" makes a folder of the typed
// name in the mods folder (fs_execdir + fs_modpath) with the subfolders
// "Save", "Maps" and "Audio" and the mod info file "txmod.info"; then the
// mod list is read again and the editor's "M&odifications" menu gets the new
// name. A created mod does not become the active one. Main thread only.
#pragma once

#include <string>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class XButton;
class XEditbox;
class XWindow;

class ENewModDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/newmod.xml";
  static constexpr const char* kCaption = "Create a modification";
  // The longest name a mod folder may have, in bytes.
  static constexpr int kMaxNameBytes = 63;

  // Hidden and centred, its controls looked up once.
  ENewModDialog();
  ~ENewModDialog() override = default;
  ENewModDialog(const ENewModDialog&) = delete;
  ENewModDialog& operator=(const ENewModDialog&) = delete;

  // "Name" emptied, the window in front.
  void Show();
  void Hide();
  bool IsShown() const;
  // Every click is consumed: "Create" makes the mod, "Cancel" hides.
  bool OnEvent(const XEvent& event) override;

  // The typed name's mod, with a message box for each outcome: "No name
  // entered"; "Error" for a name that is no plain folder name, a folder
  // that exists or cannot be made, or a part of the mod that cannot be
  // made (the new folder then removed again); "Success", the dialog then
  // hidden. The mod list and the menu follow unless the name was empty.
  // True when the mod was made.
  bool CreateMod();
  // One plain folder name: not empty, not "." or "..", none of "/", "\",
  // ":" or a control character, at most kMaxNameBytes bytes.
  static bool IsPlainModName(const std::string& name);
  // The mod info file's document for the name, saved to the URL; false
  // when it cannot be written.
  static bool WriteModInfo(const char* url, const char* name);

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XEditbox* GetNameBox() const { return m_name; }
  XButton* GetCreateButton() const { return m_create; }
  XButton* GetCancelButton() const { return m_cancel; }

 protected:
  // The host's folder creation (false when it exists or cannot be made) and
  // the info file's writing; tests put failures in.
  virtual bool MakeFolder(const std::string& path);
  virtual bool WriteInfo(const char* url, const char* name) { return WriteModInfo(url, name); }

 private:
  void Report(const char* title, const char* text);

  XDialog m_dialog;
  XEditbox* m_name = nullptr;
  XButton* m_create = nullptr;
  XButton* m_cancel = nullptr;
};
