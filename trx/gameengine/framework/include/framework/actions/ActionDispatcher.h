// ActionDispatcher: connects named input actions with numeric action ids and
// forwards each executed action to the context that is active at the moment.
// A singleton made on first use; it lives until program exit. Main thread
// only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "framework/actions/ActionInput.h"

class ActionContext;

class ActionDispatcher : public BLSingleton {
 public:
  // The script that binds input controls to the action names.
  static constexpr const char* kBindScript = "base:scripts/bind.script";

  static ActionDispatcher* GetInstance() { return BLSingletonOf<ActionDispatcher>::Get(); }
  static ActionDispatcher* Existing() { return BLSingletonOf<ActionDispatcher>::Peek(); }
  // Tests only: the next GetInstance makes a fresh dispatcher.
  static void DestroyInstance() { BLSingletonOf<ActionDispatcher>::Destroy(); }

  ~ActionDispatcher() override;

  // Registers the action. A missing handler is ignored; an id already
  // registered keeps its first entry (with a warning).
  void Add(int id, const char* name, const ActionHandler& handler);
  // Hands the action to the active context; nothing without one. An
  // unregistered id is reported.
  void Execute(int id, float value);

  void RegisterContext(ActionContext* context);
  // A context that is active is deactivated first.
  void UnregisterContext(ActionContext* context);
  // Deactivates the active context, then activates this one; null is
  // ignored.
  void ActivateContext(ActionContext* context);
  void DeactivateContext(ActionContext* context);
  ActionContext* GetActiveContext() const { return m_active; }
  ActionContext* FindContext(const char* name) const;

  // Registers every action, in id order, with the input manager, then starts
  // the bind script through the script host (priority 1, flags 2). False,
  // with "?ActionDispatcher: bind script not found", when it cannot start.
  bool LoadBindings();

 private:
  template <class T>
  friend class BLSingletonOf;
  ActionDispatcher() = default;

  struct Action {
    int id = 0;
    BLString name;
    ActionHandler handler;
  };

  BLMapTree<int, Action> m_actions;
  BLMapTree<BLString, ActionContext*> m_contexts;
  ActionContext* m_active = nullptr;
};
