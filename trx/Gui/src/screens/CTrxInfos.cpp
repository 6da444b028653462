/*
 * Drives the info bar, which shows the selected vehicle or person, the budget and the time.
 * SetSelection hides everything and rebuilds the panel for the new object, while Update refreshes
 * bars, seats and the EKG strip from that object on each call. Portraits come from a table read
 * from XML, with default pictures for people it does not cover. A click on a seat orders its
 * occupant out of the selected vehicle. The selection is a plain pointer that Update dereferences,
 * so it must be replaced or cleared before the object goes away.
 */
#include "Gui/screens/CTrxInfos.h"

#include <cmath>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISelectable.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/services/UIGameServices.h"
#include "actions/base/ActionTypes.h"
#include "actions/classes/EActionRepair.h"
#include "actions/classes/EActionTreatPerson.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/draw/Bitmap.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/Ostra.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

namespace {

constexpr float kBigPortraitWidth = 238.0f, kBigPortraitHeight = 192.0f;
constexpr float kSmallPortraitSize = 28.0f;
// The EKG strip scrolls 128 units a second and wraps every 384.
constexpr float kEkgSpeed = 128.0f;
constexpr float kEkgPeriod = 384.0f;

const BLColor kGreen(0, 255, 0, 255);
const BLColor kRed(255, 0, 0, 255);
const BLColor kShadeBlack(0, 0, 0, 128);
const BLColor kShadeRed(255, 0, 0, 128);

// The equipment bits with a picture of their own, by portrait name.
struct EquipmentPortrait {
  int bit;
  const char* name;
};
constexpr EquipmentPortrait kEquipmentPortraits[] = {
    {1, "FIREEXTINGUISHER"}, {2, "SHEARS"},        {4, "CHAINSAW"},       {8, "JUMPPAD"},
    {16, "ROADBLOCK"},       {32, "FLASHGRENADE"}, {64, "PISTOL"},        {128, "RIFLE"},
    {256, "FIREHOSE"},       {512, "FIREAXE"},     {4096, "REDIRECTSIGN"}};

void SleepElement(UIElement* element) {
  if (element != nullptr) element->Sleep();
}
void WakeElement(UIElement* element) {
  if (element != nullptr) element->WakeUp();
}

bool IsVehicle(const EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_VEHICLE;
}

// 0 man, 1 woman, 2 kid, 3 animal; 4 for a person without a person's
// prototype.
int PersonKind(const EPerson* person) {
  // The cast also yields null for a person with no prototype at all, so both cases end at 4.
  const auto* prototype = dynamic_cast<const EPersonPrototype*>(person->GetPrototype());
  return prototype != nullptr ? prototype->gender : 4;
}

// The result belongs to the prototype and is valid no longer than its name; without a prototype it
// is an empty string.
const char* PrototypeName(const EGenericObject* object) {
  const EPrototype* prototype = object->GetPrototype();
  return prototype != nullptr ? prototype->name.GetText() : "";
}

// Negative ids stand for nobody, as in empty seats, and are turned away before the scene is asked.
// A missing scene gives null too, so callers need only one check.
EPerson* LookUpPerson(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EPerson*>(scene->GetPerson(id));
}

bool IsBlocked(const EGenericObject* object) {
  return (object->GetObjectFlags() & OF_BLOCKED) != 0;
}

}  // namespace

// --- Counted bitmap references ---

void UIBitmapRef::Reset(Bitmap* bitmap) {
  // The new reference is taken before the old one is dropped. If both are the same bitmap and this
  // is its last reference, the reverse order would destroy it before it is stored again.
  if (bitmap != nullptr) bitmap->AddRef();
  if (m_bitmap != nullptr) m_bitmap->Release();
  m_bitmap = bitmap;
}

// A null or empty file name empties the reference, so an entry without a picture can be told by a
// null Get().
void UIBitmapRef::Load(const char* file) {
  Reset(file != nullptr && file[0] != 0
            ? BitmapManager::GetInstance()->GetBitmap(file, Bitmap::kKindPlain, 2)
            : nullptr);
}

// --- The portrait table ---

CTrxPortraitTable::~CTrxPortraitTable() {
  Clear();
}

void CTrxPortraitTable::Clear() {
  m_entries.clear();
  m_man.Reset(nullptr);
  m_anonymous.Reset(nullptr);
  m_woman.Reset(nullptr);
  m_anonymousSecond.Reset(nullptr);
}

