/*
 * Keeps one gallery of tiles per prototype group, lists the groups of the chosen category and
 * shows one gallery at a time. RefreshAll fills m_groups from the manager with tiles that carry
 * just a file path. ShowGallery then starts the loading dialog, which looks the prototypes up in
 * batches on pre-draw events and hands them to the tiles. Browser and manager number the
 * categories differently, so GetManagerCategory translates between them. m_groups holds the
 * galleries to delete; m_shown and m_listed are plain pointers to the same objects and have to be
 * renewed when galleries go.
 */
#include "editor/browser/EPrototypeBrowser.h"

#include <cstring>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/prototypes/EPrototypeTile.h"
#include "gfx/engine/RendererVars.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XScrollbar.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

// Indexed by the browser's category, in the order of m_categoryButtons. The folders below run in
// the manager's order, so one index does not fit both: 1 is "Houses" here but "Persons" there.
constexpr const char* kCategoryButtons[4] = {"Objects", "Houses", "Vehicles", "Persons"};
// The folders under "mod:Prototypes" of the manager categories 0 to 3.
constexpr const char* kCategoryFolders[4] = {"Objects", "Persons", "Houses", "Vehicles"};
// Open houses lie in one flat folder without group folders, which is why the path code treats them
// apart.
constexpr const char* kOpenHouseFolder = "OpenHouses";
constexpr float kBrowserY = 22.0f;
constexpr float kGalleryX = 3.0f, kGalleryY = 150.0f;
// Taken off the window's size: a window of 300 by 600 gives a gallery of 291 by 426.
constexpr float kGalleryInsetW = 9.0f, kGalleryInsetH = 174.0f;
constexpr float kComplete = 0.9999f;

// The file title of a path: after its last folder, before its extension.
BLString FileTitle(const char* path) {
  // A null path gives an empty title. "mod:Prototypes/Houses/barn.v2.txp" gives "barn.v2": start
  // ends up behind the last separator, and the last dot after it cuts the extension. A dot in a
  // folder name is not seen, as the search begins at start.
  const char* start = path != nullptr ? path : "";
  for (const char* p = start; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
  }
  const char* dot = std::strrchr(start, '.');
  const size_t length = dot != nullptr ? static_cast<size_t>(dot - start) : std::strlen(start);
  return BLString(std::string(start, length).c_str());
}

// The browser's category of a prototype kind: objects for 0 and 4, persons
// 1, houses 2 and 5, vehicles 3; -1 for the rest.
int BrowserCategoryOfKind(int kind) {
  // The results are browser categories, the order of kCategoryButtons: kind 2 gives 1 for Houses,
  // kind 1 gives 3 for Persons.
  switch (kind) {
    case 0:
    case 4:
      return 0;
    case 2:
    case 5:
      return 1;
    case 3:
      return 2;
    case 1:
      return 3;
    default:
      return -1;
  }
}

// Set while Show switches the editor's mode, so that the nested Show returns early instead of
// switching again.
bool g_showing = false;

}  // namespace

// --- The loading dialog ---

EPrototypeLoadDialog::EPrototypeLoadDialog() {
  // The progress bar is not part of the layout. It is made here in the place of the
  // "progresslabel" control, or in a fixed rectangle when the layout has no such label.
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags);
  XWindow* window = m_dialog.GetWindow();
  if (window == nullptr) return;
  auto* label = m_dialog.GetControlOf<XLabel>("progresslabel");
  const XRect place = label != nullptr ? label->GetRect() : XRect(5, 10, 286, 18);
  m_bar = new XProgressBar(place, "blubb");
  window->AddChild(m_bar);
  m_bar->MoveTo(place.x, place.y);
}

// Stop gives back the modal state, the active handler and the input lock if a loading is still
// running.
EPrototypeLoadDialog::~EPrototypeLoadDialog() {
  Stop();
}

