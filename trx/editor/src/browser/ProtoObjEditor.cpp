/*
 * Edits the general settings of one prototype: name, models, placement, animations, shadows,
 * physics and terrain. SetPrototype takes a reference and a backup copy and fills the controls.
 * Some controls write to the prototype at once, and RestoreBackup takes those edits back; the
 * others are read in Ok. Ok then sets up a changed model for the objects in the scene, saves and
 * tells the prototype browser about a new name. Larger parts such as physics or lights are handed
 * to other editors through m_hooks.
 */
#include "editor/browser/ProtoObjEditor.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XFileRequester.h"

namespace {

// A caption's index is the value stored in placement. Index 5, "Use physics", can be chosen only
// with a physics object and not for kinds 2 and 5.
constexpr const char* kPlacementCaptions[7] = {
    "None",        "Axis aligned", "Bounding box edges", "Aligned corners", "Sampled",
    "Use physics", "Custom"};
// A caption's index is the mode that SetAnimationMode gets.
constexpr const char* kModeCaptions[3] = {"Single", "Looped", "Looped ping-pong"};
// The culling buttons in their order, with the value each stands for.
constexpr const char* kCullCaptions[3] = {"none", "back", "front"};
// Button index and stored value differ: "none" at index 0 stores 2, and a shadowCull of 0 shows
// "back". Both directions have to go through this table.
constexpr int kCullValues[3] = {2, 0, 1};
// The stored class is the index plus one: "Car" is 1 and "Squad" 10, while 0 stands for no class.
constexpr const char* kTerrainClasses[10] = {"Car",  "Truck", "Offroad",  "Track",    "Boat",
                                             "Ship", "Diver", "Airplane", "Civilian", "Squad"};
constexpr int kAnimalClass = 13;
constexpr const char* kModelFields[3] = {"ModelFile", "HBModelFile", "FBModelFile"};
constexpr const char* kModelLabels[3] = {"LabelModelFile", "LabelHBModelFile", "LabelFBModelFile"};
constexpr const char* kBrowseButtons[3] = {"Browse", "HBBrowse", "FBBrowse"};
constexpr const char* kTerrainLists[3] = {"TerrainPropertyNormal", "TerrainPropertyHalfBurned",
                                          "TerrainPropertyFullBurned"};
constexpr float kSpeedStep = 0.1f;
constexpr float kMaxSpeed = 2.0f;
constexpr float kMinSpeedToLower = 0.15f;
// The editing notes' bits the six boxes carry: k - 1 and 16 + k - 1.
constexpr unsigned int kNotesMask = 0x3f003fu;
constexpr int kParticleFlags = 33;
constexpr int kModelFlags = 17;

// The names of the terrain table's file, in its order, each once.
std::vector<BLString> TerrainTableNames(const char* file) {
  std::vector<BLString> names;
  XmlDocument document;
  // A file that cannot be loaded or has no root gives an empty list, and the terrain lists then
  // stay empty.
  if (!document.LoadFile(file)) return names;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return names;
  for (const XmlElement* e = root->FirstChildElement("terrain"); e != nullptr;
       e = e->NextSiblingElement("terrain")) {
    const char16_t* attribute = e->Attribute("name");
    if (attribute == nullptr) continue;
    const BLString name = XmlString(attribute).ToNarrow();
    bool known = false;
    // Names that differ only in case count as one, and the first spelling is kept.
    for (const BLString& n : names) known = known || BLStrICmp(n, name) == 0;
    if (!known) names.push_back(name);
  }
  return names;
}

BLString FormatSpeed(float speed) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", speed);
  return BLString(text);
}

// The drop list's entry of the text (any case) selected, else its first.
void SelectByText(XDropList* list, const char* text) {
  if (list == nullptr) return;
  // Falling back to the first entry means the list can show a value the prototype does not have.
  // Ok therefore writes the lists' values only when the user chose one.
  const int key = list->FindItem(BLString(text != nullptr ? text : ""));
  if (key >= 0) {
    list->SetSelected(key);
  } else {
    list->SetSelectedRow(0);
  }
}

const char* SelectedText(const XDropList* list) {
  if (list == nullptr || list->GetSelected() < 0) return nullptr;
  return list->GetItemText(list->GetSelected());
}

