/*
 * Edits one person in a modal dialog: health and injury, rates, contamination, equipment,
 * resistances, paths, message pool, and a role with its behaviour. Open fills the controls from
 * the person and remembers the text it put in the number boxes; OnEvent keeps dependent controls
 * in step while the user works; Ok runs ApplyOk, which writes most numbers back just where their
 * text differs from the remembered one. The role steers much of this, as it decides which
 * behaviour group is shown and how its selected position is read. Hide ends both Ok and Cancel and
 * forgets the person.
 */
#include "editor/traits/PersonTraitsEditor.h"

#include <cstdio>
#include <string>

#include "TraitsControls.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"

namespace {

// The terrain classes the route finder moves persons with.
constexpr int kTerrainCivilian = 9;
constexpr int kTerrainSquad = 10;

// One row for each numeric field, from which the constructor finds the field's controls and sets
// up its ENumericField with range, steps and format.
struct FieldInfo {
  const char* name;  // the controls are name + "Value", "M", "P" (and "Label")
  const char* format;
  float clickStep;
  float repeatStep;
  float minimum;
  float maximum;  // health and life: the person's maximum, set at Open
};
// In the order of PersonTraitsEditor::Field.
constexpr FieldInfo kFields[] = {
    {"Health", "%4.0f", 1.0f, 10.0f, 1.0f, 1.0f},
    {"Life", "%4.0f", 1.0f, 10.0f, 0.0f, 0.0f},
    {"InjuredLifeDrain", "%.2f", 0.25f, 1.0f, 0.0f, 1000.0f},
    {"ContamLifeDrain", "%.2f", 0.25f, 1.0f, 0.0f, 1000.0f},
    {"MedicateLifeGain", "%.2f", 0.25f, 1.0f, 0.0f, 1000.0f},
    {"ReactionRange", "%7.02f", 0.5f, 5.0f, 0.0f, 1000.0f},
    {"SightAngle", "%3.0f", 1.0f, 3.0f, 0.0f, 360.0f},
    {"ShootRange", "%7.02f", 0.5f, 5.0f, 0.0f, 1000.0f},
    {"Spread", "%3.0f", 1.0f, 3.0f, 0.0f, 360.0f},
    {"ShootPower", "%4.0f", 1.0f, 2.0f, 0.0f, 9999.0f},
    {"ShootFreq", "%4i", 250.0f, 500.0f, 0.0f, 60000.0f},
};
// Fields from this one to the end of the enumeration are shown for gangsters alone, so a field for
// other roles has to be placed before it.
constexpr int kFirstGangsterField = PersonTraitsEditor::kReactionRange;

// The position is the injury reason's value: it is stored as item data and read back as an
// InjuryReason.
constexpr const char* kInjuryReasons[] = {
    "Unknown",           "Fire", "Shot", "Energy", "Drown", "Atomic Contam.", "Chemical Contam.",
    "Biological Contam."};
// Has to follow the order of the role values, which run on from ROLE_CIVILIAN.
constexpr const char* kRoles[] = {"Civilian", "Squad", "Gangster", "Drowning", "Animal"};
// For civilians, gangsters and animals the button's position is the behaviour value itself, so
// reordering these captions changes what is stored.
constexpr const char* kCivilianButtons[] = {"Normal", "Gazer", "Hostage", "Taxi user", "Bus user"};
// Squad behaviours start at 1, so here the behaviour is the position plus 1.
constexpr const char* kActionforceButtons[] = {"Fire Fighter", "Police", "Rescue",
                                               "Technical Relief"};
constexpr const char* kGangsterButtons[] = {"Attack All",    "Attack Action Force",
                                            "Guard Hostage", "Guard Passage",
                                            "Civil armed",   "Civil unarmed"};
constexpr const char* kAnimalButtons[] = {"Normal", "Cat",     "Sheep",         "Cow",
                                          "Wolf",   "Horse",   "Deer",          "Crow",
                                          "Dove",   "Seagull", "Attacking Wolf"};
constexpr const char* kPoolButtons[] = {"None", "Default pool", "Custom pool"};
constexpr int kPoolNone = 0;
constexpr int kPoolDefault = 1;
constexpr int kPoolCustom = 2;
// Entry k >= 1 stands for the equipment bit 1 << (k - 1).
constexpr const char* kEquipment[] = {"None",
                                      "Fire Extinguisher",
                                      "Hydraulic rescue tool",
                                      "Chainsaw",
                                      "Jumppad",
                                      "Roadblock",
                                      "Flashgrenade",
                                      "Pistol",
                                      "Rifle",
                                      "Firehose",
                                      "Fireaxe",
                                      "Emergency Case",
                                      "Flag",
                                      "Redirect sign",
                                      "Relief Case",
                                      "Megaphon",
                                      "Jackhammer",
                                      "Bottle"};
// Row r stands for injury reason r + 1, since reason 0, Unknown, has no resistance.
constexpr const char* kResistances[] = {"Fire",
                                        "Shot",
                                        "Energy",
                                        "Drowning",
                                        "Contam. Atomic",
                                        "Contam. Chemical",
                                        "Contam. Biological"};
constexpr int kResistanceRows = 7;
constexpr const char* kGroupNames[] = {"Civilian", "Actionforce", "GangsterBehaviour", "Animal",
                                       "MessagePool"};

// Keeps the buttons in caption order, so that an index into out is the position the rest of the
// editor works with. For a missing group out stays empty.
template <size_t N>
void AddButtons(XRadioGroup* group, const char* const (&captions)[N],
                std::vector<XRadiobutton*>& out) {
  if (group == nullptr) return;
  for (const char* caption : captions) out.push_back(group->AddRadioButton(caption));
}

// Gives the value box in column 1, or null if the list, the row or an edit box in that cell is
// missing. The row must not be negative.
XEditbox* ResistanceCell(XColumnList* list, int row) {
  if (list == nullptr || row >= list->GetRowCount()) return nullptr;
  return dynamic_cast<XEditbox*>(list->GetRow(row)->GetCell(1));
}

// The highest set bit's entry, 0 ("None") without one.
int EquipmentEntry(uint32_t equipment) {
  int entry = 0;
  // The loop runs upward and later hits overwrite earlier ones: equipment 5 has bits 0 and 2 set,
  // matches entries 1 and 3, and gives 3. Bits beyond the last entry are ignored.
  for (int k = 1; k < static_cast<int>(sizeof kEquipment / sizeof kEquipment[0]); ++k) {
    if ((equipment & (1u << (k - 1))) != 0) entry = k;
  }
  return entry;
}

}  // namespace

