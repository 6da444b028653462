/*
 * Builds and runs the command menu for the selected units. BuildCommandList counts which enabled
 * commands the units share, finds what lies under the cursor and keeps the commands that apply,
 * sorted by position in m_results. Open then shows them, and a click goes from the button back to
 * its command, to Execute and to Close. Buttons and commands are matched purely by order, so
 * m_results and m_count must not change while the menu is open. The click target in m_target is
 * shared by the building and the executing step.
 */
#include "Gui/screens/CTrxPopUpMenu.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/element/UIPlacement.h"
#include "Gui/screens/CTrxInfos.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIGameServices.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"

namespace {

// The running game's infobar, or null.
CTrxInfos* Infobar() {
  return GuiGetScreenAs<CTrxInfos>(GuiSlot::kInfobar);
}

EScene* Scene() {
  return EScene::GetInstance();
}

// The selected game objects, copied: resolving an owner changes the
// selection.
std::vector<EGenericObject*> SelectedObjects() {
  std::vector<EGenericObject*> objects;
  if (EScene* scene = Scene())
    for (EActor* actor : scene->GetSelection())
      if (auto* object = dynamic_cast<EGenericObject*>(actor)) objects.push_back(object);
  return objects;
}

EGenericObject* LookUpObject(int id) {
  EScene* scene = Scene();
  // Negative ids mean "no object"; m_target.objectId is set to -1 when the floor is hit.
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetGameObject(id));
}

bool Contains(const std::vector<EGenericObject*>& objects, const EGenericObject* object) {
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// Compares addresses, not names. The result points into the unit's own list, so use it before that
// list can change.
const CommandRecord* FindRecord(const EGenericObject& unit, const ECommandScript* command) {
  for (auto* node = unit.GetCommandList().GetHead(); node != nullptr; node = node->GetNext())
    if (node->GetValue().command == command) return &node->GetValue();
  return nullptr;
}

const char* CommandName(const ECommandScript* command) {
  return command->GetName().GetText();
}

}  // namespace

CTrxPopUpMenu::CTrxPopUpMenu()
    : m_defaultCursor("base:UI/Game/cursor/cursor_default01.dds"),
      m_readyCursor("base:UI/Game/cursor/cursor_ready01.dds") {
  LoadLayout();
  Close();
}

CTrxPopUpMenu::~CTrxPopUpMenu() {
  // A menu destroyed while attached to a parent still gives back its scroll lock here.
  Close();
  m_results.clear();
  m_counters.clear();
}

const char* CTrxPopUpMenu::GetClassName() const {
  return kClassName;
}

bool CTrxPopUpMenu::LoadLayout() {
  // The layout is read once; later calls keep the buttons already found.
  if (m_layoutLoaded) return true;
  if (!LoadFile(kLayoutFile)) return false;
  for (int i = 0; i < kMaxCommands; ++i) {
    // Looks up button0, button1 and so on. An element absent from the layout stays null, so the
    // users of these arrays test for it.
    m_buttons[i] = FindElement<UIGeneralButton>(*this, BLString("button%d", i));
    m_backgrounds[i] = FindElement<UIStaticBitmap>(*this, BLString("bmpButton%d", i));
  }
  m_layoutLoaded = true;
  return true;
}

// Leaves the element pointers and m_layoutLoaded alone; were the pointers dropped here, the early
// return in LoadLayout would keep them from being found again.
void CTrxPopUpMenu::Clear() {}

void CTrxPopUpMenu::Sleep() {
  UIDialog::Sleep();
  for (int i = 0; i < kMaxCommands; ++i) {
    if (m_buttons[i] != nullptr) m_buttons[i]->Sleep();
    if (m_backgrounds[i] != nullptr) m_backgrounds[i]->Sleep();
  }
}

// Wakes as many buttons as there are commands: with m_count 3, button0 to button2 wake and the
// rest sleep. The list must therefore be built before this runs.
void CTrxPopUpMenu::WakeUp() {
  UIDialog::WakeUp();
  for (int i = 0; i < kMaxCommands; ++i) {
    if (m_buttons[i] != nullptr) {
      if (i < m_count)
        m_buttons[i]->WakeUp();
      else
        m_buttons[i]->Sleep();
    }
    if (m_backgrounds[i] != nullptr) m_backgrounds[i]->Sleep();
  }
}

void CTrxPopUpMenu::ClearCommands() {
  m_results.clear();
  m_count = 0;
}

// The position is the sort key, and equal positions keep the order in which they were added. The
// limit also protects Open, which indexes m_buttons once per entry without a check of its own.
void CTrxPopUpMenu::AddCommand(ECommandScript* command, int position) {
  if (m_count < kMaxCommands) {
    m_results.emplace(position, command);
    ++m_count;
  } else {
    BLGetConsole()->PrintLog("?TrxPopUpMenu: Could not add command %i (of max. %i)\n", m_count,
                             kMaxCommands - 1);
  }
}

