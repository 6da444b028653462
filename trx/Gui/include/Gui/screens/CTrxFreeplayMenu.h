// The three screens of free play, static for the whole run, sliding dialogs
// without a slide (SlideIn shows, SlideOut hides):
//   CTrxFreeplayMenu     behind the main menu's "freeplay" button
//                        ("base:UI/Game/MainMenu/freeplaymenu.xml"): starts
//                        the challenge or the never-ending free play
//   CTrxFreeplayEarning  the earning box ("base:UI/Game/Freeplay/
//                        Earning.xml"): pays the periodic earning up to the
//                        budget's maximum and tells how much
//   CTrxFreeplayBuySell  the buy/sell box ("base:UI/Game/Freeplay/
//                        FreeplayBuySell.xml"): asks before the vehicle info
//                        buys or sells one vehicle for the base
#pragma once

#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UISlidingDialog.h"

class UIButton;
class UIElement;
class UIStaticText;
struct VehicleInfoRecord;

class CTrxFreeplayMenu : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/freeplaymenu.xml";

  bool LoadLayout() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;

 private:
  void Start(bool challenge);

  UIButton* m_btnCancel = nullptr;
  UIButton* m_btnChallenge = nullptr;
  UIButton* m_btnNeverending = nullptr;
};

class CTrxFreeplayEarning : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Freeplay/Earning.xml";

  bool LoadLayout() override;
  void Clear() override;
  // Pays min(budget + earnings, maximum) - budget; below 1 nothing at all.
  // Otherwise the panels refreshed, the box shown with the amount, the
  // background fitted to the text and the box centred vertically.
  void SlideIn() override;
  // An earning already paid: the panels refreshed, the box shown with the
  // amount (nothing below 1).
  void ShowPaid(int paid);
  bool HandleEvent(const UIEvent& event) override;

  // What the last SlideIn paid (0 when it paid nothing).
  int GetPaid() const { return m_paid; }

 private:
  UIElement* m_background = nullptr;
  UIButton* m_btnClose = nullptr;
  UIStaticText* m_textMessage = nullptr;
  int m_paid = 0;
};

class CTrxFreeplayBuySell : public UISlidingDialog, public GuiBuySellRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Freeplay/FreeplayBuySell.xml";
  enum Mode { kNone = -1, kBuy = 0, kSell = 1 };

  bool LoadLayout() override;
  void Clear() override;
  // The mode none again.
  void SlideOut() override;
  bool HandleEvent(const UIEvent& event) override;

  void ShowBuy(const VehicleInfoRecord& vehicle);
  void ShowSell(const VehicleInfoRecord& vehicle);
  // The running mission's money in "textBudgetValue".
  void RefreshBudget() override;

  Mode GetMode() const { return m_mode; }

 private:
  void ShowFor(const VehicleInfoRecord& vehicle, Mode mode);

  UIButton* m_btnClose = nullptr;
  UIStaticText* m_textObjectTitle = nullptr;
  UIStaticText* m_textObjectName = nullptr;
  UIStaticText* m_textPriceTitle = nullptr;
  UIStaticText* m_textPriceValue = nullptr;
  UIStaticText* m_textBudgetTitle = nullptr;
  UIStaticText* m_textBudgetValue = nullptr;
  UIStaticText* m_textMessage = nullptr;
  UIButton* m_btnOk = nullptr;
  UIButton* m_btnCancel = nullptr;
  Mode m_mode = kNone;
};

CTrxFreeplayMenu& TheFreeplayMenu();
CTrxFreeplayEarning& TheFreeplayEarning();
CTrxFreeplayBuySell& TheFreeplayBuySell();
