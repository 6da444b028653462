// CTrxNotice: the yes/no question box of the main-menu family
// ("base:UI/Game/MainMenu/notice.xml"). Ask opens it with a localised title
// and message; OK and Cancel answer and close it, which sends event 5 with
// the box: the screen that asked handles that event and reads GetResult.
// One static object, TheQuestionBox, lives for the whole run.
#pragma once

#include "Gui/widgets/UISlidingDialog.h"

class UIButton;
class UIStaticText;

class CTrxNotice : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/notice.xml";

  bool LoadLayout() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;

  void Ask(const char16_t* titleKey, const char16_t* messageKey);
  bool GetResult() const { return m_result; }
  bool IsAnswered() const { return m_answered; }

 private:
  UIStaticText* m_textTitle = nullptr;
  UIStaticText* m_textMessage = nullptr;
  UIButton* m_btnOk = nullptr;
  UIButton* m_btnCancel = nullptr;
  UIElement* m_boxCancelButton = nullptr;
  bool m_answered = false;
  bool m_hasCancel = false;
  bool m_result = false;
};

CTrxNotice& TheQuestionBox();
