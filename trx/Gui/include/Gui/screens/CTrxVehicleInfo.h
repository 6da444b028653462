// CTrxVehicleInfo: the screen in which the player fits out and orders the
// vehicle picked in a vehicle browser ("base:UI/Game/VehicleBrowser/
// VehicleInfo.xml"): the vehicle's picture, name and price, the budget left,
// a marker per seat, the crew candidates to add (each with its price), the
// crew added, the equipment, and a sliding box of further information
// (purpose and trivia of the vehicle, a crew member or an equipment item).
// OK orders the vehicle with its crew through the Game's squad arrivals. In
// free play it also shows the base's parking spaces and offers buying and
// selling a vehicle. At the lowest difficulty, in a mission that is neither
// free play nor the tutorial, the game pauses while it is awake. One
// instance while a game runs (the GUI manager's slot); it sleeps until a
// browser wakes it with a vehicle.
#pragma once

#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/screens/VehicleInfoRecord.h"
#include "Gui/widgets/UISlidingDialog.h"

class UIButton;
class UIElement;
class UIStaticBitmap;
class UIStaticText;
class UIToggleButton;
class UITrxButton;
class UITrxSimpleButton;
class VehicleListEntry;

class CTrxVehicleInfo : public UISlidingDialog, public GuiVehicleInfoRole {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/VehicleBrowser/VehicleInfo.xml";
  static constexpr int kSeatMarkers = 12;
  static constexpr int kCandidates = VehicleInfoRecord::kCrewSlots;
  static constexpr int kAddedCrew = 8;
  static constexpr int kEquipment = VehicleInfoRecord::kEquipmentSlots;
  static constexpr int kParkingSpaces = 30;
  // The add-info box crosses its way in 0.15 s.
  static constexpr float kAddInfoSpeed = 6.6666665f;
  enum Subject { kNoSubject = -1, kVehicleSubject = 0, kCrewSubject = 1, kEquipmentSubject = 2 };

  bool LoadLayout() override;
  void Clear() override;
  // Pauses the game at the lowest difficulty in a campaign mission.
  void WakeUp() override;
  // Resumes what WakeUp paused.
  void Sleep() override;
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  // --- The browsers', the GUI manager's and the buy/sell box's calls ---
  void SetVehicle(VehicleInfoRecord& record) override;
  void ShowVehicle() override;
  void ResetCrew() override;
  void WakeParts() override;
  void SetFreeplayMode(bool on) override;
  // Without a browser entry of the vehicle nothing is bought, sold or paid.
  void BuyOne() override;
  void SellOne() override;

  int GetNumAddedCrew() const;
  // The candidate of the name blinks (or stops); false without one.
  bool BlinkCrewButton(const char* name, bool on);
  bool IsPausingGame() const;
  // A candidate's price: its own outside free play; in free play its
  // free-play price grown by the price increase for every person of its
  // prototypes in the scene.
  int CrewPrice(const VehicleInfoRecord::Crew& crew) const;

  int GetRemainingBudget() const { return m_remainingBudget; }
  int GetSeatsTaken() const { return m_seatsTaken; }
  int GetAddedCount() const { return m_addedCount; }
  Subject GetAddInfoSubject() const { return m_subject; }
  float GetAddInfoTop() const { return m_addInfoTop; }
  bool IsAddInfoMoving() const { return m_addInfoMoving; }
  float GetScrollRange() const { return m_scrollRange; }
  const VehicleInfoRecord* GetVehicle() const { return m_record; }

 private:
  void ShowHeader();
  void ApplyOkRule();
  void ShowRemainingBudget();
  void AddCandidate(int slot);
  void RemoveMember(int button);
  void Order();
  // The add info of the vehicle, a crew slot's member, an equipment item.
  void ShowAddInfoVehicle();
  void ShowAddInfoCrew(int slot);
  void ShowAddInfoEquipment(int item);
  void RefreshAddInfo();
  void SetAddInfoShown(bool on);
  void StepAddInfo(float seconds);
  void UpdateCounters();
  void UpdateHelp();
  // The browser entry of the vehicle (null for a vehicle outside them).
  VehicleListEntry* Entry() const;
  const VehicleInfoRecord::Crew* CrewOf(const UITrxSimpleButton* button) const;
  int CandidateOf(const UIElement* element) const;
  int AddedOf(const UIElement* element) const;
  int EquipmentOf(const UIElement* element) const;

  UIStaticText* m_budget = nullptr;
  UIStaticText* m_textRemainingBudget = nullptr;
  UIStaticText* m_textVehicleCounter = nullptr;
  UIStaticText* m_textHelp = nullptr;
  const UIElement* m_lastHovered = nullptr;
  UIButton* m_btnOk = nullptr;
  UIButton* m_btnCancel = nullptr;
  UIButton* m_btnShowAddInfo = nullptr;
  UIButton* m_btnHideAddInfo = nullptr;
  UIElement* m_boxAddInfo = nullptr;
  UIButton* m_btnCloseAddInfo = nullptr;
  UIStaticText* m_textPriceNormal = nullptr;
  UIStaticText* m_textPriceCantAfford = nullptr;
  int m_remainingBudget = 0;
  VehicleInfoRecord* m_record = nullptr;
  UIStaticText* m_vehicleName = nullptr;
  UIStaticBitmap* m_vehiclePicture = nullptr;
  UIButton* m_btnIcon = nullptr;
  UIStaticBitmap* m_seats[kSeatMarkers] = {};
  UITrxSimpleButton* m_candidates[kCandidates] = {};
  UITrxSimpleButton* m_added[kAddedCrew] = {};
  int m_addedCount = 0;
  UITrxSimpleButton* m_equipment[kEquipment] = {};
  UIStaticText* m_budgetTitle = nullptr;
  UIElement* m_boxCrewAndEquipment = nullptr;
  Subject m_subject = kNoSubject;
  UIElement* m_boxAddInfoMovableArea = nullptr;
  bool m_addInfoMoving = false;
  float m_addInfoDirection = -1.0f;
  float m_addInfoClosedTop = 0.0f;
  float m_addInfoOpenTop = 0.0f;
  float m_addInfoTop = 0.0f;
  UIToggleButton* m_btnPurpose = nullptr;
  UIToggleButton* m_btnTrivia = nullptr;
  UIElement* m_boxAddInfoSlider = nullptr;
  UITrxButton* m_btnAddInfoSlider = nullptr;
  float m_knobRange = 0.0f;
  UIElement* m_boxAddInfoText = nullptr;
  UIStaticText* m_textAddInfo = nullptr;
  UIElement* m_boxAddInfoHeader = nullptr;
  UIStaticBitmap* m_bmpAddInfoIcon = nullptr;
  UIElement* m_boxAddInfoPriceAndCounter = nullptr;
  UIStaticText* m_textAddInfoPrice = nullptr;
  UIStaticText* m_textAddInfoCounter = nullptr;
  UIStaticText* m_textAddInfoName = nullptr;
  BLWString m_purposeKey;
  BLWString m_triviaKey;
  float m_scrollRange = 0.0f;
  const VehicleInfoRecord::Crew* m_addInfoCrew = nullptr;
  UIElement* m_bmpPauseOverlay = nullptr;
  bool m_pausedByThis = false;
  bool m_freeplayMode = false;
  int m_seatsTaken = 0;
  UIButton* m_btnFreeplayBuy = nullptr;
  UIButton* m_btnFreeplaySell = nullptr;
  UIElement* m_textParkingTitle = nullptr;
  UIStaticText* m_textParking = nullptr;
};
