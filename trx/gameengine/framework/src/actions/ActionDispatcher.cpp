/*
 * Keeps a table of actions by id and a table of contexts by name, and passes each executed action
 * to the one context in m_active. Contexts enter and leave their table through their own
 * constructor and destructor. LoadBindings passes on just the actions added so far, so Add has to
 * come before it. Activation switches the context pointer, and through OnActivate also the input
 * manager's binding set.
 */
#include "framework/actions/ActionDispatcher.h"

#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLConsole.h"
#include "framework/actions/ActionContext.h"

namespace {

BLSingletonGuard<ActionDispatcher> g_dispatcherGuard;

constexpr int kBindScriptPriority = 1;
constexpr int kBindScriptFlags = 2;

}  // namespace

ActionDispatcher::~ActionDispatcher() = default;

void ActionDispatcher::Add(int id, const char* name, const ActionHandler& handler) {
  // Calling an empty std::function throws, so none is stored.
  if (!handler) return;
  const BLString actionName(name != nullptr ? name : "");
  if (auto* known = m_actions.Find(id)) {
    BLGetConsole()->PrintLog(
        "!ActionDispatcher::Add(): Action ID %d(\"%s\") already registered as \"%s\"", id,
        actionName, known->GetValue().name);
    return;
  }
  Action action;
  action.id = id;
  action.name = actionName;
  action.handler = handler;
  if (m_actions.Insert(id, action) == nullptr) return;
  BLGetConsole()->DebugLog("ActionDispatcher: action %s(%d) registered", actionName, id);
}

// The id is checked before the active context, so an unknown id is reported even when no context
// is active. The stored handler is not called here; it is meant for the input manager.
void ActionDispatcher::Execute(int id, float value) {
  if (m_actions.Find(id) == nullptr) {
    BLGetConsole()->PrintLog("?ActionDispatcher::Execute(): unknown action %d", id);
    return;
  }
  if (m_active != nullptr) m_active->OnAction(id, value);
}

ActionContext* ActionDispatcher::FindContext(const char* name) const {
  auto* node = m_contexts.Find(BLString(name != nullptr ? name : ""));
  return node != nullptr ? node->GetValue() : nullptr;
}

void ActionDispatcher::RegisterContext(ActionContext* context) {
  if (context == nullptr) return;
  if (m_contexts.Find(context->GetName()) != nullptr) {
    BLGetConsole()->PrintLog(
        "!ActionDispatcher::RegisterContext(): context \"%s\" already registered",
        context->GetName());
    return;
  }
  if (m_contexts.Insert(context->GetName(), context) == nullptr) return;
  BLGetConsole()->DebugPrintLog("ActionDispatcher: context \"%s\" registered", context->GetName());
}

void ActionDispatcher::UnregisterContext(ActionContext* context) {
  if (context == nullptr) return;
  auto* node = m_contexts.Find(context->GetName());
  // Another context of the same name is not this one's entry.
  if (node == nullptr || node->GetValue() != context) {
    BLGetConsole()->PrintLog("?ActionDispatcher::UnregisterContext(): unknown context \"%s\"",
                             context->GetName());
    return;
  }
  // Deactivation comes before removal. When the call comes from ~ActionContext the derived part is
  // already gone, so OnDeactivate resolves to the empty base version.
  if (m_active == context || context->m_active) DeactivateContext(context);
  m_contexts.Remove(node);
  BLGetConsole()->DebugPrintLog("ActionDispatcher: context \"%s\" unregistered",
                                context->GetName());
}

// Activating the context that is already active runs its OnDeactivate and then its OnActivate
// again.
void ActionDispatcher::ActivateContext(ActionContext* context) {
  if (context == nullptr) return;
  if (m_active != nullptr) DeactivateContext(m_active);
  // Pointer and flag are set first, so OnActivate already sees the context as active.
  m_active = context;
  context->m_active = true;
  context->OnActivate();
}

void ActionDispatcher::DeactivateContext(ActionContext* context) {
  if (context == nullptr) return;
  // The callback runs before the flag and m_active are cleared.
  context->OnDeactivate();
  context->m_active = false;
  m_active = nullptr;
}

bool ActionDispatcher::LoadBindings() {
  // Without an input manager the actions are skipped, yet the script is still started and alone
  // decides the result.
  if (ActionInput* input = GetActionInput()) {
    for (auto* node = m_actions.GetFirst(); node != nullptr; node = m_actions.GetNext(node))
      input->RegisterAction(node->GetValue().name, node->GetValue().handler);
  }
  BLScriptHost* host = BLGetScriptHost();
  if (host == nullptr ||
      host->StartProcess(kBindScript, kBindScriptPriority, kBindScriptFlags) == 0) {
    BLGetConsole()->PrintLog("?ActionDispatcher: bind script not found");
    return false;
  }
  return true;
}

ActionContext::ActionContext(const char* name, const char* bindingSet)
    : m_name(name != nullptr ? name : ""), m_bindingSet(bindingSet != nullptr ? bindingSet : "") {
  // The names are initialised before this body runs, which registration needs because it uses the
  // name as the key.
  ActionDispatcher::GetInstance()->RegisterContext(this);
}

ActionContext::~ActionContext() {
  // At program exit the dispatcher may be gone before a static context.
  if (ActionDispatcher* dispatcher = ActionDispatcher::Existing())
    dispatcher->UnregisterContext(this);
}

// An override that does not call this version leaves the active binding set unchanged.
void ActionContext::OnActivate() {
  if (ActionInput* input = GetActionInput()) input->SetActiveBindingSet(m_bindingSet);
}
