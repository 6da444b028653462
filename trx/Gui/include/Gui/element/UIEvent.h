// UIEvent: what elements send up the tree and the manager down it. Kinds:
// 0 a selectable was pressed (also an action offered to the focused
// element), 2 and 9 text-edit events, 3 a slider changed, 4 a dialog was
// shown, 5 hidden, 6 pressed with the right button, 7 a selectable's state
// changed, 10 an action, 1000 and 1001 the game's scroll actions. The event
// lives for the call that passes it; keep no reference to it.
#pragma once

class UIElement;

class UIEvent {
 public:
  UIEvent(int type, UIElement* sender, float value = 0.0f, int action = 0)
      : m_type(type), m_sender(sender), m_value(value), m_action(action) {}
  virtual ~UIEvent() = default;

  virtual int GetType() const { return m_type; }
  UIElement* GetSender() const { return m_sender; }
  // The event's number: an action's value, a slider's position.
  float GetValue() const { return m_value; }
  // The action an action event carries (types 0 and 10 from the manager).
  int GetAction() const { return m_action; }

 private:
  int m_type;
  UIElement* m_sender;
  float m_value;
  int m_action;
};

// What receives events sent down the tree.
class UIEventReceiver {
 public:
  virtual ~UIEventReceiver() = default;
  virtual bool HandleEvent(const UIEvent& event) = 0;
};