// The group's button of the index on and the others off (the group's own
// selection keeps the later of two that are on).
void Choose(XRadioGroup* group, XRadiobutton* const* buttons, int count, int index) {
  // An index out of range or a missing button leaves the group's selection as it was.
  if (group == nullptr || index < 0 || index >= count || buttons[index] == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (buttons[i] != nullptr) buttons[i]->SetChecked(false);
  }
  group->Select(buttons[index]);
}

// A click in a radio group may name the group or one of its buttons as the sender; both count.
bool IsIn(const XControl* control, const XControl* group) {
  return control != nullptr && group != nullptr &&
         (control == group || control->GetParent() == group);
}

}  // namespace

// The reverse of TerrainClassName for the ten listed classes, in any case. Null and other texts
// give 0, and so does "Animal", which is not in the table.
int ProtoObjEditor::TerrainClassFromName(const char* name) {
  for (int i = 0; i < 10; ++i) {
    if (name != nullptr && BLStrICmp(name, kTerrainClasses[i]) == 0) return i + 1;
  }
  return 0;
}

const char* ProtoObjEditor::TerrainClassName(int terrainClass) {
  if (terrainClass >= 1 && terrainClass <= 10) return kTerrainClasses[terrainClass - 1];
  return terrainClass == kAnimalClass ? "Animal" : "none";
}

// Looks up the controls and adds the radio buttons and terrain names the layout does not contain.
// Without terrain names from the caller they are read from the terrain table's file.
ProtoObjEditor::ProtoObjEditor(std::vector<BLString> terrainNames) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kFlags);
  m_name = m_dialog.GetControlOf<XEditbox>("Name");
  m_placement = m_dialog.GetControlOf<XRadioGroup>("Placement");
  m_ok = m_dialog.GetControlOf<XButton>("Ok");
  m_cancel = m_dialog.GetControlOf<XButton>("Cancel");
  m_physicsEditor = m_dialog.GetControlOf<XButton>("PhysicsEditor");
  m_childEditor = m_dialog.GetControlOf<XButton>("ChildEditor");
  m_fireChildEditor = m_dialog.GetControlOf<XButton>("FireChildEditor");
  m_lights = m_dialog.GetControlOf<XButton>("Lights");
  m_commandEditor = m_dialog.GetControlOf<XButton>("CommandEditor");
  m_bridgeEditor = m_dialog.GetControlOf<XButton>("BridgeEditor");
  m_traitsEditor = m_dialog.GetControlOf<XButton>("TraitsEditor");
  m_animations = m_dialog.GetControlOf<XListbox>("Animations");
  m_mode = m_dialog.GetControlOf<XRadioGroup>("Mode");
  m_defaultAnim = m_dialog.GetControlOf<XCheckbox>("DefaultAnim");
  m_speedDown = m_dialog.GetControlOf<XButton>("SP-");
  m_speedUp = m_dialog.GetControlOf<XButton>("SP+");
  m_speed = m_dialog.GetControlOf<XLabel>("Speed");
  m_shadow = m_dialog.GetControlOf<XCheckbox>("Shadow");
  m_recvShadow = m_dialog.GetControlOf<XCheckbox>("RecvShadow");
  m_lit = m_dialog.GetControlOf<XCheckbox>("Lit");
  m_ambient = m_dialog.GetControlOf<XCheckbox>("Ambient");
  m_fakeShadow = m_dialog.GetControlOf<XCheckbox>("FakeShadow");
  m_reflection = m_dialog.GetControlOf<XCheckbox>("Reflection");
  m_collision = m_dialog.GetControlOf<XCheckbox>("Collision");
  m_enablePhysics = m_dialog.GetControlOf<XCheckbox>("EnablePhysics");
  m_cullMode = m_dialog.GetControlOf<XRadioGroup>("cullmode");
  for (int i = 0; i < 3; ++i) {
    m_modelLabels[i] = m_dialog.GetControlOf<XLabel>(kModelLabels[i]);
    m_modelFiles[i] = m_dialog.GetControlOf<XEditbox>(kModelFields[i]);
    m_browse[i] = m_dialog.GetControlOf<XButton>(kBrowseButtons[i]);
    m_terrainLists[i] = m_dialog.GetControlOf<XDropList>(kTerrainLists[i]);
  }
  m_terrainLabel = m_dialog.GetControlOf<XLabel>("TerrainPropertyLabel");
  m_classLabel = m_dialog.GetControlOf<XLabel>("TerrainClassLabel");
  m_terrainClass = m_dialog.GetControlOf<XDropList>("TerrainClass");
  // The box shows the value but cannot be clicked while it is inactive.
  SetControlActive(m_lit, false);
  if (m_placement != nullptr) {
    for (int i = 0; i < 7; ++i)
      m_placementButtons[i] = m_placement->AddRadioButton(kPlacementCaptions[i]);
  }
  if (m_mode != nullptr) {
    for (int i = 0; i < 3; ++i) m_modeButtons[i] = m_mode->AddRadioButton(kModeCaptions[i]);
  }
  if (m_cullMode != nullptr) {
    for (int i = 0; i < 3; ++i) m_cullButtons[i] = m_cullMode->AddRadioButton(kCullCaptions[i]);
  }
  if (terrainNames.empty()) terrainNames = TerrainTableNames(kTerrainFile);
  for (XDropList* list : m_terrainLists) {
    if (list == nullptr) continue;
    list->Clear();
    int index = 0;
    for (const BLString& name : terrainNames) list->AddItem(name, index++);
  }
  for (int i = 0; i < kStateBoxes; ++i) {
    const BLString name("Completed%i", i + 1);
    m_completed[i] = m_dialog.GetControlOf<XStatebox>(name.GetText());
    // None, done (1), checked (2), both (3).
    if (m_completed[i] != nullptr) m_completed[i]->SetStateCount(4);
    // The boxes are hidden and inactive, yet they still carry the notes' bits from SetPrototype to
    // Ok.
    SetControlActive(m_completed[i], false);
    SetControlShown(m_completed[i], false);
  }
}