PersonTraitsEditor::PersonTraitsEditor() {
  // Checks the number of rows, not their order.
  static_assert(sizeof kFields / sizeof kFields[0] == kFieldCount);
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags);
  XDialog& d = m_dialog;
  m_blocked = d.GetControlOf<XCheckbox>("Blocked");
  m_visible = d.GetControlOf<XCheckbox>("Visible");
  m_usable = d.GetControlOf<XCheckbox>("Usable");
  m_portable = d.GetControlOf<XCheckbox>("Portable");
  m_standardPath = d.GetControlOf<XDropList>("StandardPath");
  m_escapePath = d.GetControlOf<XDropList>("EscapePath");
  m_injured = d.GetControlOf<XCheckbox>("Injured");
  m_injuryReasonLabel = d.GetControl("InjuryReasonLabel");
  m_injuryReason = d.GetControlOf<XDropList>("InjuryReason");
  m_lifeLabel = d.GetControl("LifeLabel");
  m_bloodPuddle = d.GetControlOf<XCheckbox>("BloodPuddle");
  m_contamination[CONTAMINATION_ATOMIC] = d.GetControlOf<XCheckbox>("Atomic");
  m_contamination[CONTAMINATION_CHEMICAL] = d.GetControlOf<XCheckbox>("Chemical");
  m_contamination[CONTAMINATION_BIOLOGICAL] = d.GetControlOf<XCheckbox>("Biological");
  m_fleeing = d.GetControlOf<XCheckbox>("Fleeing");
  m_role = d.GetControlOf<XDropList>("Role");
  m_customPool = d.GetControlOf<XDropList>("CustomPool");
  m_equipment = d.GetControlOf<XDropList>("Equipment");
  m_resistance = d.GetControlOf<XColumnList>("Resistance");
  // kGroupNames has to be in the order of the Group values.
  for (int g = 0; g < kGroupCount; ++g) m_groups[g] = d.GetControlOf<XRadioGroup>(kGroupNames[g]);

  // Room for all fields at once, so adding one does not move those already built.
  m_fields.reserve(kFieldCount);
  for (int f = 0; f < kFieldCount; ++f) {
    // Health, for example, gives the controls HealthValue, HealthM and HealthP.
    const std::string name = kFields[f].name;
    m_boxes[f] = d.GetControlOf<XEditbox>((name + "Value").c_str());
    m_minus[f] = d.GetControlOf<XButton>((name + "M").c_str());
    m_plus[f] = d.GetControlOf<XButton>((name + "P").c_str());
    m_fields.emplace_back(m_boxes[f], m_minus[f], m_plus[f], kFields[f].minimum, kFields[f].maximum,
                          kFields[f].clickStep, kFields[f].repeatStep, kFields[f].format);
    if (f >= kFirstGangsterField) {
      for (XControl* control :
           {d.GetControl((name + "Label").c_str()), static_cast<XControl*>(m_boxes[f]),
            static_cast<XControl*>(m_minus[f]), static_cast<XControl*>(m_plus[f])}) {
        // Controls the layout lacks are left out, so the list holds no null pointers.
        if (control != nullptr) m_gangsterControls.push_back(control);
      }
    }
  }

  // The layouts' captions give the lists entries of their own: the fixed
  // lists hold only theirs.
  for (XDropList* list : {m_injuryReason, m_role, m_equipment}) {
    if (list != nullptr) list->Clear();
  }
  if (m_injuryReason != nullptr) {
    // AddItem returns the key that SetSelected expects, so the first one is kept to preselect
    // Unknown.
    int first = -1;
    for (int i = 0; i < static_cast<int>(sizeof kInjuryReasons / sizeof kInjuryReasons[0]); ++i) {
      const int key = m_injuryReason->AddItem(kInjuryReasons[i], i);
      if (first < 0) first = key;
    }
    m_injuryReason->SetSelected(first);
  }
  if (m_role != nullptr) {
    for (int i = 0; i < static_cast<int>(sizeof kRoles / sizeof kRoles[0]); ++i) {
      // The item data is the role value itself, which OnEvent and ApplyOk read back without
      // knowing the position.
      m_role->AddItem(kRoles[i], i + ROLE_CIVILIAN);
    }
    // Starts with no role selected; in that state ApplyOk writes nothing.
    m_role->SetSelected(-1);
  }
  AddButtons(m_groups[kCivilian], kCivilianButtons, m_buttons[kCivilian]);
  AddButtons(m_groups[kActionforce], kActionforceButtons, m_buttons[kActionforce]);
  AddButtons(m_groups[kGangster], kGangsterButtons, m_buttons[kGangster]);
  AddButtons(m_groups[kAnimal], kAnimalButtons, m_buttons[kAnimal]);
  AddButtons(m_groups[kMessagePool], kPoolButtons, m_buttons[kMessagePool]);
  if (m_equipment != nullptr) {
    for (int k = 0; k < static_cast<int>(sizeof kEquipment / sizeof kEquipment[0]); ++k) {
      // The item data is the entry number, which ApplyOk turns back into an equipment bit.
      m_equipment->AddItem(kEquipment[k], k);
    }
  }
  if (m_resistance != nullptr) {
    m_resistance->SetCaption("Type|Value");
    m_resistance->SetColumn(0, 0.0f, XCK_LABEL, "Type");
    m_resistance->SetColumn(1, 0.7f, XCK_EDITBOX, "Value");
    m_resistance->Clear();
    for (int row = 0; row < kResistanceRows; ++row) {
      m_resistance->AddRow();
      if (XControl* cell = m_resistance->GetRow(row)->GetCell(0))
        cell->SetCaption(kResistances[row]);
    }
    // Row 0 is Fire: its value is filled in like the others, but its box is inactive.
    traits::SetActive(ResistanceCell(m_resistance, 0), false);
  }
}

