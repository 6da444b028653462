// VActionManager: runs action texts. A text holds actions, each a name and
// its arguments ended by ';', and "//" comments to the end of the line. The
// manager creates each action by name from the action types of its modules,
// parses its arguments (VArgList), runs it, reports to its receivers, writes
// the action log file, keeps a history of executed action strings and hands
// undoable actions to an undo/redo stack.
//
// Messages go to the receivers as Send(message, text): 0 text, 1 warning,
// 2 an action that threw. The text lives only during the delivery.
//
// The action log goes to the folder set with InternalLogSetFolder or, when
// none is set, below the first data directory of the current stream manager.
// With neither, no log file is written (the working folder is never used) and
// a warning says so.
#pragma once

#include "ostbase71/Oadt/VMapStrToPtr.h"
#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/messaging/VSenderReceiver.h"

#include <cstdarg>
#include <cstdint>

class IVFileOutStream;
class VAction;
class VUndoRedoStack;
class VActionType;

class OSTBASE_API VActionManager : public VBroadcaster {
 public:
  VActionManager();
  // The copy has its own name map, lists and history; it shares the undo/redo
  // stack and opens its own log stream when it first logs.
  VActionManager(const VActionManager& other);
  VActionManager& operator=(const VActionManager& other);
  ~VActionManager() override;

  // Registry. 0 for null or an already registered module; else takes every
  // action type of the module whose name (ASCII case ignored) is not taken
  // yet, and 1. The first registration of a name wins.
  int RegisterModule(VModule* module);
  // 0 for null or an unknown module; else drops the names that map to one of
  // the module's own action classes, then the module, and 1.
  int UnregisterModule(VModule* module);
  VModuleList* GetModuleList() { return &m_Modules; }
  int GetActionTypeCount() const { return m_ActionTypes.GetLength(); }
  // By registration order; null out of range.
  VActionType* GetActionType(unsigned index);
  // exact: the name, ASCII case ignored; otherwise the first type in
  // registration order whose name begins with name. Null when none.
  VActionType* GetActionType(const char* name, int exact);
  // names becomes the names (const char*) of the types that begin with prefix,
  // sorted without regard to ASCII case; empty for a null prefix.
  void GetActionNameList(const char* prefix, VPList& names);
  // A new action of the named type with this manager set; null for an unknown
  // name, a type whose class is not derived from VAction, or a class that
  // cannot be created. The caller owns it.
  VAction* Create(const char* name);

  // Runs every action of text; 1 when all of them succeeded. addToUndo hands
  // successful undoable actions to the undo/redo stack; log reports them.
  int Execute(VString text, int addToUndo, int log);
  // Reads the file through the current stream manager and executes its text.
  // 0 with a warning when it does not open; 1 for an empty file.
  int ExecuteScriptFile(const char* path, int addToUndo, int log);
  // The action string being executed, "" between actions.
  const char* GetCurrentAction() const { return m_sCurrentAction.AsChar(); }
  // The stack that receives undoable actions (not owned); null deletes them
  // after they ran.
  void SetUndoRedoStack(VUndoRedoStack* stack) { m_pUndoRedoStack = stack; }
  VUndoRedoStack* GetUndoRedoStack() const { return m_pUndoRedoStack; }
  // 1 when text begins with "//".
  static int IsComment(const char* text);

  // Unless logging is stopped: format, put "//" in front unless the text
  // begins with it, and send as message 0 (Print) or 1 (PrintWarning).
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // While stop is nonzero the print functions send nothing; the action log is
  // still written and message 2 is still sent.
  void StopLogging(int stop) { m_iLoggingStopped = stop; }

  // Writes text to the action log and flushes it, when the log is active. The
  // first write (re)creates the file, "ActionLog.log" unless another name was
  // set. 1 when the text was written; 0 when the log is inactive or the file
  // cannot be created or written (the stream is flushed after each text and
  // its failed-write flag read), which is reported with a warning once until
  // the log is set up again or a write succeeds.
  int InternalLog(const char* text);
  void InternalLogActivate(int active) { m_iLogActive = active; }
  // Closes the log; with a name, creates that file now (below the log folder)
  // and remembers name and full path; 0 with a warning when it cannot be
  // created. Null forgets the name and the full path, and gives 1.
  int InternalLogSetFile(const char* name);
  // The file name or "".
  const char* InternalLogGetFile() const { return m_sLogFileName.AsChar(); }
  // The host path of the log file, "" until one was created.
  const char* InternalLogGetFullPath() const { return m_sLogFullPath.AsChar(); }
  // The host folder that takes the log file: an absolute path ("C:\...",
  // "\\..." or one beginning with '/' or '\'), or null for the stream
  // manager's first data directory. 0, with nothing changed, for a relative
  // folder. Closes the current log.
  int InternalLogSetFolder(const char* folder);
  const char* InternalLogGetFolder() const { return m_sLogFolder.AsChar(); }
  // Closes the log and deletes the file at the remembered full path.
  void InternalLogClear();

  // Keeps a copy of text (three characters or more); the oldest of 200 goes.
  void AddToActionStringHistory(const char* text);
  // Heap strings (char*), oldest first; null before the first entry.
  const VPList* GetActionStringHistory() const { return m_pHistory; }
  void FreeActionStringHistory();

  static constexpr int kMaxHistory = 200;

 protected:
  VActionType* FromName(const char* name);
  int BaseExecuteOneAction(VString text, int addToUndo, int log);
  void PrintWithoutComments(const char* format, ...) __attribute__((format(printf, 2, 3)));
  static void AddCommentsIfNecessary(VString& text);

 private:
  void CopyFrom(const VActionManager& other);
  void CloseLog();
  // The path the log file is created under and the name to hand the stream
  // manager; false when there is no folder to put it in.
  bool LogPaths(const char* name, VString& fullPath, VString& createName);
  // Creates the file and makes it the log stream; reports a failure once.
  bool OpenLog(const char* name);
  void ReportLogFailure(const char* format, const char* name);
  void SendText(int message, const char* text);
  // Unless logging is stopped: formats, then either comments the text (Print,
  // PrintWarning) or keeps it in the action string history as it is
  // (PrintWithoutComments), and sends it as message.
  void PrintArgs(int message, bool comment, const char* format, va_list args)
      __attribute__((format(printf, 4, 0)));

  VMapStrToPtr m_NameMap;
  VTypedPList<VActionType> m_ActionTypes;
  VModuleList m_Modules;
  VString m_sCurrentAction;
  VUndoRedoStack* m_pUndoRedoStack;
  int32_t m_iLoggingStopped;
  IVFileOutStream* m_pLogStream;
  int32_t m_iLogActive;
  VString m_sLogFileName;
  VPList* m_pHistory;
  VString m_sLogFullPath;
  VString m_sLogFolder;
  // Set once a log failure was reported, so that a log that cannot be written
  // warns once and not on every action.
  int32_t m_iLogFailureReported;
};