ProtoObjEditor::~ProtoObjEditor() {
  Clear();
}

// Gives up the reference taken in SetPrototype and the backup with it. The prototype may be gone
// after the Release, so the pointer is cleared.
void ProtoObjEditor::Clear() {
  m_backup.reset();
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = nullptr;
}

void ProtoObjEditor::Show() {
  ShowEditorWindow(GetWindow(), true);
}

void ProtoObjEditor::Hide() {
  ShowEditorWindow(GetWindow(), false);
}

bool ProtoObjEditor::IsVisible() const {
  const XWindow* window = GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void ProtoObjEditor::ShowSpeed(float speed) {
  if (m_speed != nullptr) m_speed->SetCaption(FormatSpeed(speed));
}

// Switches the editor to another prototype, or to none with null. The new reference is taken
// before Clear releases the old one; otherwise setting the same prototype again could delete it in
// between. The controls are filled in an order where later steps by kind overrule earlier ones.
void ProtoObjEditor::SetPrototype(EPrototype* prototype) {
  // 1. The copy for the restore.
  if (prototype != nullptr) prototype->AddRef();
  Clear();
  m_prototype = prototype;
  // These flags belong to the prototype edited before; left set, Ok would write list entries the
  // user did not choose for this one.
  m_terrainChosen[0] = m_terrainChosen[1] = m_terrainChosen[2] = false;
  m_classChosen = false;
  m_modelChanged = false;
  if (prototype == nullptr) return;
  // A copy of the whole prototype, of which RestoreBackup uses the fields the controls change at
  // once.
  m_backup = std::make_unique<EPrototype>(*prototype);
  const int kind = prototype->type;
  // 2.-3. The texts, and the burned models but for persons and vehicles.
  SetControlActive(m_cancel, false);
  if (auto* label = m_dialog.GetControlOf<XLabel>("FileLabel")) label->SetCaption(prototype->file);
  if (m_name != nullptr) m_name->SetCaption(prototype->name);
  const BLString* models[3] = {&prototype->modelName, &prototype->halfBurnedModelName,
                               &prototype->fullBurnedModelName};
  for (int i = 0; i < 3; ++i) {
    if (m_modelFiles[i] != nullptr) m_modelFiles[i]->SetCaption(*models[i]);
  }
  const bool burnedModels = kind != 1 && kind != 3;
  for (int i = 1; i < 3; ++i) {
    SetControlActive(m_modelFiles[i], burnedModels);
    SetControlActive(m_browse[i], burnedModels);
  }
  // 4.-5. The placement.
  SetControlActive(m_placementButtons[5],
                   prototype->physicsObject != nullptr && kind != 2 && kind != 5);
  Choose(m_placement, m_placementButtons, 7, prototype->placement);
  // 6. The editing notes' boxes.
  for (int k = 1; k <= kStateBoxes; ++k) {
    // Bit 16 + k - 1 counts 1 and bit k - 1 counts 2. For box 2 these are bits 17 and 1, so notes
    // of 0x20000 give state 1 and notes of 0x2 give state 2.
    int state = (prototype->editingNotes >> (16 + k - 1)) & 1u ? 1 : 0;
    if ((prototype->editingNotes >> (k - 1)) & 1u) state += 2;
    if (m_completed[k - 1] != nullptr) m_completed[k - 1]->SetState(state);
  }
  // 7. Bridges.
  SetControlShown(m_bridgeEditor, BLStrICmp(prototype->folder, "Bridges") == 0);
  // 8. The animations.
  if (m_defaultAnim != nullptr) m_defaultAnim->SetChecked(false);
  // Mode and speed belong to an animation; they stay off until the loop below finds the default
  // one.
  for (XControl* control : {static_cast<XControl*>(m_mode), static_cast<XControl*>(m_speed),
                            static_cast<XControl*>(m_speedDown), static_cast<XControl*>(m_speedUp)})
    SetControlActive(control, false);
  if (m_animations != nullptr) {
    m_animations->Clear();
    // The list's first entry stands for no animation. It is no key of prototype->animations, so
    // later code compares with "none" before it asks for a mode or speed.
    const int none = m_animations->AddItem("none", 0);
    int index = 1;
    for (const auto& entry : prototype->animations) {
      const int key = m_animations->AddItem(entry.first, index++);
      if (BLStrICmp(entry.first, prototype->defaultAnimation) != 0) continue;
      m_animations->SetSelected(key);
      if (m_defaultAnim != nullptr) m_defaultAnim->SetChecked(true);
      SetControlActive(m_mode, true);
      const int mode = prototype->GetAnimationMode(entry.first);
      Choose(m_mode, m_modeButtons, 3, mode);
      for (XControl* control :
           {static_cast<XControl*>(m_speed), static_cast<XControl*>(m_speedDown),
            static_cast<XControl*>(m_speedUp)})
        SetControlActive(control, true);
      ShowSpeed(prototype->GetAnimationSpeed(entry.first));
    }
    // The box also serves as the sign that the loop found the default animation. If it is still
    // off, no name matched, and "none" is selected as the default with mode 0.
    if (m_defaultAnim != nullptr && !m_defaultAnim->IsChecked()) {
      m_animations->SetSelected(none);
      m_defaultAnim->SetChecked(true);
      Choose(m_mode, m_modeButtons, 3, 0);
    }
  }
  // 9.-11. The switches.
  const struct {
    XCheckbox* box;
    bool value;
  } boxes[] = {{m_shadow, prototype->castShadow},
               {m_recvShadow, prototype->receiveShadow},
               {m_fakeShadow, prototype->fakeShadow},
               {m_reflection, prototype->reflection},
               {m_lit, prototype->lit},
               {m_ambient, prototype->ambient},
               {m_collision, prototype->collision}};
  for (const auto& row : boxes) {
    if (row.box != nullptr) row.box->SetChecked(row.value);
  }
  if (m_enablePhysics != nullptr) {
    // The physics switch needs a physics object and a kind other than 1, 2 and 5; for the rest the
    // box is off and inactive.
    const bool physics = prototype->physicsObject != nullptr && kind != 1 && kind != 2 && kind != 5;
    m_enablePhysics->SetActive(physics);
    m_enablePhysics->SetChecked(physics && prototype->physicsObject->enabled);
  }
  if (m_cullMode != nullptr) {
    for (int i = 0; i < 3; ++i) {
      // Looks the stored value up among the buttons' values, as it is not the button's index.
      if (kCullValues[i] == prototype->shadowCull) Choose(m_cullMode, m_cullButtons, 3, i);
    }
  }
  // 12. By kind.
  const bool object = kind == 0;
  const bool vehicle = kind == 3;
  // Narrows the burned models' fields, switched above, to the kinds 0, 2 and 5.
  const bool burnedLabels = kind == 0 || kind == 2 || kind == 5;
  for (int i = 1; i < 3; ++i) {
    SetControlActive(m_modelLabels[i], burnedLabels);
    SetControlActive(m_modelFiles[i], burnedLabels && burnedModels);
  }
  SetControlShown(m_terrainLabel, object);
  for (int i = 0; i < 3; ++i) {
    SetControlShown(m_terrainLists[i], object);
    if (object) SelectByText(m_terrainLists[i], prototype->terrainNames[i].GetText());
  }
  SetControlShown(m_classLabel, vehicle);
  SetControlShown(m_terrainClass, vehicle);
  if (vehicle && m_terrainClass != nullptr) {
    m_terrainClass->Clear();
    for (int i = 0; i < 10; ++i) m_terrainClass->AddItem(kTerrainClasses[i], i + 1);
    // The list has just the ten named classes. With class 0 or 13 the text is "none" or "Animal",
    // which is not found, and "Car" appears selected; m_classChosen keeps Ok from storing that.
    SelectByText(m_terrainClass, TerrainClassName(prototype->terrainClass));
  }
}

// Empty when no entry is selected. The text may also be "none", which the callers must tell apart
// from an animation's name.
BLString ProtoObjEditor::SelectedAnimation() const {
  if (m_animations == nullptr || m_animations->GetSelected() < 0) return BLString();
  const auto* item = m_animations->GetItem(m_animations->GetSelected());
  return item != nullptr ? item->text : BLString();
}

void ProtoObjEditor::ActivateCancel() {
  SetControlActive(m_cancel, true);
}

// Shows the mode and speed of an animation picked in the list and whether it is the default. It
// does not change the prototype, which must not be null here; OnEvent checks that before the call.
void ProtoObjEditor::SelectAnimation(const BLString& name) {
  if (m_defaultAnim != nullptr) m_defaultAnim->SetChecked(false);
  const bool none = BLStrICmp(name, "none") == 0;
  for (XControl* control : {static_cast<XControl*>(m_mode), static_cast<XControl*>(m_speed),
                            static_cast<XControl*>(m_speedDown), static_cast<XControl*>(m_speedUp)})
    SetControlActive(control, !none);
  if (!none) {
    const int mode = m_prototype->GetAnimationMode(name);
    Choose(m_mode, m_modeButtons, 3, mode);
    ShowSpeed(m_prototype->GetAnimationSpeed(name));
  }
  if (m_defaultAnim != nullptr && BLStrICmp(name, m_prototype->defaultAnimation) == 0)
    m_defaultAnim->SetChecked(true);
}

// Changes the selected animation's speed by one step, for a click and for each repeat event of the
// button. The prototype gets the new value at once, and RestoreBackup can take it back.
void ProtoObjEditor::StepSpeed(bool up) {
  ActivateCancel();
  const BLString name = SelectedAnimation();
  if (m_prototype == nullptr || name.Length() == 0 || BLStrICmp(name, "none") == 0) return;
  float speed = m_prototype->GetAnimationSpeed(name);
  // From 1.0 one step up gives 1.1, and the label shows "1.1". At 2.0 the speed is not raised
  // further.
  if (up && speed < kMaxSpeed) speed += kSpeedStep;
  if (!up && speed > kMinSpeedToLower) speed -= kSpeedStep;
  m_prototype->SetAnimationSpeed(name, speed);
  ShowSpeed(speed);
}

void ProtoObjEditor::OpenRequester(XButton* button) {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr || m_prototype == nullptr) return;
  // Any button that is not one of the first two counts as the third; OnClicked passes only the
  // three browse buttons.
  const int field = button == m_browse[0] ? 0 : button == m_browse[1] ? 1 : 2;
  if (m_prototype->particle) {
    // A particle effect has a single file, so the buttons for the burned models open nothing.
    if (field != 0) return;
    const BLString text = m_modelFiles[0] != nullptr ? m_modelFiles[0]->GetCaption() : BLString();
    // The button goes along as the tag, by which OnFileChosen later finds the field to fill.
    requester->Open(this, "Select particle effect", ".xml", "*.xml", kParticleFlags, button);
    // The field holds just the effect's name, so "smoke" becomes "mod:Emitters/smoke.xml". The
    // temporary string lives until the end of the statement, long enough for SetPath to read its
    // text.
    requester->SetPath(text.Length() == 0
                           ? "mod:Emitters/"
                           : BLString("mod:Emitters/%s.xml", text.GetText()).GetText());
    return;
  }
  const BLString text =
      m_modelFiles[field] != nullptr ? m_modelFiles[field]->GetCaption() : BLString();
  requester->Open(this, "Select model", ".o3o", "*.o3o", kModelFlags, button);
  requester->SetPath(text.Length() == 0 ? "mod:Models/" : text.GetText());
}