PersonTraitsEditor::~PersonTraitsEditor() = default;

// Puts a value in the box without touching the remembered text, so a value that differs from the
// one shown at Open counts as changed and is applied on Ok.
void PersonTraitsEditor::WriteField(Field field, float value) {
  char text[64];
  // The format of this field is for an int, so it must not be handed a double.
  if (field == kShootFreq) {
    std::snprintf(text, sizeof text, kFields[field].format, static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, kFields[field].format, static_cast<double>(value));
  }
  if (m_boxes[field] != nullptr) m_boxes[field]->SetCaption(text);
}

// Remembers the text as the box holds it, not the number. Health 87.4 is shown as 87, and if the
// user leaves it alone, Ok does not round the person down to 87.
void PersonTraitsEditor::ShowField(Field field, float value) {
  WriteField(field, value);
  m_shown[field] = traits::CaptionOf(m_boxes[field]);
}

bool PersonTraitsEditor::FieldChanged(Field field) const {
  return traits::TextChanged(m_boxes[field], m_shown[field]);
}

// Gives the button's index in its group, or -1 if the group is missing or nothing is selected.
int PersonTraitsEditor::SelectedPosition(Group group) const {
  if (m_groups[group] == nullptr) return -1;
  XRadiobutton* selected = m_groups[group]->GetSelected();
  for (size_t i = 0; i < m_buttons[group].size(); ++i) {
    if (m_buttons[group][i] == selected && selected != nullptr) return static_cast<int>(i);
  }
  return -1;
}

