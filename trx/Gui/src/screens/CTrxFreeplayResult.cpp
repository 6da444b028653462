/*
 * Takes a finished free-play game through its closing dialogs: the result, an optional question
 * about publishing, the name entry and the highscore table. Each dialog sleeps before it wakes the
 * next and hands on the list, score and play time. GoToHighscores is the common junction, sending
 * a score that makes the list to the name entry and any other straight to the table. The result
 * dialog holds the highscore list, and the later ones keep plain pointers to it, so it must
 * outlive their use.
 */
#include "Gui/screens/CTrxFreeplayResult.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/ScorePublishing.h"
#include "Gui/services/UIAudioServices.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/xml/StringTableManager.h"
#include "objects/core/EObjectVars.h"

namespace {

CTrxFreeplayFinished g_finished;
CTrxPublishScore g_publish;
CTrxNewHighscore g_newHighscore;
CTrxChallengeHighscore g_table;

// A variable another layer owns, read by name ("" or false when absent).
const BLConsoleVar* FindVar(const char* name) {
  BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing();
  return vars != nullptr ? vars->Find(name) : nullptr;
}

// A missing variable and an empty one both count as no mod.
bool IsModActive() {
  const BLConsoleVar* mod = FindVar("tx_mod");
  return mod != nullptr && mod->GetString()[0] != 0;
}

// A missing variable counts as not passed, which keeps publishing off.
bool SpecFilesPassed() {
  const BLConsoleVar* passed = FindVar("tx_xmlcheckpassed");
  return passed != nullptr && passed->m_boolValue;
}

// The flag is true to hide an element and false to show it; callers therefore pass the opposite of
// "visible".
void SetAsleep(UIElement* element, bool asleep) {
  if (element == nullptr) return;
  if (asleep)
    element->Sleep();
  else
    element->WakeUp();
}

void OpenMainMenu() {
  UIAudioServices::Get()->ASoundtrackPlayerStop();
  if (CTrxMainMenu* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu)) menu->Open();
}

bool Pressed(const UIEvent& event, const UIElement* button) {
  return event.GetType() == 0 && button != nullptr && event.GetSender() == button;
}

}  // namespace

CTrxFreeplayFinished& TheFreeplayFinished() {
  return g_finished;
}
CTrxPublishScore& ThePublishScore() {
  return g_publish;
}
CTrxNewHighscore& TheNewHighscore() {
  return g_newHighscore;
}
CTrxChallengeHighscore& TheChallengeHighscore() {
  return g_table;
}

// The name entry is opened with publishing off. Rank 0 highlights nothing, because ShowTable
// compares it with row + 1, which starts at 1.
void GoToHighscores(UIHighscoreList* list, int score, int playTime) {
  if (list != nullptr && list->IsHighscore(score))
    TheNewHighscore().AskName(list, score, playTime, false);
  else
    TheChallengeHighscore().ShowTable(list, 0);
}

// --- Free play finished ---

bool CTrxFreeplayFinished::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_textTitle = FindElement<UIStaticText>(*this, "textTitle");
  m_textReason = FindElement<UIStaticText>(*this, "textReason");
  m_textInfo = FindElement<UIStaticText>(*this, "textInfo");
  m_btnContinue = FindElement<UIGeneralButton>(*this, "btnContinue");
  m_btnRepeat = FindElement<UIGeneralButton>(*this, "btnRepeat");
  m_btnMainMenu = FindElement<UIGeneralButton>(*this, "btnMainMenu");
  return true;
}

void CTrxFreeplayFinished::Clear() {
  m_textTitle = m_textReason = m_textInfo = nullptr;
  m_btnContinue = m_btnRepeat = m_btnMainMenu = nullptr;
  UIModalDialog::Clear();
}