void CTrxPortraitTable::Load() {
  XmlDocument document(kFile);
  // If the file cannot be loaded, Read still runs with null: the old entries go and the default
  // portraits are loaded.
  Read(document.LoadFile() ? document.FirstChildElement() : nullptr);
}

// Replaces the whole table, so pointers obtained from Find before this call are no longer valid.
void CTrxPortraitTable::Read(const XmlElement* root) {
  Clear();
  for (const XmlElement* element = root != nullptr ? root->FirstChildElement("portrait") : nullptr;
       element != nullptr; element = element->NextSiblingElement("portrait")) {
    const char16_t* prototype = element->Attribute("prototype");
    // The prototype name is the key of the table, so an element without one is skipped. The other
    // attributes are optional.
    if (prototype == nullptr) continue;
    auto entry = std::make_unique<PortraitEntry>();
    entry->prototype = BLWString(prototype).ToNarrow();
    if (const char16_t* big = element->Attribute("big")) {
      entry->bigPath = BLWString(big).ToNarrow();
      entry->big.Load(entry->bigPath);
      entry->bigSecond.Load(entry->bigPath);
      // Either reference may be null if its picture did not load, and the entry is kept
      // regardless. ShowPortrait tests the first one before it uses the path.
      for (Bitmap* bitmap : {entry->big.Get(), entry->bigSecond.Get()})
        if (bitmap != nullptr) bitmap->SetImageSize(kBigPortraitWidth, kBigPortraitHeight);
    }
    if (const char16_t* small = element->Attribute("small")) {
      entry->smallPath = BLWString(small).ToNarrow();
      entry->small.Load(entry->smallPath);
      if (entry->small.Get() != nullptr)
        entry->small.Get()->SetImageSize(kSmallPortraitSize, kSmallPortraitSize);
    }
    if (const char16_t* text = element->Attribute("text")) entry->text = text;
    // A later entry of the same name takes the place of the earlier one.
    m_entries[entry->prototype] = std::move(entry);
  }
  LoadDefaults();
}

void CTrxPortraitTable::LoadDefaults() {
  m_man.Load(kManPortrait);
  m_woman.Load(kWomanPortrait);
  for (Bitmap* bitmap : {m_man.Get(), m_woman.Get()})
    if (bitmap != nullptr) bitmap->SetImageSize(kBigPortraitWidth, kBigPortraitHeight);
  m_anonymous.Load(kAnonymousSmall);
  m_anonymousSecond.Load(kAnonymousSmall);
}

// The entry stays owned by the table. Null means the prototype is not listed, which callers treat
// as a normal case.
const PortraitEntry* CTrxPortraitTable::Find(const char* prototype) const {
  auto it = m_entries.find(BLString(prototype));
  return it != m_entries.end() ? it->second.get() : nullptr;
}

// --- The infobar ---

CTrxInfos::CTrxInfos() {
  for (int i = 0; i < 2 * kSeatsPerRow; ++i) {
    Seat& seat = m_seats[i];
    // One array holds both rows: the first kSeatsPerRow seats are passengers, the rest transports.
    // With nine per row, index 8 is the last passenger and index 9 the first transport.
    const bool transport = i >= kSeatsPerRow;
    seat.emptyFile = transport ? kTransportEmptySeat : kEmptySeat;
    seat.anonymousFile = transport ? kTransportAnonymous : CTrxPortraitTable::kAnonymousSmall;
    seat.empty.Load(seat.emptyFile);
    seat.anonymous.Load(seat.anonymousFile);
  }
}

CTrxInfos::~CTrxInfos() = default;

const char* CTrxInfos::GetClassName() const {
  return kClassName;
}

// Both groups use the same child names for bars and icons, so each search must start at the
// group's own element. In tw and hc, index 0 is the "on" picture and index 1 the "off" one.
void CTrxInfos::FindGroup(UIBase& parent, Group& group, const char* portrait, const char* name) {
  group.portrait = FindElement<UIStaticBitmap>(parent, portrait);
  group.name = FindElement<UIStaticText>(parent, name);
  group.bar = FindElement<UIStaticBitmap>(parent, "selstate");
  group.barBackground = FindElement<UIStaticBitmap>(parent, "selstatebg");
  group.tw[0] = FindElement<UIStaticBitmap>(parent, "transprtwon");
  group.hc[0] = FindElement<UIStaticBitmap>(parent, "transprhcon");
  group.tw[1] = FindElement<UIStaticBitmap>(parent, "transprtwoff");
  group.hc[1] = FindElement<UIStaticBitmap>(parent, "transprhcoff");
  group.twArea = FindElement<UISelectable>(parent, "transprtw");
  group.hcArea = FindElement<UISelectable>(parent, "transprhc");
}

