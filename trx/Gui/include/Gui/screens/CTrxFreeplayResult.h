// The free play's result and the challenge's highscores: four modal screens,
// static for the whole run, each putting itself to sleep before the next one
// wakes:
//   CTrxFreeplayFinished    why the free play ended, the score and the play
//                           time; repeat or main menu (never-ending), or
//                           continue to the highscores (challenge)
//   CTrxPublishScore        whether to publish the score (only while
//                           publishing is on, no mod runs and the Specs files
//                           passed their check)
//   CTrxNewHighscore        the player's name for a new entry (or for
//                           publishing)
//   CTrxChallengeHighscore  the ten best results, the new one highlighted
// The finished screen owns the highscore list the others are handed.
#pragma once

#include <memory>

#include "Gui/controls/UIWindow.h"
#include "Gui/services/UIGameServices.h"

class UIElement;
class UIGeneralButton;
class UIStaticText;
class UITextEdit;

class CTrxFreeplayFinished : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MissionResult/FreeplayFinished.xml";

  bool LoadLayout() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;

  // The free play ended: the in-game screens hidden, the cursor shown, the
  // variant's buttons, the score, the play time, "ID_CHALLENGE_INFO", the
  // list loaded; then awake and in front.
  void ShowResult(const char16_t* titleId, const char16_t* reasonId);

  int GetScore() const { return m_score.Get(); }
  int GetPlayTime() const { return m_playTime.Get(); }
  UIHighscoreList* GetList() const { return m_list.get(); }

 private:
  UIStaticText* m_textTitle = nullptr;
  UIStaticText* m_textReason = nullptr;
  UIStaticText* m_textInfo = nullptr;
  UIGeneralButton* m_btnContinue = nullptr;
  UIGeneralButton* m_btnRepeat = nullptr;
  UIGeneralButton* m_btnMainMenu = nullptr;
  std::unique_ptr<UIHighscoreList> m_list;
  bool m_challenge = false;
  UIGuardedNumber m_score;
  UIGuardedNumber m_playTime;
};

class CTrxPublishScore : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MissionResult/PublishScore.xml";

  bool LoadLayout() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;
  void Ask(UIHighscoreList* list, int score, int playTime);

 private:
  UIGeneralButton* m_btnYes = nullptr;
  UIGeneralButton* m_btnNo = nullptr;
  UIHighscoreList* m_list = nullptr;
  UIGuardedNumber m_score;
  UIGuardedNumber m_playTime;
};

class CTrxNewHighscore : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MissionResult/NewHighscore.xml";

  // The name may not hold a double quote.
  bool LoadLayout() override;
  void Clear() override;
  // "btnOk" or the name's Enter (event 9): the entry added (and the list
  // saved when it made the ten), the score published when asked, then the
  // table with the new rank.
  bool HandleEvent(const UIEvent& event) override;
  void AskName(UIHighscoreList* list, int score, int playTime, bool publish);
  UITextEdit* GetNameEdit() const { return m_editName; }

 private:
  void Confirm();

  UIStaticText* m_textCongratulation = nullptr;
  UIStaticText* m_textMessage = nullptr;
  UITextEdit* m_editName = nullptr;
  UIGeneralButton* m_btnOk = nullptr;
  UIHighscoreList* m_list = nullptr;
  UIGuardedNumber m_score;
  UIGuardedNumber m_playTime;
  bool m_publish = false;
};

class CTrxChallengeHighscore : public UIModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MissionResult/ChallengeHighscore.xml";
  static constexpr int kRows = 10;
  // A row's five columns, normal and highlighted.
  enum Column { kRank, kName, kScore, kTime, kDate, kColumns };

  bool LoadLayout() override;
  void Clear() override;
  bool HandleEvent(const UIEvent& event) override;
  // The rows of the list's entries (the rank texts kept), the row of the
  // rank highlighted (none for 0), the rows beyond the count hidden; awake.
  void ShowTable(UIHighscoreList* list, int highlightRank);
  UIStaticText* GetCell(int row, int column, bool highlighted) const {
    return m_cells[row][column][highlighted ? 1 : 0];
  }

 private:
  UIGeneralButton* m_btnRepeat = nullptr;
  UIGeneralButton* m_btnMainMenu = nullptr;
  UIStaticText* m_cells[kRows][kColumns][2] = {};
};

// After the result (and after "no" to publishing): the name entry when the
// list takes the score, else the table without a highlight.
void GoToHighscores(UIHighscoreList* list, int score, int playTime);

CTrxFreeplayFinished& TheFreeplayFinished();
CTrxPublishScore& ThePublishScore();
CTrxNewHighscore& TheNewHighscore();
CTrxChallengeHighscore& TheChallengeHighscore();
