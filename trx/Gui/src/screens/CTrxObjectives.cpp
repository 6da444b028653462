/*
 * Shows the mission briefing, the list of objectives or a log of messages in one panel, the last
 * two sharing the same rows. ShowBriefing and ShowObjectives set the mode, and Draw then refills
 * the rows from the game or from m_log before painting, so changes need no notification. In log
 * mode AddMessage feeds the queue, GetLogEntry maps rows to entries, and a click on a row flies
 * the camera to the place of its message. While the interface is restricted the panel opens only
 * after SetUnlocked(true).
 */
#include "Gui/screens/CTrxObjectives.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIDefine.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxNavigator.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/text/BLString.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "ostra71/math/OstMath.h"
#include "world/scene/EScene.h"

namespace {

void SetAwake(UIElement* element, bool awake) {
  // IsSleeping() differs from awake exactly when the element is already in the wanted state: an
  // awake element gives false against true and is left alone. Refresh runs at each draw, so this
  // spares repeated wake and sleep calls.
  if (element == nullptr || element->IsSleeping() != awake) return;
  if (awake)
    element->WakeUp();
  else
    element->Sleep();
}

bool Awake(const UIElement* element) {
  return element != nullptr && !element->IsSleeping();
}

// The colour attribute of the define found from the panel up; white when
// there is none.
BLColor DefineColor(UIContainer& panel, const char* name) {
  BLColor color(255, 255, 255, 255);
  if (UIDefine* define = panel.FindDefine(name, true))
    if (const char16_t* value = define->GetAttributeValue(u"color")) color.SetFromString(value);
  return color;
}

bool Restricted() {
  // Without a manager nothing is restricted.
  UIManager* manager = UIManager::Existing();
  return manager != nullptr && manager->IsRestricted();
}

}  // namespace

CTrxObjectives::CTrxObjectives() {
  m_log.SetMaxSize(kLogSize);
}

bool CTrxObjectives::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_background = FindElement<UIElement>(*this, "background");
  m_area = FindElement<UIElement>(*this, "ob_bcrgr_area");
  m_mainText = FindElement<UIStaticText>(*this, "ob_maintext");
  m_btnBriefing = FindElement<UIGeneralButton>(*this, "btnBriefing");
  m_btnObjectives = FindElement<UIGeneralButton>(*this, "btnObjectives");
  m_btnExit = FindElement<UIGeneralButton>(*this, "ob_bntExit");
  // Row i takes ob_text, ob_button and btnSelect with its number appended, counted from 0.
  for (int i = 0; i < kRows; ++i) {
    Row& row = m_rows[i];
    row.text = FindElement<UIStaticText>(*this, BLString("ob_text%d", i));
    row.check = FindElement<UIToggleButton>(*this, BLString("ob_button%d", i));
    row.select = FindElement<UIGeneralButton>(*this, BLString("btnSelect%d", i));
    // The check mark displays the state of an objective and isn't for clicking; RefreshObjectives
    // sets its value.
    if (row.check != nullptr) row.check->Disable();
  }
  m_missionColor = DefineColor(*this, "defObjectiveColorMission");
  m_normalColor = DefineColor(*this, "defObjectiveColorNormal");
  m_highlightedColor = DefineColor(*this, "defObjectiveColorHighlighted");
  if (UIGameServices::Get()->GameHasMission()) RefreshObjectives();
  // Must follow RefreshObjectives, which wakes the rows of existing objectives; the briefing puts
  // them back to sleep.
  ShowBriefing();
  return true;
}

void CTrxObjectives::Clear() {
  m_background = m_area = nullptr;
  m_mainText = nullptr;
  m_btnBriefing = m_btnObjectives = m_btnExit = nullptr;
  for (Row& row : m_rows) row = Row();
  m_briefingMode = true;
  m_objectivesMode = m_logMode = m_unlocked = false;
  UISlidingDialog::Clear();
}

int CTrxObjectives::Draw(const UIPlacement& parent, int order) {
  // The rows are refilled before the base class draws them, so a frame shows the current state.
  Refresh();
  return UISlidingDialog::Draw(parent, order);
}

void CTrxObjectives::Open() {
  // A refused call is dropped silently, not kept for later. WakeUp has the same test, so the panel
  // can't appear by that way either.
  if (!Restricted() || m_unlocked) UISlidingDialog::Open();
}