// Puts the chosen path in the field whose button opened the requester. The prototype is not
// changed until Ok. False when the tag is none of the browse buttons, so the choice belongs to
// somebody else.
bool ProtoObjEditor::OnFileChosen() {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr) return false;
  const void* tag = requester->tag;
  std::string path = requester->GetPath().GetText();
  for (int i = 0; i < 3; ++i) {
    // Without the null test a missing button would match a requester opened without a tag.
    if (tag != m_browse[i] || m_browse[i] == nullptr) continue;
    if (i == 0) {
      // Only the main model sets the flag; a new burned model is stored by Ok without setting the
      // scene's objects up again.
      m_modelChanged = true;
      if (m_prototype != nullptr && m_prototype->particle) {
        // The effect by its name alone.
        const size_t slash = path.rfind('/');
        // Folder and extension are cut: "mod:Emitters/smoke.xml" becomes "smoke", the form
        // OpenRequester expects when it builds the path again.
        if (slash != std::string::npos) path.erase(0, slash + 1);
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos) path.erase(dot);
      }
    }
    if (m_modelFiles[i] != nullptr) m_modelFiles[i]->SetCaption(path.c_str());
    return true;
  }
  return false;
}

// Sets the changed model up while objects in the scene use the prototype. Their animations are
// noted and stopped first, then the model is set up, then the animations are started again by
// name. Without a scene just the model is set up. The prototype must not be null.
void ProtoObjEditor::ReplayAnimations() {
  EScene* scene = EScene::GetInstance();
  std::map<int, BLString> playing;
  std::vector<EGenericObject*> objects;
  if (scene != nullptr) {
    const EScene::ActorMap& actors = scene->GetGameObjects();
    for (auto* node = actors.GetFirst(); node != nullptr; node = actors.GetNext(node)) {
      EActor* actor = node->GetValue();
      if (actor == nullptr || !IsGameObjectType(actor->GetType())) continue;
      auto* object = static_cast<EGenericObject*>(actor);
      if (object->GetPrototype() != m_prototype) continue;
      EAnimationInfo* current = object->GetCurrentAnimation();
      const EAnimationInfo* resolved = current != nullptr ? current->Resolve() : nullptr;
      // The name is kept rather than the animation's pointer, because the model's setup comes
      // between noting and restarting.
      playing[object->GetID()] = resolved != nullptr ? resolved->name : BLString("none");
      objects.push_back(object);
      object->SetAnimation(BLString("none"), true, false);
    }
  }
  m_prototype->SetupModel(nullptr, true);
  for (EGenericObject* object : objects) {
    const BLString& name = playing[object->GetID()];
    // An animation that the new model does not have is not started, and the object stays at
    // "none".
    if (m_prototype->animations.count(name) != 0) object->SetAnimation(name, true, false);
  }
}

