/*
 * Shows the two screens that end a mission and sends the player on from there. Both prepare the
 * view and cursor when they wake, fill in their texts and come to the front, and their buttons put
 * the screen to sleep before starting what follows. The success screen also records the score,
 * looks for an award and decides from that which buttons to offer. It then fades in over several
 * Updates and ignores its buttons until that is done.
 */
#include "Gui/screens/CTrxMissionResult.h"

#include <algorithm>
#include <cmath>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/services/UIAudioServices.h"
#include "baselib/math/BLRand.h"
#include "world/view/ESceneLens.h"

namespace {

constexpr const char* kDefaultCursor = "base:UI/Game/cursor/cursor_default01.dds";

CTrxMissionFailed g_missionFailed;
CTrxMissionSucceeded g_missionSucceeded;

// What both screens do before their own step when they show.
void PrepareShowing() {
  // The lens and the UI manager may not exist, so each is tested before use.
  if (ESceneLens* lens = ESceneLens::GetSceneLens()) lens->SetActive(false);
  if (UIManager* manager = UIManager::Existing()) {
    if (UICursor* cursor = manager->GetCursor()) {
      cursor->Unfreeze();
      cursor->SetImage(kDefaultCursor, 0, 0);
    }
  }
}

// Stops the soundtrack first, then opens the menu; the load button of the failed screen goes
// through here as well.
void ShowMainMenu() {
  UIAudioServices::Get()->ASoundtrackPlayerStop();
  if (CTrxMainMenu* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu)) menu->Open();
}

void SleepElement(UIElement* element, bool asleep) {
  if (element == nullptr) return;
  if (asleep)
    element->Sleep();
  else
    element->WakeUp();
}

void SetFade(UIElement* element, float fade) {
  if (element == nullptr) return;
  const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(fade, 0.0f, 1.0f) * 255.0f));
  element->SetModulationColor(BLColor(255, 255, 255, alpha));
}

void SetText(UIStaticText* text, BLString value) {
  if (text != nullptr) text->SetText(value.ToWide());
}

}  // namespace

// Hands out the one instance, which lives as long as the program.
CTrxMissionFailed& TheMissionFailed() {
  return g_missionFailed;
}

CTrxMissionSucceeded& TheMissionSucceeded() {
  return g_missionSucceeded;
}

// --- Mission failed ---

bool CTrxMissionFailed::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_textReason = FindElement<UIStaticText>(*this, "textReason");
  m_btnRepeat = FindElement<UIGeneralButton>(*this, "btnRepeat");
  m_btnMainMenu = FindElement<UIGeneralButton>(*this, "btnMainMenu");
  m_btnLoad = FindElement<UIGeneralButton>(*this, "btnLoad");
  return true;
}

void CTrxMissionFailed::WakeUp() {
  UIModalDialog::WakeUp();
  PrepareShowing();
  if (m_textReason != nullptr) {
    // Read anew at each showing, since every failure can have its own reason. The local copy keeps
    // the text alive while SetTextKey reads it.
    const BLWString reason = UIGameServices::Get()->EMissionGetFailReason();
    m_textReason->SetTextKey(reason.GetText());
  }
  BringToFront();
}

// Forgets the element pointers before the base class clears the dialog.
void CTrxMissionFailed::Clear() {
  m_textReason = nullptr;
  m_btnRepeat = m_btnMainMenu = m_btnLoad = nullptr;
  UIModalDialog::Clear();
}

bool CTrxMissionFailed::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  // Only events of type 0 with a sender can be button presses here; the rest goes to the base
  // class.
  if (event.GetType() != 0 || sender == nullptr) return UIModalDialog::HandleEvent(event);
  UIGameServices* game = UIGameServices::Get();
  if (sender == m_btnRepeat) {
    Sleep();
    game->ECampaignStartMissionByIndex(game->ECampaignGetCurrentIndex(), false);
    return true;
  }
  if (sender == m_btnMainMenu) {
    Sleep();
    ShowMainMenu();
    return true;
  }
  if (sender == m_btnLoad) {
    Sleep();
    ShowMainMenu();
    // ShowMainMenu is used for its side effects, stopping the soundtrack and opening the menu; the
    // menu is then put to sleep so that the load screen stands alone.
    if (UIWindow* menu = GuiGetScreen(GuiSlot::kMainMenu)) menu->Sleep();
    if (UIDialog* load = GuiGetStaticScreen(GuiStatic::kLoadSaveMenu)) {
      load->Open();
      load->WakeUp();
    }
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}

// --- Mission succeeded ---