void CTrxObjectives::WakeUp() {
  if (!Restricted() || m_unlocked) UISlidingDialog::WakeUp();
}

bool CTrxObjectives::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  if (event.GetType() != 0 || sender == nullptr) return UISlidingDialog::HandleEvent(event);
  if (sender == m_btnObjectives) {
    ShowObjectives();
    return true;
  }
  if (sender == m_btnBriefing) {
    ShowBriefing();
    return true;
  }
  if (sender == m_btnExit) {
    Sleep();
    return true;
  }
  // Row i stands for log entry i, newest first. A click on a row without an entry is still
  // consumed.
  for (int i = 0; i < kRows; ++i) {
    if (sender != m_rows[i].select) continue;
    if (const MessageLogEntry* entry = GetLogEntry(i)) FlyTo(*entry);
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}

void CTrxObjectives::SetMission(const char* textKey) {
  // A null key keeps the text that is there.
  if (textKey == nullptr || m_mainText == nullptr) return;
  m_mainText->SetTextKey(BLString(textKey).ToWide());
}

void CTrxObjectives::ShowBriefing() {
  m_objectivesMode = false;
  m_briefingMode = true;
  SetAwake(m_mainText, true);
  for (Row& row : m_rows) {
    SetAwake(row.check, false);
    SetAwake(row.text, false);
    SetAwake(row.select, false);
  }
}

void CTrxObjectives::ShowObjectives() {
  m_objectivesMode = true;
  m_briefingMode = false;
  SetAwake(m_mainText, false);
  // The rows' texts and check marks aren't woken here; the next Refresh does that for as many rows
  // as it has content for. The select areas belong to the log and stay asleep until RefreshLog
  // wakes them.
  for (Row& row : m_rows) {
    if (row.text != nullptr) row.text->SetColor(m_missionColor);
    SetAwake(row.select, false);
  }
}

void CTrxObjectives::SetUnlocked(bool unlocked) {
  for (UIGeneralButton* button : {m_btnExit, m_btnBriefing, m_btnObjectives})
    if (button != nullptr) button->AllowWhenRestricted();
  m_unlocked = unlocked;
}

void CTrxObjectives::EnterLogMode() {
  m_logMode = true;
  m_log.Clear();
  if (m_btnBriefing != nullptr) m_btnBriefing->Disable();
  // Leaves the briefing page, because Refresh does nothing while the briefing is shown.
  ShowObjectives();
  // Set although the log was just emptied: it sends Refresh to RefreshLog, which clears old
  // objectives from the rows, instead of back to the mission's objectives.
  m_logHasEntries = true;
}

void CTrxObjectives::LeaveLogMode() {
  m_logMode = false;
  if (m_btnBriefing != nullptr) m_btnBriefing->Enable();
}

void CTrxObjectives::AddMessage(const char16_t* textKey, const OstVector_cl& position) {
  MessageLogEntry entry;
  entry.textKey = textKey != nullptr ? textKey : u"";
  // Without a scene the entry keeps its default time of day.
  if (const EScene* scene = EScene::GetInstance()) {
    entry.hour = scene->GetTimeOfDay().hours;
    entry.minute = scene->GetTimeOfDay().minutes;
    entry.second = scene->GetTimeOfDay().seconds;
  }
  entry.timeStamp = static_cast<float>(UIElementServices::Get()->GetTime());
  entry.position = position;
  // The queue drops its oldest entry when ten are held.
  m_log.Push(entry);
  m_logHasEntries = true;
  // Brings the panel in for a new message; Open and WakeUp may still refuse while the interface is
  // restricted.
  if (!IsUIElementShown()) SlideIn();
}

const MessageLogEntry* CTrxObjectives::GetLogEntry(int index) const {
  if (index < 0 || index >= m_log.GetCount()) return nullptr;
  // Reverses the queue's order so that the newest entry is index 0. With three entries held, index
  // 0 reads At(2) and index 2 reads At(0).
  return &m_log.At(m_log.GetCount() - 1 - index);
}

// --- The refresh ---