// Writes the controls that are read only on closing into the prototype, then saves and hides. The
// switches, animation settings and culling are already in the prototype by then.
void ProtoObjEditor::Ok() {
  if (m_prototype == nullptr) return;
  EPrototype& p = *m_prototype;
  // 1. The placement.
  for (int i = 0; i < 7; ++i) {
    // If no button is checked, the placement stays as it was.
    if (m_placementButtons[i] != nullptr && m_placementButtons[i]->IsChecked()) {
      p.placement = i;
      break;
    }
  }
  // 2. The editing notes' bits of the boxes; the others stay.
  unsigned int notes = p.editingNotes & ~kNotesMask;
  for (int k = 1; k <= kStateBoxes; ++k) {
    const int state = m_completed[k - 1] != nullptr ? m_completed[k - 1]->GetState() : 0;
    if (state == 1) notes |= 1u << (16 + k - 1);
    if (state == 2) notes |= 1u << (k - 1);
  }
  p.editingNotes = notes;
  // 3. The models.
  BLString* models[3] = {&p.modelName, &p.halfBurnedModelName, &p.fullBurnedModelName};
  // The names must be stored before ReplayAnimations sets the model up further below.
  for (int i = 0; i < 3; ++i) {
    if (m_modelFiles[i] != nullptr) *models[i] = m_modelFiles[i]->GetCaption();
  }
  // 4. The terrain, only where the user chose an entry.
  if (p.type == 0) {
    for (int i = 0; i < 3; ++i) {
      const char* text = SelectedText(m_terrainLists[i]);
      // An unknown terrain name shows the list's first entry. Writing it without a choice by the
      // user would replace the prototype's own name on every Ok.
      if (m_terrainChosen[i] && text != nullptr) p.SetTerrainSpec(i, text);
    }
  } else if (p.type == 3 && m_classChosen) {
    p.terrainClass = TerrainClassFromName(SelectedText(m_terrainClass));
  }
  // 5. The name.
  const BLString oldName = p.name;
  // The old name was copied just before, because the comparison at the end decides whether the
  // browser is told.
  if (m_name != nullptr) p.name = m_name->GetCaption();
  // 6. A new model: the scene's objects of the prototype play on.
  if (m_modelChanged) ReplayAnimations();
  // 7.-8.
  if (!p.Save()) BLGetConsole()->PrintLog("?ProtoObjEditor: Could not save Prototype in Ok.");
  Hide();
  m_modelChanged = false;
  // 9. The browser sorts the group again.
  if (BLStrICmp(oldName, p.name) != 0) {
    // The comparison ignores case, so a change from "barn" to "Barn" sends no event. The null
    // sender is what tells the browser that the first value is a renamed prototype and not a
    // control's change.
    if (XWindow* browser = FindEditorWindow("Prototypes")) {
      if (XEventHandler* handler = browser->GetEventHandler())
        handler->OnEvent(XEvent(XN_CHANGED, nullptr, static_cast<const void*>(m_prototype),
                                static_cast<const void*>(this)));
    }
  }
}