CTrxMissionSucceeded::Verdict CTrxMissionSucceeded::VerdictOf(float value) {
  // Clamping first means values outside 0 to 1 still get a verdict: -0.2 is bad and 1.5 is good.
  const float v = std::clamp(value, 0.0f, 1.0f);
  if (v < 0.31f) return kBad;
  if (v < 0.71f) return kMedium;
  return kGood;
}

// Four units are always filled, so a value of 0 still shows a sliver. With a width of 204, 0 gives
// 4, 0.5 gives 104 and 1 gives the full 204.
float CTrxMissionSucceeded::FilledWidth(float width, float value) {
  return (width - 4.0f) * std::clamp(value, 0.0f, 1.0f) + 4.0f;
}

BLString CTrxMissionSucceeded::FormatTime(int ticks) {
  // One tick is a twentieth of a second. 73310 ticks are 3665.5 seconds and print as 01:01:05;
  // hours are not wrapped at 24.
  const float seconds = static_cast<float>(ticks) * 0.05f;
  const int hours = static_cast<int>(std::floor(seconds * 0.00027777778f));
  const int minutes = static_cast<int>(std::floor(seconds * 0.016666668f)) % 60;
  const int secs = static_cast<int>(std::floor(seconds)) % 60;
  return BLString("%02d:%02d:%02d", hours, minutes, secs);
}

BLString CTrxMissionSucceeded::FormatBudget(int spent) {
  // Puts a point before the last three digits, padded with zeros: 1005 prints as 1.005. Smaller
  // amounts print plainly, as do negative ones, which arise when more money is left than the
  // budget gave.
  if (spent > 999) return BLString("%d.%03d", spent / 1000, spent % 1000);
  return BLString("%d", spent);
}

// Rounds to whole percent, so 0.846 becomes 85. The stored best score and the displayed efficiency
// both use it and therefore agree.
int CTrxMissionSucceeded::Score(float overall) {
  return static_cast<int>(std::floor(overall * 100.0f + 0.5f));
}

BLString CTrxMissionSucceeded::FormatEfficiency(float overall) {
  return BLString("%d%%", Score(overall));
}

bool CTrxMissionSucceeded::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_boxContents = FindElement<UIElement>(*this, "boxContents");
  m_boxBackground = FindElement<UIElement>(*this, "boxBackground");
  m_btnMainMenu = FindElement<UIGeneralButton>(*this, "btnMainMenu");
  m_btnNextMission = FindElement<UIGeneralButton>(*this, "btnNextMission");
  m_btnContinue = FindElement<UIGeneralButton>(*this, "btnContinue");
  m_textTime = FindElement<UIStaticText>(*this, "textTime");
  m_textBudget = FindElement<UIStaticText>(*this, "textBudget");
  m_textEfficiency = FindElement<UIStaticText>(*this, "textEfficiency");
  // The order must match the bar indices such as kTime and kBudget, since ShowBar reaches the
  // groups by those.
  static const char* const kGroups[kBarCount] = {"Time", "Budget", "PersonDmg", "PropertyDmg",
                                                 "SpecificTasks"};
  // Likewise in the order of the Verdict values, which ShowBar compares with the position in this
  // list.
  static const char* const kVerdicts[3] = {"EvalBad", "EvalMedium", "EvalGood"};
  for (int i = 0; i < kBarCount; ++i) {
    BarGroup& bar = m_bars[i];
    bar.empty = FindElement<UIStaticBitmap>(*this, BLString("bmp%sScaleEmpty", kGroups[i]));
    bar.full = FindElement<UIStaticBitmap>(*this, BLString("bmp%sScaleFull", kGroups[i]));
    for (int v = 0; v < 3; ++v)
      bar.verdicts[v] =
          FindElement<UIStaticBitmap>(*this, BLString("bmp%s%s", kGroups[i], kVerdicts[v]));
    if (bar.empty != nullptr) {
      // The original place and width are kept here because ShowBar changes the element itself;
      // measuring it again later would start from an already shortened bar.
      bar.left = bar.empty->GetPlacement().GetPivotX();
      bar.width = bar.empty->GetWidth();
    }
  }
  return true;
}

// Shows the value by shrinking the empty bitmap from the left, which uncovers the full one. With
// left 10, width 204 and value 0.5 the empty part starts at 114 and is 100 wide.
void CTrxMissionSucceeded::ShowBar(int index, float value) {
  BarGroup& bar = m_bars[index];
  const float v = std::clamp(value, 0.0f, 1.0f);
  m_values[index] = v;
  if (bar.empty != nullptr) {
    const float filled = FilledWidth(bar.width, v);
    bar.empty->SetPosX(bar.left + filled);
    bar.empty->SetWidth(bar.width - filled);
  }
  const Verdict verdict = VerdictOf(v);
  // Exactly one verdict image stays awake.
  for (int k = 0; k < 3; ++k) SleepElement(bar.verdicts[k], k != verdict);
}

