// CTrxInfos: the in-game infobar. It describes the one selected object: a
// vehicle with its portrait, name, energy bar and the persons it carries (up
// to nine passengers and nine transported persons, each in a seat with a
// small portrait and a bar), or a person with its portrait, name, energy or
// life bar, whether an ambulance or a helicopter may still transport it,
// and what it works on (the patient it treats, with the heart trace, the
// vehicle it repairs, or the equipment it carries). It also shows the
// budget, the clock, a countdown and a line of text, and unloads a vehicle's
// occupant when the player clicks its seat.
//
// A sliding dialog; the GUI manager makes and opens it, the game tells it
// the selection (SetSelection) and the manager's deleted-object notice
// forgets a deleted object (IsSelected, ClearSelection). Portraits come
// from "mod:Specs/portraits.xml" by the prototype's name. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UISlidingDialog.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

class Bitmap;
class EGenericObject;
class EPerson;
class UISelectable;
class UIStaticBitmap;
class UIStaticText;
class XmlElement;

// A bitmap reference that counts: taking one adds a reference, replacing or
// dropping it releases the old one.
class UIBitmapRef {
 public:
  UIBitmapRef() = default;
  ~UIBitmapRef() { Reset(nullptr); }
  UIBitmapRef(const UIBitmapRef&) = delete;
  UIBitmapRef& operator=(const UIBitmapRef&) = delete;
  void Reset(Bitmap* bitmap);
  // A new bitmap of the file (kind 1, mode 2), or none when it does not load.
  void Load(const char* file);
  Bitmap* Get() const { return m_bitmap; }

 private:
  Bitmap* m_bitmap = nullptr;
};

// One prototype's portraits.
struct PortraitEntry {
  BLString prototype;
  BLString bigPath;
  BLString smallPath;
  // Two of the big picture (the selection's and the info group's), 238 x
  // 192; the small one 28 x 28.
  UIBitmapRef big;
  UIBitmapRef bigSecond;
  UIBitmapRef small;
  BLWString text;
};

// The portraits by prototype name (without regard to case) and the four
// default pictures.
class CTrxPortraitTable {
 public:
  static constexpr const char* kFile = "mod:Specs/portraits.xml";
  static constexpr const char* kManPortrait = "base:UI/Game/Infobar/civil_man_nos3tc.tga";
  static constexpr const char* kWomanPortrait = "base:UI/Game/Infobar/civil_woman_nos3tc.tga";
  static constexpr const char* kAnonymousSmall = "base:UI/Game/Infobar/unknown_small01_nos3tc.tga";

  CTrxPortraitTable() = default;
  ~CTrxPortraitTable();
  CTrxPortraitTable(const CTrxPortraitTable&) = delete;
  CTrxPortraitTable& operator=(const CTrxPortraitTable&) = delete;

  // Empties the table, reads the file (nothing more when it does not load)
  // and then the defaults.
  void Load();
  // Empties the table and reads the "portrait" elements under root (null:
  // none), then the defaults.
  void Read(const XmlElement* root);
  void Clear();

  // The entry of the name; null when there is none.
  const PortraitEntry* Find(const char* prototype) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  Bitmap* GetManPortrait() const { return m_man.Get(); }
  Bitmap* GetWomanPortrait() const { return m_woman.Get(); }
  Bitmap* GetAnonymousSmall() const { return m_anonymous.Get(); }

 private:
  void LoadDefaults();

  std::map<BLString, std::unique_ptr<PortraitEntry>> m_entries;
  UIBitmapRef m_man, m_anonymous, m_woman, m_anonymousSecond;
};

class CTrxInfos : public UISlidingDialog, public GuiInfobarRole {
 public:
  static constexpr const char* kClassName = "CTrxInfos";
  static constexpr const char* kLayoutFile = "base:/UI/Game/infobar/infobar.xml";
  static constexpr int kSeatsPerRow = 9;
  static constexpr const char* kEmptySeat = "base:UI/Game/Infobar/slot_nos3tc.tga";
  // The transport seats' spelling of the same two pictures.
  static constexpr const char* kTransportEmptySeat = "base:/UI/Game/Infobar/slot_nos3tc.tga";
  static constexpr const char* kTransportAnonymous =
      "base:/UI/Game/Infobar/unknown_small01_nos3tc.tga";

  // The seats' two pictures are loaded here.
  CTrxInfos();
  ~CTrxInfos() override;

  const char* GetClassName() const override;
  // The layout ("?infobar.xml failed" and false when it does not load), the
  // elements looked up and all but the panel's frame hidden, the two bar
  // widths measured, the slide set ((590, 595) shown, (590, 738) hidden,
  // 0.15 s) and the portraits read.
  bool LoadLayout() override;
  // Forgets the elements and the selection, then the dialog's Clear.
  void Clear() override;
  // The refresh, then the slide.
  void Update() override;
  // "hide" slides the bar out or in; a seat unloads its occupant.
  bool HandleEvent(const UIEvent& event) override;

