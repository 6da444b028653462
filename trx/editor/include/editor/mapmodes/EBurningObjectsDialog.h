// EBurningObjectsDialog: the editor's tool for the map's free-standing fire
// objects (the dialog "Fire-Objects" of the burning objects mode). It lists
// them by name, creates, deletes and renames them, selects them by the list
// or by a Shift click into the 3D view, moves the camera to them, and hands
// the selected one to the fire object dialog, which edits it.
//
// Layout "base:/UI/Dialogs/burning.xml": "New", "Delete", "Goto",
// "ObjectList" (one entry per fire object, its data the actor id, sorted by
// text) and "ObjectName". A missing control is tolerated.
//
// Only the fire objects of the list are picked and deleted: the fire
// objects of the game objects (their fire children) are never the tool's.
// Creating and deleting record an EFireObjectPresenceUndo step; a deleted
// fire object stays with the scene (among its removed actors) until the
// step brings it back or the scene is cleared. Main thread only.
#pragma once

#include <functional>

#include "editor/dialogs/EDialogHelpers.h"
#include "world/geometry/EditorServices.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class ECamera;
class EFireObject;
class EFireObjectDialog;
class EUndoHistoryDialog;
class XButton;
class XEditbox;
class XListbox;
class XWindow;

class EBurningObjectsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/burning.xml";
  // "Goto" puts the camera this many of its heights before the fire object.
  static constexpr float kGotoDistance = 1.4f;

  // The dialog, hidden, at (2, 20). The fire object dialog and the history
  // are not owned; camera gives the scene camera "Goto" moves (may be
  // empty: then "Goto" does nothing).
  EBurningObjectsDialog(EFireObjectDialog* fireDialog, EUndoHistoryDialog* history,
                        std::function<ECamera*()> camera);
  ~EBurningObjectsDialog() override;
  EBurningObjectsDialog(const EBurningObjectsDialog&) = delete;
  EBurningObjectsDialog& operator=(const EBurningObjectsDialog&) = delete;

  // Entering the mode: the window shown.
  void Show();
  // Leaving it: the fire object dialog's preview stopped, its window
  // hidden, no fire object given to it; the list's selection cleared (the
  // selected fire object is remembered).
  void Hide();
  bool IsShown() const;

  // The fire object's entry added (the list sorted again) and selected;
  // while the window is visible the fire object dialog gets it and is
  // shown. A fire object already listed is not listed again. The map
  // readers call it for every fire object read while the editor runs.
  void AddFireObject(EFireObject* fire);
  // Its entry removed, its radius rings hidden; when it was selected the
  // entry now at the same place (or the last) is; then the scene lets go
  // of it (and keeps it while the editor runs). Nothing for an unlisted one.
  void RemoveFireObject(EFireObject* fire);
  // Before a map loads: the fire object dialog given none, the list empty.
  void Clear();
  // Remembers it, selects its entry (the last entry when it has none) and
  // shows its name.
  void Select(EFireObject* fire);

  bool OnEvent(const XEvent& event) override;

  EFireObject* GetSelected() const;
  int GetSelectedItem() const { return m_selectedItem; }
  // Whether the fire object has an entry.
  bool IsListed(const EFireObject* fire) const;
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  // Shift held at a press: the first listed fire object whose outer radius
  // reaches the ray under (x, y); true on a hit.
  bool PickAt(float x, float y);
  bool OnClicked(XControl* sender);
  bool OnChanged(const XEvent& event);
  void NewFireObject();
  void DeleteSelected();
  void Goto();
  int ItemOf(const EFireObject* fire) const;
  void ShowName(const EFireObject* fire);

  EFireObjectDialog* m_fireDialog;
  EUndoHistoryDialog* m_history;
  std::function<ECamera*()> m_camera;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XButton* m_goto = nullptr;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;

  int m_selectedId = -1;
  int m_selectedItem = -1;
};

// The undo step of a fire object's creation or deletion. Undo and Redo do
// the same: each call takes the fire object out of the scene and the list
// (its rings hidden) when it is in, or puts it back (the rings shown) when
// it is out. It holds the fire object's id, not the object: the scene keeps
// a removed actor while the editor runs, and frees it at its clear.
class EFireObjectPresenceUndo : public EUndoCommand {
 public:
  static constexpr int kMemorySize = 404;
  enum State : int { kInScene = 0, kOutOfScene = 1 };

  // "Create fire object" for a fire object just made (in the scene),
  // "Delete fire object" for one about to go (kOutOfScene: the next call
  // puts it back). The dialog is not owned.
  EFireObjectPresenceUndo(EBurningObjectsDialog* dialog, EFireObject* fire, State state);

  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  int GetState() const { return m_state; }
  int GetFireId() const { return m_fireId; }

 private:
  EBurningObjectsDialog* m_dialog;
  int m_fireId;
  int m_state;
};
