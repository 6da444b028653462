// EUndoHistoryDialog: the history window "History" (base:/UI/Dialogs/undo.xml)
// with the undo and redo lists, the "&Edit" menu's undo, redo and history
// items and the toolbar's "Undo" and "Redo" buttons. Every tool records its
// steps through AddCommand. Controls of the layout: the list boxes
// "UndoList" and "RedoList" (an entry per step, the step's history index is
// the entry's id), the buttons "Undo" (back to the selected undo entry),
// "Redo" (up to the selected redo entry) and "Clear". A missing control is
// tolerated. One per editor; main thread only.
#pragma once

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EToolbar;
class EUndoCommand;
class EUndoManager;
class XButton;
class XListbox;
class XMenu;
class XMenuItem;

// The terrain tool's batch update, on while undo and redo run so that the
// terrain steps update the terrain once.
class ETerrainBatchUpdate {
 public:
  virtual ~ETerrainBatchUpdate() = default;
  virtual void SetBatchUpdate(bool on) = 0;
};

class EUndoHistoryDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/undo.xml";
  static constexpr const char* kUndoItem = "&Undo[Ctrl+Z]";
  static constexpr const char* kRedoItem = "&Redo[Ctrl+Y]";
  static constexpr const char* kShowHistory = "Show undo h&istory[Ctrl+Shift+Z]";
  static constexpr const char* kHideHistory = "Hide undo h&istory[Ctrl+Shift+Z]";
  static constexpr uint32_t kAllModes = 0xffffu;

  // The dialog (flags 11 at (0, 30), hidden); the items appended to the
  // edit menu and the buttons to the toolbar when they are given. None of
  // the four is owned; the menu and the toolbar keep what was added.
  EUndoHistoryDialog(EUndoManager* manager, XMenu* editMenu, EToolbar* toolbar,
                     ETerrainBatchUpdate* batch);
  ~EUndoHistoryDialog() override;
  EUndoHistoryDialog(const EUndoHistoryDialog&) = delete;
  EUndoHistoryDialog& operator=(const EUndoHistoryDialog&) = delete;

  // Takes the step over. Null gives -1; while a group records the step
  // joins it and gives -1; otherwise the step gets an entry in "UndoList",
  // which is selected, is pushed with clearRedo and keeps the entry's id as
  // its history index, which is returned.
  int AddCommand(EUndoCommand* step, bool clearRedo);
  // A new group with its own selected entry; the following steps join it
  // until EndGroup. The entry's id.
  int BeginGroup(const char* name);
  int EndGroup();
  // Ends a recording group, then forgets the whole history.
  void ClearHistory();
  // The batch switch, when the terrain tool comes after the history (null:
  // none).
  void SetBatchUpdate(ETerrainBatchUpdate* batch) { m_batch = batch; }

  // The manager's list keeping.
  void RemoveFromUndoList(EUndoCommand* step);
  void RemoveFromRedoList(EUndoCommand* step);
  void AddToRedoList(EUndoCommand* step);
  void ClearRedoList();
  // Both lists emptied.
  void ClearLists();

  bool OnEvent(const XEvent& event) override;

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }
  XMenuItem* GetHistoryItem() const { return m_historyItem; }
  XMenuItem* GetUndoItem() const { return m_undoItem; }
  XMenuItem* GetRedoItem() const { return m_redoItem; }
  XButton* GetToolbarUndo() const { return m_toolbarUndo; }
  XButton* GetToolbarRedo() const { return m_toolbarRedo; }

 private:
  void ToggleWindow();
  // The "Undo" button: back to the selected undo entry.
  void UndoSelected();
  void RedoSelected();
  void Batch(bool on);

  EUndoManager* m_manager;
  ETerrainBatchUpdate* m_batch;
  XDialog m_dialog;
  XListbox* m_undoList = nullptr;
  XListbox* m_redoList = nullptr;
  XButton* m_undoButton = nullptr;
  XButton* m_redoButton = nullptr;
  XButton* m_clearButton = nullptr;
  XMenuItem* m_undoItem = nullptr;
  XMenuItem* m_redoItem = nullptr;
  XMenuItem* m_historyItem = nullptr;
  XButton* m_toolbarUndo = nullptr;
  XButton* m_toolbarRedo = nullptr;
};