// Begins loading the gallery's prototypes, or begins anew with another gallery while one is still
// running. The work itself happens in OnEvent, batch by batch. Returns false for a null gallery,
// with nothing changed.
bool EPrototypeLoadDialog::Start(EPrototypeGallery* gallery) {
  if (gallery == nullptr) return false;
  XWindow* window = GetWindow();
  // m_gallery is set exactly while a loading runs, so a restart does not begin the modal state a
  // second time; Stop ends it once.
  if (m_gallery == nullptr) BeginModal(window);
  ShowEditorWindow(window, true);
  if (EEditor* editor = EEditor::Get()) {
    editor->SetActiveHandler(this);
    // The lock is the loading's own: one raised, one given back at its end.
    if (!m_locked) editor->LockInput();
    m_locked = true;
  }
  m_gallery = gallery;
  m_next = 0;
  if (m_bar != nullptr) m_bar->SetProgress(0.0f);
  return true;
}

// Handles up to kBatch children from m_next on and returns the progress for the bar. Without a
// gallery it reports 1.0, which counts as complete.
float EPrototypeLoadDialog::LoadNextBatch() {
  if (m_gallery == nullptr) return 1.0f;
  // The gallery's children in order; its child array keeps empty slots.
  std::vector<XControl*> children;
  // The list is built again on each call, and m_next is an index into it. Adding or removing
  // children between two batches would therefore shift the place where the loading goes on.
  for (int c = 0; c < m_gallery->GetChildCount(); ++c) {
    if (XControl* child = m_gallery->GetChild(c)) children.push_back(child);
  }
  const int count = static_cast<int>(children.size());
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  int i = m_next;
  for (; i < count && i < m_next + kBatch; ++i) {
    XControl* child = children[static_cast<size_t>(i)];
    // Children that are no tiles are passed over but still count towards the batch and the
    // progress. The check must come before the cast below.
    if (!m_gallery->IsTile(child)) continue;
    auto* tile = static_cast<EPrototypeTile*>(child);
    EPrototype* prototype = manager->FindPrototype(tile->GetPath().GetText());
    // A prototype that is not found leaves the tile as it was, usable.
    if (prototype == nullptr) continue;
    tile->SetPrototype(prototype);
    // Until now the caption was the file's title; the prototype's own name may differ, so the
    // gallery is sorted again once the loading ends.
    tile->SetCaption(prototype->name);
  }
  m_next = i;
  // The test also keeps a gallery with a single child from dividing by zero.
  return count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
}

// Undoes what Start set up and can be called repeatedly, since it returns at once when no loading
// runs.
void EPrototypeLoadDialog::Stop() {
  if (m_gallery == nullptr) return;
  // Cleared first, so that a Stop or a pre-draw event arriving during the steps below finds no
  // loading to work on.
  m_gallery = nullptr;
  ShowEditorWindow(GetWindow(), false);
  EndModal(GetWindow());
  EEditor* editor = EEditor::Get();
  // Another handler may have become active in the meantime; that one is left in place.
  if (editor != nullptr && editor->GetActiveHandler() == this) editor->SetActiveHandler(nullptr);
  if (m_locked && editor != nullptr) editor->UnlockInput();
  m_locked = false;
}

// Each pre-draw event loads one batch, so frames are drawn in between and the bar can move.
bool EPrototypeLoadDialog::OnEvent(const XEvent& event) {
  if (event.type != editor_event::kPreDraw || m_gallery == nullptr) return true;
  const float progress = LoadNextBatch();
  if (progress > kComplete) {
    EPrototypeGallery* gallery = m_gallery;
    // The gallery is put in order while m_gallery is still set; Stop comes last because it clears
    // that pointer and hides the dialog.
    gallery->Sort(true);
    EPrototypeBrowser::ReselectGallery(gallery);
    Stop();
  }
  if (m_bar != nullptr) m_bar->SetProgress(progress);
  return true;
}

// --- The browser ---

int EPrototypeBrowser::GetManagerCategory(int category) {
  // From the browser's button order to the manager's numbers, which also index m_groups and
  // kCategoryFolders. An unknown category gives -1, which MapOf and CreateGallery turn into null.
  static constexpr int kTable[4] = {kManagerObjects, kManagerHouses, kManagerVehicles,
                                    kManagerPersons};
  return category >= 0 && category < 4 ? kTable[category] : -1;
}

// Tells whether a name can stand as a single folder or file name inside a "mod:Prototypes" path.
// "Old barns" passes; "a/b", "..", an empty name and one longer than kMaxName bytes do not.
bool EPrototypeBrowser::IsPlainName(const char* name) {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  if (length == 0 || length > static_cast<size_t>(kMaxName)) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}