// A position outside the group is ignored and the selection stays. A person with an unknown
// behaviour so keeps the first button, which UpdateRoleControls has just selected.
void PersonTraitsEditor::SelectPosition(Group group, int position) {
  if (m_groups[group] == nullptr || position < 0 ||
      position >= static_cast<int>(m_buttons[group].size())) {
    return;
  }
  m_groups[group]->Select(m_buttons[group][static_cast<size_t>(position)]);
}

void PersonTraitsEditor::ShowGroup(Group group, bool shown) {
  traits::SetShown(m_groups[group], shown);
}

// Covers the controls that matter just for an injured person: life with its buttons, the reason
// and the blood puddle.
void PersonTraitsEditor::SetInjuryControlsActive(bool active) {
  for (XControl* control :
       {m_lifeLabel, static_cast<XControl*>(m_boxes[kLife]), static_cast<XControl*>(m_minus[kLife]),
        static_cast<XControl*>(m_plus[kLife]), m_injuryReasonLabel,
        static_cast<XControl*>(m_injuryReason), static_cast<XControl*>(m_bloodPuddle)}) {
    traits::SetActive(control, active);
  }
}

// Shows the controls of one role, hides those of the others, and sets the role's group to its
// first button and the message pool to the role's default. Since it overwrites these selections,
// Open has to call it before it selects the person's own behaviour and pool.
void PersonTraitsEditor::UpdateRoleControls(int role) {
  ShowGroup(kCivilian, role == ROLE_CIVILIAN);
  if (role == ROLE_CIVILIAN) SelectPosition(kCivilian, 0);
  SelectPosition(kMessagePool, role == ROLE_CIVILIAN ? kPoolDefault : kPoolNone);
  ShowGroup(kActionforce, role == ROLE_SQUAD);
  if (role == ROLE_SQUAD) SelectPosition(kActionforce, 0);
  for (XControl* control : m_gangsterControls) traits::SetShown(control, role == ROLE_GANGSTER);
  ShowGroup(kGangster, role == ROLE_GANGSTER);
  if (role == ROLE_GANGSTER) SelectPosition(kGangster, 0);
  ShowGroup(kAnimal, role == ROLE_ANIMAL);
  if (role == ROLE_ANIMAL) SelectPosition(kAnimal, 0);
}

