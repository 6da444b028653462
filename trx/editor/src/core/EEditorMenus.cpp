// The editor's menus beyond the fixed items: the "&Hide/Show" items of the
// view flag word, the editor-script folders of "&Scripts" and the installed
// mods of "M&odifications".
#include <map>

#include "Game/mods/EModManager.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLSplitPath.h"
#include "editor/core/EEditor.h"
#include "xgui/controls/XMenu.h"

namespace {

// The "&Hide/Show" items in the menu's order, with the bit each switches
// and whether the bit is set at the start ("-" is the separator).
struct ViewFlagRow {
  // Zero marks a row that is only shown: it gets no entry in m_viewFlagItems, so a click on it
  // toggles nothing.
  uint32_t bit;
  const char* caption;
  // Has to match the caption. A set bit hides, so such a row starts with "Show", the word
  // OnViewFlagItem would write for it; "Un&lock Time" likewise starts with its bit set.
  bool setAtStart;
};
constexpr ViewFlagRow kViewFlagRows[] = {
    {EDITOR_VIEW_FIREOBJECTS, "Show &FireObjects", true},
    {EDITOR_VIEW_PARTICLES, "Hide Pa&rticles", false},
    {EDITOR_VIEW_EMITTERS, "Show Em&itter", true},
    {EDITOR_VIEW_DETAILPOLYGONS, "Hide &DetailPolys", false},
    {EDITOR_VIEW_VIRTUALOBJECTS, "Hide Virt&ualObjects", false},
    {EDITOR_VIEW_TRIGGERS, "Hide &Triggers", false},
    {EDITOR_VIEW_WAITINGPOINTS, "Hide Waitin&gPoints", false},
    {EDITOR_VIEW_STOPPINGPOINTS, "Hide Stoppi&ngPoints", false},
    {EDITOR_VIEW_PATHS, "Show Path&es", true},
    {EDITOR_VIEW_WEATHER, "Hide &Weather", false},
    {EDITOR_VIEW_OBJECTS, "Hide &Objects[Ctrl+F1]", false},
    {EDITOR_VIEW_VEHICLES, "Hide &Vehicles[Ctrl+F2]", false},
    {EDITOR_VIEW_PERSONS, "Hide &Persons[Ctrl+F3]", false},
    {EDITOR_VIEW_HOUSES, "Hide &Houses[Ctrl+F4]", false},
    {EDITOR_VIEW_CEILINGS, "Hide &Ceilings", false},
    {EDITOR_VIEW_PHYSICS, "Show Ph&ysics", true},
    {EDITOR_VIEW_ENERGYBARS, "Show Energy&Bars", true},
    {0, "-", false},
    {EDITOR_VIEW_PAUSEANIMATIONS, "Pause &Animations", false},
    {EDITOR_VIEW_TAGPERSONS, "Tag Per&sons", false},
    {EDITOR_VIEW_LOCKTIME, "Un&lock Time", true},
};

constexpr const char* kScriptFolders = "base:/scripts/editor/";

}  // namespace

void EEditor::BuildHideShowMenu() {
  for (const ViewFlagRow& row : kViewFlagRows) {
    XMenuItem* item = AddItem(m_hideShowMenu, row.caption);
    if (row.bit == 0 || item == nullptr) continue;
    m_viewFlagItems.push_back({row.bit, item});
    if (row.setAtStart) m_viewFlags |= row.bit;
  }
}

