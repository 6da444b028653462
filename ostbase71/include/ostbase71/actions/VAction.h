// Actions: small operations created by name from an action string, run once
// with their arguments, logged, and kept for undo when they can be undone.
//
// A concrete action derives from VAction, has a creatable class record and is
// described by one static VActionType that names it; constructing that record
// links it into its module's action-type list, from which an action manager
// takes it (VActionManager::RegisterModule).
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/Oadt/VString.h"

class VActionManager;
class VArgList;

class OSTBASE_API VAction : public VTypedObject {
  V_DECLARE_DYNAMIC(VAction)

 public:
  VAction();
  VAction(const VAction& other);
  VAction& operator=(const VAction& other);
  ~VAction() override;

  // Runs the action; 1 on success. The arguments live only during the call.
  virtual int Do(const VArgList& args);
  virtual int Redo();
  virtual int Undo();
  // 1 when the action can go onto an undo/redo stack; the stack then owns it.
  virtual int IsUndoable();
  // 0 keeps the action out of the manager's messages; the action log still
  // gets a "//[Silent]" line for it.
  virtual int IsLoggable();

  // The name and arguments as executed, without the final ';'; never null.
  const char* GetActionString() const { return m_sActionString.AsChar(); }
  void SetActionString(const char* text) { m_sActionString = VString(text); }
  VActionManager* GetManager() const { return m_pManager; }
  void SetManager(VActionManager* manager) { m_pManager = manager; }

  // Formats the text and hands it to the manager's Print or PrintWarning;
  // nothing without a manager. The manager must outlive the action.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  VString m_sActionString;
  VActionManager* m_pManager;
};

// The syntax description of an action, for the host's help; not read here.
struct OSTBASE_API VActionSyntax {
  explicit VActionSyntax(const char* text) : m_lpszText(text) {}
  const char* m_lpszText;
};

// One per action class, usually a static object beside the class.
class OSTBASE_API VActionType {
 public:
  // Stores the fields; with a module the record is linked into the module's
  // action types unless a record of the same name (ASCII case ignored) is
  // already there. The texts must outlive the record.
  VActionType(VModule* module, const char* name, VType* classRecord, const char* text,
              VActionSyntax* syntax);
  VActionType(const VActionType& other) = default;
  VActionType& operator=(const VActionType& other) = default;

  const char* m_lpszName;    // looked up without regard to ASCII case
  VType* m_pClass;           // a class derived from VAction
  const char* m_lpszText;    // description for the host
  VActionSyntax* m_pSyntax;  // for the host
  VActionType* m_pNext;      // next in the module's list
};