void PersonTraitsEditor::Open(EPerson* person) {
  if (person == nullptr) return;
  // Kept until Hide, so the person has to outlive the open dialog.
  m_person = person;
  // Cleared for each person, so a choice made for the last one is not applied to this one.
  m_equipmentChosen = false;
  // 1, 2: the paths sorted with "none"; the scene's message pools.
  traits::FillPaths(m_standardPath, true);
  traits::FillPaths(m_escapePath, true);
  if (m_customPool != nullptr) {
    m_customPool->Clear();
    if (EScene* scene = EScene::GetInstance()) {
      // The item data is unused; ApplyOk takes the pool by its text.
      for (const auto& pool : scene->GetMessageGroups()) m_customPool->AddItem(pool.first, 0);
    }
    m_customPool->SetSelected(traits::FindText(m_customPool, person->GetMessageGroup().GetText()));
    // Inactive until the custom pool is found to be in use at the end of Open, or is picked by the
    // user.
    m_customPool->SetActive(false);
  }
  // 3, 4: flags, visibility, paths.
  const uint32_t flags = person->GetObjectFlags();
  traits::SetChecked(m_blocked, (flags & OF_BLOCKED) != 0);
  traits::SetChecked(m_usable, (flags & OF_USABLE) != 0);
  traits::SetChecked(m_portable, (flags & OF_PORTABLE) != 0);
  traits::SetChecked(m_visible, !person->IsHidden());
  traits::SelectPath(m_standardPath, person->GetStandardPathName());
  traits::SelectPath(m_escapePath, person->GetEscapePathName());
  // 5, 6: health, injury and life.
  m_fields[kHealth].SetRange(1.0f, person->GetMaxHealth());
  m_fields[kLife].SetRange(0.0f, person->GetMaxLife());
  ShowField(kHealth, person->GetHealth());
  // Every state above PERSONSTATE_NORMAL counts as injured.
  traits::SetChecked(m_injured, person->GetPersonState() > PERSONSTATE_NORMAL);
  ShowField(kLife, person->GetLife());
  if (m_injuryReason != nullptr) {
    const int reason = person->GetInjuryReason();
    // The reason serves as the row because the list was filled in the order of the reasons.
    m_injuryReason->SetSelectedRow(reason);
  }
  traits::SetChecked(m_bloodPuddle, person->HasBloodPuddle());
  SetInjuryControlsActive(traits::IsChecked(m_injured));
  // 7: the rates, contamination, fleeing.
  ShowField(kInjuredLifeDrain, person->GetInjuredLifeDrain());
  ShowField(kContamLifeDrain, person->GetContaminationLifeDrain());
  ShowField(kMedicateLifeGain, person->GetMedicalLifeGain());
  for (int type = 0; type < 3; ++type) {
    traits::SetChecked(m_contamination[type],
                       person->IsContaminated(static_cast<ContaminationType>(type)));
  }
  RoleInfo* info = person->GetRoleInfo();
  traits::SetChecked(m_fleeing, info != nullptr && info->IsFleeing());
  // 8: the highest held equipment.
  if (m_equipment != nullptr) {
    // A person may hold several bits, but the list shows just the highest; ApplyOk therefore
    // leaves the equipment alone unless the user picks an entry.
    m_equipment->SetSelectedRow(EquipmentEntry(static_cast<uint32_t>(person->GetEquipment())));
  }
  // 9: the resistances.
  for (int row = 0; row < kResistanceRows; ++row) {
    XEditbox* cell = ResistanceCell(m_resistance, row);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f",
                  static_cast<double>(person->GetResistance(static_cast<InjuryReason>(row + 1))));
    // Remembered for the comparison in ApplyOk: 0.33 is shown as 0.3 and stays 0.33 if the text is
    // not edited.
    m_shownResistance[row] = text;
    if (cell != nullptr) {
      cell->SetAnyCharacter(true);
      cell->SetCaption(text);
    }
  }
  // 10, 11: the role, its controls and its behaviour.
  const int role = person->GetRole();
  if (m_role != nullptr) {
    // Clears the last person's role first, so that a role outside the list leaves nothing
    // selected.
    m_role->SetSelected(-1);
    if (role >= ROLE_CIVILIAN && role <= ROLE_ANIMAL) m_role->SetSelectedRow(role - ROLE_CIVILIAN);
  }
  UpdateRoleControls(role);
  const int behaviour = person->GetBehaviour();
  switch (role) {
    case ROLE_CIVILIAN:
      SelectPosition(kCivilian, behaviour);
      break;
    case ROLE_SQUAD:
      // Behaviours 1 to 4 become positions 0 to 3; other values fall back to the first button.
      SelectPosition(kActionforce, behaviour >= 1 && behaviour <= 4 ? behaviour - 1 : 0);
      break;
    case ROLE_ANIMAL:
      SelectPosition(kAnimal, behaviour);
      break;
    case ROLE_GANGSTER: {
      SelectPosition(kGangster, behaviour);
      // The gangster fields are filled just when the role info really is of that class, the same
      // test ApplyOk makes before it writes them.
      if (auto* gangster = dynamic_cast<GangsterRoleInfo*>(info)) {
        ShowField(kReactionRange, gangster->GetReactionRange());
        ShowField(kSightAngle, gangster->GetSightAngle());
        ShowField(kShootRange, gangster->GetShootRange());
        ShowField(kSpread, gangster->GetSpread());
        ShowField(kShootPower, gangster->GetShootPower());
        ShowField(kShootFreq, static_cast<float>(gangster->GetShootFrequency()));
      }
      break;
    }
    default:
      break;
  }
  // 12: the message pool.
  if (person->UsesDefaultMessageGroup()) {
    SelectPosition(kMessagePool, kPoolDefault);
  } else if (person->GetMessageGroup().Length() == 0) {
    SelectPosition(kMessagePool, kPoolNone);
  } else {
    SelectPosition(kMessagePool, kPoolCustom);
    traits::SetActive(m_customPool, true);
  }
  BeginModal(GetWindow());
  ShowEditorWindow(GetWindow(), true);
}

