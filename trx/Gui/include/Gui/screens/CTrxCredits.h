// CTrxCredits: the credits screen ("base:UI/Game/MainMenu/credits.xml"): its
// credits box moves up 20 UI units a second and starts again from the top
// once it has passed its whole height; Cancel closes it. One static object,
// TheCredits, lives for the whole run.
#pragma once

#include "Gui/widgets/UISlidingDialog.h"

class UIButton;
class UITrxCreditsBox;

class CTrxCredits : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/credits.xml";
  static constexpr float kSpeed = 20.0f;

  bool LoadLayout() override;
  void Clear() override;
  // The dialog's update, then the scroll by the frame's seconds.
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  UITrxCreditsBox* GetCreditsBox() const { return m_boxCredits; }

 private:
  UITrxCreditsBox* m_boxCredits = nullptr;
  UIButton* m_btnCancel = nullptr;
};

CTrxCredits& TheCredits();
