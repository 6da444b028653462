// The action manager's registry and the running of action texts. Messages,
// the action log and the history are in VActionManagerLog.cpp.
#include "ostbase71/actions/VActionManager.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/actions/VAction.h"
#include "ostbase71/actions/VArgList.h"
#include "ostbase71/actions/VUndoRedoStack.h"
#include "ostbase71/streams/IVFileStream.h"
#include "platform/TextCase.h"

#include <cxxabi.h>

#include <cstring>
#include <string>

namespace {

// m_NameMap is keyed by upper-case names, which makes lookups ignore case. Registering,
// unregistering and finding must all build their keys here.
VString UpperActionName(const char* name) {
  VString key(name);
  key.ToUpper();
  return key;
}

// The sort passes the addresses of the list elements, so each argument is a pointer to a name
// pointer.
int ActionNameCompare(const void* a, const void* b) {
  return vstricmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

}  // namespace

VActionManager::VActionManager()
    : m_NameMap(10),
      m_pUndoRedoStack(nullptr),
      m_iLoggingStopped(0),
      m_pLogStream(nullptr),
      m_iLogActive(1),
      m_pHistory(nullptr),
      m_iLogFailureReported(0) {}

VActionManager::VActionManager(const VActionManager& other)
    : VBroadcaster(other),
      m_NameMap(10),
      m_pUndoRedoStack(nullptr),
      m_iLoggingStopped(0),
      m_pLogStream(nullptr),
      m_iLogActive(1),
      m_pHistory(nullptr),
      m_iLogFailureReported(0) {
  // CopyFrom first closes the log and frees the history, so the members must already hold their
  // empty values.
  CopyFrom(other);
}

VActionManager& VActionManager::operator=(const VActionManager& other) {
  if (this == &other) return *this;
  VBroadcaster::operator=(other);
  CopyFrom(other);
  return *this;
}

// The undo stack pointer is shared with the other manager, while the history is rebuilt entry by
// entry. The open log stream is not taken over; only the log's names and flags are.
void VActionManager::CopyFrom(const VActionManager& other) {
  CloseLog();
  FreeActionStringHistory();
  m_NameMap = other.m_NameMap;
  m_ActionTypes = other.m_ActionTypes;
  m_Modules = other.m_Modules;
  m_sCurrentAction = other.m_sCurrentAction;
  m_pUndoRedoStack = other.m_pUndoRedoStack;
  m_iLoggingStopped = other.m_iLoggingStopped;
  m_iLogActive = other.m_iLogActive;
  m_sLogFileName = other.m_sLogFileName;
  m_sLogFullPath = other.m_sLogFullPath;
  m_sLogFolder = other.m_sLogFolder;
  m_iLogFailureReported = 0;
  if (other.m_pHistory) {
    for (int i = 0; i < other.m_pHistory->GetLength(); ++i) {
      AddToActionStringHistory(static_cast<const char*>(other.m_pHistory->Get(i)));
    }
  }
}

VActionManager::~VActionManager() {
  FreeActionStringHistory();
  CloseLog();
}

int VActionManager::RegisterModule(VModule* module) {
  if (!module || m_Modules.Find(module) >= 0) return 0;
  m_Modules.Append(module);
  for (VActionType* t = module->GetActionTypeList(); t; t = t->m_pNext) {
    if (!t->m_lpszName || !*t->m_lpszName) continue;
    const VString key = UpperActionName(t->m_lpszName);
    void* existing;
    // A name already taken stays with its first record; the module still counts as registered and
    // its other actions are added.
    if (m_NameMap.Lookup(key, existing)) continue;
    m_NameMap.SetAt(key, t);
    // The map and this list hold the same records; a change to one must be made to the other.
    m_ActionTypes.Append(t);
  }
  return 1;
}

int VActionManager::UnregisterModule(VModule* module) {
  if (!module || m_Modules.Find(module) < 0) return 0;
  for (VActionType* t = module->GetActionTypeList(); t; t = t->m_pNext) {
    if (!t->m_lpszName || !*t->m_lpszName) continue;
    const VString key = UpperActionName(t->m_lpszName);
    void* mapped;
    if (!m_NameMap.Lookup(key, mapped)) continue;
    VActionType* type = static_cast<VActionType*>(mapped);
    // The module's own record always goes, even when its class belongs to
    // another module: the record is the module's static data and must not
    // stay reachable once the module is unloaded.
    const bool classOfModule = type->m_pClass && type->m_pClass->m_pModule == module;
    // A name won by another module is left alone. If A and B both declare "Foo" and A came first,
    // unregistering B keeps A's record. Unregistering A removes "Foo", and B's record does not
    // move up until B is registered anew.
    if (type != t && !classOfModule) continue;
    m_NameMap.RemoveKey(key);
    m_ActionTypes.Remove(type);
  }
  m_Modules.Remove(module);
  return 1;
}

VActionType* VActionManager::FromName(const char* name) {
  if (!name || !*name) return nullptr;
  void* mapped;
  if (!m_NameMap.Lookup(UpperActionName(name), mapped)) return nullptr;
  return static_cast<VActionType*>(mapped);
}

VActionType* VActionManager::GetActionType(unsigned index) {
  // The unsigned index also turns away negative values, which wrap to large ones.
  if (index >= static_cast<unsigned>(m_ActionTypes.GetLength())) return nullptr;
  return m_ActionTypes.Get(static_cast<int>(index));
}

VActionType* VActionManager::GetActionType(const char* name, int exact) {
  // A non-zero exact needs the whole name; otherwise the first listed action that starts with the
  // text is returned, even if several do.
  if (exact) return FromName(name);
  if (!name) return nullptr;
  for (int i = 0; i < m_ActionTypes.GetLength(); ++i) {
    VActionType* t = m_ActionTypes.Get(i);
    if (platform::StartsWithNoCase(t->m_lpszName, name)) return t;
  }
  return nullptr;
}

void VActionManager::GetActionNameList(const char* prefix, VPList& names) {
  names.Reset();
  if (!prefix) return;
  for (int i = 0; i < m_ActionTypes.GetLength(); ++i) {
    VActionType* t = m_ActionTypes.Get(i);
    if (platform::StartsWithNoCase(t->m_lpszName, prefix)) {
      // The list receives the records' own name pointers, not copies, so they must not be freed or
      // used after the module is unloaded.
      names.Append(const_cast<char*>(t->m_lpszName));
    }
  }
  names.Sort(&ActionNameCompare);
}

VAction* VActionManager::Create(const char* name) {
  VActionType* type = FromName(name);
  if (!type) return nullptr;
  VType* record = type->m_pClass;
  // The cast below is unchecked, so classes not derived from VAction are refused, as is VAction
  // itself, whose Do does nothing. The caller owns the new action.
  if (!record || record == VAction::GetClassTypeId() ||
      !record->IsDerivedFrom(VAction::GetClassTypeId())) {
    return nullptr;
  }
  VAction* action = static_cast<VAction*>(record->CreateInstance());
  if (action) action->SetManager(this);
  return action;
}

int VActionManager::IsComment(const char* text) {
  return (text && text[0] == '/' && text[1] == '/') ? 1 : 0;
}

// Splits the text at each ';' outside quotes and runs the pieces in order. A failed action does
// not stop the later ones, but makes the result 0. For example, 'A "x;y"; B' runs 'A "x;y";' and
// then 'B;'.
int VActionManager::Execute(VString text, int addToUndo, int log) {
  if (text.IsEmpty()) return 1;
  // Text ending in a line break gets a further ';': "A;\n" becomes "A;\n;". The lone ';' has no
  // name and counts as success.
  if (!text.EndsWith(';')) text += ";";
  // A copy: the actions run below may print, and nothing they do may change
  // the text being split.
  const std::string all(text.AsChar());
  const size_t n = all.size();
  int result = 1;
  size_t pos = 0;
  while (pos < n) {
    while (pos < n && static_cast<unsigned char>(all[pos]) < 33) ++pos;
    if (pos >= n) break;
    // A comment is recognised only where an action could start, and runs to the line's end, so a
    // ';' inside it does not split.
    if (all.compare(pos, 2, "//") == 0) {
      const size_t eol = all.find('\n', pos);
      const size_t end = eol == std::string::npos ? n : eol;
      result &= BaseExecuteOneAction(VString(all.substr(pos, end - pos).c_str()), addToUndo, log);
      pos = end;
      continue;
    }
    bool quoted = false;
    size_t end = pos;
    for (; end < n; ++end) {
      // Quotes simply toggle; there is no escape for a quote inside quoted text.
      if (all[end] == '"') quoted = !quoted;
      if (all[end] == ';' && !quoted) break;
    }
    if (end >= n) {
      // The actions before the unclosed quote have already run and are not taken back.
      if (quoted) {
        PrintWarning("ERROR: missing ending quote in the action string '%s'!;\n", all.c_str());
        return 0;
      }
      break;
    }
    std::string one = all.substr(pos, end + 1 - pos);
    // BaseExecuteOneAction ends the name at a space only, so "Foo\t1;" would otherwise look for an
    // action called "Foo\t1". Line breaks inside quoted arguments become spaces too.
    for (char& c : one) {
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    result &= BaseExecuteOneAction(VString(one.c_str()), addToUndo, log);
    pos = end + 1;
  }
  return result;
}

int VActionManager::ExecuteScriptFile(const char* path, int addToUndo, int log) {
  IVFileInStream* in = path ? Ostbase_GetFileStreamManager()->Open(path) : nullptr;
  if (!in) {
    PrintWarning("Couldn't open script file '%s';\n", path ? path : "");
    return 0;
  }
  std::string text;
  char piece[511];
  while (!in->m_bEOF) {
    const int got = in->Read(piece, static_cast<int>(sizeof(piece)));
    // A stream that delivers nothing without saying it ended would loop for
    // ever.
    if (got <= 0) break;
    text.append(piece, static_cast<size_t>(got));
  }
  in->Close();
  // A NUL byte would cut the text short; like every other control character
  // it only separates.
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  // An empty script is a success, unlike one that cannot be opened.
  if (text.empty()) return 1;
  return Execute(VString(text.c_str()), addToUndo, log);
}

// Takes one comment or one action ending in ';', as Execute cuts them. Returns exactly 0 or 1.
int VActionManager::BaseExecuteOneAction(VString text, int addToUndo, int log) {
  // An action may execute further actions from its Do; each nested call
  // hands the outer one its current action back (empty at the top level).
  struct RestoreCurrent {
    VString& current;
    VString outer;
    // Being a destructor, this runs on every return and also when an exception leaves the
    // function.
    ~RestoreCurrent() { current = outer; }
  } restoreCurrent{m_sCurrentAction, m_sCurrentAction};
  m_sCurrentAction = text;

  if (text.IsEmpty() || IsComment(text.AsChar())) return 1;
  if (!text.EndsWith(';')) return 0;
  std::string body(text.AsChar());
  body.pop_back();

  size_t nameStart = 0;
  while (nameStart < body.size() && body[nameStart] == ' ') ++nameStart;
  size_t nameEnd = body.find(' ', nameStart);
  if (nameEnd == std::string::npos) nameEnd = body.size();
  if (nameEnd == nameStart) return 1;
  const std::string name = body.substr(nameStart, nameEnd - nameStart);

  VAction* action = Create(name.c_str());
  if (!action) {
    PrintWarning("Execute: Action '%s' not found\n", name.c_str());
    return 0;
  }
  VArgList args;
  // The text from the name's end on; without arguments this points at the terminator and is empty.
  if (!args.AddArgumentString(body.c_str() + nameEnd)) {
    PrintWarning("Syntax Error: Odd number of quotes found in argument string;\n");
    delete action;
    return 0;
  }
  // Stored without leading spaces and without the ';', which the log lines below add again.
  action->SetActionString(body.c_str() + nameStart);

  int result;
  try {
    // Reduced to 0 or 1 because Execute combines results with '&=': a plain 2 would give 1 & 2 =
    // 0, a failure.
    result = action->Do(args) ? 1 : 0;
  } catch (abi::__forced_unwind&) {
    // A cancelled thread must finish unwinding.
    delete action;
    throw;
  } catch (...) {
    // Any other exception ends here as a failed action; it is still logged below, and Execute goes
    // on with the next one.
    result = 0;
    const VModule* module = action->GetTypeId()->m_pModule;
    VString message;
    message.Format(
        "The action '%s' (in plug-in '%s') caused an exception.\r\nThe full command string was "
        "'%s'\r\nIt is possible that the system might become unstable.\r\nYou may want to save "
        "your work now.",
        name.c_str(), module && module->m_lpszName ? module->m_lpszName : "",
        m_sCurrentAction.AsChar());
    SendText(2, message.AsChar());
  }

  // Logging follows Do, so the lines of nested actions come before the line of the action that ran
  // them.
  if (action->IsLoggable() && log) {
    PrintWithoutComments("%s;", action->GetActionString());
    VString line;
    line.Format("%s;", action->GetActionString());
    InternalLog(line.AsChar());
    if (result) {
      PrintWithoutComments("\n");
      InternalLog("\n");
    } else {
      PrintWarning(" FAILED;\n");
      // Completes the same line, giving "Foo 1;// FAILED;". Execute would read the ending as a
      // comment.
      InternalLog("// FAILED;\n");
    }
  } else {
    VString line;
    // Actions that are not loggable, or run with log off, are written as a comment, so running the
    // log as a script would skip them.
    line.Format("//[Silent] %s;\n", action->GetActionString());
    InternalLog(line.AsChar());
  }

  // Only a successful, undoable action goes to the stack, which then holds the pointer; in every
  // other case it is deleted here. It must not be used after this point.
  if (action->IsUndoable() && addToUndo && result && m_pUndoRedoStack) {
    m_pUndoRedoStack->PushAction(action);
  } else {
    delete action;
  }
  return result;
}
