/*
 * Tracks loading progress on three levels. LoadTask participants of the same name share one
 * LoadTaskInfo, owned by the manager, and a LoadSequence lists the infos of one loading run.
 * Begin, SetProgress and End change the participant and its info, then call the manager, which
 * updates the running sequence and redraws. Progress is computed on demand from these counts.
 * Participants can outlive the manager, so each keeps the generation it joined and compares it
 * before touching its info.
 */
#include "baselib/load/LoadManager.h"

#include <algorithm>
#include <new>

#include "baselib/core/BLError.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLAllocFailure.h"
#include "baselib/xml/StringTableManager.h"

namespace {

// The source path and line a failed task allocation is reported with.
constexpr const char* kLoadManagerSource = "gameengine\\baselib\\loadmanager";
constexpr int kTaskAllocLine = 520;

LoadRedrawHook s_redrawHook = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// LoadTaskInfo

LoadTaskInfo::LoadTaskInfo(const char16_t* name) : m_name(name) {}

// Looked up once on first use; even an empty answer is kept, so later changes to the string table
// are not seen.
const BLWString& LoadTaskInfo::GetDisplayText() {
  if (!m_displayTextLooked) {
    m_displayText = StringTableManager::GetInstance().GetString(m_name.GetText());
    m_displayTextLooked = true;
  }
  return m_displayText;
}

// Each participant has an equal share: with 4 participants, 1 finished and the current one at 0.5,
// this gives 1.5 / 4 = 0.375. Without participants the task counts as complete, which also avoids
// dividing by zero.
float LoadTaskInfo::GetProgress() const {
  if (m_numParticipants <= 0) return 1.0f;
  const float current = m_current ? m_current->GetProgress() : 0.0f;
  return (current + static_cast<float>(m_numFinished)) / static_cast<float>(m_numParticipants);
}

// ---------------------------------------------------------------------------
// LoadTask

LoadTask::LoadTask(const char16_t* name) : m_name(name), m_info(nullptr) {
  Join();
}

LoadTask::~LoadTask() {
  // At program exit the manager (and with it the info) may be gone before a
  // static participant: only the manager that made the info is touched.
  if (m_info && LoadManager::Generation() == m_generation && LoadManager::Existing()) {
    --m_info->m_numParticipants;
    // The info outlives this participant, and GetProgress would otherwise call through a dangling
    // pointer.
    if (m_info->m_current == this) m_info->m_current = nullptr;
  }
}

void LoadTask::Join() {
  m_info = LoadManager::GetInstance()->GetTask(m_name.GetText());
  // Read after GetInstance, since making the manager raises the generation.
  m_generation = LoadManager::Generation();
  if (m_info) ++m_info->m_numParticipants;
}

LoadTaskInfo* LoadTask::Info() {
  // A manager made again (after a shut-down in tests) knows nothing of this
  // participant: it joins the new one.
  if (LoadManager::Generation() != m_generation || !LoadManager::Existing()) Join();
  return m_info;
}

void LoadTask::Begin() {
  LoadManager* manager = LoadManager::Existing();
  if (!manager || !manager->IsActive()) return;
  LoadTaskInfo* info = Info();
  if (!info) return;
  m_progress = 0.0f;
  // Set before OnTaskStep, because the redraw it causes reads the progress through m_current.
  info->m_current = this;
  info->m_running = true;
  manager->OnTaskStep(info);
}

void LoadTask::SetProgress(float fraction) {
  LoadManager* manager = LoadManager::Existing();
  if (!manager || !manager->IsActive()) return;
  LoadTaskInfo* info = Info();
  if (!info) return;
  // Steps below kMinStep, and steps back, cause no redraw. m_progress stays as it was, so small
  // steps add up until they reach the limit. Written as a negation, the test turns away NaN as
  // well.
  if (!(fraction - m_progress >= kMinStep)) return;
  m_progress = std::min(fraction, 1.0f);
  manager->OnTaskStep(info);
}

void LoadTask::End() {
  LoadManager* manager = LoadManager::Existing();
  if (!manager || !manager->IsActive()) return;
  LoadTaskInfo* info = Info();
  if (!info) return;
  m_progress = 1.0f;
  // Cleared before the finish is counted, or this participant would count twice: the first of 4
  // would show 2/4 instead of 1/4.
  info->m_current = nullptr;
  ++info->m_numFinished;
  if (info->m_numFinished < info->m_numParticipants) {
    manager->OnTaskStep(info);
  } else {
    // The redraw inside OnTaskDone still sees the task as running; m_running falls only
    // afterwards.
    manager->OnTaskDone(info);
    info->m_running = false;
  }
}

// ---------------------------------------------------------------------------
// LoadSequence

LoadSequence::LoadSequence(int id) : m_id(id) {}

LoadSequence::~LoadSequence() {
  LoadManager* manager = LoadManager::Existing();
  // Only the sequence the manager currently shows is stopped, so destroying another one leaves the
  // display alone.
  if (manager && manager->GetSequence() == this) Stop();
}

void LoadSequence::AddTask(const char16_t* name) {
  // The sequence only borrows the info, which the manager deletes. A task whose info could not be
  // made is left out.
  if (LoadTaskInfo* info = LoadManager::GetInstance()->GetTask(name)) m_tasks.Push(info);
}

void LoadSequence::Start(LoadDisplay* display) {
  m_active = true;
  m_numFinished = 0;
  m_current = -1;
  // Clears the counts of an earlier run but keeps m_numParticipants, since the participants remain
  // joined.
  for (int i = 0; i < m_tasks.GetCount(); ++i) {
    LoadTaskInfo* info = m_tasks.At(i);
    info->m_running = false;
    info->m_numFinished = 0;
    info->m_current = nullptr;
  }
  // Comes last because BeginSequence redraws at once and must find the counts reset.
  LoadManager::GetInstance()->BeginSequence(this, display);
}

void LoadSequence::Stop() {
  m_active = false;
  LoadManager::GetInstance()->EndSequence();
}

LoadTaskInfo* LoadSequence::GetCurrentTask() const {
  // m_current is -1 between tasks, which gives null here.
  return m_current >= 0 && m_current < m_tasks.GetCount() ? m_tasks.At(m_current) : nullptr;
}

// Tasks weigh the same whatever their number of participants: with 4 tasks, 2 finished and the
// current one at 0.5, this gives 2.5 / 4 = 0.625.
float LoadSequence::GetProgress() const {
  const int numTasks = m_tasks.GetCount();
  if (numTasks == 0) return 1.0f;
  const LoadTaskInfo* current = GetCurrentTask();
  const float progress = current ? current->GetProgress() : 0.0f;
  return (progress + static_cast<float>(m_numFinished)) / static_cast<float>(numTasks);
}

// ---------------------------------------------------------------------------
// LoadManager

namespace {

using ManagerSingleton = BLSingletonOf<LoadManager>;
BLSingletonGuard<LoadManager> s_guard;
// Raised both when a manager is made and when it is destroyed: 1 while the first lives, 2 once it
// is gone, 3 with the second. A generation noted by a participant therefore matches only during
// the life of the manager it joined.
int s_generation = 0;

}  // namespace

LoadManager* LoadManager::GetInstance() {
  return ManagerSingleton::Get();
}

LoadManager* LoadManager::Existing() {
  return ManagerSingleton::Peek();
}

void LoadManager::DestroyInstance() {
  ManagerSingleton::Destroy();
}

int LoadManager::Generation() {
  return s_generation;
}

void LoadManager::SetRedrawHook(LoadRedrawHook hook) {
  s_redrawHook = hook;
}

LoadRedrawHook LoadManager::GetRedrawHook() {
  return s_redrawHook;
}

LoadManager::LoadManager() {
  ++s_generation;
}

LoadManager::~LoadManager() {
  ++s_generation;
  // Pointers to the infos held by participants and sequences are invalid from here on.
  for (int i = 0; i < m_tasks.GetCount(); ++i) delete m_tasks.At(i);
}

// Makes the info on the first request for a name; later requests get the same one. Null is
// returned only when memory runs out.
LoadTaskInfo* LoadManager::GetTask(const char16_t* name) {
  if (LoadTaskInfo* info = FindTask(name)) return info;
  LoadTaskInfo* info =
      BLAllocFails(sizeof(LoadTaskInfo)) ? nullptr : new (std::nothrow) LoadTaskInfo(name);
  if (info == nullptr || !m_tasks.Push(info)) {
    // Reached with null when the allocation failed, which delete accepts, or with an info the list
    // could not take.
    delete info;
    BLError("Out of memory", 1, kLoadManagerSource, kTaskAllocLine);
    return nullptr;
  }
  return info;
}

LoadTaskInfo* LoadManager::FindTask(const char16_t* name) const {
  // A null name is looked up as the empty one.
  if (name == nullptr) name = u"";
  for (int i = 0; i < m_tasks.GetCount(); ++i) {
    LoadTaskInfo* info = m_tasks.At(i);
    if (BLWcsICmp(info->GetName().GetText(), name) == 0) return info;
  }
  return nullptr;
}

void LoadManager::BeginSequence(LoadSequence* sequence, LoadDisplay* display) {
  m_sequence = sequence;
  m_display = display;
  // The display is optional, and its Begin comes before the first Update that Redraw sends.
  if (m_display) m_display->Begin();
  Redraw();
}

void LoadManager::EndSequence() {
  if (m_display) m_display->End();
  m_sequence = nullptr;
  m_display = nullptr;
}

void LoadManager::OnTaskStep(LoadTaskInfo* info) {
  if (m_sequence) {
    // A task that is not in this sequence leaves it at -1, so it adds nothing to the sequence's
    // progress.
    m_sequence->m_current = -1;
    for (int i = 0; i < m_sequence->m_tasks.GetCount(); ++i) {
      if (m_sequence->m_tasks.At(i) == info) {
        m_sequence->m_current = i;
        break;
      }
    }
  }
  Redraw();
}

void LoadManager::OnTaskDone(LoadTaskInfo*) {
  if (m_sequence) {
    ++m_sequence->m_numFinished;
    // Cleared together with the count, so the finished task is not added again as the current one.
    m_sequence->m_current = -1;
  }
  Redraw();
}

void LoadManager::Redraw() {
  if (m_display) m_display->Update(m_sequence);
  // The hook runs even when no display is set.
  if (s_redrawHook) s_redrawHook();
}