EPrototypeBrowser::EPrototypeBrowser() {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kFlags);
  if (XWindow* window = m_dialog.GetWindow()) {
    // Places the window at the right edge of the screen with a gap of 2: on a width of 1280, a
    // window of 300 goes to x = 978.
    const float x = static_cast<float>(r_xres.GetInt()) - (window->GetRect().w + 2.0f);
    window->MoveTo(x, kBrowserY);
    ShowEditorWindow(window, true);
  }
  for (int i = 0; i < 4; ++i)
    m_categoryButtons[i] = m_dialog.GetControlOf<XToggleButton>(kCategoryButtons[i]);
  m_groupList = m_dialog.GetControlOf<XListbox>("Grouplist");
  m_newGroupButton = m_dialog.GetControlOf<XButton>("NewGrp");
  CreateEditorDialog(m_newGroup, kNewGroupLayout, kNewGroupCaption, this, kEditorDialogFlags);
  m_ok = m_newGroup.GetControlOf<XButton>("Ok");
  m_cancel = m_newGroup.GetControlOf<XButton>("Cancel");
  m_name = m_newGroup.GetControlOf<XEditbox>("Name");
  SelectCategory(0);
}

// The galleries are deleted here through the maps, which also stops a loading that still points to
// one of them.
EPrototypeBrowser::~EPrototypeBrowser() {
  m_shown = nullptr;
  for (GroupMap& map : m_groups) DeleteGalleries(map);
}

// Open houses share the houses' map. FillGroups called for them would thus delete the houses'
// galleries too, so RefreshAll builds their gallery separately.
EPrototypeBrowser::GroupMap* EPrototypeBrowser::MapOf(int managerCategory) {
  if (managerCategory == kManagerOpenHouses) return &m_groups[kManagerHouses];
  return managerCategory >= 0 && managerCategory < 4 ? &m_groups[managerCategory] : nullptr;
}

// Deletes the map's galleries and clears m_shown if it was one of them. m_listed is not touched,
// so SelectCategory has to run before the group list is used again.
void EPrototypeBrowser::DeleteGalleries(GroupMap& map) {
  for (auto& entry : map) {
    if (entry.second == m_shown) m_shown = nullptr;
    // A gallery being loaded takes the loading with it.
    if (m_loading.GetGallery() == entry.second) m_loading.Stop();
    delete entry.second;
  }
  map.clear();
}

EPrototypeGallery* EPrototypeBrowser::GetGallery(int managerCategory, const char* group) const {
  const int index = managerCategory == kManagerOpenHouses ? kManagerHouses : managerCategory;
  if (index < 0 || index >= 4 || group == nullptr) return nullptr;
  auto it = m_groups[index].find(BLString(group));
  return it != m_groups[index].end() ? it->second : nullptr;
}

// Makes a hidden gallery as a child of the browser's window. It is not entered in a map here; the
// caller does that or deletes it. An unknown category gives null.
EPrototypeGallery* EPrototypeBrowser::CreateGallery(int managerCategory, const char* group) {
  BLString folder;
  if (managerCategory == kManagerOpenHouses) {
    // The group's name plays no part in this path, as open houses have no group folders.
    folder = BLString("mod:Prototypes/%s/", kOpenHouseFolder);
  } else if (managerCategory >= 0 && managerCategory < 4) {
    folder = BLString("mod:Prototypes/%s/%s", kCategoryFolders[managerCategory], group);
  } else {
    return nullptr;
  }
  XWindow* window = m_dialog.GetWindow();
  const float w = window != nullptr ? window->GetRect().w : 0.0f;
  const float h = window != nullptr ? window->GetRect().h : 0.0f;
  auto* gallery =
      new EPrototypeGallery(XRect(kGalleryX, kGalleryY, w - kGalleryInsetW, h - kGalleryInsetH),
                            BLString(group != nullptr ? group : ""), folder.GetText(), this);
  gallery->SetVisible(false);
  if (window != nullptr) {
    window->AddChild(gallery);
    // The offsets are added to the client origin, so the gallery sits below the title bar and the
    // border.
    const XRect client = window->GetClientRect();
    gallery->MoveTo(client.x + kGalleryX, client.y + kGalleryY);
  }
  return gallery;
}

