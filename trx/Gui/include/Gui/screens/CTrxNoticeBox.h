// CTrxNoticeBox: the in-game notice, a box with a localised message and an
// OK button (a question adds Cancel), sized to its text, modal on request (a
// dark picture behind it and every click outside it swallowed). Its layout,
// "base:UI/Game/Notice/Notice.xml", is read anew at each showing. When a
// button closes it the dialog sends event 5 with the box; callers waiting for
// the answer handle that event and read GetResult. One static object,
// TheNoticeBox, lives for the whole run.
#pragma once

#include "Gui/widgets/UISlidingDialog.h"

class UIElement;
class UIButton;
class UIContainer;
class UIStaticText;

class CTrxNoticeBox : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Notice/Notice.xml";

  // The layout and its eight elements; false when the file does not load.
  bool LoadLayout() override;
  // Forgets the elements and the flags, then the dialog's Clear.
  void Clear() override;
  // Modal: always a hit (no element where the box has none).
  bool HitTest(float x, float y, const UIPlacement& parent, UIElement** out) override;
  // OK, Cancel and Close answer and close the box.
  bool HandleEvent(const UIEvent& event) override;

  // Opens the box with the localised text of the key; with cancel for a
  // question.
  void ShowMessage(const char16_t* textKey, bool modal);
  void ShowQuestion(const char16_t* textKey, bool modal);
  // True when OK closed it, or the close button of a box without cancel.
  bool GetResult() const { return m_result; }
  bool IsAnswered() const { return m_answered; }
  bool IsModal() const { return m_modal; }

 private:
  void Present(const char16_t* textKey, bool modal, bool withCancel);
  // The background sized to the text and the buttons; the cancel button and
  // the modal picture awake as asked.
  void LayOut();
  void Answer(bool result);

  UIStaticText* m_textMessage = nullptr;
  UIElement* m_boxButtons = nullptr;
  UIButton* m_btnOk = nullptr;
  UIButton* m_btnCancel = nullptr;
  UIElement* m_boxCancelButton = nullptr;
  UIButton* m_btnClose = nullptr;
  // A window in the Part; our layouts hold a Box there (no tag makes a
  // UIWindow, and a window's client size is its size).
  UIContainer* m_background = nullptr;
  UIElement* m_modalBackground = nullptr;
  bool m_modal = false;
  bool m_answered = false;
  bool m_withCancel = false;
  bool m_result = false;
  // Whether the layout is loaded (from LoadLayout to Clear).
  bool m_loaded = false;
};

// The program's notice box.
CTrxNoticeBox& TheNoticeBox();
