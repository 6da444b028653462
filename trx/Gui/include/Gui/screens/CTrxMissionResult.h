// The two screens that end a campaign mission, modal and static for the
// whole run, woken by the Game controller and put to sleep by themselves
// before they act on a button:
//   CTrxMissionFailed     the localised fail reason; repeat, main menu, load
//   CTrxMissionSucceeded  fades in (the background over 1 s, then the
//                         contents over 0.5 s, unpickable until then), rates
//                         the mission on five bars with a verdict picture
//                         each and the overall efficiency, keeps the best
//                         score, and offers the next mission and the main
//                         menu, or continue (an award, or the campaign's end)
// Showing either (WakeUp): the scene's lens off, the cursor's default
// picture, the screen's own step, then to the front.
#pragma once

#include "Gui/controls/UIWindow.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/text/BLString.h"

class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CTrxMissionFailed : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MissionResult/MissionFailed.xml";

  bool LoadLayout() override;
  void WakeUp() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;

 private:
  UIStaticText* m_textReason = nullptr;
  UIGeneralButton* m_btnRepeat = nullptr;
  UIGeneralButton* m_btnMainMenu = nullptr;
  UIGeneralButton* m_btnLoad = nullptr;
};

class CTrxMissionSucceeded : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MissionResult/MissionSucceeded.xml";
  enum Bar { kTime, kBudget, kPersonDamage, kPropertyDamage, kSpecificTasks, kBarCount };
  enum Verdict { kBad, kMedium, kGood };

  // A bar's value limited to 0..1 and its verdict: bad below 0.31, medium
  // below 0.71, else good.
  static Verdict VerdictOf(float value);
  // The part of a scale of the width that shows full: (w - 4) x v + 4.
  static float FilledWidth(float width, float value);
  // "%02d:%02d:%02d" of the ticks (20 a second).
  static BLString FormatTime(int ticks);
  // "%d.%03d" above 999, else "%d".
  static BLString FormatBudget(int spent);
  // floor(overall x 100 + 0.5), and it as "%d%%".
  static int Score(float overall);
  static BLString FormatEfficiency(float overall);

  bool LoadLayout() override;
  void WakeUp() override;
  void Clear() override;
  // After the children's: the fades.
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  struct BarGroup {
    UIStaticBitmap* empty = nullptr;
    UIStaticBitmap* full = nullptr;
    // The empty scale's left position and width as loaded.
    float left = 0.0f;
    float width = 0.0f;
    UIStaticBitmap* verdicts[3] = {};  // by Verdict
  };
  const BarGroup& GetBar(int bar) const { return m_bars[bar]; }
  float GetBarValue(int bar) const { return m_values[bar]; }
  const UIGameServices::MissionRating& GetRating() const { return m_rating; }
  // The award's medal type, or -1 without one.
  int GetAward() const { return m_hasAward ? m_award.type : -1; }
  float GetContentsFade() const { return m_contentsFade; }
  float GetBackgroundFade() const { return m_backgroundFade; }

 private:
  void ShowBar(int bar, float value);

  UIElement* m_boxContents = nullptr;
  UIElement* m_boxBackground = nullptr;
  float m_contentsFade = 1.0f;
  float m_backgroundFade = 1.0f;
  UIGeneralButton* m_btnMainMenu = nullptr;
  UIGeneralButton* m_btnNextMission = nullptr;
  UIGeneralButton* m_btnContinue = nullptr;
  // The award the mission earned, when m_hasAward.
  bool m_hasAward = false;
  UIAwardRecord m_award;
  UIStaticText* m_textTime = nullptr;
  UIStaticText* m_textBudget = nullptr;
  UIStaticText* m_textEfficiency = nullptr;
  BarGroup m_bars[kBarCount];
  float m_values[kBarCount] = {};
  UIGameServices::MissionRating m_rating;
};

CTrxMissionFailed& TheMissionFailed();
CTrxMissionSucceeded& TheMissionSucceeded();