void CTrxMissionSucceeded::WakeUp() {
  UIModalDialog::WakeUp();
  PrepareShowing();
  UIGameServices* game = UIGameServices::Get();
  m_rating = game->EMissionComputeRating();
  const int index = game->ECampaignGetCurrentIndex();
  // The score is kept before the progress is saved, so the save includes it.
  game->ECampaignKeepBestScore(index, Score(m_rating.overall));
  game->ECampaignSaveProgress();
  // m_award is read only after the search has succeeded and filled it. An award whose medal the
  // player already has does not count.
  m_hasAward = game->EAwardManagerFindAward(index, m_rating.overall, m_award) &&
               !game->ECampaignHasMedal(m_award.type);
  const bool last = game->ECampaignGetNextMissionIndex() == -1;
  // With an award to show, or no next mission, Continue is the only way on; otherwise it hides and
  // the other two buttons appear.
  const bool onlyContinue = m_hasAward || last;
  SleepElement(m_btnNextMission, onlyContinue);
  SleepElement(m_btnMainMenu, onlyContinue);
  SleepElement(m_btnContinue, !onlyContinue);

  const int ticks = game->GameGetTicks();
  ShowBar(kTime, m_rating.time);
  SetText(m_textTime, FormatTime(ticks));
  // Spent is the mission's budget less the money still left.
  const int spent = game->ECampaignGetMissionBudget(index) - game->EMissionGetMoney();
  ShowBar(kBudget, m_rating.budget);
  SetText(m_textBudget, FormatBudget(spent));
  ShowBar(kPersonDamage, m_rating.personDamage);
  ShowBar(kPropertyDamage, m_rating.propertyDamage);
  ShowBar(kSpecificTasks, static_cast<float>(BLRand()) / static_cast<float>(BL_RAND_MAX));
  SetText(m_textEfficiency, FormatEfficiency(m_rating.overall));

  // The screen may be shown again, so both fades start over and picking is off until Update has
  // finished them.
  m_contentsFade = m_backgroundFade = 0.0f;
  SetFade(m_boxContents, 0.0f);
  SetFade(m_boxBackground, 0.0f);
  SetCanBePicked(false);
  BringToFront();
}

void CTrxMissionSucceeded::Clear() {
  m_boxContents = m_boxBackground = nullptr;
  m_btnMainMenu = m_btnNextMission = m_btnContinue = nullptr;
  m_textTime = m_textBudget = m_textEfficiency = nullptr;
  for (BarGroup& bar : m_bars) bar = BarGroup();
  UIModalDialog::Clear();
}

// Fades the background in over one second and then the contents over half a second, by the frame
// time. Once the contents are fully visible it returns early and changes nothing more.
void CTrxMissionSucceeded::Update() {
  UIModalDialog::Update();
  if (m_contentsFade >= 1.0f) return;
  const float frame = UIElementServices::Get()->GetFrameSeconds();
  if (m_backgroundFade < 1.0f) {
    m_backgroundFade = std::min(1.0f, m_backgroundFade + frame);
    SetFade(m_boxBackground, m_backgroundFade);
  } else {
    m_contentsFade += 2.0f * frame;
    if (m_contentsFade >= 1.0f) {
      m_contentsFade = 1.0f;
      // Opens the buttons, which HandleEvent ignores up to this point.
      SetCanBePicked(true);
    }
  }
  SetFade(m_boxContents, m_contentsFade);
}

bool CTrxMissionSucceeded::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  if (event.GetType() != 0 || sender == nullptr) return UIModalDialog::HandleEvent(event);
  // The screen is not pickable while it fades in; a press that reaches a
  // button all the same (the UI picks children of an unpickable dialog)
  // does nothing until the fade ends.
  if (!CanBePicked()) return true;
  UIGameServices* game = UIGameServices::Get();
  if (sender == m_btnMainMenu) {
    Sleep();
    ShowMainMenu();
    return true;
  }
  if (sender == m_btnNextMission) {
    Sleep();
    const int next = game->ECampaignGetNextMissionIndex();
    // Asked again at the press; -1 means there is no next mission, and then the screen just
    // closes.
    if (next != -1) game->ECampaignStartMissionByIndex(next, false);
    return true;
  }
  if (sender == m_btnContinue) {
    Sleep();
    // Uses the finding made in WakeUp. The outro plays only without an award, which is the case of
    // the last mission.
    if (m_hasAward) {
      if (auto* granting =
              dynamic_cast<GuiAwardGrantingRole*>(GuiGetStaticScreen(GuiStatic::kAwardGranting)))
        granting->ShowAward(m_award);
    } else {
      game->ECampaignPlayOutro();
    }
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}