// Hides the contents but not the group element itself, which SetSelection wakes or sleeps
// separately.
void CTrxInfos::HideGroup(const Group& group) {
  for (UIElement* element :
       {static_cast<UIElement*>(group.portrait), static_cast<UIElement*>(group.name),
        static_cast<UIElement*>(group.bar), static_cast<UIElement*>(group.barBackground),
        static_cast<UIElement*>(group.tw[0]), static_cast<UIElement*>(group.tw[1]),
        static_cast<UIElement*>(group.hc[0]), static_cast<UIElement*>(group.hc[1]),
        static_cast<UIElement*>(group.twArea), static_cast<UIElement*>(group.hcArea)})
    SleepElement(element);
}

bool CTrxInfos::LoadLayout() {
  if (!LoadFile(kLayoutFile)) {
    BLGetConsole()->PrintLog("?infobar.xml failed\n");
    return false;
  }
  m_dlg = FindElement<UIElement>(*this, "dlg");
  m_infotext = FindElement<UIStaticText>(*this, "Infotext");
  if (m_dlg != nullptr) {
    UIBase& dlg = *m_dlg;
    m_selection.group = FindElement<UIElement>(dlg, "selection");
    m_passengers = FindElement<UIElement>(dlg, "passengers");
    m_transports = FindElement<UIElement>(dlg, "transports");
    m_info.group = FindElement<UIElement>(dlg, "info");
    m_budget = FindElement<UIStaticText>(dlg, "budget");
    m_timeOfDay = FindElement<UIStaticText>(dlg, "timeofday");
    m_countdown = FindElement<UIStaticText>(dlg, "countdown");
    m_hide = FindElement<UISelectable>(dlg, "hide");
  }
  if (m_selection.group != nullptr)
    FindGroup(*m_selection.group, m_selection, "selected", "selname");
  if (m_info.group != nullptr) {
    FindGroup(*m_info.group, m_info, "selectedinfo", "infoname");
    m_ekg = FindElement<UIElement>(*m_info.group, "ekg");
  }
  if (m_ekg != nullptr) {
    const char* names[4] = {"0", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
      m_ekgImages[i] = FindElement<UIStaticBitmap>(*m_ekg, names[i]);
      if (m_ekgImages[i] != nullptr && m_ekgImages[i]->GetBitmap() != nullptr)
        m_ekgImages[i]->GetBitmap()->SetWrapping(true, true);
    }
  }
  for (int row = 0; row < 2; ++row) {
    UIElement* group = row == 0 ? m_passengers : m_transports;
    for (int i = 0; i < kSeatsPerRow; ++i) {
      Seat& seat = m_seats[row * kSeatsPerRow + i];
      // Set before the group check, so seats of a missing row also count as empty.
      seat.id = -1;
      if (group == nullptr) continue;
      // Numbering starts at 0 in both rows, which is why the search is limited to the row's
      // element.
      seat.seat = FindElement<UISelectable>(*group, BLString("seat%i", i));
      seat.bar = FindElement<UIStaticBitmap>(*group, BLString("seat%istate", i));
      seat.barBackground = FindElement<UIStaticBitmap>(*group, BLString("seat%istatebg", i));
      seat.portrait = FindElement<UIStaticBitmap>(*group, BLString("seat%igfx", i));
    }
  }

  // Everything hidden but the frame of the panel.
  HideGroup(m_selection);
  HideGroup(m_info);
  SleepElement(m_transports);
  for (Seat& seat : m_seats) HideSeat(seat);
  for (UIStaticBitmap* image : m_ekgImages) SleepElement(image);

  // The full width of the main bars is taken from the info portrait and used for both groups, so
  // both bars share one scale.
  m_barWidth = m_info.portrait != nullptr ? m_info.portrait->GetWidth() : 0.0f;
  // Must be measured now: SetBar later changes the width of this very bar, and a later reading
  // would give a partly filled width as the full one.
  m_seatBarWidth = m_seats[0].bar != nullptr ? m_seats[0].bar->GetWidth() : 0.0f;
  SetSlide(590, 595, 590, 738, 0.15f);
  LoadPortraits();
  return true;
}