void PersonTraitsEditor::Hide() {
  // From here ApplyOk would return at once, which is why OnEvent calls it before Hide.
  m_person = nullptr;
  ShowEditorWindow(GetWindow(), false);
  EndModal(GetWindow());
}

// Buttons are handled first, then the numeric fields' clicks and repeats, then changes in the
// lists. The return value tells whether the event was used up here.
bool PersonTraitsEditor::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  if (event.type == editor_event::kClicked) {
    if (sender == m_dialog.GetControl("Cancel")) {
      Hide();
      return true;
    }
    if (sender == m_dialog.GetControl("Ok")) {
      ApplyOk();
      Hide();
      return true;
    }
    if (sender == m_injured) {
      const bool injured = m_injured->IsChecked();
      SetInjuryControlsActive(injured);
      if (injured) {
        // Goes through WriteField so that the new health differs from the remembered text and
        // reaches the person on Ok. The 0 lies below the field's range, which starts at 1, and the
        // M and P buttons are switched off along with it.
        WriteField(kHealth, 0.0f);
      } else {
        // Clearing the box offers full health again, and the blood puddle goes with the injury.
        WriteField(kHealth, m_person != nullptr ? m_person->GetMaxHealth() : 0.0f);
        traits::SetChecked(m_bloodPuddle, false);
      }
      traits::SetActive(m_minus[kHealth], !injured);
      traits::SetActive(m_plus[kHealth], !injured);
      return false;
    }
    if (sender == m_groups[kMessagePool]) {
      // The list of pools is usable just while the third button is selected.
      traits::SetActive(m_customPool, SelectedPosition(kMessagePool) == kPoolCustom);
      return true;
    }
  }
  if (event.type == editor_event::kClicked || event.type == editor_event::kRepeat) {
    for (ENumericField& field : m_fields) {
      // The first field that accepts the event ends the search.
      if (field.OnEvent(event)) return true;
    }
  }
  if (event.type == editor_event::kChanged) {
    if (sender == m_role) {
      if (m_role->GetSelected() >= 0)
        UpdateRoleControls(m_role->GetItemData(m_role->GetSelected()));
      return true;
    }
    if (sender == m_equipment) m_equipmentChosen = true;
  }
  return false;
}