// Freezes the game's outcome into this dialog: score, play time and mode are read once here, and
// the button handlers use those stored values. A null title or reason shows as an empty text.
void CTrxFreeplayFinished::ShowResult(const char16_t* titleId, const char16_t* reasonId) {
  HideInterfaceScreens();
  if (UIManager* manager = UIManager::Existing()) {
    if (UICursor* cursor = manager->GetCursor()) {
      cursor->Show();
      cursor->Unfreeze();
    }
  }
  if (m_textTitle != nullptr) m_textTitle->SetTextKey(titleId != nullptr ? titleId : u"");
  if (m_textReason != nullptr) m_textReason->SetTextKey(reasonId != nullptr ? reasonId : u"");
  UIGameServices* game = UIGameServices::Get();
  m_challenge = game->EFreeplayIsChallenge();
  // A challenge offers only Continue, which leads on to the highscores. The never-ending mode
  // offers Repeat and Main Menu instead.
  SetAsleep(m_btnContinue, !m_challenge);
  SetAsleep(m_btnRepeat, m_challenge);
  SetAsleep(m_btnMainMenu, m_challenge);
  m_score.Set(game->EFreeplayGetScore());
  // A rate of zero or less would break the division below, so 20 ticks per second stands in for
  // it.
  const int ticksPerSecond = tx_tickspersecond.m_intValue > 0 ? tx_tickspersecond.m_intValue : 20;
  // Whole seconds: 2500 ticks at 20 per second are 125, shown below as 2 minutes and 5 seconds.
  m_playTime.Set(game->GameGetTicks() / ticksPerSecond);
  if (m_textInfo != nullptr) {
    const char16_t* format = StringTableManager::GetInstance().GetString(u"ID_CHALLENGE_INFO");
    const int playTime = m_playTime.Get();
    m_textInfo->SetText(BLWString(format, m_score.Get(), playTime / 60, playTime % 60).GetText());
  }
  // The list is created once and kept for later games, but reloaded for every result. Creation may
  // yield null, which the following dialogs accept.
  if (m_list == nullptr) m_list = game->CreateHighscoreList();
  if (m_list != nullptr) m_list->Load();
  WakeUp();
  BringToFront();
}

bool CTrxFreeplayFinished::HandleEvent(const UIEvent& event) {
  UIGameServices* game = UIGameServices::Get();
  if (Pressed(event, m_btnContinue)) {
    Sleep();
    // Publishing needs a service address, no mod and the checked files.
    if (IsModActive() || !SpecFilesPassed() || !IsScorePublishingEnabled())
      GoToHighscores(m_list.get(), m_score.Get(), m_playTime.Get());
    else
      ThePublishScore().Ask(m_list.get(), m_score.Get(), m_playTime.Get());
    return true;
  }
  if (Pressed(event, m_btnRepeat)) {
    Sleep();
    // Restarts in the mode stored by ShowResult rather than asking the game again.
    game->GameStartFreeplay(m_challenge);
    return true;
  }
  if (Pressed(event, m_btnMainMenu)) {
    game->GameReset();
    Sleep();
    OpenMainMenu();
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}

// --- Publish score ---

bool CTrxPublishScore::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_btnYes = FindElement<UIGeneralButton>(*this, "btnYes");
  m_btnNo = FindElement<UIGeneralButton>(*this, "btnNo");
  return true;
}

void CTrxPublishScore::Clear() {
  m_btnYes = m_btnNo = nullptr;
  UIModalDialog::Clear();
}

// Only borrows the list; score and time are stored until one of the two buttons is pressed.
void CTrxPublishScore::Ask(UIHighscoreList* list, int score, int playTime) {
  m_list = list;
  m_score.Set(score);
  m_playTime.Set(playTime);
  WakeUp();
  BringToFront();
}

bool CTrxPublishScore::HandleEvent(const UIEvent& event) {
  if (Pressed(event, m_btnYes)) {
    Sleep();
    // Yes asks for a name even if the score misses the local list, since the name is needed for
    // publishing. No takes the ordinary route, where the score must qualify.
    TheNewHighscore().AskName(m_list, m_score.Get(), m_playTime.Get(), true);
    return true;
  }
  if (Pressed(event, m_btnNo)) {
    Sleep();
    GoToHighscores(m_list, m_score.Get(), m_playTime.Get());
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}

// --- New highscore ---

bool CTrxNewHighscore::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_textCongratulation = FindElement<UIStaticText>(*this, "textCongratulation");
  m_textMessage = FindElement<UIStaticText>(*this, "textMessage");
  m_editName = FindElement<UITextEdit>(*this, "editName");
  m_btnOk = FindElement<UIGeneralButton>(*this, "btnOk");
  if (m_editName != nullptr) m_editName->SetForbiddenCharacters(u"\"");
  return true;
}

void CTrxNewHighscore::Clear() {
  m_textCongratulation = m_textMessage = nullptr;
  m_editName = nullptr;
  m_btnOk = nullptr;
  UIModalDialog::Clear();
}

void CTrxNewHighscore::AskName(UIHighscoreList* list, int score, int playTime, bool publish) {
  m_list = list;
  m_score.Set(score);
  m_playTime.Set(playTime);
  m_publish = publish;
  // When publishing, the score need not be a local highscore.
  SetAsleep(m_textCongratulation, publish);
  SetAsleep(m_textMessage, publish);
  WakeUp();
  BringToFront();
  if (m_editName != nullptr) {
    // Editing, the cursor at 10000: the end of any text.
    m_editName->BeginEdit();
    // This is a local copy, so the moved cursor takes effect only through SetEditState. Editing is
    // begun first, so that the cursor is placed in a running edit.
    UITextEdit::EditState state = m_editName->GetEditState();
    state.cursor = 10000;
    m_editName->SetEditState(state);
  }
}