void CTrxObjectives::Refresh() {
  if (!m_objectivesMode) return;
  // Log mode takes precedence over the mission. With neither a log nor a mission the rows keep
  // their content and are merely laid out.
  if (m_logMode && m_logHasEntries)
    RefreshLog();
  else if (UIGameServices::Get()->GameHasMission())
    RefreshObjectives();
  LayOutRows();
}

void CTrxObjectives::RefreshLog() {
  const UIElement* hovered = UIElementServices::Get()->GetHovered();
  for (int i = 0; i < kRows; ++i) {
    Row& row = m_rows[i];
    SetAwake(row.check, false);
    const MessageLogEntry* entry = GetLogEntry(i);
    // A row beyond the number of messages goes to sleep as a whole, and LayOutRows then gives it
    // no space.
    if (entry == nullptr) {
      SetAwake(row.text, false);
      SetAwake(row.select, false);
      continue;
    }
    if (row.text != nullptr) {
      // The time comes first, as in "07:05 ", and the string found for the message key follows it.
      BLWString line = BLString("%02d:%02d ", entry->hour, entry->minute).ToWide();
      line += StringTableManager::GetInstance().GetString(entry->textKey.GetText());
      row.text->SetText(line.GetText());
      // The manager reports sensitive areas as hovered and highlights the
      // selectable under the mouse; either marks the line.
      const bool highlighted =
          row.select != nullptr &&
          (hovered == row.select || row.select->GetState() == UISelectable::kHighlighted);
      row.text->SetColor(highlighted ? m_highlightedColor : m_normalColor);
    }
    SetAwake(row.text, true);
    SetAwake(row.select, true);
  }
  // With no messages left there is nothing to draw the player's attention to, so the navigator's
  // button stops blinking.
  if (m_log.GetCount() == 0)
    if (auto* navigator = GuiGetScreenAs<CTrxNavigator>(GuiSlot::kNavigator))
      navigator->SetObjectivesButtonBlinking(false);
}

void CTrxObjectives::RefreshObjectives() {
  UIGameServices* game = UIGameServices::Get();
  const int count = game->EMissionGetObjectiveCount();
  for (int i = 0; i < kRows; ++i) {
    Row& row = m_rows[i];
    bool accomplished = false;
    // The index test comes first, so the game isn't asked for objectives past the count.
    // m_objectiveKey is a buffer shared by the rows and holds a row's key only until the next
    // query.
    const bool shown = i < count && game->EMissionGetObjective(i, m_objectiveKey, accomplished);
    if (shown) {
      if (row.text != nullptr) row.text->SetTextKey(m_objectiveKey.GetText());
      if (row.check != nullptr) row.check->SetValue(accomplished);
    }
    SetAwake(row.text, shown);
    SetAwake(row.check, shown);
  }
}

void CTrxObjectives::LayOutRows() {
  // Stacks the awake rows from the top with a gap of 3; sleeping ones leave no hole. Texts 20 and
  // 32 high start at 0 and 23, and a third row at 58. Heights are read after the texts were set,
  // so a longer text pushes the following rows down.
  float y = 0;
  for (Row& row : m_rows) {
    if (!Awake(row.text)) continue;
    for (UIElement* element :
         {static_cast<UIElement*>(row.check), static_cast<UIElement*>(row.text),
          static_cast<UIElement*>(row.select)})
      if (element != nullptr) element->SetPosY(y);
    y += row.text->GetHeight() + 3;
  }
}

void CTrxObjectives::FlyTo(const MessageLogEntry& entry) const {
  EScene* scene = EScene::GetInstance();
  const VCameraManager* cameras = VCameraManager::Existing();
  const VCamera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
  if (scene == nullptr || camera == nullptr) return;
  // The camera keeps its present orientation and only its position changes.
  const OstVector_cl orientation = camera->GetOrientation();
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(orientation.x, orientation.y, orientation.z, rotation);
  // The first column of the rotation serves as the viewing direction. Stepping back along it by
  // kFlyDistance puts the message's place straight ahead of the camera.
  const OstVector_cl direction = rotation.GetColumn(0);
  // Transitions still pending are dropped, so a second click replaces the first flight instead of
  // queuing behind it.
  scene->ClearCameraTransitions();
  scene->AddCameraTransition(entry.position - direction * kFlyDistance, orientation, kFlySeconds);
}