// Forgetting the selection stops Update from refreshing elements that are gone. The portrait table
// is not emptied here; the next LoadPortraits deals with it.
void CTrxInfos::Clear() {
  m_selected = nullptr;
  for (Seat& seat : m_seats) {
    seat.seat = nullptr;
    seat.portrait = seat.bar = seat.barBackground = nullptr;
    seat.id = -1;
  }
  m_selection = Group();
  m_info = Group();
  m_dlg = m_passengers = m_transports = m_ekg = nullptr;
  for (UIStaticBitmap*& image : m_ekgImages) image = nullptr;
  m_budget = m_timeOfDay = m_countdown = m_infotext = nullptr;
  m_hide = nullptr;
  UISlidingDialog::Clear();
}

void CTrxInfos::HideSeat(Seat& seat) {
  SleepElement(seat.seat);
  SleepElement(seat.portrait);
  SleepElement(seat.bar);
  SleepElement(seat.barBackground);
}

// --- Portraits and bars ---

bool CTrxInfos::ShowPortraitByName(const Group& group, const char* name) {
  const PortraitEntry* entry = m_portraits.Find(name);
  if (entry == nullptr || entry->big.Get() == nullptr) {
    SleepElement(group.portrait);
    SleepElement(group.name);
    return false;
  }
  if (group.portrait != nullptr) group.portrait->ChangeBitmap(entry->bigPath, true);
  if (group.name != nullptr) group.name->SetTextKey(entry->text);
  WakeElement(group.portrait);
  WakeElement(group.name);
  return true;
}

// Prefers the table's big picture and falls back on a default by kind. Men and kids get the man's
// portrait, women the woman's; animals, people of kind 4 and unlisted vehicles get none, and the
// portrait is hidden.
bool CTrxInfos::ShowPortrait(const Group& group, const EGenericObject* object) {
  const PortraitEntry* entry = m_portraits.Find(PrototypeName(object));
  const char* picture = nullptr;
  if (entry != nullptr && entry->big.Get() != nullptr) {
    picture = entry->bigPath;
  } else if (const auto* person = dynamic_cast<const EPerson*>(object)) {
    const int kind = PersonKind(person);
    if (kind == 0 || kind == 2) picture = CTrxPortraitTable::kManPortrait;
    if (kind == 1) picture = CTrxPortraitTable::kWomanPortrait;
  }
  if (picture == nullptr) {
    SleepElement(group.portrait);
    SleepElement(group.name);
    return false;
  }
  if (group.portrait != nullptr) group.portrait->ChangeBitmap(picture, true);
  // An entry can lack a big picture and still supply its text, so a default portrait may appear
  // with the entry's own name.
  if (group.name != nullptr) group.name->SetTextKey(entry != nullptr ? entry->text.GetText() : u"");
  WakeElement(group.portrait);
  WakeElement(group.name);
  return true;
}

void CTrxInfos::SetBar(UIStaticBitmap* bar, float full, float value, float maximum) {
  if (bar == nullptr) return;
  // A maximum below 1 counts as 1, which avoids dividing by zero. A full width of 200 with 50 out
  // of 80 gives 125.
  const float width = full * value / std::fmax(1.0f, maximum);
  // Changes of up to 0.1 are ignored, so a steady value does not resize the bar on every refresh.
  if (std::fabs(width - bar->GetWidth()) > 0.1f) bar->SetWidth(width);
}

// Draws the green bar, used for a vehicle's energy and for a person's health alike.
void CTrxInfos::ShowEnergyBar(const Group& group, float value, float maximum) {
  WakeElement(group.bar);
  WakeElement(group.barBackground);
  SetBar(group.bar, m_barWidth, value, maximum);
  if (group.bar != nullptr) group.bar->SetImageColor(kGreen);
  if (group.barBackground != nullptr) group.barBackground->SetImageColor(kShadeBlack);
}

// Draws the red bar, used for the life of an injured person, so the colour tells which of the two
// values is shown.
void CTrxInfos::ShowLifeBar(const Group& group, float value, float maximum) {
  WakeElement(group.bar);
  WakeElement(group.barBackground);
  SetBar(group.bar, m_barWidth, value, maximum);
  if (group.bar != nullptr) group.bar->SetImageColor(kRed);
  if (group.barBackground != nullptr) group.barBackground->SetImageColor(kShadeBlack);
}

