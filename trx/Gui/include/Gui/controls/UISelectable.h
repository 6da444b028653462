// UISelectable: the element that can be focused, highlighted, pressed and
// disabled. States: 0 disabled, 1 normal, 2 highlighted, 3 pressed. Each
// change runs OnBeforeStateChange, stores the state, then OnStateChanged
// with the old one (which sends event 7); a call that changes nothing does
// nothing. Activation masks per state restrict where the mouse hits it.
#pragma once

#include <climits>
#include <memory>
#include <vector>

#include "Gui/element/ActivationMask.h"
#include "Gui/element/UIElement.h"
#include "baselib/text/BLWString.h"

class UISelectable : public UIElement {
 public:
  static constexpr const char* kClassName = "UISelectable";
  enum SelectState : int32_t { kDisabled = 0, kNormal = 1, kHighlighted = 2, kPressed = 3 };
  static constexpr int kNumStates = 4;
  // The priority of a selectable keyboard navigation never reaches.
  static constexpr int32_t kUnreachable = INT32_MIN;

  UISelectable() = default;
  ~UISelectable() override;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  bool CheckSubNode(NodePath& path) override;
  const char* GetClassName() const override;
  bool IsSelectable() const override;
  UISelectable* AsSelectable() override;
  const UISelectable* AsSelectable() const override;
  bool SetDefaults() override;
  int FindNextFocus(int order, int& bestOrder, UIElement*& best) override;
  int FindPrevFocus(int order, int& bestOrder, UIElement*& best) override;
  bool HitTest(float x, float y, const UIPlacement& parent, UIElement** out) override;

  // Just before the state changes; nothing here.
  virtual void OnBeforeStateChange();
  // Sends event 7.
  virtual void OnStateChanged(int oldState);
  // x, y: the mouse in UI units. Left: Press/Release(0), right: (1).
  virtual void OnLeftDown(float x, float y);
  virtual void OnLeftUp(float x, float y);
  virtual void OnMiddleDown(float x, float y);
  virtual void OnMiddleUp(float x, float y);
  virtual void OnRightDown(float x, float y);
  virtual void OnRightUp(float x, float y);
  // button 0: a normal selectable is highlighted first, then (unless
  // already pressed) pressed, and event 0 is sent; button 1 sends event 6
  // and changes nothing; other buttons do nothing.
  virtual void Press(int button);
  // Nothing here.
  virtual void Release(int button);
  // The mouse moved while this element is pressed.
  virtual void OnDrag(float x, float y);
  virtual void OnCharacter(char16_t character);
  virtual void OnKeyDown(int virtualKey);
  virtual void OnKeyUp(int virtualKey);

  // disabled -> normal.
  void Enable();
  // any -> disabled.
  void Disable();
  // normal -> highlighted.
  void Highlight();
  // pressed is released first; anything but disabled -> normal.
  void Unhighlight();
  // anything but disabled and highlighted -> highlighted.
  void Unpress();
  void SetSelectionPriority(int32_t priority) { m_priority = priority; }
  int32_t GetSelectionPriority() const { return m_priority; }
  int GetState() const { return m_state; }
  const BLWString& GetTooltip() const { return m_tooltip; }
  void SetTooltip(const char16_t* key) { m_tooltip = key; }
  // The masks a state answers with: its own, or the normal state's.
  const std::vector<std::unique_ptr<ActivationMask>>& GetMasks(int state) const;

  // "disabled", "normal", "highlighted", "pressed"; other "unknown".
  static const char* StateName(int state);
  // Without case; -1 for other text.
  static int StateFromName(const char16_t* name);

 protected:
  // Adds a mask to a state's own list (a slider's background pieces).
  void AddMask(int state, std::unique_ptr<ActivationMask> mask);
  // Sends an event from this element through the element services.
  bool Send(int type, float value = 0.0f);
  void ChangeState(int state);

 private:
  struct StateMasks {
    BLString file;
    std::vector<std::unique_ptr<ActivationMask>> masks;
  };

  int32_t m_priority = kUnreachable;
  int m_state = kNormal;
  BLWString m_tooltip;
  StateMasks m_masks[kNumStates];
};