std::vector<ECommandScript*> CTrxPopUpMenu::GetCommands() const {
  std::vector<ECommandScript*> commands;
  for (const auto& entry : m_results) commands.push_back(entry.second);
  return commands;
}

// Lets a vehicle or carrier answer for the person inside it or carried by it, and moves the
// selection over to that owner. If the owner's id finds no object, the person keeps its own
// commands and the selection stays as it is.
EGenericObject* CTrxPopUpMenu::ResolveCommandOwner(EGenericObject* object) {
  auto* person = object->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(object) : nullptr;
  if (person == nullptr) return object;
  int ownerId = -1;
  if (person->GetCarrierId() != -1) ownerId = person->GetCarrierId();
  // Sitting in a vehicle wins over being carried.
  if (person->GetVehicle() != nullptr) ownerId = person->GetVehicle()->GetID();
  if (ownerId == -1) return object;
  EGenericObject* owner = LookUpObject(ownerId);
  if (owner == nullptr) return object;
  Scene()->Deselect(person);
  Scene()->Select(owner);
  return owner;
}

EActor* CTrxPopUpMenu::GetTargetObject() const {
  return LookUpObject(m_target.objectId);
}

int CTrxPopUpMenu::GetTargetDetail() const {
  return GetTargetObject() != nullptr ? m_target.detail : 0;
}

EActor* CTrxPopUpMenu::TargetFor(EGenericObject* unit, int& detail) const {
  // With a click on one of several selected units, the units each target themselves instead of the
  // one that was clicked.
  if (m_target.targetIsSelected) {
    detail = 0;
    return unit;
  }
  detail = GetTargetDetail();
  return GetTargetObject();
}

void CTrxPopUpMenu::FindTarget(float screenX, float screenY, int selectedCount) {
  // Starts from defaults so that no object or detail of an earlier click survives.
  m_target = CommandTarget();
  OstVector_cl start, end;
  ScreenToWorldRay(screenX, screenY, start, end);
  OstTraceLineInfo_t hit;
  EGenericObject* object = nullptr;
  // A result of 0 is handled as a hit; otherwise the far end of the ray serves as the position.
  if (Ostra::CollisionToolkit.TraceLine(start, end, ~0u, ~0u, nullptr, nullptr, &hit) == 0) {
    m_target.position = hit.touchPoint;
    if (Scene() != nullptr)
      object = dynamic_cast<EGenericObject*>(Scene()->FindObjectByEntity(hit.hitEntity));
    if (object != nullptr) {
      m_target.objectId = object->GetID();
      m_target.detail = object->GetChildIdByPhysicsObject(hit.hitEntity);
    }
  } else {
    m_target.position = end;
  }
  OstVector_cl floor;
  // The floor point can replace the traced one, judged by their two heights. The object must then
  // go as well, or commands would aim at something the position no longer belongs to.
  if (PickFloorPoint(screenX, screenY, floor) && FloorWins(m_target.position.z, floor.z)) {
    m_target.position = floor;
    m_target.objectId = -1;
    m_target.detail = 0;
    object = nullptr;
  }
  // With a single selected unit the flag stays false, so a click on the unit itself remains an
  // ordinary target and keeps its detail.
  m_target.targetIsSelected =
      object != nullptr && selectedCount > 1 && Contains(SelectedObjects(), object);
}

