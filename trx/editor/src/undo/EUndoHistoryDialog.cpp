/*
 * Shows the undo and redo steps in two list boxes and turns menu, toolbar and button clicks into
 * calls on the manager. The manager owns the steps and calls back here when a step changes lists,
 * so the rows follow its queues. A row and its step are linked by the history index stored in the
 * step, which belongs to whichever list holds the step at the time. New steps should enter through
 * AddCommand, as one pushed straight into the manager gets no row.
 */
#include "editor/undo/EUndoHistoryDialog.h"

#include "editor/toolbar/EToolbar.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

XMenuItem* AppendItem(XMenu* menu, const char* caption, XEventHandler* handler) {
  if (menu == nullptr) return nullptr;
  XMenuItem* item = menu->AddItem(caption);
  if (item != nullptr && handler != nullptr) item->SetEventHandler(handler);
  return item;
}

}  // namespace

EUndoHistoryDialog::EUndoHistoryDialog(EUndoManager* manager, XMenu* editMenu, EToolbar* toolbar,
                                       ETerrainBatchUpdate* batch)
    : m_manager(manager), m_batch(batch) {
  m_dialog.Create(kLayout, "History", this, SDT_DEFAULT | SDT_HIDEBUTTON, 0, 30);
  m_undoList = m_dialog.GetControlOf<XListbox>("UndoList");
  m_redoList = m_dialog.GetControlOf<XListbox>("RedoList");
  m_undoButton = m_dialog.GetControlOf<XButton>("Undo");
  m_redoButton = m_dialog.GetControlOf<XButton>("Redo");
  m_clearButton = m_dialog.GetControlOf<XButton>("Clear");
  m_undoItem = AppendItem(editMenu, kUndoItem, this);
  m_redoItem = AppendItem(editMenu, kRedoItem, this);
  m_historyItem = AppendItem(editMenu, kShowHistory, this);
  AppendItem(editMenu, "-", nullptr);
  if (toolbar != nullptr) {
    m_toolbarUndo = toolbar->AddButton("Undo", this, kAllModes);
    m_toolbarRedo = toolbar->AddButton("Redo", this, kAllModes);
  }
  if (m_manager != nullptr) m_manager->SetHistoryDialog(this);
}

EUndoHistoryDialog::~EUndoHistoryDialog() {
  // Steps deleted after the dialog touch no list box.
  if (m_manager != nullptr) m_manager->SetHistoryDialog(nullptr);
}

// Takes over the step whatever the outcome: it is deleted without a manager, handed to the group
// that is recording, or pushed onto the undo queue. Only the last case gives it a row and returns
// the row's id; the others return -1. A redo passes clearRedo as false, so the steps still waiting
// to be redone survive.
int EUndoHistoryDialog::AddCommand(EUndoCommand* step, bool clearRedo) {
  if (step == nullptr) return -1;
  if (m_manager == nullptr) {
    delete step;
    return -1;
  }
  if (EUndoGroup* group = m_manager->GetRecordingGroup()) {
    group->Add(step);
    return -1;
  }
  const int id = m_undoList != nullptr ? m_undoList->AddItem(step->GetName(), 0) : -1;
  m_manager->Push(step, clearRedo);
  step->SetHistoryIndex(id);
  if (m_undoList != nullptr) m_undoList->SetSelected(id);
  return id;
}

// The group gets its row at once, while still empty; steps recorded into it later get none of
// their own.
int EUndoHistoryDialog::BeginGroup(const char* name) {
  if (m_manager == nullptr) return -1;
  EUndoGroup* group = m_manager->BeginGroup(name);
  const int id = m_undoList != nullptr ? m_undoList->AddItem(group->GetName(), 0) : -1;
  group->SetHistoryIndex(id);
  if (m_undoList != nullptr) m_undoList->SetSelected(id);
  return id;
}

int EUndoHistoryDialog::EndGroup() {
  return m_manager != nullptr ? m_manager->EndGroup() : 0;
}