  void LoadPortraits() { m_portraits.Load(); }
  // The object to describe; null shows nothing.
  void SetSelection(EGenericObject* object);
  EGenericObject* GetSelection() const { return m_selected; }
  // The GUI manager's infobar role (GuiInfobarRole): an object
  // that is going is forgotten when it is the one on show (IsSelected, then
  // ClearSelection).
  bool IsSelected(const void* object) const override {
    return object != nullptr && object == m_selected;
  }
  void ClearSelection() override { SetSelection(nullptr); }

  // "Infotext" shows the text; a key of at least one character is shown
  // localised.
  void SetInfotext(const char* text);
  void SetInfotextKey(const char16_t* key);
  void SetCountdownText(const char16_t* text) override;
  // Red, green, blue 0..1; alpha 1.
  void SetCountdownColor(float red, float green, float blue) override;

  // A seat: its elements, the occupant's id (-1 none) and its two pictures.
  struct Seat {
    UISelectable* seat = nullptr;
    UIStaticBitmap* portrait = nullptr;
    UIStaticBitmap* bar = nullptr;
    UIStaticBitmap* barBackground = nullptr;
    int id = -1;
    const char* emptyFile = nullptr;
    const char* anonymousFile = nullptr;
    UIBitmapRef empty;
    UIBitmapRef anonymous;
  };
  const Seat& GetPassengerSeat(int i) const { return m_seats[i]; }
  const Seat& GetTransportSeat(int i) const { return m_seats[kSeatsPerRow + i]; }
  const CTrxPortraitTable& GetPortraits() const { return m_portraits; }
  float GetEkgOffset() const { return m_ekgOffset; }
  float GetBarWidth() const { return m_barWidth; }
  float GetSeatBarWidth() const { return m_seatBarWidth; }

 private:
  // One group's elements: the portrait, name, bar pair and six transport
  // icons (the selection and the info group).
  struct Group {
    UIElement* group = nullptr;
    UIStaticBitmap* portrait = nullptr;
    UIStaticText* name = nullptr;
    UIStaticBitmap* bar = nullptr;
    UIStaticBitmap* barBackground = nullptr;
    UIStaticBitmap* tw[2] = {nullptr, nullptr};  // on, off
    UIStaticBitmap* hc[2] = {nullptr, nullptr};
    UISelectable* twArea = nullptr;
    UISelectable* hcArea = nullptr;
  };
  void FindGroup(UIBase& parent, Group& group, const char* portrait, const char* name);
  void HideGroup(const Group& group);
  // The portrait of the object (or, for equipment, of the name) into the
  // group; false, both hidden, when none results.
  bool ShowPortrait(const Group& group, const EGenericObject* object);
  bool ShowPortraitByName(const Group& group, const char* name);
  void SetBar(UIStaticBitmap* bar, float full, float value, float maximum);
  void ShowEnergyBar(const Group& group, float value, float maximum);
  void ShowLifeBar(const Group& group, float value, float maximum);
  void ShowTransportIcons(const Group& group, float ratio);
  void ShowEkg(float ratio, bool move);
  void HideSeat(Seat& seat);
  // The seats of one row from the vehicle's ids; the refresh gives the
  // occupants their own small portraits and the passengers' seats their
  // unit names.
  void FillSeats(int first, const std::vector<int>& ids, bool transport, bool refresh);
  void SetSeatBar(Seat& seat, const EPerson* person, bool transport);
  void RefreshTimes();
  void RefreshVehicle(EGenericObject* vehicle);
  void RefreshPerson(EPerson* person);
  // The person the squad member works on, and whether it treats it; or
  // the vehicle it repairs.
  EPerson* FindTargetPerson(const EPerson* person, bool& treating) const;
  EGenericObject* FindTargetVehicle(const EPerson* person) const;
  void UnloadSeat(int index);

  EGenericObject* m_selected = nullptr;
  Seat m_seats[2 * kSeatsPerRow];
  CTrxPortraitTable m_portraits;
  float m_ekgOffset = 0;
  float m_barWidth = 0;
  float m_seatBarWidth = 0;

  UIElement* m_dlg = nullptr;
  UIElement* m_passengers = nullptr;
  UIElement* m_transports = nullptr;
  UIElement* m_ekg = nullptr;
  UIStaticBitmap* m_ekgImages[4] = {nullptr, nullptr, nullptr, nullptr};
  Group m_selection;
  Group m_info;
  UIStaticText* m_budget = nullptr;
  UIStaticText* m_timeOfDay = nullptr;
  UIStaticText* m_countdown = nullptr;
  UISelectable* m_hide = nullptr;
  UIStaticText* m_infotext = nullptr;
};
