// ProtoCmdEditor: "Command Editor", the modal dialog of a prototype's
// ordered list of unit command names, which every object made from the
// prototype gets. Commands are picked from the command manager's or typed
// by name, removed and moved up and down; the prototype changes at once and
// Cancel puts back the list Open found. "assigntoall" hands the list to
// every object of the prototype already in the scene (Cancel does not take
// that back). The prototype object editor owns the one editor. Main thread
// only.
#pragma once

#include <vector>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class ECommandScript;
class EPrototype;
class XButton;
class XEditbox;
class XListbox;
class XWindow;

class ProtoCmdEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/proto_cmd.xml";
  static constexpr const char* kCaption = "Command Editor";
  static constexpr int kFlags = 3;

  ProtoCmdEditor();
  ~ProtoCmdEditor() override;
  ProtoCmdEditor(const ProtoCmdEditor&) = delete;
  ProtoCmdEditor& operator=(const ProtoCmdEditor&) = delete;

  // Modal and shown on the prototype (not owned); the backup taken, the
  // command manager's commands listed in its order, the prototype's listed.
  void Open(EPrototype* prototype);
  void Hide();
  bool IsVisible() const;
  // "AssignedList" anew from the prototype's names in their order.
  void RefreshAssigned();
  // The prototype's names as Open found them, in their order.
  void RestoreBackup();
  // Clicks only; "assigntoall" and unknown senders return false.
  bool OnEvent(const XEvent& event) override;

  EPrototype* GetPrototype() const { return m_prototype; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  // The command an entry of "CommandList" stands for (its item data is the
  // index into this table, the list's data being too narrow for a
  // pointer); null for an unknown key.
  ECommandScript* GetListedCommand(int key) const;

 private:
  // The selected entry's name one place towards the head (up) or the tail,
  // selected again after.
  void Move(bool up);
  void AssignToAll();

  XDialog m_dialog;
  EPrototype* m_prototype = nullptr;
  std::vector<BLString> m_backup;
  std::vector<ECommandScript*> m_listed;

  XListbox* m_commandList = nullptr;
  XListbox* m_assignedList = nullptr;
  XEditbox* m_newCommand = nullptr;
  XButton* m_add = nullptr;
  XButton* m_remove = nullptr;
  XButton* m_assignNew = nullptr;
  XButton* m_up = nullptr;
  XButton* m_down = nullptr;
  XButton* m_assignToAll = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
};