// Takes remaining life as a fraction and shows by which means the patient can be moved. At 0.2 the
// helicopter icon is on and the ambulance icon off; exactly 0.3 already turns both on.
void CTrxInfos::ShowTransportIcons(const Group& group, float ratio) {
  const bool ambulance = !(ratio < 0.3f);
  const bool helicopter = !(ratio < 0.15f);
  WakeElement(group.tw[ambulance ? 0 : 1]);
  SleepElement(group.tw[ambulance ? 1 : 0]);
  WakeElement(group.hc[helicopter ? 0 : 1]);
  SleepElement(group.hc[helicopter ? 1 : 0]);
  if (group.twArea != nullptr) {
    group.twArea->SetTooltip(ambulance ? u"ID_TOOLTIP_TRANSPRTW" : u"ID_TOOLTIP_NO_TRANSPRTW");
    WakeElement(group.twArea);
  }
  if (group.hcArea != nullptr) {
    group.hcArea->SetTooltip(helicopter ? u"ID_TOOLTIP_TRANSPRHC" : u"ID_TOOLTIP_NO_TRANSPRHC");
    WakeElement(group.hcArea);
  }
}

// Shows one of four strips by remaining life: above 0.75 the fourth, above 0.3 the third, above 0
// the second, otherwise the first. A ratio of 0.5 thus shows index 2. Without move the strip keeps
// its position.
void CTrxInfos::ShowEkg(float ratio, bool move) {
  const int shown = ratio > 0.75f ? 3 : ratio > 0.3f ? 2 : ratio > 0.0f ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    if (i != shown) {
      SleepElement(m_ekgImages[i]);
      continue;
    }
    WakeElement(m_ekgImages[i]);
    if (move && m_ekgImages[i] != nullptr) m_ekgImages[i]->SetPosX(m_ekgOffset);
  }
}

void CTrxInfos::SetSeatBar(Seat& seat, const EPerson* person, bool transport) {
  WakeElement(seat.bar);
  WakeElement(seat.barBackground);
  // Passengers always show health and keep the bar's existing colours; only transports switch
  // between life and health.
  if (!transport) {
    SetBar(seat.bar, m_seatBarWidth, person->GetHealth(), person->GetMaxHealth());
    return;
  }
  // An injured transport shows life in red on a red shade, any other shows health in green on
  // black.
  const bool injured = person->IsInjured();
  SetBar(seat.bar, m_seatBarWidth, injured ? person->GetLife() : person->GetHealth(),
         injured ? person->GetMaxLife() : person->GetMaxHealth());
  if (seat.bar != nullptr) seat.bar->SetImageColor(injured ? kRed : kGreen);
  if (seat.barBackground != nullptr)
    seat.barBackground->SetImageColor(injured ? kShadeRed : kShadeBlack);
}

// --- The selection ---

EPerson* CTrxInfos::FindTargetPerson(const EPerson* person, bool& treating) const {
  // The first match wins: a led person, then a carried one, then the patient being treated. The
  // flag is true only for the last, since the EKG belongs to treatment alone.
  treating = false;
  if (EPerson* first = LookUpPerson(person->GetLedPersonId())) return first;
  if (EPerson* second = LookUpPerson(person->GetCarriedPersonId())) return second;
  if (person->IsCurrentAction("EActionTreatPerson")) {
    const auto* treat =
        dynamic_cast<const EActionTreatPerson*>(person->GetActionQueue().GetFirstAction());
    if (treat != nullptr) {
      if (EPerson* patient = LookUpPerson(treat->GetPatientId())) {
        treating = true;
        return patient;
      }
    }
  }
  return nullptr;
}

// Yields a target only while the repair is the current action and its object is a vehicle;
// repairing anything else gives null.
EGenericObject* CTrxInfos::FindTargetVehicle(const EPerson* person) const {
  if (!person->IsCurrentAction("EActionRepair")) return nullptr;
  const auto* repair =
      dynamic_cast<const EActionRepair*>(person->GetActionQueue().GetFirstAction());
  EScene* scene = EScene::GetInstance();
  if (repair == nullptr || scene == nullptr || repair->GetVehicleId() < 0) return nullptr;
  auto* target = dynamic_cast<EGenericObject*>(scene->GetGameObject(repair->GetVehicleId()));
  return IsVehicle(target) ? target : nullptr;
}

