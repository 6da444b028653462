/*
 * Holds the default behaviour of an action and the records by which actions are found by name. The
 * base Do, Undo and Redo report failure with 0; unless a derived class says otherwise, an action
 * is logged but cannot be undone. Messages are formatted here and passed on to the attached
 * manager. A VActionType links itself into its module's list on construction, and
 * VActionManager::RegisterModule walks that list once, so records must exist before their module
 * is registered.
 */
#include "ostbase71/actions/VAction.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/actions/VActionManager.h"
#include "ostbase71/actions/VArgList.h"

#include <cstdarg>

V_IMPLEMENT_DYNAMIC(VAction, VTypedObject, &g_OstbaseModule)

VAction::VAction() : m_pManager(nullptr) {}

VAction::VAction(const VAction& other)
    : VTypedObject(other), m_sActionString(other.m_sActionString), m_pManager(other.m_pManager) {}

VAction& VAction::operator=(const VAction& other) {
  VTypedObject::operator=(other);
  m_sActionString = other.m_sActionString;
  m_pManager = other.m_pManager;
  return *this;
}

VAction::~VAction() {}

int VAction::Do(const VArgList&) {
  return 0;
}
int VAction::Redo() {
  return 0;
}
int VAction::Undo() {
  return 0;
}
int VAction::IsUndoable() {
  return 0;
}
int VAction::IsLoggable() {
  return 1;
}

// A text of its own per call: a receiver that prints again while this text is
// being delivered must not rebuild it under the later receivers.
void VAction::Print(const char* format, ...) {
  // An action without a manager drops its messages silently.
  if (!m_pManager) return;
  VString text;
  va_list args;
  va_start(args, format);
  text.FormatArgList(format, args);
  va_end(args);
  // Passed as an argument, not as the format, so a '%' in the finished text is not read as a
  // directive.
  m_pManager->Print("%s", text.AsChar());
}

void VAction::PrintWarning(const char* format, ...) {
  if (!m_pManager) return;
  VString text;
  va_list args;
  va_start(args, format);
  text.FormatArgList(format, args);
  va_end(args);
  m_pManager->PrintWarning("%s", text.AsChar());
}

VActionType::VActionType(VModule* module, const char* name, VType* classRecord, const char* text,
                         VActionSyntax* syntax)
    : m_lpszName(name),
      m_pClass(classRecord),
      m_lpszText(text),
      m_pSyntax(syntax),
      m_pNext(nullptr) {
  if (module) module->RegisterScriptAction(this);
}

void VModule::RegisterScriptAction(VActionType* a) {
  if (!a || !a->m_lpszName) return;
  for (VActionType* e = m_pActionTypes; e; e = e->m_pNext) {
    // The first record of a name wins, whatever its case. Linking the same record twice would
    // close the list into a loop.
    if (e == a || (e->m_lpszName && vstricmp(e->m_lpszName, a->m_lpszName) == 0)) return;
  }
  a->m_pNext = m_pActionTypes;
  m_pActionTypes = a;
}