bool EEditor::OnViewFlagItem(XControl* sender) {
  for (const ViewFlagItem& entry : m_viewFlagItems) {
    if (entry.item != sender) continue;
    m_viewFlags ^= entry.bit;
    const bool set = (m_viewFlags & entry.bit) != 0;
    // The caption says what the next click does.
    switch (entry.bit) {
      // The number is the length of the word being replaced, so it belongs to the caption before
      // the click: "Pause" has 5 letters when "Resume" comes in, and "Resume" has 6 on the way
      // back. The ampersand counts too, which makes "Un&lock" 7. "Show" and "Hide" both have 4, so
      // the default case needs just one number.
      case EDITOR_VIEW_PAUSEANIMATIONS:
        set ? ReplaceCaptionWord(entry.item, "Resume", 5)
            : ReplaceCaptionWord(entry.item, "Pause", 6);
        break;
      case EDITOR_VIEW_TAGPERSONS:
        set ? ReplaceCaptionWord(entry.item, "Untag", 3) : ReplaceCaptionWord(entry.item, "Tag", 5);
        break;
      case EDITOR_VIEW_LOCKTIME:
        set ? ReplaceCaptionWord(entry.item, "Un&lock", 5)
            : ReplaceCaptionWord(entry.item, "&Lock", 7);
        break;
      default:
        ReplaceCaptionWord(entry.item, set ? "Show" : "Hide", 4);
        break;
    }
    // Called last, when the flag word and the caption already agree.
    OnViewFlagChanged(entry.bit, set);
    return true;
  }
  return false;
}

void EEditor::BuildScriptMenus() {
  BLFileSystem* files = BLFileSystem::GetInstance();
  // Folder name to script path to item, both without case and in order.
  std::map<BLString, std::map<BLString, XMenuItem*, BLNameLess>, BLNameLess> folders;
  if (BLFSFind* find = files->FindFirst(BLString("%s*.*", kScriptFolders).GetText())) {
    do {
      const BLString folder = find->GetName();
      // Without the two name tests the folder itself and its parent would be searched for scripts
      // as well.
      if (!find->IsDirectory() || folder == BLString(".") || folder == BLString("..")) continue;
      std::map<BLString, XMenuItem*, BLNameLess> scripts;
      if (BLFSFind* inner =
              files->FindFirst(BLString("%s%s/*.script", kScriptFolders, folder).GetText())) {
        do {
          if (!inner->IsDirectory())
            scripts.emplace(BLString("%s%s/%s", kScriptFolders, folder, inner->GetName()), nullptr);
        } while (files->FindNext(inner));
        files->FindClose(inner);
      }
      // A folder without scripts gets no submenu. Names that differ only in case are the same key,
      // so the first one found is kept.
      if (!scripts.empty()) folders.emplace(folder, std::move(scripts));
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  // The menus are built from the maps after the search, so they are ordered by name and not by the
  // order in which the file system finds the entries.
  for (auto& folder : folders) {
    auto* menu = new XMenu(folder.first);
    menu->SetEventHandler(this);
    for (auto& script : folder.second) {
      // The caption is just the name part of the path, so the full path is stored with the item
      // for OnScriptItem to start.
      const BLSplitPath parts{script.first};
      XMenuItem* item = AddItem(menu, parts.name.GetText());
      if (item != nullptr) m_scriptItems.emplace_back(item, script.first);
    }
    m_scriptsMenu->AddSubMenu(menu);
  }
}

bool EEditor::OnScriptItem(XControl* sender) {
  for (const auto& script : m_scriptItems) {
    if (script.first != sender) continue;
    // The click counts as handled even when there is no script host.
    if (BLScriptHost* host = BLGetScriptHost()) host->StartProcess(script.second.GetText(), 1, 2);
    return true;
  }
  return false;
}

// Can run again after mods were added: a mod whose name is already in the menu, compared without
// case, is passed over. Items are added here but not removed. As m_modItems grows inside the loop,
// two mods of the same name also share one item.
void EEditor::BuildModMenu() {
  EModManager* mods = EModManager::GetInstance();
  if (mods == nullptr || m_modsMenu == nullptr) return;
  for (const auto& mod : mods->GetMods()) {
    const BLString name = mod->name.ToNarrow();
    bool listed = false;
    for (const XMenuItem* item : m_modItems)
      listed = listed || BLStrICmp(item->GetCaption(), name) == 0;
    if (listed) continue;
    if (XMenuItem* item = AddItem(m_modsMenu, name.GetText())) m_modItems.push_back(item);
  }
}