// Enters the score locally, publishes it if asked, then shows the table. Without an edit field the
// name is empty.
void CTrxNewHighscore::Confirm() {
  const BLWString name = m_editName != nullptr ? m_editName->GetText() : BLWString();
  int rank = 0;
  if (m_list != nullptr) {
    // A rank above 0 means the score got a place; only then is the list saved. The same rank later
    // tells the table which row to highlight.
    rank = m_list->Add(name.GetText(), m_score.Get(), m_playTime.Get());
    if (rank > 0) m_list->Save();
  }
  if (m_publish) {
    const BLString narrow = name.ToNarrow();
    const BLString code =
        UIGameServices::Get()->EFreeplayMakeHighscoreCode(narrow.GetText(), m_score.Get());
    // An empty code means there is nothing to send. The local table follows either way.
    if (code.Length() > 0) PublishScore(code.GetText());
  }
  Sleep();
  TheChallengeHighscore().ShowTable(m_list, rank);
}

bool CTrxNewHighscore::HandleEvent(const UIEvent& event) {
  // Event type 9 from the name field confirms just like the OK button.
  const bool enter =
      event.GetType() == 9 && m_editName != nullptr && event.GetSender() == m_editName;
  if (Pressed(event, m_btnOk) || enter) {
    Confirm();
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}

// --- Challenge highscore ---

bool CTrxChallengeHighscore::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_btnRepeat = FindElement<UIGeneralButton>(*this, "btnRepeat");
  m_btnMainMenu = FindElement<UIGeneralButton>(*this, "btnMainMenu");
  // The order must match the column constants used in ShowTable. Row 0 with "Name" finds
  // textEntry00Name for the plain look and textEntry00NameHL for the highlighted one.
  static const char* const kNames[kColumns] = {"Rank", "Name", "Score", "Time", "Date"};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      m_cells[row][column][0] =
          FindElement<UIStaticText>(*this, BLString("textEntry%02d%s", row, kNames[column]));
      m_cells[row][column][1] =
          FindElement<UIStaticText>(*this, BLString("textEntry%02d%sHL", row, kNames[column]));
    }
  }
  return true;
}

void CTrxChallengeHighscore::Clear() {
  m_btnRepeat = m_btnMainMenu = nullptr;
  for (auto& row : m_cells)
    for (auto& column : row) column[0] = column[1] = nullptr;
  UIModalDialog::Clear();
}

// Each cell exists twice, look 0 plain and look 1 highlighted, and at most one of the two is
// awake. A highlightRank of 3 wakes the highlighted cells of row index 2.
void CTrxChallengeHighscore::ShowTable(UIHighscoreList* list, int highlightRank) {
  const int count = list != nullptr ? list->GetCount() : 0;
  for (int row = 0; row < kRows; ++row) {
    UIHighscoreList::Row entry;
    // With a null list the count is 0, so the first test fails and the list is never dereferenced.
    const bool shown = row < count && list->GetRow(row, entry);
    const bool highlighted = shown && row + 1 == highlightRank;
    for (int look = 0; look < 2; ++look) {
      auto cell = [&](int column) { return m_cells[row][column][look]; };
      // The rank cell gets no text here and keeps the one it has; it is just shown or hidden with
      // its row.
      if (shown) {
        if (cell(kName) != nullptr) cell(kName)->SetText(entry.name.GetText());
        if (cell(kScore) != nullptr) cell(kScore)->SetText(BLWString(u"%d", entry.score).GetText());
        if (cell(kTime) != nullptr) cell(kTime)->SetText(entry.playTime.ToWide());
        if (cell(kDate) != nullptr) cell(kDate)->SetText(entry.date.ToWide());
      }
      // A plain row wakes look 0 and a highlighted row wakes look 1. Rows beyond the list sleep in
      // both looks, which hides entries from an earlier call.
      const bool awake = shown && (look == 1) == highlighted;
      for (int column = 0; column < kColumns; ++column) SetAsleep(cell(column), !awake);
    }
  }
  WakeUp();
  BringToFront();
}

bool CTrxChallengeHighscore::HandleEvent(const UIEvent& event) {
  UIGameServices* game = UIGameServices::Get();
  if (Pressed(event, m_btnRepeat)) {
    Sleep();
    // This table belongs to the challenge, so Repeat starts that mode without consulting the
    // result dialog.
    game->GameStartFreeplay(true);
    return true;
  }
  if (Pressed(event, m_btnMainMenu)) {
    Sleep();
    UIAudioServices::Get()->ASoundtrackPlayerStop();
    // The mission is cleared after the soundtrack stops and before the menu opens; otherwise the
    // steps match OpenMainMenu.
    game->GameClearMission();
    if (CTrxMainMenu* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu)) menu->Open();
    return true;
  }
  return UIModalDialog::HandleEvent(event);
}
