// What the GUI manager asks of the in-game screens beyond what every page or
// sliding dialog does (open, close, sleep, wake, slide). Each screen class
// implements the role of its slot; the manager finds a role by casting the
// slot's screen, so a screen without it is left alone. Tests implement the
// roles in fakes.
#pragma once

// A vehicle browser of one department.
class GuiVehicleBrowserRole {
 public:
  virtual ~GuiVehicleBrowserRole() = default;
  virtual void SetDepartment(const char* department) = 0;
  // Refills the list; highlightNew marks new vehicles.
  virtual void RefreshList(bool highlightNew) = 0;
  // The prices of the free play.
  virtual void RefreshPrices() = 0;
  // The entry of the prototype (by name), or null.
  virtual const void* FindEntry(const char* prototype) = 0;
  // A vehicle of the prototype left the world.
  virtual void OnVehicleGone(const char* prototype) = 0;
};

// The navigator: the bar of screen buttons.
class GuiNavigatorRole {
 public:
  virtual ~GuiNavigatorRole() = default;
  virtual void SetMapButtonEnabled(bool enabled) = 0;
  // "btnMap" disabled, "btnTips" enabled.
  virtual void SetFreeplayButtons() = 0;
  // "btnMap" enabled, "btnTips" disabled.
  virtual void SetCampaignButtons() = 0;
  virtual void RefreshDepartmentButtons() = 0;
};

// The infobar: the selected object and the countdown.
class GuiInfobarRole {
 public:
  virtual ~GuiInfobarRole() = default;
  virtual void ClearSelection() = 0;
  virtual bool IsSelected(const void* object) const = 0;
  virtual void SetCountdownText(const char16_t* text) = 0;
  // Red, green, blue in [0, 1].
  virtual void SetCountdownColor(float red, float green, float blue) = 0;
};

class GuiTipsRole {
 public:
  virtual ~GuiTipsRole() = default;
  virtual void SetTip(const char16_t* textKey) = 0;
};

class GuiObjectivesRole {
 public:
  virtual ~GuiObjectivesRole() = default;
  virtual void EnterLogMode() = 0;
  virtual void LeaveLogMode() = 0;
};

struct VehicleInfoRecord;

class GuiVehicleInfoRole {
 public:
  virtual ~GuiVehicleInfoRole() = default;
  // A browser's pick: the record kept, then shown, the crew emptied and the
  // parts woken.
  virtual void SetVehicle(VehicleInfoRecord& record) = 0;
  virtual void ResetCrew() = 0;
  virtual void WakeParts() = 0;
  virtual void SetFreeplayMode(bool on) = 0;
  // Shows the chosen vehicle again (after a change of the money).
  virtual void ShowVehicle() = 0;
  // The free-play base gets (gives back) one of the chosen vehicle, paid at
  // the buy (sell) price.
  virtual void BuyOne() = 0;
  virtual void SellOne() = 0;
};

// The free-play buy/sell box.
class GuiBuySellRole {
 public:
  virtual ~GuiBuySellRole() = default;
  virtual void RefreshBudget() = 0;
};

struct UIAwardRecord;

// The award granting screen: shows an award just earned.
class GuiAwardGrantingRole {
 public:
  virtual ~GuiAwardGrantingRole() = default;
  virtual void ShowAward(const UIAwardRecord& award) = 0;
};

// The trophy box: shows an award won earlier.
class GuiTrophyRole {
 public:
  virtual ~GuiTrophyRole() = default;
  virtual void ShowAward(const UIAwardRecord& award) = 0;
};