const std::multimap<int, ECommandScript*>& CTrxPopUpMenu::BuildCommandList(float screenX,
                                                                           float screenY) {
  // The buttons of an open menu refer to these entries by order, so the list is left alone until
  // Close.
  if (m_open) return m_results;
  ClearCommands();
  // The counters from the registry at every build: a mod switch replaces
  // the commands, and a table kept from an earlier build would hold freed
  // ones. Registry order keeps equal positions in the same order each run.
  m_counters.clear();
  // Maps a command to its slot in m_counters, so the counting below needs no search through the
  // registry for each record.
  std::unordered_map<const ECommandScript*, size_t> index;
  const auto& registered = GetCommandRegistry()->GetCommands();
  for (auto* node = registered.GetFirst(); node != nullptr; node = registered.GetNext(node)) {
    index.emplace(node->GetValue(), m_counters.size());
    m_counters.push_back({node->GetValue(), 0, 0});
  }
  m_commandsCollected = true;

  // The highest number of units sharing a command decides which ones are offered. If two units
  // both have command A and just one has B, the counts are 2 and 1, maxCount is 2 and B drops out.
  int maxCount = 0;
  for (EGenericObject* selected : SelectedObjects()) {
    if (!selected->CanStopAction()) continue;
    EGenericObject* owner = ResolveCommandOwner(selected);
    if (!owner->IsCommandable()) continue;
    int position = 0;
    for (auto* node = owner->GetCommandList().GetHead(); node != nullptr; node = node->GetNext()) {
      // Disabled records are counted too, so the position is the place in the unit's full list. It
      // starts at 1, which leaves 0 to mean "not seen yet" in counter.first.
      ++position;
      const CommandRecord& record = node->GetValue();
      if (!record.enabled) continue;
      auto found = index.find(record.command);
      if (found == index.end()) continue;
      Counter& counter = m_counters[found->second];
      ++counter.count;
      // The first unit that has the command fixes its place in the menu, even if other units list
      // it elsewhere.
      if (counter.first == 0) counter.first = position;
      maxCount = std::max(maxCount, counter.count);
    }
  }
  if (maxCount == 0) return m_results;

  // Read afresh because ResolveCommandOwner may have replaced persons by their vehicles or
  // carriers since the first copy.
  const std::vector<EGenericObject*> selection = SelectedObjects();
  FindTarget(screenX, screenY, static_cast<int>(selection.size()));
  UIGameServices* game = UIGameServices::Get();
  for (const Counter& counter : m_counters) {
    ECommandScript* command = counter.command;
    if (counter.count != maxCount) {
      if (s_debug.m_boolValue)
        BLGetConsole()->Print("%s: level %i (pos %i)\n", CommandName(command), counter.count,
                              counter.first);
      continue;
    }
    // One commandable unit that lacks the command, has it disabled or is refused by the target
    // check or the mission script removes it for the whole selection. Units that take no commands
    // have no say.
    bool applies = true;
    for (EGenericObject* unit : selection) {
      if (!unit->IsCommandable()) continue;
      // The unit's record of the command (by address: one scan, where
      // HasCommand and IsCommandEnabled would compare names twice).
      const CommandRecord* record = FindRecord(*unit, command);
      int detail = 0;
      EActor* target = TargetFor(unit, detail);
      if (record == nullptr || !record->enabled || !command->CheckTarget(unit, target, detail) ||
          !game->EMissionOnCheckCommand(CommandName(command), unit, target)) {
        applies = false;
        break;
      }
    }
    if (!applies) continue;
    AddCommand(command, counter.first);
    if (s_debug.m_boolValue)
      BLGetConsole()->Print("%s: level %i (pos %i)\n", CommandName(command), counter.count,
                            counter.first);
  }
  return m_results;
}

// Puts the menu one button width left of its pivot and shifts it back by what sticks out at the
// bottom or right. At a scale of 1 and a screen height of 768, four buttons of height 40 at y 700
// end at 860, so the menu moves up by 92 to 608. Overflow is measured in screen pixels and
// converted back to GUI units before it is subtracted.
void CTrxPopUpMenu::KeepOnScreen() {
  if (m_buttons[0] == nullptr) return;
  const float x = GetPlacement().GetPivotX();
  const float y = GetPlacement().GetPivotY();
  const float w = m_buttons[0]->GetWidth();
  const float h = m_buttons[0]->GetHeight();
  float newX = x - w;
  float newY = y;
  const float bottom = UIToScreenY(y + static_cast<float>(m_count) * h);
  if (bottom > static_cast<float>(r_yres.m_intValue))
    newY -= UIFromScreenY(bottom - static_cast<float>(r_yres.m_intValue));
  const float right = UIToScreenX(x + w);
  if (right > static_cast<float>(r_xres.m_intValue))
    newX -= UIFromScreenX(right - static_cast<float>(r_xres.m_intValue));
  SetPos(newX, newY);
}

void CTrxPopUpMenu::Open() {
  // A second Open would raise the scroll lock that one Close lowers.
  if (m_open) return;
  UIDialog::Open();
  // Leaving here keeps m_open false and takes no scroll lock.
  if (!m_layoutLoaded || GetParent() == nullptr) return;
  m_open = true;
  WakeUp();
  int k = 0;
  for (const auto& entry : m_results) {
    ECommandScript* command = entry.second;
    // The counter moves on even past a missing button, so the later commands stay with the same
    // index that CommandOfButton and BlinkCommand use.
    UIGeneralButton* button = m_buttons[k++];
    if (button == nullptr) continue;
    bool missing = false;
    for (int state = 0; state < 4; ++state) {
      const BLString& picture = command->GetIconPath(state);
      missing = missing || picture.Length() == 0;
      button->SetStateImage(
          picture.Length() == 0 ? kMissingPicture : static_cast<const char*>(picture), state);
    }
    // One line per command: its four slots hold the same path.
    if (missing)
      BLGetConsole()->Print("Menu grafic for command %s is missing\n", CommandName(command));
    BLString name(command->GetName());
    button->SetTooltip(name.ToWide());
  }
  KeepOnScreen();
  if (CTrxInfos* infobar = Infobar()) infobar->SetInfotext("");
  UIGameServices::Get()->GameIncScrollLock();
}