void EPrototypeBrowser::AddTiles(EPrototypeGallery& gallery, int managerCategory,
                                 const char* folder) {
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  const int count = manager->GetPrototypeCount(managerCategory, folder);
  for (int i = 0; i < count; ++i) {
    const BLString path = manager->GetPrototypePath(managerCategory, folder, i);
    // The tile gets a path but no prototype; the loading dialog fills that in when the gallery is
    // first shown. This keeps RefreshAll from looking up the prototypes of every group.
    EPrototypeTile* tile = gallery.AddTile(FileTitle(path.GetText()).GetText(), nullptr);
    tile->SetPath(path.GetText());
  }
  gallery.Sort(true);
  ReselectGallery(&gallery);
}

// Rebuilds the galleries of one manager category from its folders; an unknown category changes
// nothing.
void EPrototypeBrowser::FillGroups(int managerCategory) {
  GroupMap* map = MapOf(managerCategory);
  if (map == nullptr) return;
  DeleteGalleries(*map);
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  const int folders = manager->GetFolderCount(managerCategory);
  for (int i = 0; i < folders; ++i) {
    const BLString name = manager->GetFolderName(managerCategory, i);
    EPrototypeGallery* gallery = CreateGallery(managerCategory, name.GetText());
    if (gallery == nullptr) continue;
    auto [it, added] = map->emplace(name, gallery);
    // The map already has a group of this name: the first gallery stays, and the new one is not in
    // the map, so it is deleted here.
    if (!added) {
      delete gallery;
      continue;
    }
    AddTiles(*gallery, managerCategory, name.GetText());
  }
}

// Builds the galleries of all categories anew. Pointers to earlier galleries are invalid
// afterwards.
void EPrototypeBrowser::RefreshAll() {
  m_shown = nullptr;
  for (int category : {kManagerObjects, kManagerHouses, kManagerVehicles, kManagerPersons})
    FillGroups(category);
  EPrototypeGallery* open = CreateGallery(kManagerOpenHouses, kOpenHouses);
  GroupMap& houses = m_groups[kManagerHouses];
  auto existing = houses.find(BLString(kOpenHouses));
  // FillGroups has just emptied and refilled this map, so an entry of this name comes from a
  // folder among the houses. It gives way to the open houses' gallery.
  if (existing != houses.end()) {
    delete existing->second;
    houses.erase(existing);
  }
  houses.emplace(BLString(kOpenHouses), open);
  AddTiles(*open, kManagerOpenHouses, "");
  // Refills m_listed and the group list, which until here still refer to the deleted galleries.
  SelectCategory(m_category);
}

void EPrototypeBrowser::SelectCategory(int category) {
  if (category < 0 || category >= 4) return;
  for (int i = 0; i < 4; ++i) {
    if (m_categoryButtons[i] != nullptr) m_categoryButtons[i]->SetState(i == category ? 1 : 0);
  }
  m_listed.clear();
  if (m_groupList != nullptr) m_groupList->Clear();
  // An item's data is the index of its gallery in m_listed, since the list stores 32-bit numbers
  // and not pointers. Both must be rebuilt together or a click would open the wrong group.
  for (const auto& entry : m_groups[GetManagerCategory(category)]) {
    m_listed.push_back(entry.second);
    if (m_groupList != nullptr)
      m_groupList->AddItem(entry.second->GetCaption(), static_cast<int32_t>(m_listed.size() - 1));
  }
  m_category = category;
}

// Swaps the visible gallery and loads its prototypes if needed. Null just hides the current one.
void EPrototypeBrowser::ShowGallery(EPrototypeGallery* gallery) {
  if (m_shown != nullptr) m_shown->SetVisible(false);
  m_shown = gallery;
  if (gallery == nullptr) return;
  gallery->SetVisible(true);
  StartLoading(gallery);
}

void EPrototypeBrowser::StartLoading(EPrototypeGallery* gallery) {
  if (gallery == nullptr) return;
  // The first tile stands for the whole gallery: if it has its prototype, the gallery counts as
  // loaded. A gallery without tiles still starts the dialog, which ends by itself.
  for (int c = 0; c < gallery->GetChildCount(); ++c) {
    XControl* child = gallery->GetChild(c);
    if (!gallery->IsTile(child)) continue;
    if (static_cast<EPrototypeTile*>(child)->GetPrototype() != nullptr) return;
    break;
  }
  m_loading.Start(gallery);
}

