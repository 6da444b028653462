// UITextEdit (tag "TextEdit"): a one-line input field with a prompt, a
// blinking cursor, horizontal scrolling, a length limit, forbidden
// characters and a background for each selection state. Editing begins when
// it becomes pressed (a click leaves it pressed) and ends when it leaves
// that state; while editing, the UI manager sends it every key. Sends event 2
// when typing, Backspace or Delete changed the text and 9 for Enter. Sizes
// are UI units; the caret blinks on the graphics timer.
#pragma once

#include "Gui/controls/UIPieceLook.h"
#include "Gui/controls/UISelectable.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

class Bitmap;

class UITextEdit : public UISelectable {
 public:
  static constexpr const char* kClassName = "UITextEdit";
  static constexpr int kKeyBackspace = 8;
  static constexpr int kKeyEnter = 13;
  static constexpr int kKeyEnd = 35;
  static constexpr int kKeyHome = 36;
  static constexpr int kKeyLeft = 37;
  static constexpr int kKeyRight = 39;
  static constexpr int kKeyDelete = 46;
  // The caret's blink: shown while (t - start) modulo the period is at most
  // the shown time (seconds).
  static constexpr double kBlinkPeriod = 0.75;
  static constexpr double kBlinkShown = 0.4;

  struct EditState {
    BLWString text;
    int cursor = 0;
    bool replaceOnType = true;
    bool editing = false;
  };

  UITextEdit();
  ~UITextEdit() override;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  // A state name at depth 1; "left", "middle", "center", "right" under one.
  bool CheckSubNode(NodePath& path) override;
  // Then "?%s '%s': No font defined", then "?%s '%s': No cursor image
  // specified".
  bool ParseWithId(const XmlElement* element) override;
  const char* GetClassName() const override;
  bool SetDefaults() override;
  // The caret, the text, then the state's background (each part falling back
  // to the normal state's).
  int Draw(const UIPlacement& parent, int order) override;
  // Hides the caret and the backgrounds, and ends editing.
  void HideVisuals() override;
  // Unless the edit mode is held: pressed begins editing, any other state
  // ends it. Then event 7.
  void OnStateChanged(int oldState) override;
  // Ignored while the edit mode is held.
  void Press(int button) override;
  void OnCharacter(char16_t character) override;
  void OnKeyDown(int virtualKey) override;

  // Does nothing when equal; no event.
  void SetText(const char16_t* text);
  void SetTextKey(const char16_t* key);
  void SetPrompt(const char16_t* prompt);
  void SetForbiddenCharacters(const char16_t* characters) { m_forbidden = characters; }
  void SetReplaceOnType(bool on) { m_replaceOnType = on; }
  // While held, presses are ignored, state changes neither begin nor end
  // editing, and Enter does not unpress.
  void HoldEditMode(bool on) { m_holdEditMode = on; }
  // Captures the keyboard, puts the cursor at 0.
  void BeginEdit();
  // Releases the keyboard, scrolls back to 0.
  void EndEdit();
  EditState GetEditState() const;
  // Begins or ends editing first, then the text, cursor and flag.
  void SetEditState(const EditState& state);

  const BLWString& GetText() const { return m_text; }
  const BLWString& GetDisplayText() const { return m_display; }
  bool IsEditing() const { return m_editing; }
  bool GetReplaceOnType() const { return m_replaceOnType; }
  int GetCursorPosition() const { return m_cursor; }
  float GetCursorX() const { return m_cursorX; }
  float GetCursorY() const { return m_cursorY; }
  float GetScroll() const { return m_scroll; }
  int GetMaxTextLength() const { return m_maxLength; }
  const UIPieceLook& GetStateLook(int state) const { return m_looks[state]; }
  Bitmap* GetCursorImage() const { return m_cursorImage; }

 private:
  void RebuildDisplay();
  // Clamps the index; with force the cursor is placed even when unchanged.
  void SetCursor(int index, bool force = false);
  // The font, the height in UI units and the spacing on the text manager.
  void ApplyMeasureStyle() const;
  // The cursor's drawn width for line height h.
  float CursorWidth(float h) const;

  BLWString m_text;
  BLWString m_prompt;
  BLWString m_display;
  BLString m_font;
  BLColor m_textColor{255, 255, 255, 255};
  float m_textHeight = 1.0f;
  float m_charSpacing = 0;
  int m_alignH = 0, m_alignV = 1;
  float m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
  int m_maxLength = 0;
  bool m_replaceOnType = true;
  bool m_editing = false;
  bool m_holdEditMode = false;
  BLWString m_forbidden;
  UIPieceLook m_looks[kNumStates];
  Bitmap* m_cursorImage = nullptr;
  BLColor m_cursorColor{255, 255, 255, 255};
  float m_cursorWidth = -1, m_cursorHeight = -1;
  int m_cursor = 0;
  float m_cursorX = 0, m_cursorY = 0;
  float m_scroll = 0;
  double m_blinkStart = 0;
};