// Takes the immediate edits back and saves the prototype in that state. Name, models, placement,
// notes and terrain need no undoing, as only Ok writes them.
void ProtoObjEditor::Cancel() {
  RestoreBackup();
  if (m_prototype != nullptr && !m_prototype->Save())
    BLGetConsole()->PrintLog("?ProtoObjEditor: Could not save Prototype in Cancel.");
  Hide();
  m_modelChanged = false;
}

// Copies back the fields that the controls change at once. A new control that writes to the
// prototype directly needs its field here as well. Changes made in the editors opened through the
// hooks are not covered.
void ProtoObjEditor::RestoreBackup() {
  if (m_prototype == nullptr || m_backup == nullptr) return;
  EPrototype& p = *m_prototype;
  const EPrototype& b = *m_backup;
  p.collision = b.collision;
  p.lit = b.lit;
  p.castShadow = b.castShadow;
  p.receiveShadow = b.receiveShadow;
  p.shadowCull = b.shadowCull;
  p.ambient = b.ambient;
  p.fakeShadow = b.fakeShadow;
  p.reflection = b.reflection;
  // The flag is copied into the prototype's own physics object; the object itself is not replaced.
  if (p.physicsObject != nullptr && b.physicsObject != nullptr)
    p.physicsObject->enabled = b.physicsObject->enabled;
  // Mode and speed go back by name, for the animations the prototype has now.
  for (const auto& entry : p.animations) {
    p.SetAnimationMode(entry.first, b.GetAnimationMode(entry.first));
    p.SetAnimationSpeed(entry.first, b.GetAnimationSpeed(entry.first));
  }
  p.defaultAnimation = b.defaultAnimation;
}

