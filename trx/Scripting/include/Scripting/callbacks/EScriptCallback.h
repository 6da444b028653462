// The game's twins of script objects and their registry.
//
// An EScriptCallback is made by a script base class's constructor while the
// script's code runs (mostly while it loads, for an `object`): it remembers
// the process's script and the class and object name, and calls the
// object's callbacks (OnThink) through entry points. Binding looks the
// methods up and compiles their entry points; it never happens inside the
// input that constructs the twin: the twin binds on its first call.
//
// The registry keeps the twins by kind and thinks them once a frame: system
// twins always, editor twins while the editor runs, command and mission
// twins while a game runs (the program installs the two queries). It is the
// processes' listener: a killed process loses one twin at once (the others
// stay, their calls refused, until their owners go) and its dialogs.
//
// Main thread only.
#pragma once

#include "Scripting/host/ScriptTypedEntry.h"
#include "Scripting/host/ScriptObject.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

#include <vector>

class EScriptCallback {
 public:
  enum Kind { kNone = 0, kSystem = 1, kEditor = 2, kCommand = 3, kMission = 4 };

  // Kind 0: no script, never registered.
  EScriptCallback();
  // The current process's script (none without one); registered for kinds
  // 1 .. 4.
  EScriptCallback(int kind, const char* className, const char* objectName);
  EScriptCallback(const EScriptCallback&) = delete;
  EScriptCallback& operator=(const EScriptCallback&) = delete;

  // --- Virtual operations, in slot order ---
  // Looks the callbacks up in the script's class.
  virtual void BindCallbacks();
  virtual ~EScriptCallback();

  // The script's OnThink when it has one.
  void Think();

  int GetKind() const { return m_kind; }
  ScriptObject* GetScript() const { return m_script; }
  const BLString& GetClassName() const { return m_className; }
  const BLString& GetObjectName() const { return m_objectName; }
  // Binds first when not yet bound.
  bool HasOnThink();

 protected:
  // Binds once, outside the script's loading input.
  void EnsureBound();
  // "<object>.<method>()", the entry point's call text.
  BLString MethodCall(const char* method) const;

 private:
  int m_kind = kNone;
  ScriptObject* m_script = nullptr;
  BLString m_className;
  BLString m_objectName;
  bool m_bound = false;
  bool m_hasOnThink = false;
};

// The twin of an editor tool's script (kind 2): besides OnThink, the
// editor's placement and floor-click callbacks, each 0 when the script has
// no such method.
class EEditorScriptCallback : public EScriptCallback {
 public:
  EEditorScriptCallback(const char* className, const char* objectName);

  void BindCallbacks() override;
  int OnPlaceObject(float x, float y, float z);
  int OnObjectPlaced();
  int OnFloorClicked(float x, float y, float z);

 private:
  ScriptTypedEntry<int, float, float, float> m_onPlaceObject;
  ScriptTypedEntry<int> m_onObjectPlaced;
  ScriptTypedEntry<int, float, float, float> m_onFloorClicked;
};

class EScriptCallbackRegistry : public BLSingleton, public ScriptProcessListener {
 public:
  // The first registry alive becomes the current one until it goes.
  EScriptCallbackRegistry();
  ~EScriptCallbackRegistry() override;

  // The current registry, made when there is none (its owner is whoever
  // takes it: the program adopts it).
  static EScriptCallbackRegistry* GetInstance();
  // The current registry or null.
  static EScriptCallbackRegistry* Existing();
  // For the program's singleton: the current registry.
  static EScriptCallbackRegistry* MakeDefault();

  // Whether a game runs and whether the editor runs; null: no.
  using Query = bool (*)();
  static void SetActivityQueries(Query gameRunning, Query editorRunning);

  void Add(EScriptCallback* twin);
  void Remove(EScriptCallback* twin);
  // The twins of the active kinds think, each list in order.
  virtual void Update();
  // The script's dialogs go, and its first twin (editor, system, command,
  // mission lists in that order) leaves the registry.
  void OnScriptUnloaded(ScriptObject* script);
  const std::vector<EScriptCallback*>& GetTwins(int kind) const;

  // --- ScriptProcessListener ---
  void OnProcessUnloaded(ScriptObject* script) override;
  void OnProcessDestroyed(ScriptObject* script) override;

 private:
  void ThinkList(int kind);

  std::vector<EScriptCallback*> m_twins[4];
};

// What the dialog registry deletes: a script dialog.
class SDialogBase {
 public:
  virtual ~SDialogBase() = default;
  virtual ScriptObject* GetScript() const = 0;
};

// Every live script dialog, in creation order; the dialogs of an ended
// script are deleted.
class SDialogRegistry {
 public:
  static SDialogRegistry* GetInstance();
  // Deletes every dialog still registered.
  static void DestroyInstance();

  void Add(SDialogBase* dialog);
  // Keeps the others' order.
  void Remove(SDialogBase* dialog);
  // "unloaded script, force dialog delete" and delete, for each of them.
  void DeleteForScript(const ScriptObject* script);
  size_t GetCount() const { return m_dialogs.size(); }

 private:
  std::vector<SDialogBase*> m_dialogs;
};
