// The choice controls beside the check box: XRadiobutton (a click only
// turns it on), XRadioGroup (keeps one of its buttons on and lays them out
// in columns under its bold title), XStatebox (cycles through up to 26
// states shown by a glyph) and XToggleButton (stays down until pressed
// again). Each click of a group, state box or toggle sends XN_CLICKED with
// the mouse position.
#pragma once

#include <cstdint>
#include <vector>

#include "xgui/controls/XCheckbox.h"
#include "xgui/core/XContainer.h"

class XRadiobutton : public XCheckbox {
 public:
  XRadiobutton(const XRect& rect, const BLString& caption) : XCheckbox(rect, caption) {}
  ~XRadiobutton() override = default;

  void Draw() override;
  // A press turns it on and sends nothing; the hotkey clicks it.
  bool HandleEvent(const XEvent& event) override;
};

class XRadioGroup : public XContainer {
 public:
  static constexpr int kTableStep = 32;

  XRadioGroup(const XRect& rect, const BLString& caption);
  // Deletes the buttons of its table.
  ~XRadioGroup() override;

  void SetActive(bool active) override;
  void MoveBy(float dx, float dy) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // The buttons are not children: nothing is added (null returned, the
  // control stays the caller's) and nothing removed.
  XControl* AddChild(XControl*) override { return nullptr; }
  void RemoveChild(XControl*) override {}
  virtual void LayoutButtons();
  // Of the buttons that are on, the later one in the table stays on.
  virtual void SyncSelection();
  virtual XRadiobutton* AddRadioButton(const BLString& caption);
  virtual XRadiobutton* GetSelected() const { return m_selected; }
  virtual void Select(XRadiobutton* button);

 private:
  XRadiobutton* m_selected = nullptr;
  std::vector<XRadiobutton*> m_buttons;
};

class XStatebox : public XControl {
 public:
  static constexpr int kMaxStates = 26;

  XStatebox(const XRect& rect, const BLString& caption);
  ~XStatebox() override = default;

  // As the check box: the caption's width + 20, a line + 2 high.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  virtual int GetState() const { return m_state; }
  // A negative state only re-limits the one held.
  virtual void SetState(int state);
  virtual void NextState();
  virtual int GetStateCount() const { return m_stateCount; }
  // Counts of 2 and less are refused; at most 26.
  virtual void SetStateCount(int count);
  // " ", ".", "+", then "a" for state 3 on.
  static char GlyphOf(int state);

 private:
  int32_t m_state = 0;
  int32_t m_stateCount = 3;
};

class XToggleButton : public XControl {
 public:
  XToggleButton(const XRect& rect, const BLString& caption);
  ~XToggleButton() override = default;

  // The rect inset by 2.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  virtual int GetState() const { return m_state; }
  virtual void SetState(int state) { m_state = state; }

 private:
  int32_t m_state = 0;
};
