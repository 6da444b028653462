// Load progress: loading work described as named tasks, and the load
// sequences that list the tasks of one loading operation and redraw the
// loading screen at every change while the main loop is blocked.
//
// A task name is a string-table key, so the display can show its text. A
// LoadTask is one participant of a task (typically a static object of the
// code that does the work); the manager keeps one LoadTaskInfo per distinct
// name, compared without regard to case. Outside a running sequence, task
// calls change nothing and draw nothing.
//
// The redraw draws one screen frame through a hook the engine layer
// installs (the base library never calls upward); without a hook only the
// display is updated.
//
// Main thread only.
#pragma once

#include "baselib/containers/BLRingBuffer.h"
#include "baselib/text/BLWString.h"

class LoadTask;
class LoadSequence;

// One task name: its participants and how far they are.
class LoadTaskInfo {
 public:
  explicit LoadTaskInfo(const char16_t* name);
  LoadTaskInfo(const LoadTaskInfo&) = delete;
  LoadTaskInfo& operator=(const LoadTaskInfo&) = delete;

  const BLWString& GetName() const { return m_name; }
  // The string-table text of the name, looked up on first use and kept.
  const BLWString& GetDisplayText();
  int GetNumParticipants() const { return m_numParticipants; }
  int GetNumFinished() const { return m_numFinished; }
  bool IsRunning() const { return m_running; }
  LoadTask* GetCurrentParticipant() const { return m_current; }
  // 1 without participants; else (the current participant's progress, 0
  // without one, + the finished count) / the participant count.
  float GetProgress() const;

 private:
  friend class LoadTask;
  friend class LoadSequence;

  BLWString m_name;
  BLWString m_displayText;
  bool m_displayTextLooked = false;
  int m_numParticipants = 0;
  int m_numFinished = 0;
  bool m_running = false;
  LoadTask* m_current = nullptr;
};

// One participant of a named task.
class LoadTask {
 public:
  // The progress steps smaller than this are not shown: at most about 333
  // redraws per participant.
  static constexpr float kMinStep = 0.003f;

  // Joins the task of that name (made when new); progress 1.
  explicit LoadTask(const char16_t* name);
  // Leaves the task.
  ~LoadTask();
  LoadTask(const LoadTask&) = delete;
  LoadTask& operator=(const LoadTask&) = delete;

  // While a sequence runs: progress 0, this participant current, the task
  // running, redraw.
  void Begin();
  // While a sequence runs, and only for a step of at least kMinStep above
  // the current progress: progress min(fraction, 1), redraw.
  void SetProgress(float fraction);
  // While a sequence runs: progress 1, one more participant finished; the
  // task is done (and stops running) once every participant has finished,
  // else it stays the sequence's current task. Redraw.
  void End();

  // The task's info; null when it could not be made.
  LoadTaskInfo* GetInfo() { return Info(); }
  // 0..1; 1 while idle.
  float GetProgress() const { return m_progress; }

 private:
  void Join();
  // The info, joining the manager again when it was made anew since.
  LoadTaskInfo* Info();

  // A participant may outlive the manager (a static object at program exit)
  // or see it made again (tests): the name lets it join the new manager, the
  // manager's generation tells it whether its info is still the manager's.
  BLWString m_name;
  LoadTaskInfo* m_info;
  int m_generation = 0;
  float m_progress = 1.0f;
};

// The loading screen: told when a sequence begins, changes and ends.
class LoadDisplay {
 public:
  virtual ~LoadDisplay() = default;
  virtual void Begin() = 0;
  virtual void Update(LoadSequence* sequence) = 0;
  virtual void End() = 0;
};

// The tasks of one loading operation, in order.
class LoadSequence {
 public:
  // id: the caller's number for the operation, kept as given.
  explicit LoadSequence(int id = 0);
  // A sequence that goes while it runs is stopped first, so that the
  // manager never keeps a sequence that is gone.
  ~LoadSequence();
  LoadSequence(const LoadSequence&) = delete;
  LoadSequence& operator=(const LoadSequence&) = delete;

  // Appends the task of that name (made when new).
  void AddTask(const char16_t* name);
  // Resets every listed task (not running, none finished, no current
  // participant), then runs with display (which may be null).
  void Start(LoadDisplay* display);
  void Stop();

  int GetId() const { return m_id; }
  bool IsActive() const { return m_active; }
  int GetNumTasks() const { return m_tasks.GetCount(); }
  LoadTaskInfo* GetTask(int index) const { return m_tasks.At(index); }
  // The task being worked on; null between tasks.
  LoadTaskInfo* GetCurrentTask() const;
  int GetFinishedCount() const { return m_numFinished; }
  // 1 without tasks; else (the current task's progress, 0 without one, +
  // the finished task count) / the number of tasks.
  float GetProgress() const;

 private:
  friend class LoadManager;

  int m_id;
  BLRingBuffer<LoadTaskInfo*> m_tasks;
  int m_current = -1;
  int m_numFinished = 0;
  bool m_active = false;
};

// Draws one screen frame of the loading screen; installed by the engine
// layer.
using LoadRedrawHook = void (*)();

class LoadManager {
 public:
  // The instance, made on first use (and again after DestroyInstance).
  static LoadManager* GetInstance();
  // The instance when there is one; never makes one.
  static LoadManager* Existing();
  // Deletes the instance with every task info (shut-down, tests).
  static void DestroyInstance();

  // Installs the frame the redraw draws (null: none).
  static void SetRedrawHook(LoadRedrawHook hook);
  static LoadRedrawHook GetRedrawHook();
  // Counts the managers made and destroyed, so that a participant knows
  // whether its info still belongs to the manager.
  static int Generation();

  virtual ~LoadManager();
  LoadManager(const LoadManager&) = delete;
  LoadManager& operator=(const LoadManager&) = delete;

  // The info of that name, made and appended when absent; null, with an
  // "Out of memory" record, when it cannot be made.
  LoadTaskInfo* GetTask(const char16_t* name);
  // The info of that name; null when absent.
  LoadTaskInfo* FindTask(const char16_t* name) const;
  int GetNumTasks() const { return m_tasks.GetCount(); }

  // A sequence is running.
  bool IsActive() const { return m_sequence != nullptr; }
  LoadSequence* GetSequence() const { return m_sequence; }

  // Keeps both, begins the display, redraws.
  void BeginSequence(LoadSequence* sequence, LoadDisplay* display);
  // Ends the display and forgets both.
  void EndSequence();
  // The task becomes the sequence's current one; redraw.
  void OnTaskStep(LoadTaskInfo* info);
  // The sequence counts a finished task and has no current one; redraw.
  void OnTaskDone(LoadTaskInfo* info);
  // The display's Update with the sequence, then one frame through the
  // hook.
  void Redraw();

 private:
  template <class T>
  friend class BLSingletonOf;
  LoadManager();

  BLRingBuffer<LoadTaskInfo*> m_tasks;
  LoadSequence* m_sequence = nullptr;
  LoadDisplay* m_display = nullptr;
};