void EUndoHistoryDialog::ClearHistory() {
  if (m_manager == nullptr) return;
  m_manager->EndGroup();
  m_manager->Clear();
}

// Relies on the index the step got from the undo list, so it has to run before AddToRedoList gives
// the step a new one.
void EUndoHistoryDialog::RemoveFromUndoList(EUndoCommand* step) {
  if (m_undoList != nullptr && step != nullptr) m_undoList->RemoveItem(step->GetHistoryIndex());
}

void EUndoHistoryDialog::RemoveFromRedoList(EUndoCommand* step) {
  if (m_redoList != nullptr && step != nullptr) m_redoList->RemoveItem(step->GetHistoryIndex());
}

void EUndoHistoryDialog::AddToRedoList(EUndoCommand* step) {
  if (step == nullptr) return;
  const int id = m_redoList != nullptr ? m_redoList->AddItem(step->GetName(), 0) : -1;
  step->SetHistoryIndex(id);
  if (m_redoList != nullptr) m_redoList->SetSelected(id);
}

void EUndoHistoryDialog::ClearRedoList() {
  if (m_redoList != nullptr) m_redoList->Clear();
}

void EUndoHistoryDialog::ClearLists() {
  if (m_undoList != nullptr) m_undoList->Clear();
  ClearRedoList();
}

void EUndoHistoryDialog::Batch(bool on) {
  if (m_batch != nullptr) m_batch->SetBatchUpdate(on);
}

void EUndoHistoryDialog::ToggleWindow() {
  XWindow* window = m_dialog.GetWindow();
  const bool visible = window != nullptr && window->IsVisible();
  // The caption names what the next click will do: a window visible now is about to be hidden, so
  // the item changes to the show text.
  if (m_historyItem != nullptr) m_historyItem->SetCaption(visible ? kShowHistory : kHideHistory);
  if (window != nullptr) window->SetVisible(!visible);
}

void EUndoHistoryDialog::UndoSelected() {
  if (m_undoList == nullptr || m_manager == nullptr) return;
  // The selection is a history index, not a position in the queue, so the manager searches for the
  // step that carries it.
  EUndoCommand* step = m_manager->FindInUndoList(m_undoList->GetSelected());
  if (step == nullptr) return;
  // One batch spans the whole run, so it is switched on and off once however many steps UndoTo
  // takes back.
  Batch(true);
  m_manager->UndoTo(step);
  Batch(false);
  m_undoList->SetSelectedRow(m_undoList->GetItemCount());
}

void EUndoHistoryDialog::RedoSelected() {
  if (m_redoList == nullptr || m_manager == nullptr) return;
  EUndoCommand* step = m_manager->FindInRedoList(m_redoList->GetSelected());
  if (step == nullptr) return;
  Batch(true);
  m_manager->RedoTo(step);
  Batch(false);
  m_redoList->SetSelectedRow(m_redoList->GetItemCount());
}

bool EUndoHistoryDialog::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  if (event.type == XN_HIDE && sender != nullptr && sender == m_dialog.GetWindow()) {
    ToggleWindow();
    return true;
  }
  if (event.type != XN_CLICKED || sender == nullptr) return false;
  if (sender == m_undoItem || sender == m_toolbarUndo) {
    if (m_undoList != nullptr) m_undoList->SetSelectedRow(m_undoList->GetItemCount());
    UndoSelected();
    return true;
  }
  if (sender == m_redoItem || sender == m_toolbarRedo) {
    Batch(true);
    if (m_manager != nullptr) m_manager->RedoOne();
    Batch(false);
    return true;
  }
  if (sender == m_historyItem) {
    ToggleWindow();
    return true;
  }
  if (sender == m_undoButton) {
    UndoSelected();
    return true;
  }
  if (sender == m_redoButton) {
    RedoSelected();
    return true;
  }
  if (sender == m_clearButton) {
    if (m_manager != nullptr) m_manager->Clear();
    // With a manager the lists were already emptied through its pointer to this dialog; this call
    // covers the case without one.
    ClearLists();
    return true;
  }
  return false;
}