// Sends a click to its action. Speed buttons, Ok, Cancel and the browse buttons work without this
// method's check for a prototype, since the methods they call check it themselves.
bool ProtoObjEditor::OnClicked(XControl* sender) {
  if (sender == nullptr) return true;
  if (sender == m_speedDown || sender == m_speedUp) {
    StepSpeed(sender == m_speedUp);
    return true;
  }
  if (sender == m_ok) {
    Ok();
    return true;
  }
  if (sender == m_cancel) {
    Cancel();
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    if (sender != m_browse[i]) continue;
    // For a particle effect the second and third browse buttons open nothing, so they must not
    // switch Cancel on either.
    if (!(i > 0 && m_prototype != nullptr && m_prototype->particle)) ActivateCancel();
    OpenRequester(m_browse[i]);
    return true;
  }
  if (m_prototype == nullptr) return true;
  EPrototype* p = m_prototype;
  const struct {
    XButton* button;
    std::function<void(EPrototype*)>* hook;
  } editors[] = {{m_physicsEditor, &m_hooks.physicsEditor},
                 {m_fireChildEditor, &m_hooks.fireChildEditor},
                 {m_lights, &m_hooks.lights},
                 {m_bridgeEditor, &m_hooks.bridgeEditor},
                 {m_commandEditor, &m_hooks.commandEditor},
                 {m_traitsEditor, &m_hooks.traitsEditor}};
  for (const auto& row : editors) {
    if (row.button == nullptr || sender != row.button) continue;
    // A hook nobody has set is an empty function, and calling it would throw; the click is then
    // taken without effect.
    if (*row.hook) (*row.hook)(p);
    return true;
  }
  if (sender == m_childEditor) {
    // The same button leads to different editors by kind: 0 to 2 to the child editor, 3 to the
    // vehicle editor, 5 to the house editor. Kind 4 has none.
    std::function<void(EPrototype*)>* hook = p->type <= 2   ? &m_hooks.childEditor
                                             : p->type == 3 ? &m_hooks.vehicleEditor
                                             : p->type == 5 ? &m_hooks.houseEditor
                                                            : nullptr;
    if (hook != nullptr && *hook) (*hook)(p);
    return true;
  }
  // Pairs each box with the field it writes directly. The same fields appear in SetPrototype and
  // RestoreBackup, and the three places have to agree.
  const struct {
    XCheckbox* box;
    bool* field;
  } switches[] = {{m_shadow, &p->castShadow},
                  {m_recvShadow, &p->receiveShadow},
                  {m_fakeShadow, &p->fakeShadow},
                  {m_reflection, &p->reflection},
                  {m_lit, &p->lit},
                  {m_ambient, &p->ambient},
                  {m_collision, &p->collision}};
  for (const auto& row : switches) {
    if (row.box == nullptr || sender != row.box) continue;
    *row.field = row.box->IsChecked();
    ActivateCancel();
    return true;
  }
  if (sender == m_enablePhysics && m_enablePhysics != nullptr) {
    if (p->physicsObject != nullptr) p->physicsObject->enabled = m_enablePhysics->IsChecked();
    ActivateCancel();
    return true;
  }
  if (sender == m_defaultAnim) {
    const BLString name = SelectedAnimation();
    if (name.Length() > 0) p->SetDefaultAnimation(name.GetText());
    ActivateCancel();
    return true;
  }
  if (IsIn(sender, m_mode)) {
    const BLString name = SelectedAnimation();
    // The mode is read from the buttons and not from the sender, which may be the group itself.
    // Without a selected animation nothing is set.
    for (int i = 0; i < 3 && name.Length() > 0; ++i) {
      if (m_modeButtons[i] != nullptr && m_modeButtons[i]->IsChecked())
        p->SetAnimationMode(name, i);
    }
    ActivateCancel();
    return true;
  }
  if (IsIn(sender, m_cullMode)) {
    for (int i = 0; i < 3; ++i) {
      if (m_cullButtons[i] != nullptr && m_cullButtons[i]->IsChecked())
        p->shadowCull = kCullValues[i];
    }
    ActivateCancel();
    return true;
  }
  // Placement and the state boxes below are read in Ok, so a click on them only makes Cancel
  // available.
  if (IsIn(sender, m_placement)) {
    ActivateCancel();
    return true;
  }
  for (XStatebox* box : m_completed) {
    if (box != nullptr && sender == box) {
      ActivateCancel();
      return true;
    }
  }
  return true;
}