void CTrxInfos::SetSelection(EGenericObject* object) {
  m_selected = object;
  // Everything is hidden first, so nothing of the previous object can remain when a branch below
  // returns early. A null object therefore leaves an empty panel.
  for (Seat& seat : m_seats) HideSeat(seat);
  HideGroup(m_selection);
  HideGroup(m_info);
  for (UIStaticBitmap* image : m_ekgImages) SleepElement(image);
  if (object == nullptr) return;

  if (IsVehicle(object)) {
    // The transport row and the info group are shown alternately: vehicles use the first, persons
    // the second.
    WakeElement(m_transports);
    SleepElement(m_info.group);
    const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    if (!vehicles->IsVehicle(object)) return;
    ShowPortrait(m_selection, object);
    std::vector<int> ids;
    vehicles->GetPassengers(object, ids);
    // Without refresh the seats get anonymous portraits; the next Update replaces them where the
    // table has a small picture.
    FillSeats(0, ids, false, false);
    vehicles->GetTransports(object, ids);
    FillSeats(kSeatsPerRow, ids, true, false);
    return;
  }
  auto* person = dynamic_cast<EPerson*>(object);
  if (object->GetType() != ACTOR_PERSON || person == nullptr) return;
  SleepElement(m_transports);
  WakeElement(m_info.group);
  ShowPortrait(m_selection, person);
  // Only squad members have a second panel, showing whom or what they are working on or which
  // equipment they carry.
  if (person->GetRole() != ROLE_SQUAD) return;
  bool treating = false;
  if (EPerson* target = FindTargetPerson(person, treating)) {
    if (PersonKind(target) != 3) ShowPortrait(m_info, target);
    // The state of an unclassified target stays undisclosed here: its name is replaced by a notice
    // and the bar is not woken.
    if (!target->IsClassified()) {
      if (m_info.name != nullptr) m_info.name->SetTextKey(u"ID_NOT_CLASSIFIED");
    } else {
      WakeElement(m_info.bar);
      WakeElement(m_info.barBackground);
    }
    // The strip is only chosen here; RefreshPerson moves it along with time.
    if (treating) ShowEkg(target->GetLife() / std::fmax(1.0f, target->GetMaxLife()), false);
  } else if (EGenericObject* vehicle = FindTargetVehicle(person)) {
    ShowPortrait(m_info, vehicle);
    WakeElement(m_info.bar);
    WakeElement(m_info.barBackground);
  } else {
    // The whole value is compared, not single bits: 4 shows the chainsaw, but 5, which combines
    // bits 1 and 4, matches no entry and shows nothing.
    const int equipment = static_cast<int>(person->GetEquipment());
    for (const EquipmentPortrait& item : kEquipmentPortraits)
      if (equipment == item.bit) ShowPortraitByName(m_info, item.name);
  }
}

// Fills one row starting at index first, which is 0 for passengers and kSeatsPerRow for
// transports. Unused seats stay hidden.
void CTrxInfos::FillSeats(int first, const std::vector<int>& ids, bool transport, bool refresh) {
  const int count = static_cast<int>(ids.size());
  // Vehicles may have more places than the bar has seats: the first nine
  // are shown.
  for (int i = 0; i < kSeatsPerRow; ++i) {
    Seat& seat = m_seats[first + i];
    HideSeat(seat);
    if (i >= count) {
      // Clearing the id keeps a seat from referring to someone who sat there earlier.
      seat.id = -1;
      continue;
    }
    seat.id = ids[i];
    EPerson* person = LookUpPerson(seat.id);
    if (seat.portrait != nullptr) {
      // An id without a person still shows its seat, with the empty picture and no bar.
      if (person == nullptr) {
        seat.portrait->ChangeBitmap(seat.emptyFile, true);
      } else {
        // The refresh puts the person's own small portrait in place of the
        // anonymous one.
        const PortraitEntry* entry = m_portraits.Find(PrototypeName(person));
        seat.portrait->ChangeBitmap(refresh && entry != nullptr && entry->small.Get() != nullptr
                                        ? entry->smallPath.GetText()
                                        : seat.anonymousFile,
                                    true);
      }
    }
    if (person != nullptr) {
      // The tooltip names the unit by the type of m_selected, so on a refresh the ids must come
      // from the selected vehicle, as they do in RefreshVehicle.
      if (refresh && !transport && seat.seat != nullptr) {
        const BLString name = UIGameServices::Get()->ESquadVehicleCatalogueGetUnitName(
            EObjectVehicleServices::Get()->GetVehicleType(m_selected),
            person->GetPrototype() != nullptr ? person->GetPrototype()->file.GetText() : "");
        BLString copy(name);
        seat.seat->SetTooltip(copy.ToWide());
      }
      SetSeatBar(seat, person, transport);
    }
    WakeElement(seat.seat);
    WakeElement(seat.portrait);
  }
}

