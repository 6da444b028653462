/*
 * Keeps the steps to undo and to redo in two queues, with the next one to use at the back, and
 * limits the memory they take. Undo and redo move steps between the queues, so m_memoryUsed covers
 * both and such a move does not change it. While a group is recording, pushed steps go into it and
 * its size is counted only in EndGroup; undo, redo and Clear therefore end the group first.
 */
#include "editor/undo/EUndoManager.h"

#include <algorithm>

#include "baselib/console/BLConsoleVar.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "world/scene/EScene.h"

namespace {

constexpr int64_t kDefaultUndoKiB = 32768;

void ClearSceneSelection() {
  if (EScene* scene = EScene::GetInstance()) scene->ClearSelection();
}

EUndoCommand* FindByIndex(const std::deque<EUndoCommand*>& list, int historyIndex) {
  for (EUndoCommand* step : list) {
    if (step->GetHistoryIndex() == historyIndex) return step;
  }
  return nullptr;
}

}  // namespace

EUndoManager::~EUndoManager() {
  // Cut first, so that Clear makes no calls into the dialog.
  m_dialog = nullptr;
  Clear();
}

// The console variable counts in KiB and the result is in bytes: the default gives 32768 * 1024 =
// 33554432.
int64_t EUndoManager::GetMemoryLimit() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry != nullptr ? registry->Find("tx_undomemory") : nullptr;
  const int64_t kib = var != nullptr ? var->GetInt() : kDefaultUndoKiB;
  return kib * 1024;
}

void EUndoManager::DeleteRedoList() {
  if (m_redo.empty()) return;
  if (m_dialog != nullptr) m_dialog->ClearRedoList();
  for (EUndoCommand* step : m_redo) {
    m_memoryUsed -= step->GetMemorySize();
    delete step;
  }
  m_redo.clear();
}

void EUndoManager::Trim() {
  const int64_t limit = GetMemoryLimit();
  // The recording group stays (its later steps still go into it); the
  // trim goes on with the steps after it.
  size_t index = 0;
  while (m_memoryUsed > limit && index < m_undo.size()) {
    EUndoCommand* oldest = m_undo[index];
    if (oldest == m_recording) {
      ++index;
      continue;
    }
    m_memoryUsed -= oldest->GetMemorySize();
    if (m_dialog != nullptr) m_dialog->RemoveFromUndoList(oldest);
    m_undo.erase(m_undo.begin() + static_cast<std::ptrdiff_t>(index));
    delete oldest;
  }
}

// Takes over the step and returns its position in the undo queue, or -1 if it was null or went
// into a group. Without clearRedo the step comes back from the redo queue with its size still
// counted, so nothing is added. Trim runs before the step is queued, so even one larger than the
// whole limit gets in.
int EUndoManager::Push(EUndoCommand* step, bool clearRedo) {
  if (clearRedo) {
    DeleteRedoList();
    if (step != nullptr && m_recording == nullptr) m_memoryUsed += step->GetMemorySize();
    Trim();
  }
  if (step == nullptr) return -1;
  if (m_recording != nullptr) {
    m_recording->Add(step);
    return -1;
  }
  m_undo.push_back(step);
  return static_cast<int>(m_undo.size()) - 1;
}

EUndoGroup* EUndoManager::BeginGroup(const char* name) {
  EndGroup();
  auto* group = new EUndoGroup(name);
  // The push must come before m_recording is set, or the group would be added to itself.
  Push(group, true);
  m_recording = group;
  return group;
}

int EUndoManager::EndGroup() {
  if (m_recording == nullptr) return 0;
  const int size = m_recording->GetMemorySize();
  m_memoryUsed += size;
  m_recording = nullptr;
  return size;
}

// Undoes from the newest step back to and including the given one. With five steps and the given
// one at position 2, those at 4, 3 and 2 are undone.
void EUndoManager::UndoTo(EUndoCommand* step) {
  EndGroup();
  const auto found = std::find(m_undo.begin(), m_undo.end(), step);
  if (step == nullptr || found == m_undo.end()) return;
  ClearSceneSelection();
  const size_t stop = static_cast<size_t>(found - m_undo.begin());
  while (m_undo.size() > stop) {
    EUndoCommand* newest = m_undo.back();
    newest->Undo();
    m_redo.push_back(newest);
    if (m_dialog != nullptr) {
      m_dialog->RemoveFromUndoList(newest);
      m_dialog->AddToRedoList(newest);
    }
    m_undo.pop_back();
  }
}

bool EUndoManager::RedoOne() {
  EndGroup();
  if (m_redo.empty()) return false;
  ClearSceneSelection();
  EUndoCommand* step = m_redo.back();
  step->Redo();
  // The row goes while the step still carries its redo index; AddCommand below overwrites it.
  if (m_dialog != nullptr) m_dialog->RemoveFromRedoList(step);
  m_redo.pop_back();
  if (m_dialog != nullptr) {
    m_dialog->AddCommand(step, false);
  } else {
    Push(step, false);
  }
  return true;
}

void EUndoManager::RedoTo(EUndoCommand* step) {
  EndGroup();
  const auto found = std::find(m_redo.begin(), m_redo.end(), step);
  if (step == nullptr || found == m_redo.end()) return;
  // Counted up front, because each RedoOne shortens m_redo. With four steps and the given one at
  // position 1, the count is 3.
  const size_t count = static_cast<size_t>(m_redo.end() - found);
  for (size_t i = 0; i < count; ++i) RedoOne();
}

void EUndoManager::Clear() {
  // Adds an open group's size to the total, as the loop below takes it off again.
  EndGroup();
  if (m_dialog != nullptr) m_dialog->ClearLists();
  for (EUndoCommand* step : m_undo) {
    m_memoryUsed -= step->GetMemorySize();
    delete step;
  }
  m_undo.clear();
  for (EUndoCommand* step : m_redo) {
    m_memoryUsed -= step->GetMemorySize();
    delete step;
  }
  m_redo.clear();
  m_recording = nullptr;
}

EUndoCommand* EUndoManager::FindInUndoList(int historyIndex) const {
  return FindByIndex(m_undo, historyIndex);
}

EUndoCommand* EUndoManager::FindInRedoList(int historyIndex) const {
  return FindByIndex(m_redo, historyIndex);
}