void EPrototypeBrowser::ReselectGallery(EPrototypeGallery* gallery) {
  if (gallery == nullptr || gallery->GetScrollbar() == nullptr) return;
  XScrollbar* inner = gallery->GetScrollbar();
  // Sends the gallery its scrollbar's change event with the value it already has, so its scroll
  // handling runs again after tiles were added or sorted.
  gallery->OnEvent(XEvent(XN_CHANGED, inner, inner->GetValue(), 0));
}

// False for an unfit name, a group that exists or a folder the manager does not add; OnClicked
// then shows the error box. The map is checked before AddFolder, so a duplicate name creates no
// folder.
bool EPrototypeBrowser::CreateGroup(const char* name) {
  if (!IsPlainName(name)) return false;
  // The category noted when the dialog was opened, as the user may have switched to another one
  // since.
  const int managerCategory = GetManagerCategory(m_newGroupCategory);
  GroupMap* map = MapOf(managerCategory);
  if (map == nullptr || map->count(BLString(name)) != 0) return false;
  if (!EPrototypeManager::GetInstance()->AddFolder(managerCategory, name)) return false;
  EPrototypeGallery* gallery = CreateGallery(managerCategory, name);
  if (gallery == nullptr) return false;
  map->emplace(BLString(name), gallery);
  SelectCategory(m_newGroupCategory);
  return true;
}

// Only the title of the path is used: with "mod:Models/oak.o3o", manager category 0 and the group
// "Trees", the file is "mod:Prototypes/Objects/Trees/oak.txp". Returns null when no gallery is
// shown, the title is unfit or the manager creates nothing.
EPrototype* EPrototypeBrowser::CreatePrototypeInGroup(const char* path) {
  if (m_shown == nullptr) return nullptr;
  const BLString name = FileTitle(path);
  if (!IsPlainName(name.GetText())) return nullptr;
  const BLString group = m_shown->GetCaption();
  const int managerCategory = GetManagerCategory(m_category);
  EPrototype* created = nullptr;
  if (managerCategory == kManagerHouses && BLStrICmp(group, kOpenHouses) == 0) {
    const BLString file("mod:Prototypes/%s/%s.txp", kOpenHouseFolder, name.GetText());
    created =
        EPrototypeManager::GetInstance()->CreatePrototype(kManagerOpenHouses, "", file.GetText());
  } else if (managerCategory >= 0 && managerCategory < 4) {
    const BLString file("mod:Prototypes/%s/%s/%s.txp", kCategoryFolders[managerCategory],
                        group.GetText(), name.GetText());
    created = EPrototypeManager::GetInstance()->CreatePrototype(managerCategory, group.GetText(),
                                                                file.GetText());
  }
  if (created == nullptr) return nullptr;
  EPrototypeTile* tile = m_shown->AddTile(created->name.GetText(), created);
  tile->SetPath(created->file.GetText());
  OpenInObjectEditor(created);
  return created;
}

void EPrototypeBrowser::OpenInObjectEditor(EPrototype* prototype) {
  if (prototype == nullptr) return;
  // Done before SetPrototype, because the object editor takes its backup copy there and should
  // copy the prototype as it is after the setup.
  prototype->SetupModel(nullptr, false);
  m_objectEditor.SetPrototype(prototype);
  m_objectEditor.Show();
}

// Brings up the prototype's category, group and gallery and selects its tile. It stops quietly
// where the kind, the group or the list entry is not found, leaving the steps done so far.
void EPrototypeBrowser::ShowPrototype(const EPrototype* prototype) {
  if (prototype == nullptr) return;
  if (m_objectEditor.IsVisible()) m_objectEditor.Hide();
  const int category = BrowserCategoryOfKind(prototype->type);
  if (category < 0) return;
  SelectCategory(category);
  const char* group =
      prototype->type == kManagerOpenHouses ? kOpenHouses : prototype->folder.GetText();
  if (m_groupList == nullptr) return;
  const int key = m_groupList->FindItem(BLString(group));
  if (key < 0) return;
  m_groupList->SetSelected(key);
  const int32_t index = m_groupList->GetItemData(key);
  if (index < 0 || index >= static_cast<int32_t>(m_listed.size())) return;
  EPrototypeGallery* gallery = m_listed[static_cast<size_t>(index)];
  ShowGallery(gallery);
  gallery->Select(const_cast<EPrototype*>(prototype));
}

