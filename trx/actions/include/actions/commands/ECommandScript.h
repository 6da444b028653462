// ECommandScript: a unit command, what the player gives a selected unit
// (extinguish, treat, arrest, enter the car ...). A command has a name, the
// key under which the command manager (ECommandManager.h) holds it, and
// decides whether it applies to a clicked target (CheckTarget) and pushes the
// actions that carry it out (PushActions, PushActionsWithPosition).
//
// A command is either built in (made by the program, owned by the manager,
// without script) or made by a command script: the script's CommandScript
// object makes one with its script class name and script object name and
// owns it. Binding asks the script host (ECommandScriptHost.h) once for the
// typed entry points of the script class's three methods; every later call
// goes straight through them with the objects as typed arguments. No call
// text is ever built. A script class or object name that is not a C++
// identifier is refused with a "?" line: that command has no script (it
// never applies and pushes nothing).
//
// The command registers with the manager when it is bound and unregisters
// when it is destroyed.
//
// Main thread only. Script calls run synchronously inside the caller.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EGenericObject;

// The methods of a command's script class as the host reaches them: a
// function per method, null for a method the class does not define, each
// called with the script object first. The host makes them once when the
// command binds; they stay valid until the script's process ends, which
// destroys the command first.
struct ECommandScriptEntryPoints {
  // The script object the functions act on; passed back unchanged.
  void* scriptObject = nullptr;
  // Whether the command applies to the target (null: a click on the floor).
  bool (*checkTarget)(void* scriptObject, EGenericObject* object, EActor* target,
                      int childId) = nullptr;
  void (*pushActions)(void* scriptObject, EGenericObject* object, EActor* target,
                      int childId) = nullptr;
  void (*pushActionsWithPosition)(void* scriptObject, EGenericObject* object,
                                  const OstVector_cl& position) = nullptr;
};

class ECommandScript {
 public:
  // The kind of script callback a command is for the script host.
  static constexpr int kScriptCallbackKind = 3;
  // Valid targets after binding: every actor type.
  static constexpr int kAllTargets = -1;
  // The folders SetIcon and SetCursor resolve in.
  static constexpr const char* kIconFolder = "mod:UI/Game/Icons/";
  static constexpr const char* kCursorFolder = "mod:UI/Game/Cursor/";

  // A built-in command: no script; the name as given (null: empty); then
  // BindScriptCallbacks.
  explicit ECommandScript(const char* name);
  // A command of a command script (the script's CommandScript makes it):
  // made by script, the process running now as its owner, name and display
  // name the object name; then BindScriptCallbacks.
  ECommandScript(const char* className, const char* objectName);
  ECommandScript(const ECommandScript&) = delete;
  ECommandScript& operator=(const ECommandScript&) = delete;

  // --- Virtual operations, in slot order ---
  // The entry points from the host (only for a script object whose names
  // are identifiers), a new command id, the registration with the manager,
  // double-clickable and left-click activation off, every target valid, and
  // the icon and cursor of the name.
  virtual void BindScriptCallbacks();
  // Unregisters from the manager when registered.
  virtual ~ECommandScript();
  // False when the target's type bit is not a valid target, when the target
  // is a game object with OF_BLOCKED set, without a target (a floor click)
  // unless ACTOR_FLOOR is valid, and when the script class has no
  // CheckTarget; else the script's answer. The script is asked only when
  // every test before passed.
  virtual bool CheckTarget(EGenericObject* object, EActor* target, int childId);
  // The script's PushActions when the class defines it; nothing otherwise.
  // No target test: callers test with CheckTarget first when they need it.
  virtual void PushActions(EGenericObject* object, EActor* target, int childId);
  // The script's PushActionsWithPosition when the class defines it.
  virtual void PushActionsWithPosition(EGenericObject* object, const OstVector_cl& position);

  // --- What the script's CommandScript sets ---
  // The file for the name in the icon (cursor) folder: the name in lower
  // case + ".dds"; when missing the "_nos3tc" variant (added, or taken off
  // when the name ends in it); when that is missing too "missing.dds" of
  // the folder. A name that would leave the folder ("..", a device prefix,
  // an absolute path) gives "missing.dds" at once.
  void SetIcon(const char* name);
  void SetCursor(const char* name);
  void SetCommandName(const char* displayName);
  void SetInfotextVisible(bool visible) { m_infotextVisible = visible; }
  // A mask of ActorType bits; -1 for all.
  void SetValidTargets(int mask) { m_validTargets = mask; }
  void SetDoubleClickable(bool doubleClickable) { m_doubleClickable = doubleClickable; }
  void SetActivationByLeftClick(bool activation) { m_activationByLeftClick = activation; }
  // The script API keeps these two; they change nothing.
  void SetBitmapName(const char*) {}
  void SetActionCursor(const char*) {}

  // --- Queries ---
  int GetCommandId() const { return m_commandId; }
  bool IsRegistered() const { return m_registered; }
  bool IsMadeByScript() const { return m_madeByScript; }
  // The icon path, the same in all four slots (index 0 .. 3).
  const BLString& GetIconPath(int index = 0) const;
  const BLString& GetCursorPath() const { return m_cursorPath; }
  const BLString& GetDisplayName() const { return m_displayName; }
  bool IsInfotextVisible() const { return m_infotextVisible; }
  int GetValidTargets() const { return m_validTargets; }
  bool IsDoubleClickable() const { return m_doubleClickable; }
  bool IsActivatedByLeftClick() const { return m_activationByLeftClick; }
  const BLString& GetName() const { return m_name; }
  const BLString& GetScriptClassName() const { return m_scriptClassName; }
  const BLString& GetScriptObjectName() const { return m_scriptObjectName; }
  // The script process that made the command (0: made outside a script).
  int GetProcessId() const { return m_processId; }
  bool HasCheckTarget() const { return m_entryPoints.checkTarget != nullptr; }
  bool HasPushActions() const { return m_entryPoints.pushActions != nullptr; }
  bool HasPushActionsWithPosition() const {
    return m_entryPoints.pushActionsWithPosition != nullptr;
  }

  // Whether the text is a C++ identifier ([A-Za-z_][A-Za-z0-9_]*).
  static bool IsIdentifier(const char* text);
  // The resolution of SetIcon and SetCursor in a folder (one of the two
  // above, ending in '/').
  static BLString ResolveFile(const char* folder, const char* name);
  // The last command id handed out (0 before the first binding).
  static int GetLastCommandId();

 private:
  BLString m_scriptClassName;
  BLString m_scriptObjectName;
  int m_processId = 0;
  int m_commandId = 0;
  bool m_registered = false;
  bool m_madeByScript = false;
  BLString m_iconPaths[4];
  BLString m_cursorPath;
  BLString m_displayName;
  bool m_infotextVisible = true;
  int m_validTargets = kAllTargets;
  bool m_doubleClickable = false;
  bool m_activationByLeftClick = false;
  BLString m_name;
  ECommandScriptEntryPoints m_entryPoints;
};