// --- The refresh ---

void CTrxInfos::RefreshTimes() {
  UIGameServices* game = UIGameServices::Get();
  // Without a mission the budget and time texts are left as they are.
  if (!game->GameHasMission()) return;
  if (m_budget != nullptr) {
    BLString budget("%i", game->EMissionGetMoney());
    m_budget->SetText(budget.ToWide());
  }
  if (m_timeOfDay == nullptr) return;
  BLString time;
  if (!game->EFreeplayIsRunning()) {
    // Outside free play the clock counts elapsed time at 20 ticks a second: 2500 ticks are 125
    // seconds, shown as 02:05. In free play the scene's time of day is shown instead.
    const int seconds = game->GameGetTicks() / 20;
    time.Format("%02i:%02i", seconds / 60, seconds % 60);
  } else if (EScene* scene = EScene::GetInstance()) {
    time.Format("%02d:%02d", scene->GetTimeOfDay().hours, scene->GetTimeOfDay().minutes);
  }
  m_timeOfDay->SetText(time.ToWide());
}

void CTrxInfos::RefreshVehicle(EGenericObject* vehicle) {
  const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const VehicleType type = vehicles->GetVehicleType(vehicle);
  // These vehicle types get no energy bar, but their seats are still refreshed below.
  if (type != VT_NOSQUAD && type != VT_TAXI && type != VT_BUS && type != VT_DRIVERCAR)
    ShowEnergyBar(m_selection, vehicles->GetEnergy(vehicle), vehicles->GetMaxEnergy(vehicle));
  std::vector<int> ids;
  vehicles->GetPassengers(vehicle, ids);
  // The seats are read anew on each refresh, so people getting in or out show up without a new
  // selection.
  FillSeats(0, ids, false, true);
  vehicles->GetTransports(vehicle, ids);
  FillSeats(kSeatsPerRow, ids, true, true);
}

void CTrxInfos::RefreshPerson(EPerson* person) {
  // An unclassified person gets no refresh at all, so neither bars nor transport icons give the
  // condition away.
  if (!person->IsClassified()) return;
  WakeElement(m_selection.bar);
  WakeElement(m_selection.barBackground);
  // Health counts until the person is injured; from then on life takes its place, along with the
  // icons for transport.
  if (!person->IsInjured()) {
    ShowEnergyBar(m_selection, person->GetHealth(), person->GetMaxHealth());
  } else {
    ShowLifeBar(m_selection, person->GetLife(), person->GetMaxLife());
    ShowTransportIcons(m_selection, person->GetLife() / std::fmax(1.0f, person->GetMaxLife()));
  }
  if (person->GetRole() != ROLE_SQUAD) return;
  bool treating = false;
  // The target is searched again on every refresh, because the person may have begun or ended an
  // action since being selected.
  if (EPerson* target = FindTargetPerson(person, treating)) {
    if (target->IsInjured() && target->IsClassified()) {
      const float ratio = target->GetLife() / std::fmax(1.0f, target->GetMaxLife());
      ShowLifeBar(m_info, target->GetLife(), target->GetMaxLife());
      if (treating) {
        // Moves the strip left by elapsed time. Adding whole periods keeps the offset from -384 to
        // 0 without a visible change of phase: -390 becomes -6. One round takes 384 / 128 = 3
        // seconds.
        m_ekgOffset -= kEkgSpeed * Ostra::Timer.GetTimeDifference();
        while (m_ekgOffset < -kEkgPeriod) m_ekgOffset += kEkgPeriod;
        ShowEkg(ratio, true);
      }
      ShowTransportIcons(m_info, ratio);
    } else {
      ShowEnergyBar(m_info, target->GetHealth(), target->GetMaxHealth());
    }
  } else if (EGenericObject* vehicle = FindTargetVehicle(person)) {
    // Set here as well as in SetSelection, since the repair may start while the person is already
    // selected.
    ShowPortrait(m_info, vehicle);
    const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    ShowEnergyBar(m_info, vehicles->GetEnergy(vehicle), vehicles->GetMaxEnergy(vehicle));
  }
}

