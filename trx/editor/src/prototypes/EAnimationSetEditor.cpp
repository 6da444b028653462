/*
 * Runs a dialog that lists the scene's animation infos and changes their mode and speed. The list
 * items map to the scene's own entries, so an edit takes effect there at once, and Save only asks
 * the scene to write them out. The constructor adds the menu item and fills the list once; after
 * that OnEvent serves menu, list and buttons, with GetSelected leading from the list to the entry.
 * ResetPrototypes carries mode and speed from the scene's infos into the prototypes of the person
 * category.
 */
#include "editor/prototypes/EAnimationSetEditor.h"

#include <cstdio>

#include "baselib/console/BLConsole.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

constexpr const char* kModeCaptions[3] = {"Single", "Looped", "Looped ping-pong"};
constexpr float kSpeedStep = 0.1f;
// The buttons keep the speed within (0.05, 2.1).
constexpr float kSlowest = 0.15f;
constexpr float kFastest = 2.0f;

void ShowWindow(XWindow* window, bool show) {
  if (window == nullptr) return;
  window->SetVisible(show);
  if (XDesktop* desktop = XGetDesktop(); show && desktop != nullptr) desktop->BringToFront(window);
}

}  // namespace

EAnimationSetEditor::EAnimationSetEditor(XMenu* editMenu) : m_menu(editMenu) {
  if (m_menu != nullptr) {
    m_item = m_menu->AddItem(kMenuItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
  m_dialog.Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  m_list = m_dialog.GetControlOf<XListbox>("AnimationList");
  m_mode = m_dialog.GetControlOf<XRadioGroup>("AnimMode");
  m_speed = m_dialog.GetControl("AnimSpeed");
  m_speedMinus = m_dialog.GetControlOf<XButton>("SpeedM");
  m_speedPlus = m_dialog.GetControlOf<XButton>("SpeedP");
  m_save = m_dialog.GetControlOf<XButton>("Save");
  m_resetProtos = m_dialog.GetControlOf<XButton>("ResetProtos");
  if (m_mode != nullptr) {
    for (int mode = 0; mode < 3; ++mode)
      m_modeItems[mode] = m_mode->AddRadioButton(kModeCaptions[mode]);
  }
  EScene* scene = EScene::GetInstance();
  if (m_list != nullptr && scene != nullptr) {
    for (const auto& entry : scene->GetAnimationInfos()) {
      // The item that AddItem returns is the key by which GetSelected later finds the info, so no
      // lookup by name is needed and equal names do no harm.
      m_items[m_list->AddItem(entry.second->name, entry.first)] = entry.second;
    }
  }
  // With nothing listed there is nothing to save or copy, so both buttons are switched off, and
  // nothing here switches them on again.
  if (m_items.empty()) {
    if (m_save != nullptr) m_save->SetActive(false);
    if (m_resetProtos != nullptr) m_resetProtos->SetActive(false);
  }
  ShowEntry();
  ShowWindow(GetWindow(), false);
}

// The item is taken out of the menu before it is deleted, so that the menu is not left pointing at
// it.
EAnimationSetEditor::~EAnimationSetEditor() {
  if (m_menu != nullptr && m_item != nullptr) {
    m_menu->RemoveChild(m_item);
    delete m_item;
  }
}

void EAnimationSetEditor::Show() {
  ShowWindow(GetWindow(), true);
  ShowEntry();
}

void EAnimationSetEditor::Hide() {
  ShowWindow(GetWindow(), false);
}

EAnimationInfo* EAnimationSetEditor::GetSelected() const {
  if (m_list == nullptr) return nullptr;
  const auto found = m_items.find(m_list->GetSelected());
  return found != m_items.end() ? found->second : nullptr;
}

void EAnimationSetEditor::ShowSpeed(const EAnimationInfo* entry) {
  if (m_speed == nullptr || entry == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(entry->speed));
  m_speed->SetCaption(text);
}

// Without a selection the mode and speed controls are switched off and keep what they last showed.
// A mode outside 0 to 2 leaves the radio group as it was, which also keeps the index inside
// m_modeItems.
void EAnimationSetEditor::ShowEntry() {
  const EAnimationInfo* entry = GetSelected();
  for (XControl* control :
       {static_cast<XControl*>(m_mode), m_speed, static_cast<XControl*>(m_speedMinus),
        static_cast<XControl*>(m_speedPlus)}) {
    if (control != nullptr) control->SetActive(entry != nullptr);
  }
  if (entry == nullptr) return;
  if (m_mode != nullptr && entry->mode >= 0 && entry->mode < 3) {
    m_mode->Select(m_modeItems[entry->mode]);
  }
  ShowSpeed(entry);
}

bool EAnimationSetEditor::Save() {
  // The scene reports a file it cannot write.
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && scene->SaveAnimationInfo();
}

// An animation takes its values from the scene's info whose key is in links[1]; -1 means there is
// none, and a key the scene does not know is skipped. The result counts the prototypes written; a
// failed write is logged and the loop goes on.
int EAnimationSetEditor::ResetPrototypes() {
  EScene* scene = EScene::GetInstance();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  if (scene == nullptr || manager == nullptr) return 0;
  int written = 0;
  for (int f = 0; f < manager->GetFolderCount(kPersonCategory); ++f) {
    const BLString folder = manager->GetFolderName(kPersonCategory, f);
    for (int i = 0; i < manager->GetPrototypeCount(kPersonCategory, folder.GetText()); ++i) {
      EPrototype* prototype = manager->GetPrototype(kPersonCategory, folder.GetText(), i);
      if (prototype == nullptr) continue;
      prototype->CreateEntity();
      bool set = false;
      for (auto& entry : prototype->animations) {
        EAnimationInfo& info = *entry.second;
        if (info.links[1] == -1) continue;
        const EAnimationInfo* adult = scene->GetAnimationInfo(info.links[1]);
        if (adult == nullptr) continue;
        info.mode = adult->mode;
        info.speed = adult->speed;
        set = true;
      }
      // One matched animation is enough for a write, even if its values were the same before.
      if (!set) continue;
      if (prototype->Save()) {
        ++written;
      } else {
        BLGetConsole()->PrintLog("?Could not write %s", prototype->file.GetText());
      }
    }
  }
  return written;
}

bool EAnimationSetEditor::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  // Controls that were not found are null, so a null sender would match them below and m_mode
  // could then be used as a null pointer.
  if (sender == nullptr) return false;
  XWindow* window = GetWindow();
  if (event.type == XN_HIDE && sender == window) {
    Hide();
    return true;
  }
  if (event.type == XN_CHANGED) {
    if (sender != m_list) return false;
    ShowEntry();
    return true;
  }
  if (event.type != XN_CLICKED) return false;
  if (sender == m_item) {
    Show();
    return true;
  }
  EAnimationInfo* entry = GetSelected();
  if (sender == m_mode) {
    if (entry != nullptr && m_mode->GetSelected() != nullptr) {
      for (int mode = 0; mode < 3; ++mode) {
        if (m_modeItems[mode] == m_mode->GetSelected()) entry->mode = mode;
      }
    }
    return true;
  }
  if (sender == m_speedMinus || sender == m_speedPlus) {
    if (entry != nullptr) {
      // The limit is tested before the step, so the speed can pass it by less than one step: 0.2
      // goes down to 0.1 and stays there, and 1.95 goes up to 2.05 and stays there.
      if (sender == m_speedMinus && entry->speed > kSlowest) entry->speed -= kSpeedStep;
      if (sender == m_speedPlus && entry->speed < kFastest) entry->speed += kSpeedStep;
      ShowSpeed(entry);
    }
    return true;
  }
  if (sender == m_save) {
    Save();
    return true;
  }
  if (sender == m_resetProtos) {
    ResetPrototypes();
    return true;
  }
  return false;
}