// Writes the dialog back to the person, or nothing at all when no role is selected. The role goes
// first because the role info, the behaviour and the gangster values below belong to the role then
// held.
void PersonTraitsEditor::ApplyOk() {
  if (m_person == nullptr || m_role == nullptr || m_role->GetSelected() < 0) return;
  EPerson& person = *m_person;
  // 1: the terrain class of the role; a changed role sets its own, an
  // animal that stays one keeps its class.
  const int role = m_role->GetItemData(m_role->GetSelected());
  if (role != person.GetRole()) {
    person.SetTerrainClass(kTerrainCivilian);
    person.SetRole(static_cast<PersonRole>(role), false);
  } else if (role != ROLE_ANIMAL) {
    person.SetTerrainClass(kTerrainCivilian);
  }
  // 2, 3: fleeing and the behaviour of the role now held.
  RoleInfo* info = person.GetRoleInfo();
  if (info != nullptr && m_fleeing != nullptr) info->SetFleeing(m_fleeing->IsChecked());
  // Asks the person and not the list, so the behaviour is read from the group that fits the role
  // in force.
  switch (person.GetRole()) {
    case ROLE_CIVILIAN:
      if (SelectedPosition(kCivilian) >= 0) person.SetBehaviour(SelectedPosition(kCivilian));
      break;
    case ROLE_SQUAD:
      if (SelectedPosition(kActionforce) >= 0) {
        // Undoes the shift made in Open: position 2 is stored as behaviour 3.
        person.SetBehaviour(SelectedPosition(kActionforce) + 1);
      }
      // Comes after the civilian class set above and replaces it.
      person.SetTerrainClass(kTerrainSquad);
      break;
    case ROLE_GANGSTER: {
      if (SelectedPosition(kGangster) >= 0) person.SetBehaviour(SelectedPosition(kGangster));
      auto* gangster = dynamic_cast<GangsterRoleInfo*>(person.GetRoleInfo());
      if (gangster == nullptr) break;
      auto number = [this](Field field) {
        return ENumericField::ReadNumber(traits::CaptionOf(m_boxes[field]).GetText());
      };
      // Each value is written just when its text was edited, which spares the others the rounding
      // of their display format.
      if (FieldChanged(kReactionRange)) gangster->SetReactionRange(number(kReactionRange));
      if (FieldChanged(kShootFreq))
        gangster->SetShootFrequency(static_cast<int>(number(kShootFreq)));
      if (FieldChanged(kShootPower)) gangster->SetShootPower(number(kShootPower));
      if (FieldChanged(kShootRange)) gangster->SetShootRange(number(kShootRange));
      if (FieldChanged(kSightAngle)) gangster->SetSightAngle(number(kSightAngle));
      if (FieldChanged(kSpread)) gangster->SetSpread(number(kSpread));
      break;
    }
    case ROLE_ANIMAL:
      if (SelectedPosition(kAnimal) >= 0) person.SetBehaviour(SelectedPosition(kAnimal));
      break;
    default:
      break;
  }
  // 4, 5: flags, visibility, paths.
  traits::FollowFlag(person, OF_BLOCKED, m_blocked);
  traits::FollowVisible(person, m_visible);
  traits::FollowFlag(person, OF_USABLE, m_usable);
  traits::FollowFlag(person, OF_PORTABLE, m_portable);
  BLString path;
  // The path is set just when ReadPath reports one; otherwise the person keeps the old name.
  if (traits::ReadPath(m_standardPath, path)) person.SetStandardPathName(path.GetText());
  if (traits::ReadPath(m_escapePath, path)) person.SetEscapePathName(path.GetText());
  // 6, 7: health, then the injury and its life, or the heal.
  auto number = [this](Field field) {
    return ENumericField::ReadNumber(traits::CaptionOf(m_boxes[field]).GetText());
  };
  // Also picks up the 0 or the full health that a click on Injured wrote into the box.
  if (FieldChanged(kHealth)) person.SetHealth(number(kHealth));
  if (traits::IsChecked(m_injured)) {
    // Stands if the list is missing or has no selection.
    int reason = INJUREREASON_UNKNOWN;
    if (m_injuryReason != nullptr && m_injuryReason->GetSelected() >= 0) {
      reason = m_injuryReason->GetItemData(m_injuryReason->GetSelected());
    }
    const float life = number(kLife);
    person.Injure(static_cast<InjuryReason>(reason), true);
    // Follows Injure so that the life from the dialog is the last one written. It is set without a
    // check for edited text.
    person.SetLife(life);
    // An injured person with no life left is put into the dead state, with the matching animation.
    if (life <= 0.0f) {
      person.SetState(PERSONSTATE_DEAD);
      person.SetUnconsciousAnimation();
    }
  } else {
    // Runs whenever the box is clear, also for a person who was not injured at Open.
    person.Revive();
  }
  // 8, 9: blood puddle, rates, contamination.
  person.SetBloodPuddle(traits::IsChecked(m_bloodPuddle));
  if (FieldChanged(kInjuredLifeDrain)) person.SetInjuredLifeDrain(number(kInjuredLifeDrain));
  if (FieldChanged(kContamLifeDrain)) person.SetContaminatedLifeDrain(number(kContamLifeDrain));
  if (FieldChanged(kMedicateLifeGain)) person.SetMedicalLifeGain(number(kMedicateLifeGain));
  for (int type = 0; type < 3; ++type) {
    // Without its checkbox a contamination is left as it is, neither set nor removed.
    if (m_contamination[type] == nullptr) continue;
    const auto contamination = static_cast<ContaminationType>(type);
    if (m_contamination[type]->IsChecked()) {
      person.Contaminate(contamination);
    } else {
      person.Decontaminate(contamination);
    }
  }
  // 10: the equipment, only when the user chose an entry.
  if (m_equipmentChosen && m_equipment != nullptr) {
    const int entry =
        m_equipment->GetSelected() >= 0 ? m_equipment->GetItemData(m_equipment->GetSelected()) : 0;
    // Entry 3 becomes 1 << 2 = 4, and None becomes 0. The chosen item replaces whatever was held
    // before.
    person.SetEquipment(entry <= 0 ? 0u : 1u << (entry - 1));
  }
  // 11: the resistances whose text changed.
  for (int row = 0; row < kResistanceRows; ++row) {
    XEditbox* cell = ResistanceCell(m_resistance, row);
    if (!traits::TextChanged(cell, m_shownResistance[row])) continue;
    // The same shift as in Open: row 0 is written as reason 1.
    person.SetResistance(static_cast<InjuryReason>(row + 1),
                         ENumericField::ReadNumber(cell->GetCaption().GetText()));
  }
  // 12: the message pool.
  const int pool = SelectedPosition(kMessagePool);
  if (pool == kPoolCustom) {
    const bool chosen = m_customPool != nullptr && m_customPool->GetSelected() >= 0;
    // The custom pool without a chosen entry sets an empty name, which is the same as None.
    person.SetMessageGroup(chosen ? m_customPool->GetItemText(m_customPool->GetSelected()) : "");
  } else if (pool == kPoolNone) {
    person.SetMessageGroup("");
  } else {
    // Reached for the default button and also when the group has no selection, where the position
    // is -1.
    person.SetDefaultMessageGroup();
  }
}
