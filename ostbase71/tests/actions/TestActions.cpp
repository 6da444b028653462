/*
 * Implements the test actions and registers them by name in one module. The actions write what
 * happens to them into a shared journal, which tests read to check calls, their order and
 * deletions. RecordAction does the writing for Do and for destruction, and the derived classes
 * change one aspect each, such as failing, throwing or printing.
 */
#include "TestActions.h"

#include <stdexcept>

namespace action_test {

VModule g_Module = {1,       1,       "ActionTests", "Tests", "harmless actions",
                    nullptr, nullptr, nullptr,       nullptr, nullptr,
                    nullptr, nullptr};
// Statics of one file are destroyed in reverse order, so this one goes after the action types
// defined below it.
static VModuleCleanup s_cleanup(&g_Module);

V_IMPLEMENT_DYNCREATE(RecordAction, VAction, &g_Module)
V_IMPLEMENT_DYNCREATE(UndoableAction, RecordAction, &g_Module)
V_IMPLEMENT_DYNCREATE(FailAction, RecordAction, &g_Module)
V_IMPLEMENT_DYNCREATE(ThrowAction, RecordAction, &g_Module)
V_IMPLEMENT_DYNCREATE(QuietAction, RecordAction, &g_Module)
V_IMPLEMENT_DYNCREATE(SayAction, RecordAction, &g_Module)

static VActionType s_record(&g_Module, "Record", &RecordAction::classRecordAction, "notes",
                            nullptr);
static VActionType s_undoable(&g_Module, "Undoable", &UndoableAction::classUndoableAction, "",
                              nullptr);
static VActionType s_fail(&g_Module, "Fail", &FailAction::classFailAction, "", nullptr);
static VActionType s_throw(&g_Module, "Throw", &ThrowAction::classThrowAction, "", nullptr);
static VActionType s_quiet(&g_Module, "Quiet", &QuietAction::classQuietAction, "", nullptr);
static VActionType s_say(&g_Module, "Say", &SayAction::classSayAction, "", nullptr);
// Names that cannot be created: the abstract base, and a class that is no
// action.
static VActionType s_base(&g_Module, "Base", &VAction::classVAction, "", nullptr);
static VActionType s_notAction(&g_Module, "NotAnAction", &VTypedObject::classVTypedObject, "",
                               nullptr);

// Constructed on the first call, so it is ready whichever file's code asks for it first.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

RecordAction::~RecordAction() {
  Journal().push_back(std::string("Delete ") + GetActionString());
}

int RecordAction::Do(const VArgList& args) {
  std::string entry = std::string("Do ") + GetActionString();
  for (int i = 1; i <= args.GetArgCount(); ++i) entry += std::string("|") + args.AsString(i);
  Journal().push_back(entry);
  return 1;
}

// Decided anew by each Do. Without arguments AsString(1) is empty, so the action can be undone.
int UndoableAction::Do(const VArgList& args) {
  m_stuck = std::string(args.AsString(1)) == "stuck";
  return RecordAction::Do(args);
}

int UndoableAction::Undo() {
  if (m_stuck) return 0;
  Journal().push_back(std::string("Undo ") + GetActionString());
  return 1;
}

int UndoableAction::Redo() {
  Journal().push_back(std::string("Redo ") + GetActionString());
  return 1;
}

int FailAction::Do(const VArgList& args) {
  RecordAction::Do(args);
  return 0;
}

// Throws before anything reaches the journal, unlike FailAction, which leaves a "Do" entry.
int ThrowAction::Do(const VArgList&) {
  throw std::runtime_error("thrown on purpose");
}

int SayAction::Do(const VArgList& args) {
  if (args.IsString(1)) Print("%s", args.AsString(1));
  if (args.IsString(2)) PrintWarning("%s", args.AsString(2));
  return 1;
}

// The cast holds because UndoableAction's own CreateObject made the object. Do is not run, so the
// journal gets no entry and Undo will succeed.
UndoableAction* MakeUndoable(const char* actionString) {
  auto* action = static_cast<UndoableAction*>(UndoableAction::CreateObject());
  action->SetActionString(actionString);
  return action;
}

}  // namespace action_test