void CTrxPopUpMenu::Close() {
  ClearCommands();
  if (GetParent() == nullptr) return;
  UIDialog::Close();
  m_open = false;
  UIGameServices* game = UIGameServices::Get();
  // The lock is a counter; the test keeps it from dropping below zero.
  if (game->GameGetScrollLock() > 0) game->GameDecScrollLock();
}

ECommandScript* CTrxPopUpMenu::CommandOfButton(const UIElement* sender) const {
  int k = 0;
  for (const auto& entry : m_results) {
    if (k >= m_count) break;
    if (m_buttons[k] != nullptr && m_buttons[k] == sender) return entry.second;
    ++k;
  }
  return nullptr;
}

// Lets one unit speak for the group: the loop ends at the first commandable unit, whether or not
// it has a voice.
void CTrxPopUpMenu::PlayVoice(ECommandScript* command) {
  for (EGenericObject* unit : SelectedObjects()) {
    if (!unit->IsCommandable()) continue;
    int gender = -1, voice = -1;
    if (const auto* person = dynamic_cast<const EPersonPrototype*>(unit->GetPrototype())) {
      gender = person->gender, voice = person->voice;
    } else if (const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(unit->GetPrototype())) {
      gender = vehicle->gender, voice = vehicle->sound;
    }
    // The range test guards the index into kGenderNames; prototypes of other kinds leave both
    // values at -1 and stay silent.
    if (voice != -1 && gender >= 0 && gender < kGenderNameCount)
      UIGameServices::Get()->EVoiceTablePlayCommandVoice(CommandName(command), kGenderNames[gender],
                                                         voice, unit->GetPosition());
    return;
  }
}

// Checks the target and the mission script again for each unit, since the world may have changed
// between opening the menu and the click. Here a refusal skips that one unit and the others still
// act.
void CTrxPopUpMenu::Execute(ECommandScript* command) {
  UIGameServices* game = UIGameServices::Get();
  const char* name = CommandName(command);
  for (EGenericObject* unit : SelectedObjects()) {
    if (!unit->IsCommandable() || !unit->CanStopAction() || !unit->HasCommand(name)) continue;
    int detail = 0;
    EActor* target = TargetFor(unit, detail);
    if (!command->CheckTarget(unit, target, detail) ||
        !game->EMissionOnCheckCommand(name, unit, target))
      continue;
    // The script hooks enclose PushActions, so the mission can react both before and after the
    // actions are queued.
    game->EMissionOnPreCommand(name, unit, target);
    command->PushActions(unit, target, detail);
    game->EMissionOnPostCommand(name, unit, target);
  }
}

bool CTrxPopUpMenu::HandleEvent(const UIEvent& event) {
  // Type 7 just updates the help text in the infobar, from the button's state; type 0 runs the
  // command.
  if (event.GetType() == 7) {
    if (ECommandScript* command = CommandOfButton(event.GetSender())) {
      const UISelectable* button = event.GetSender()->AsSelectable();
      const int state = button != nullptr ? button->GetState() : 0;
      if (CTrxInfos* infobar = Infobar()) {
        if (state == 2) {
          BLString key(command->GetDisplayName());
          infobar->SetInfotextKey(key.ToWide());
        } else if (state == 1) {
          infobar->SetInfotext("");
        }
      }
      return true;
    }
  } else if (event.GetType() == 0) {
    if (ECommandScript* command = CommandOfButton(event.GetSender())) {
      PlayVoice(command);
      Execute(command);
      // Comes after the lookup, because closing empties m_results and the sender could no longer
      // be matched to a command.
      Close();
      return true;
    }
  }
  return UIDialog::HandleEvent(event);
}

// Searches the commands currently in the menu, so it has to be called after the list was built. A
// null name is compared as an empty string.
void CTrxPopUpMenu::BlinkCommand(const char* name, bool on) {
  int k = 0;
  for (const auto& entry : m_results) {
    if (k >= m_count) break;
    if (entry.second->GetName() == BLString(name != nullptr ? name : "")) {
      if (m_buttons[k] != nullptr) m_buttons[k]->SetBlinking(on);
      return;
    }
    ++k;
  }
  BLGetConsole()->PrintLog("?BlinkCommand: Command name not found\n");
}
