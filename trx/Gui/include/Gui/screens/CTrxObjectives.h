// CTrxObjectives: the in-game panel that shows, in a campaign mission,
// either the briefing (one long text) or the mission's objectives with a
// check for each accomplished one; in free play it is the log of the last
// ten free-play events, each with its time of day, and clicking a line flies
// the camera to the event. It slides in when a new log message arrives. In
// the tutorial it can be locked: it does not open while the UI manager
// restricts input, until the script unlocks it.
//
// The rows are refreshed at the start of every drawn frame. Made with the
// in-game screens; the free-play set-up enters the log mode, the campaign
// set-up leaves it. Main thread only.
#pragma once

#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UISlidingDialog.h"
#include "baselib/containers/BLRingBuffer.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLWString.h"
#include "ostra71/math/OstVector.h"

class UIGeneralButton;
class UIStaticText;
class UIToggleButton;

struct MessageLogEntry {
  BLWString textKey;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  // The UI timer's seconds.
  float timeStamp = 0.0f;
  OstVector_cl position;
};

class CTrxObjectives : public UISlidingDialog, public GuiObjectivesRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Objectives/Objectives.xml";
  static constexpr int kRows = 10;
  static constexpr int kLogSize = 10;
  // The camera stops this far before the event, against its direction.
  static constexpr float kFlyDistance = 2000.0f;
  static constexpr float kFlySeconds = 1.0f;

  CTrxObjectives();

  bool LoadLayout() override;
  void Clear() override;
  // The rows refreshed, then the panel drawn.
  int Draw(const UIPlacement& parent, int order) override;
  // Only while input is not restricted, or when unlocked.
  void Open() override;
  void WakeUp() override;
  bool HandleEvent(const UIEvent& event) override;

  // "ob_maintext" the localised text of the key; null changes nothing.
  void SetMission(const char* textKey);
  void ShowBriefing();
  void ShowObjectives();
  // The exit, briefing and objectives buttons work while input is
  // restricted in any case; the flag says whether the panel opens then.
  void SetUnlocked(bool unlocked);
  bool IsUnlocked() const { return m_unlocked; }
  // GuiObjectivesRole: the log emptied, the briefing button disabled, the
  // objectives shown; and back.
  void EnterLogMode() override;
  void LeaveLogMode() override;
  // A free-play event at the world position: the scene's time of day, the
  // UI time, into the log (the oldest of ten dropped); slides in when not
  // shown.
  void AddMessage(const char16_t* textKey, const OstVector_cl& position);
  // In objectives mode, the rows from the log or the mission's objectives
  // (every drawn frame does it too).
  void Refresh();

  bool IsLogMode() const { return m_logMode; }
  bool IsObjectivesMode() const { return m_objectivesMode; }
  bool IsBriefingMode() const { return m_briefingMode; }
  int GetLogCount() const { return m_log.GetCount(); }
  // Entry i, newest first; null outside the log.
  const MessageLogEntry* GetLogEntry(int index) const;

 private:
  struct Row {
    UIToggleButton* check = nullptr;
    UIStaticText* text = nullptr;
    UIGeneralButton* select = nullptr;
  };

  void RefreshLog();
  void RefreshObjectives();
  void LayOutRows();
  void FlyTo(const MessageLogEntry& entry) const;

  UIElement* m_background = nullptr;
  UIElement* m_area = nullptr;
  UIStaticText* m_mainText = nullptr;
  UIGeneralButton* m_btnBriefing = nullptr;
  UIGeneralButton* m_btnObjectives = nullptr;
  UIGeneralButton* m_btnExit = nullptr;
  bool m_objectivesMode = false;
  bool m_briefingMode = true;
  bool m_logMode = false;
  Row m_rows[kRows];
  BLColor m_missionColor{255, 255, 255, 255};
  BLColor m_normalColor{255, 255, 255, 255};
  BLColor m_highlightedColor{255, 255, 255, 255};
  // Oldest at the front, newest at the back.
  BLRingBuffer<MessageLogEntry> m_log;
  bool m_logHasEntries = false;
  bool m_unlocked = false;
  // The objective text key the refresh fills in, kept between frames.
  BLWString m_objectiveKey;
};