bool ProtoObjEditor::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(sender);
    case editor_event::kRepeat:
      // Sent while a speed button is held down, so the speed goes on stepping.
      if (sender != nullptr && (sender == m_speedDown || sender == m_speedUp)) {
        StepSpeed(sender == m_speedUp);
        return true;
      }
      return false;
    case editor_event::kChanged:
      if (sender != nullptr && sender == m_animations && m_prototype != nullptr) {
        SelectAnimation(SelectedAnimation());
        return true;
      }
      for (int i = 0; i < 3; ++i) {
        if (sender != nullptr && sender == m_terrainLists[i]) m_terrainChosen[i] = true;
      }
      // Marks the class as the user's own choice, without which Ok leaves terrainClass alone.
      if (sender != nullptr && sender == m_terrainClass) m_classChosen = true;
      if (sender != nullptr &&
          (sender == m_terrainClass || sender == m_name || sender == m_terrainLists[0] ||
           sender == m_terrainLists[1] || sender == m_terrainLists[2]))
        ActivateCancel();
      return true;
    case editor_event::kHideClicked:
      // Closing by the window's own button drops the edits as Cancel does, but saves nothing to
      // the file.
      RestoreBackup();
      Hide();
      m_modelChanged = false;
      return true;
    case editor_event::kFileChosen:
      return OnFileChosen();
    default:
      return false;
  }
}