// The selected object is refreshed before the base dialog updates. Objects that are neither
// vehicle nor person are passed over.
void CTrxInfos::Update() {
  RefreshTimes();
  if (m_selected != nullptr) {
    if (IsVehicle(m_selected)) {
      RefreshVehicle(m_selected);
    } else if (m_selected->GetType() == ACTOR_PERSON) {
      if (auto* person = dynamic_cast<EPerson*>(m_selected)) RefreshPerson(person);
    }
  }
  UISlidingDialog::Update();
}

// --- Texts ---

void CTrxInfos::SetInfotext(const char* text) {
  if (m_infotext == nullptr) return;
  // The text goes in as an argument rather than as the format, so a percent sign in it is shown
  // literally. Null clears the line.
  BLString narrow("%s", text != nullptr ? text : "");
  m_infotext->SetText(narrow.ToWide());
}

void CTrxInfos::SetInfotextKey(const char16_t* key) {
  // A null or empty key is ignored and the previous text stays, unlike SetInfotext, where null
  // clears it.
  if (m_infotext != nullptr && key != nullptr && key[0] != 0) m_infotext->SetTextKey(key);
}

void CTrxInfos::SetCountdownText(const char16_t* text) {
  // Null clears the countdown.
  if (m_countdown != nullptr) m_countdown->SetText(text != nullptr ? text : u"");
}

void CTrxInfos::SetCountdownColor(float red, float green, float blue) {
  if (m_countdown == nullptr) return;
  BLColor colour;
  colour.SetFromFloats(red, green, blue, 1.0f);
  m_countdown->SetColor(colour);
}

// --- Clicks ---

void CTrxInfos::UnloadSeat(int index) {
  EGenericObject* vehicle = m_selected;
  if (!IsVehicle(vehicle)) return;
  const Seat& seat = m_seats[index];
  const bool transport = index >= kSeatsPerRow;
  EPerson* person = LookUpPerson(seat.id);
  const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const VehicleType type = vehicles->GetVehicleType(vehicle);
  // Occupants of taxis and buses cannot be ordered out.
  if (type == VT_TAXI || type == VT_BUS) return;
  // These two types must stand on the ground before anyone may leave.
  if ((type == VT_POLICE_PHC || type == VT_AMBULANCE_RHC) && !vehicles->IsOnGround(vehicle)) return;
  // This type needs a landing stage within reach of FindLandingStage, unless the person can dive.
  if (type == VT_FIREFIGHTERS_FMB && vehicles->FindLandingStage(vehicle) == nullptr &&
      (person == nullptr || !person->CanDive()))
    return;
  // An empty seat has id -1 and ends here as a null person. Injured transports cannot leave by
  // themselves, while an injured passenger is not refused.
  if (person == nullptr || IsBlocked(person) || (transport && person->IsInjured())) return;
  // Leaving replaces the person's action list; for transports the wait is then appended, so it
  // must be pushed second to come after the exit.
  person->PushActionLeaveCar(ACTION_NEWLIST, vehicle);
  if (transport) person->PushActionWait(ACTION_APPEND, 10.0f);
  // Selecting the same vehicle again rebuilds the seats at once instead of waiting for the next
  // refresh.
  SetSelection(vehicle);
}

bool CTrxInfos::HandleEvent(const UIEvent& event) {
  if (event.GetType() == 0 && event.GetSender() != nullptr) {
    const UIElement* sender = event.GetSender();
    if (sender == m_hide && m_hide != nullptr) {
      // The same button slides the bar out when it is shown and back in when it is hidden.
      if (IsUIElementShown())
        SlideOut();
      else
        SlideIn();
      return true;
    }
    for (int i = 0; i < 2 * kSeatsPerRow; ++i) {
      // The index covers both rows, and UnloadSeat uses it to tell passengers from transports. A
      // seat click counts as handled even if the order is refused.
      if (m_seats[i].seat == nullptr || sender != m_seats[i].seat) continue;
      UnloadSeat(i);
      return true;
    }
  }
  return UISlidingDialog::HandleEvent(event);
}