bool EPrototypeBrowser::IsShown() const {
  const XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void EPrototypeBrowser::Show() {
  if (!IsShown()) ShowEditorWindow(m_dialog.GetWindow(), true);
  // The scene mode's entering shows the browser too: no second round.
  if (g_showing) return;
  EEditor* editor = EEditor::Get();
  if (editor == nullptr || editor->GetEditorMode() != EDITOR_MODE_NONE) return;
  g_showing = true;
  editor->SetMode(EDITOR_MODE_SCENE);
  g_showing = false;
}

// The object editor belongs to the browser and is hidden with it.
void EPrototypeBrowser::Hide() {
  m_objectEditor.Hide();
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

void EPrototypeBrowser::OnRenamed(const EPrototype* prototype) {
  if (prototype == nullptr) return;
  const int kind = prototype->type;
  // Kinds above 3 have no gallery map of their own, apart from the open houses, which GetGallery
  // finds among the houses.
  if (kind > 3 && kind != kManagerOpenHouses) return;
  const char* group = kind == kManagerOpenHouses ? kOpenHouses : prototype->folder.GetText();
  if (EPrototypeGallery* gallery = GetGallery(kind, group)) {
    gallery->Sort(true);
    ReselectGallery(gallery);
  }
}

bool EPrototypeBrowser::OnClicked(XControl* sender) {
  for (int i = 0; i < 4; ++i) {
    // The null tests matter: a control missing from the layout is a null pointer and would
    // otherwise match an event without a sender.
    if (sender != nullptr && sender == m_categoryButtons[i]) {
      SelectCategory(i);
      return true;
    }
  }
  if (sender != nullptr && sender == m_newGroupButton) {
    XWindow* window = m_newGroup.GetWindow();
    if (window != nullptr && window->GetVisibleFlag()) {
      // The dialog is already open: it keeps its text and the category it was opened for.
      if (XDesktop* desktop = XGetDesktop()) desktop->BringToFront(window);
      return true;
    }
    ShowEditorWindow(window, true);
    m_newGroupCategory = m_category;
    if (m_name != nullptr) {
      m_name->SetCaption("");
      if (XDesktop* desktop = XGetDesktop()) desktop->SetFocusControl(m_name);
    }
    return true;
  }
  if (sender != nullptr && sender == m_ok) {
    // Hidden before the name is tried, so after an error the dialog has to be opened again, with
    // an empty name field.
    ShowEditorWindow(m_newGroup.GetWindow(), false);
    const BLString name = m_name != nullptr ? m_name->GetCaption() : BLString();
    if (!CreateGroup(name.GetText())) {
      if (XMessageBox* box = XGetMessageBox())
        box->Show(this, kGroupError, kErrorTitle, kMessageOneButton, nullptr);
    }
    return true;
  }
  if (sender != nullptr && sender == m_cancel) {
    ShowEditorWindow(m_newGroup.GetWindow(), false);
    return true;
  }
  return true;
}

bool EPrototypeBrowser::OnEvent(const XEvent& event) {
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event.sender);
    case editor_event::kChanged:
      if (event.sender == nullptr) {
        // The object editor's notice of a renamed prototype.
        OnRenamed(static_cast<const EPrototype*>(event.a.Pointer()));
        return true;
      }
      if (event.sender == m_groupList && m_groupList != nullptr) {
        const int key = m_groupList->GetSelected();
        const int32_t index = key >= 0 ? m_groupList->GetItemData(key) : -1;
        if (index >= 0 && index < static_cast<int32_t>(m_listed.size()))
          ShowGallery(m_listed[static_cast<size_t>(index)]);
      }
      return true;
    case editor_event::kHideClicked:
      if (event.sender == m_dialog.GetWindow()) {
        Hide();
        return true;
      }
      return false;
    default:
      return false;
  }
}
