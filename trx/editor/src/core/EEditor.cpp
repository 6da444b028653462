/*
 * Builds the map editor's menus, toolbar, dialogs and tools, connects them through hooks, and
 * passes frames and events on to them. The constructor makes what must exist early and enters the
 * editor in the global service slots; Init then builds the rest in a fixed order, since later
 * parts are given pointers to earlier ones. One mode is current at a time: its table entry holds
 * the menu item, the enter and leave steps and the handler that sees desktop events first. Frame
 * and the service callbacks mostly check whether a tool exists, because they can run before Init
 * has made it. The destructor takes everything down in an order that follows who points to whom.
 */
#include "editor/core/EEditor.h"

#include <utility>

#include "baselib/console/BLConsoleVar.h"
#include "core/EEditorScriptServices.h"
#include "editor/browser/EPrototypeBrowser.h"
#include "editor/clipboard/EObjectClipboard.h"
#include "editor/dialogs/EAboutDialog.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/dialogs/EImportTextureDialog.h"
#include "editor/dialogs/ENewModDialog.h"
#include "editor/mapsettings/EMapPropertiesDialog.h"
#include "editor/mapsettings/EMissionConditionsDialog.h"
#include "editor/mapsettings/EMaterialsDialog.h"
#include "editor/mapsettings/EMessageEditor.h"
#include "editor/mapsettings/ENavigator.h"
#include "editor/mapmodes/EMapModeTools.h"
#include "editor/maptools/EObjectOverview.h"
#include "editor/maptools/EObjectPropertiesDialog.h"
#include "editor/maptools/EReplaceMissingDialog.h"
#include "editor/maptools/EResetTraitsDialog.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/prototypes/EAnimationSetEditor.h"
#include "editor/prototypes/EHouseEditorDialog.h"
#include "editor/prototypes/EHouseEditorView.h"
#include "editor/physicsedit/EPhysicsEditor.h"
#include "editor/prototypes/EBridgeEditorDialog.h"
#include "editor/prototypes/EChildEditorDialog.h"
#include "editor/vehicleedit/EVehicleEditor.h"
#include "editor/vehicleedit/EVehicleEditorView.h"
#include "editor/prototypes/EFireChildEditor.h"
#include "editor/prototypes/ELightsDialog.h"
#include "editor/traits/InstanceTraitsEditors.h"
#include "editor/maptools/ETriggerDialog.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/preview/EPreviewCache.h"
#include "editor/terrain/EHeightmapRadar.h"
#include "editor/terrain/ETerrainTool.h"
#include "editor/toolbar/EToolbarMenuSlot.h"
#include "editor/undo/EUndoManager.h"
#include "gfx/world/VCameraManager.h"
#include "input/manager/InputManager.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/mapactors/EMapFile.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/tools/XGUIMainMenu.h"

namespace {

// Set through SetInstance and not by the constructor, so Get can still return null while an editor
// is being built.
EEditor* g_editor = nullptr;

// The game-speed keys the editor takes from the game while it runs.
constexpr const char* kGameSpeedKeys[] = {"Keyboard0.1", "Keyboard0.2", "Keyboard0.3"};

// The toolkit's main menu bar: its front end's.
XMenuBar* MainMenuBar() {
  // Peek does not promise a front end, so callers must be ready for a null bar.
  XGUIMainMenu* front = XGUIMainMenu::Peek();
  return front != nullptr ? front->GetMenuBar() : nullptr;
}

// The new menu belongs to the caller's member until DropMenu deletes it, whether or not it ever
// gets onto the bar.
XMenu* MakeMenu(const char* caption, XEventHandler* handler) {
  auto* menu = new XMenu(caption);
  menu->SetEventHandler(handler);
  return menu;
}

void AddToMainBar(XMenu* menu) {
  if (XMenuBar* bar = MainMenuBar()) bar->AddMenu(menu);
}

// Off the main menu bar (when it is there) and deleted.
void DropMenu(XMenu*& menu) {
  // The menu is searched for among the bar's slots because it may never have been added: the
  // scripts menu joins the bar only in Init. Removing it before the delete keeps the bar from
  // holding a dead pointer, and the null set at the end makes a second call harmless.
  if (menu == nullptr) return;
  if (XMenuBar* bar = MainMenuBar()) {
    for (int i = 0; i < XMenuBar::kMaxMenus; ++i) {
      if (bar->GetMenu(i) == menu) {
        bar->RemoveChild(menu);
        break;
      }
    }
  }
  delete menu;
  menu = nullptr;
}

// A console variable's text by name; the fallback when it is not registered.
BLString VariableText(const char* name, const char* fallback) {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  // A missing registry is treated like a missing variable, so the fallback also serves before the
  // console exists.
  const BLConsoleVar* var = registry != nullptr ? registry->Find(name) : nullptr;
  return var != nullptr ? BLString(var->GetString()) : BLString(fallback);
}

}  // namespace

// The desktop counts as shown while the front end exists and is active. Frame uses this to choose
// between the map camera with its tools and the fly camera.
bool EEditor::IsDesktopShown() {
  XGUIMainMenu* front = XGUIMainMenu::Peek();
  return front != nullptr && front->IsActive();
}

EEditor* EEditor::Get() {
  return g_editor;
}

void EEditor::SetInstance(EEditor* editor) {
  g_editor = editor;
}

EEditor::EEditor() {
  m_activeHandler = this;
  // The mode is set directly and not through SetMode, since the mode table is still empty and
  // there is no browser to show yet.
  m_mode = EDITOR_MODE_SCENE;
  // Filled and put on the bar only in Init, after "&Map" and "&Edit" have already taken their
  // places.
  m_scriptsMenu = MakeMenu("&Scripts", this);
  m_mapMenu = MakeMenu("&Map", this);
  AddToMainBar(m_mapMenu);
  m_editMenu = MakeMenu("&Edit", this);
  AddToMainBar(m_editMenu);
  m_helpMenu = MakeMenu("&?", this);
  m_previewCache = std::make_unique<EPreviewCache>();
  m_clipboard = std::make_unique<EObjectClipboard>();
  // The command hooks capture this editor, so they must not be called after it is gone.
  m_commandHooks.copy = [this] { CopySelection(); };
  m_commandHooks.paste = [this] { PasteClipboard(); };
  BuildModeTable();
  if (InputManager* input = InputManager::Peek()) {
    for (const char* key : kGameSpeedKeys) input->HardUnbind(key);
  }
  // Game time stands still while the map is being edited.
  if (EScene* scene = EScene::GetInstance()) scene->SetTimeSpeed(0);
  EEditorVolumeTools::Set(&m_geometryTools);
  ESceneEditorServices::Set(this);
  // The query captures nothing and asks for the current editor on each call. With no editor,
  // nothing being placed, or a placed actor that is not a game object, it answers null.
  EGenericObject::SetEditorCurrentObjectQuery([]() -> const EGenericObject* {
    EEditor* editor = EEditor::Get();
    EActor* placed = editor != nullptr ? editor->GetPlacedObject() : nullptr;
    if (placed == nullptr || !IsGameObjectType(placed->GetType())) return nullptr;
    return static_cast<const EGenericObject*>(placed);
  });
  EEditorVolumeLists::Set(this);
  m_scriptServices = std::make_unique<EEditorScriptServices>(this);
  EPrototypePlacement::Set(this);
  EPreviewViewFlags::Set(this);
}

EEditor::~EEditor() {
  // Only an editor that finished Init has read the layout and built its windows; writing it any
  // earlier would replace the saved layout with an incomplete one.
  if (m_initialised) WriteDesktopLayout();
  // The history goes before the scene's clear: its steps may point into
  // map objects the clear deletes.
  if (m_undoHistory != nullptr) m_undoHistory->ClearHistory();
  // This editor is still entered as the scene's services here, so the overview and the history
  // must exist until the clear is done. That is why they are deleted further down.
  if (EScene* scene = EScene::GetInstance()) scene->Clear();
  ClearPlacement();
  // Their "&Edit" items go with them, before the menu.
  m_animationSetEditor.reset();
  m_conditionsDialog.reset();
  m_materialsDialog.reset();
  m_messageEditor.reset();
  m_navigator.reset();
  m_resetTraits.reset();
  m_overview.reset();
  m_replaceMissing.reset();
  m_mapProperties.reset();
  DropMenu(m_scriptsMenu);
  DropMenu(m_mapMenu);
  DropMenu(m_modsMenu);
  DropMenu(m_editMenu);
  DropMenu(m_helpMenu);
  m_aboutDialog.reset();
  delete m_brushObject;
  m_brushObject = nullptr;
  delete m_brushBuffer;
  m_brushBuffer = nullptr;
  // The tools before the history: a polygon editor ends its open group.
  m_triggerDialog.reset();
  m_mapModeTools.reset();
  m_mapTools.reset();
  // The history, the brush state and the scripting slot were all given a bare pointer to the
  // terrain tool in CreateTools. They have to let go of it before the tool is deleted.
  if (m_undoHistory != nullptr) m_undoHistory->SetBatchUpdate(nullptr);
  SetTerrainBrushState(nullptr);
  SetTerrainScripting(nullptr);
  // The terrain tool was given the polygon editor and the radar, so it goes before both of them.
  m_terrainTool.reset();
  // The prototype sub-editors let go of their prototypes before the
  // browser goes.
  m_lightsDialog.reset();
  m_fireChildEditor.reset();
  m_houseEditor.reset();
  m_vehicleEditor.reset();
  m_childEditor.reset();
  m_bridgeEditor.reset();
  m_physicsEditor.reset();
  // Goes before the traits editors, to which it was given a pointer.
  m_objectProperties.reset();
  m_traitsEditors.reset();
  m_browser.reset();
  // Both polygon editors hold the history, which therefore outlives them and is deleted only after
  // the toolbar.
  m_polylineEditor.reset();
  m_polygonEditor.reset();
  m_radar.reset();
  // The toolbar's window owns the tool menu bar and, through it, the
  // "&Hide/Show" menu.
  m_toolbar.reset();
  m_toolMenuBar = nullptr;
  m_hideShowMenu = nullptr;
  m_newModDialog.reset();
  m_importTextureDialog.reset();
  m_undoHistory.reset();
  // The undo manager was passed to the history as a bare pointer, so it goes second.
  m_undoManager.reset();
  m_clipboard.reset();
  if (XDesktop* desktop = XGetDesktop()) {
    // The desktop may have been given another handler in the meantime; only our own entry is taken
    // back.
    if (desktop->GetEventHandler() == this) desktop->SetEventHandler(nullptr);
  }
  m_scriptServices.reset();
  // Each slot is emptied only while it still points here, so that an entry made by someone else
  // survives. The current object query below has no such check and is cleared in any case.
  if (EEditorVolumeTools::Get() == &m_geometryTools) EEditorVolumeTools::Set(nullptr);
  if (ESceneEditorServices::Get() == this) ESceneEditorServices::Set(nullptr);
  EGenericObject::SetEditorCurrentObjectQuery(nullptr);
  if (EEditorVolumeLists::Get() == this) EEditorVolumeLists::Set(nullptr);
  if (EPrototypePlacement::Get() == this) EPrototypePlacement::Set(nullptr);
  if (EPreviewViewFlags::Get() == this) EPreviewViewFlags::Set(nullptr);
  if (g_editor == this) g_editor = nullptr;
}

// Runs one step of the editor: camera choice, preview pictures, then either the editor's update or
// the fly camera, and last the open tools. The preview cache is made in the constructor and needs
// no check, unlike the tools, which are null until Init.
void EEditor::Frame(const EEditorFlyAmounts& flyAmounts) {
  VCameraManager* cameras = VCameraManager::Existing();
  VCamera* game = GetGameCamera();
  VCamera* fly = GetFlyCamera();
  const bool shown = IsDesktopShown();
  m_previewCache->Update();
  // All three must exist before cameras are switched; until then the active one stays as it is.
  if (cameras != nullptr && game != nullptr && fly != nullptr) {
    // The game camera shows the map while the desktop does, the fly camera
    // while it is hidden; at the start the program's camera is active,
    // which neither the editor's tools nor the map's camera move.
    VCamera* wanted = shown ? game : fly;
    // Setting the camera only on a change avoids activating the same one again each frame.
    if (cameras->GetActiveCamera() != wanted) cameras->SetActiveCamera(wanted);
  }
  // The preview pictures first among the tools' frame steps.
  if (shown) m_previewCache->RenderPending();
  if (shown) {
    Update();
  } else if (fly != nullptr) {
    ApplyFlyCamera(*fly, flyAmounts);
  }
  // Runs in both states, while the tool views below are updated only when the desktop is shown.
  UpdateBrushMarker();
  if (m_objectProperties != nullptr && shown) m_objectProperties->UpdateView();
  if (m_fireChildEditor != nullptr && shown) m_fireChildEditor->Update();
  if (m_lightsDialog != nullptr && shown) m_lightsDialog->Update();
  if (m_houseEditor != nullptr && shown) m_houseEditor->Update();
  if (m_childEditor != nullptr && shown) m_childEditor->UpdateView();
  if (m_vehicleEditor != nullptr && shown) m_vehicleEditor->GetView()->Update();
  if (m_bridgeEditor != nullptr && shown) m_bridgeEditor->Update();
  if (m_physicsEditor != nullptr && shown) m_physicsEditor->Update();
}

// Called by Init after the history, the browser, the vehicle editor and the import dialog exist,
// because the code here uses them or hands them on. Hooks are stored as lambdas that read the
// members when called, so a hook may name a tool that is made further down.
void EEditor::CreateTools() {
  // The camera is asked for at each use and not stored, so the navigator does not keep a pointer
  // to an old one.
  m_navigator = std::make_unique<ENavigator>(m_editMenu, [this] { return GetGameCamera(); });
  m_radar = std::make_unique<EHeightmapRadar>(m_editMenu);
  // The reset traits dialog takes the keys and follows the picks while it
  // is visible.
  m_resetTraits = std::make_unique<EResetTraitsDialog>(m_editMenu);
  // Returns false while the dialog is hidden, which lets OnDesktopEvent pass the key on to
  // OnKeyDown.
  m_commandHooks.resetTraitsKey = [this](const XEvent& event) {
    return m_resetTraits->IsVisible() && m_resetTraits->OnEvent(event);
  };
  m_pickHooks.refreshResetTraits = [this] {
    if (m_resetTraits->IsVisible()) m_resetTraits->RefreshSelection();
  };
  m_polygonEditor = std::make_unique<EPolygonEditor>(EPolygonEditor::kPolygon, m_undoHistory.get());
  m_polylineEditor =
      std::make_unique<EPolygonEditor>(EPolygonEditor::kPolyline, m_undoHistory.get());
  m_polylineEditor->SetFloorPlacement(true);
  // Needs the polygon editor and the radar made just above; swapping the order would hand it null
  // pointers.
  m_terrainTool =
      std::make_unique<ETerrainTool>(m_polygonEditor.get(), m_undoHistory.get(), m_radar.get());
  ETerrainEditorHooks hooks;
  hooks.enterSceneMode = [this] { SetMode(EDITOR_MODE_SCENE); };
  hooks.loadHeightmapRaw = [this](const char* path) { return LoadHeightmapRaw(path); };
  hooks.saveHeightmapRaw = [this](const char* path) { return SaveHeightmapRaw(path); };
  hooks.startTextureImport = [this](const char* image, const char* target) {
    m_importTextureDialog->StartImport(image, target);
  };
  m_terrainTool->SetHooks(std::move(hooks));
  // These three keep bare pointers to the terrain tool, and the destructor sets each back to null.
  m_undoHistory->SetBatchUpdate(m_terrainTool.get());
  SetTerrainBrushState(m_terrainTool.get());
  SetTerrainScripting(m_terrainTool.get());
  // The entry is used without a null check, since BuildModeTable put this mode in the table in the
  // constructor.
  EEditorModeEntry* terrain = GetModeEntry(EDITOR_MODE_TERRAIN);
  terrain->handler = m_terrainTool.get();
  terrain->enter = [this] { m_terrainTool->Activate(); };
  terrain->leave = [this] { m_terrainTool->Deactivate(); };
  // The lights of prototypes, opened by the prototype object editor's
  // "Lights" (unless a hook was set before).
  m_lightsDialog = std::make_unique<ELightsDialog>();
  if (m_browser != nullptr) {
    // This must be a reference: the assignment below has to change the hook inside the object
    // editor and not a local copy.
    std::function<void(EPrototype*)>& lights = m_browser->GetObjectEditor().GetHooks().lights;
    if (!lights) {
      lights = [this](EPrototype* prototype) {
        m_lightsDialog->SetPrototype(prototype);
        m_lightsDialog->Show(true);
      };
    }
  }
  // The fire children of prototypes, opened by the prototype object
  // editor's "FireChildEditor" (unless a hook was set before).
  m_fireChildEditor = std::make_unique<EFireChildEditor>();
  if (m_browser != nullptr) {
    std::function<void(EPrototype*)>& fire =
        m_browser->GetObjectEditor().GetHooks().fireChildEditor;
    if (!fire) {
      fire = [this](EPrototype* prototype) {
        m_fireChildEditor->Open(prototype);
        m_fireChildEditor->Show(true);
      };
    }
  }
  // The parts of enterable houses, opened by the prototype object editor's
  // "ChildEditor" for open-house prototypes (unless a hook was set before).
  m_houseEditor = std::make_unique<EHouseEditorDialog>();
  if (EHouseEditorView* view = m_houseEditor->GetView()) {
    // The view's changes between the two calls become one undo step. Every begin needs its
    // matching end, or later steps would fall into the open group.
    view->SetUndoHooks({[this](const char* name) {
                          if (m_undoHistory != nullptr) m_undoHistory->BeginGroup(name);
                        },
                        [this] {
                          if (m_undoHistory != nullptr) m_undoHistory->EndGroup();
                        }});
  }
  if (m_browser != nullptr) {
    std::function<void(EPrototype*)>& house = m_browser->GetObjectEditor().GetHooks().houseEditor;
    if (!house) {
      house = [this](EPrototype* prototype) {
        // The hook receives a plain prototype; one that is not a house fails the cast and nothing
        // opens.
        auto* open = dynamic_cast<EHousePrototype*>(prototype);
        if (open == nullptr) return;
        m_houseEditor->SetPrototype(open);
        m_houseEditor->Show(true);
      };
    }
  }
  // The children of object prototypes, opened by the prototype object
  // editor's "ChildEditor" (unless a hook was set before).
  m_childEditor = std::make_unique<EChildEditorDialog>(m_undoHistory.get());
  if (m_browser != nullptr) {
    std::function<void(EPrototype*)>& children =
        m_browser->GetObjectEditor().GetHooks().childEditor;
    if (!children) {
      children = [this](EPrototype* prototype) {
        m_childEditor->SetPrototype(prototype);
        m_childEditor->Show(true);
      };
    }
  }
  // The parts of vehicles, opened by the prototype object editor's
  // "ChildEditor" for vehicle prototypes (unless a hook was set before);
  // its "EditChilds" goes on to the child editor.
  m_vehicleEditor->SetChildEditorHook([this](EPrototype* prototype) {
    m_childEditor->SetPrototype(prototype);
    m_childEditor->Show(true);
  });
  if (m_browser != nullptr) {
    std::function<void(EPrototype*)>& vehicle =
        m_browser->GetObjectEditor().GetHooks().vehicleEditor;
    if (!vehicle) {
      vehicle = [this](EPrototype* prototype) {
        // As with houses, a prototype of another class is ignored and the editor stays as it was.
        auto* parts = dynamic_cast<EVehiclePrototype*>(prototype);
        if (parts == nullptr) return;
        m_vehicleEditor->Open(parts);
        m_vehicleEditor->Show(true);
      };
    }
  }
  // The bridge box of prototypes, opened by the prototype object editor's
  // "BridgeEditor" (unless a hook was set before).
  m_bridgeEditor = std::make_unique<EBridgeEditorDialog>();
  if (m_browser != nullptr) {
    std::function<void(EPrototype*)>& bridge = m_browser->GetObjectEditor().GetHooks().bridgeEditor;
    if (!bridge) {
      bridge = [this](EPrototype* prototype) {
        m_bridgeEditor->SetPrototype(prototype);
        m_bridgeEditor->Show(true);
      };
    }
  }
  // The physics objects of prototypes, opened by the prototype object
  // editor's "PhysicsEditor" (unless a hook was set before).
  m_physicsEditor = std::make_unique<EPhysicsEditor>();
  if (m_browser != nullptr) {
    std::function<void(EPrototype*)>& physics =
        m_browser->GetObjectEditor().GetHooks().physicsEditor;
    if (!physics) {
      physics = [this](EPrototype* prototype) {
        m_physicsEditor->Open(prototype, nullptr);
        m_physicsEditor->Show(true);
      };
    }
  }
  // Shares the polygon editor with the terrain tool. That works because SetMode leaves one mode
  // before it enters the next, so the two do not use it at the same time.
  m_triggerDialog = std::make_unique<ETriggerDialog>(m_polygonEditor.get());
  EEditorModeEntry* triggers = GetModeEntry(EDITOR_MODE_TRIGGERS);
  triggers->handler = m_triggerDialog.get();
  triggers->enter = [this] { m_triggerDialog->Show(); };
  triggers->leave = [this] { m_triggerDialog->Hide(); };
  m_mapModeTools = std::make_unique<EMapModeTools>(*this);
  // The object overview follows the scene and every map read.
  m_overview = std::make_unique<EObjectOverview>(m_editMenu);
  // Set without a check, so it replaces a hook that was there before.
  m_mapHooks.refreshOverview = [this] { m_overview->Refresh(); };
  // Every load from the requester, a failed one too, walks the objects whose
  // prototype was not found.
  m_replaceMissing = std::make_unique<EReplaceMissingDialog>();
  if (!m_mapHooks.replaceMissing) m_mapHooks.replaceMissing = [this] { m_replaceMissing->Start(); };
  m_mapTools = std::make_unique<EMapToolSet>(*this);
  // "Properties" opens the dialog on the first selected object, when it is a
  // game object (unless a hook was set before).
  if (!m_commandHooks.properties) {
    // Only the first object of the selection is looked at. If it is not a game object, nothing
    // opens, even when a later one would do.
    m_commandHooks.properties = [this] {
      EScene* scene = EScene::GetInstance();
      EActor* first = scene != nullptr && !scene->GetSelection().empty()
                          ? scene->GetSelection().front()
                          : nullptr;
      if (m_objectProperties != nullptr && first != nullptr && IsGameObjectType(first->GetType())) {
        m_objectProperties->SetObject(static_cast<EGenericObject*>(first));
        m_objectProperties->Show(true);
      }
    };
  }
}

// The size itself is not used; the call only serves as the signal to redraw the whole radar.
void EEditor::SetTerrainViewSize(int width, int height) {
  (void)width;
  (void)height;
  if (m_radar != nullptr) m_radar->RedrawAll();
}

// This and the callbacks below pass calls on to the tool that keeps the matching list. A call that
// arrives before Init has made that tool is dropped and not caught up on later.
void EEditor::RefreshMissionConditions() {
  if (m_conditionsDialog != nullptr) m_conditionsDialog->FillList();
}

void EEditor::ResetEditorObjectViews() {
  if (m_conditionsDialog != nullptr) m_conditionsDialog->ClearList();
}

void EEditor::AddTrigger(ETrigger* trigger) {
  if (m_triggerDialog != nullptr) m_triggerDialog->AddListItem(trigger);
}

void EEditor::ResetEditorMessageList() {
  if (m_messageEditor != nullptr) m_messageEditor->Clear();
}

void EEditor::AddEditorMessageGroup(EMessageGroup* group) {
  if (m_messageEditor != nullptr) m_messageEditor->AddPoolEntry(group);
}

void EEditor::AddForceField(EForceField* field) {
  if (m_mapModeTools != nullptr) m_mapModeTools->AddForceField(field);
}

void EEditor::AddForceVolume(EForceVolume* volume) {
  if (m_mapModeTools != nullptr) m_mapModeTools->AddForceVolume(volume);
}

void EEditor::AddVirtualObject(EVirtualObject* object) {
  if (m_mapTools != nullptr) m_mapTools->AddVirtualObject(object);
}

// Fills the table once, in the constructor. GetModeEntry hands out pointers into this vector, so
// adding entries later could leave them dangling. The enter, leave, handler and item fields stay
// empty here and are filled in by Init, CreateBrowser and CreateTools.
void EEditor::BuildModeTable() {
  const struct {
    uint32_t bit;
    const char* caption;
  } rows[] = {
      {EDITOR_MODE_SCENE, "&Scene[F1]"},
      {EDITOR_MODE_TERRAIN, "&Terrain[F2]"},
      {EDITOR_MODE_LIQUIDS, "&Liquids[F4]"},
      {EDITOR_MODE_VIRTUAL, "&Virtual objects[F5]"},
      {EDITOR_MODE_BURNING, "&Burning objects[F6]"},
      {EDITOR_MODE_PATHS, "&Paths[F7]"},
      {EDITOR_MODE_FORCES, "&Forces[F8]"},
      {EDITOR_MODE_TRIGGERS, "&Triggers[F3]"},
      {EDITOR_MODE_STREETS, "St&reets[Shift+F7]"},
      {EDITOR_MODE_SPAWNPOINTS, "&Spawn points[F9]"},
      {EDITOR_MODE_MAPPROPERTIES, "&Map properties[Shift+F9]"},
      {EDITOR_MODE_DETAILPOLYGONS, "&DetailPolygons[Shift+F4]"},
      {EDITOR_MODE_WAITINGPOINTS, "&Waiting points[Shift+F3]"},
      {EDITOR_MODE_AMBIENTPOLYGONS, "&AmbientPolygons[Shift+F5]"},
      {EDITOR_MODE_BRIDGEPOINTS, "Bridge&InstallPoints[Shift+F6]"},
      {EDITOR_MODE_STOPPINGPOINTS, "St&oppingPoints[Shift+F8]"},
  };
  for (const auto& row : rows) {
    EEditorModeEntry entry;
    entry.bit = row.bit;
    entry.caption = row.caption;
    m_modes.push_back(std::move(entry));
  }
}

// Gives null for a bit without a row, such as EDITOR_MODE_NONE. Callers that pass a constant from
// the table use the result unchecked.
EEditorModeEntry* EEditor::GetModeEntry(uint32_t bit) {
  for (EEditorModeEntry& entry : m_modes) {
    if (entry.bit == bit) return &entry;
  }
  return nullptr;
}

// The item reports to this editor, so its click arrives in OnEvent and is recognised in OnCommand
// by comparing pointers. The items added with "-" are not kept, as nothing has to recognise them.
XMenuItem* EEditor::AddItem(XMenu* menu, const char* caption) {
  XMenuItem* item = menu->AddItem(caption);
  if (item != nullptr) item->SetEventHandler(this);
  return item;
}

// Builds the visible editor in numbered steps whose order matters twice: menu items appear in the
// order they are added, and later parts take pointers to earlier ones. It is meant to run once,
// after the constructor.
void EEditor::Init() {
  // 1-2: the toolbar, its menu bar in a slot, the "&Hide/Show" menu with
  // the view flags' items.
  m_toolbar = std::make_unique<EToolbar>(this);
  m_toolMenuSlot = m_toolbar->AddMenuSlot(" &Hide/Show  ", this, kSceneOnly);
  m_toolMenuBar = new XMenuBar();
  m_toolMenuBar->SetEventHandler(this);
  m_toolMenuSlot->SetMenuBar(m_toolMenuBar);
  m_hideShowMenu = MakeMenu("&Hide/Show", this);
  BuildHideShowMenu();
  m_toolMenuBar->AddMenu(m_hideShowMenu);
  // 3: the toolbar's items.
  AddToolbarItems();
  // 4: the undo history, whose items open "&Edit".
  m_undoManager = std::make_unique<EUndoManager>();
  m_undoHistory = std::make_unique<EUndoHistoryDialog>(m_undoManager.get(), m_editMenu,
                                                       m_toolbar.get(), nullptr);
  // 5-6: "&Map" and the first items of "&Edit".
  m_newMapItem = AddItem(m_mapMenu, "&New map[Ctrl+N]");
  AddItem(m_mapMenu, "-");
  m_loadMapItem = AddItem(m_mapMenu, "&Load map[Ctrl+L]");
  m_saveMapItem = AddItem(m_mapMenu, "&Save map[Ctrl+S]");
  m_copyItem = AddItem(m_editMenu, "&Copy[Ctrl+C]");
  m_pasteItem = AddItem(m_editMenu, "&Paste[Ctrl+V]");
  AddItem(m_editMenu, "-");
  // Scene and terrain get their items here to stand near the top of "&Edit"; the loop in step 10
  // adds 13 more modes, and map properties, the last of the 16, is left to its dialog.
  GetModeEntry(EDITOR_MODE_SCENE)->item = AddItem(m_editMenu, "&Scene[F1]");
  GetModeEntry(EDITOR_MODE_TERRAIN)->item = AddItem(m_editMenu, "&Terrain[F2]");
  // 7: the scripts menu on the bar.
  BuildScriptMenus();
  AddToMainBar(m_scriptsMenu);
  // 8: the mods.
  m_modsMenu = MakeMenu("M&odifications", this);
  m_newModItem = AddItem(m_modsMenu, "Create a new mod...");
  AddItem(m_modsMenu, "-");
  BuildModMenu();
  AddToMainBar(m_modsMenu);
  m_newModDialog = std::make_unique<ENewModDialog>();
  // 9: the dialogs the tools share, and the prototype tools. The instance
  // traits editors come first: the object properties dialog opens them.
  m_importTextureDialog = std::make_unique<EImportTextureDialog>();
  m_traitsEditors = std::make_unique<InstanceTraitsEditors>();
  CreateBrowser();
  m_objectProperties = std::make_unique<EObjectPropertiesDialog>(m_traitsEditors.get());
  m_vehicleEditor = std::make_unique<EVehicleEditor>(m_undoHistory.get());
  // 10: the mode items in the menu's order.
  for (uint32_t bit :
       {EDITOR_MODE_TRIGGERS, EDITOR_MODE_WAITINGPOINTS, EDITOR_MODE_LIQUIDS,
        EDITOR_MODE_DETAILPOLYGONS, EDITOR_MODE_VIRTUAL, EDITOR_MODE_AMBIENTPOLYGONS,
        EDITOR_MODE_BURNING, EDITOR_MODE_BRIDGEPOINTS, EDITOR_MODE_PATHS, EDITOR_MODE_STREETS,
        EDITOR_MODE_FORCES, EDITOR_MODE_STOPPINGPOINTS, EDITOR_MODE_SPAWNPOINTS}) {
    EEditorModeEntry* entry = GetModeEntry(bit);
    entry->item = AddItem(m_editMenu, entry->caption);
    // The forces item is shown but set inactive. Its table entry stays complete, so a SetMode call
    // with that mode is still carried out.
    if (bit == EDITOR_MODE_FORCES && entry->item != nullptr) entry->item->SetActive(false);
  }
  // 11: the map properties' own item comes with its dialog; the mission
  // conditions and the animation set append theirs.
  AddItem(m_editMenu, "-");
  m_mapProperties = std::make_unique<EMapPropertiesDialog>(this);
  EEditorModeEntry* properties = GetModeEntry(EDITOR_MODE_MAPPROPERTIES);
  properties->handler = m_mapProperties.get();
  properties->enter = [this] { m_mapProperties->Activate(); };
  properties->leave = [this] { m_mapProperties->Deactivate(); };
  m_conditionsDialog = std::make_unique<EMissionConditionsDialog>(m_editMenu);
  m_animationSetEditor = std::make_unique<EAnimationSetEditor>(m_editMenu);
  m_materialsDialog = std::make_unique<EMaterialsDialog>(m_editMenu);
  m_messageEditor = std::make_unique<EMessageEditor>(m_editMenu);
  {
    // A mod switch reads the material table again.
    EEditorToolHooks hooks;
    hooks.refreshLists = [this] {
      if (m_materialsDialog != nullptr) m_materialsDialog->OnModSwitched();
    };
    AddToolHooks(std::move(hooks));
  }
  AddItem(m_editMenu, "-");
  m_centerCameraItem = AddItem(m_editMenu, "C&enter camera");
  // 12: the tools.
  CreateTools();
  // 13: the 3D view's events.
  if (XDesktop* desktop = XGetDesktop()) desktop->SetEventHandler(this);
  // 14: the terrain brush marker.
  CreateBrushMarker();
  // 15: "&?" on the bar with the about dialog's item.
  m_aboutDialog = std::make_unique<EAboutDialog>(m_helpMenu);
  AddToMainBar(m_helpMenu);
  // 16-18.
  ReadDesktopLayout();
  CreateTagMarker();
  m_toolbar->Reposition();
  // Set after the layout was read, because from here on the destructor writes it back.
  m_initialised = true;
  m_browser->RefreshAll();
}

// Besides making the browser, this gives the scene mode its two steps: entering the mode shows the
// browser, and choosing it while it is already current toggles the browser through SetMode.
void EEditor::CreateBrowser() {
  m_browser = std::make_unique<EPrototypeBrowser>();
  EEditorModeEntry* scene = GetModeEntry(EDITOR_MODE_SCENE);
  scene->enter = [this] { m_browser->Show(); };
  scene->toggle = [this] {
    if (m_browser->IsShown()) {
      m_browser->Hide();
    } else {
      m_browser->Show();
    }
  };
  if (!m_pickHooks.showPrototype)
    m_pickHooks.showPrototype = [this](const EPrototype* prototype) {
      m_browser->ShowPrototype(prototype);
    };
  if (!m_mapHooks.reloadBrowser) m_mapHooks.reloadBrowser = [this] { m_browser->RefreshAll(); };
  if (!m_mapHooks.selectFirstBrowserGroup) {
    m_mapHooks.selectFirstBrowserGroup = [this] {
      XListbox* groups = m_browser->GetGroupList();
      // A map without prototype groups leaves the list empty, and then there is no row to select.
      if (groups != nullptr && groups->GetItemCount() > 0) {
        groups->SetSelectedRow(0);
        // The browser is handed the change event directly, so that it follows the newly selected
        // row as it would after a user's choice.
        m_browser->OnEvent(XEvent(XN_CHANGED, groups, 0, 0));
      }
    };
  }
}

// The boxes for bounds, snapping and autosave take their first state from the members, so box and
// member agree from the start. The last argument tells the toolbar in which modes an item is
// offered: kSceneOnly for the object commands, kAllModes for general switches.
void EEditor::AddToolbarItems() {
  m_deleteButton = m_toolbar->AddButton("Delete", this, kSceneOnly);
  m_copyButton = m_toolbar->AddButton("Copy", this, kSceneOnly);
  m_pasteButton = m_toolbar->AddButton("Paste", this, kSceneOnly);
  m_propertiesButton = m_toolbar->AddButton("Properties", this, kSceneOnly);
  m_boundsBox = m_toolbar->AddCheckbox("Map/Cam bounds", this, kAllModes);
  m_boundsBox->SetChecked(m_cameraBounds);
  m_snapBox = m_toolbar->AddCheckbox("Snap Angles", this, kSceneOnly);
  m_snapBox->SetChecked(m_snapAngles);
  m_autoSaveBox = m_toolbar->AddCheckbox("AutoSave", this, kAllModes);
  m_autoSaveBox->SetChecked(m_autoSave);
  m_loopParticlesBox = m_toolbar->AddCheckbox("Loop Particles", this, kAllModes);
  m_lightsButton = m_toolbar->AddButton("Lights: Game", this, kAllModes);
}

void EEditor::CreateTagMarker() {
  const BLString name = VariableText("tx_tagmarker", "Objects/Misc/3dcursor.txp");
  // With the fallback name this gives "mod:Prototypes/Objects/Misc/3dcursor.txp".
  m_tagMarkerName = BLString("mod:Prototypes/%s", name.GetText());
  // A marker prototype that cannot be found is no error; the name is kept and no entity is
  // created.
  if (EPrototype* marker =
          EPrototypeManager::GetInstance()->FindPrototype(m_tagMarkerName.GetText()))
    marker->CreateEntity();
}

// Changes the mode in a fixed order: leave the old one, enter the new one, switch the handler, and
// only then store the mode and update the toolbar. The enter and leave steps therefore still see
// the old value in m_mode.
void EEditor::SetMode(uint32_t mode) {
  // Choosing the current mode again does nothing, except in scene mode, where it shows or hides
  // the browser.
  if (mode == m_mode) {
    if (mode == EDITOR_MODE_SCENE) {
      EEditorModeEntry* scene = GetModeEntry(EDITOR_MODE_SCENE);
      if (scene->toggle) scene->toggle();
    }
    return;
  }
  if (EEditorModeEntry* old = GetModeEntry(m_mode)) {
    if (old->leave) old->leave();
  }
  // EDITOR_MODE_NONE has no table entry and is treated like the scene, but m_mode still stores the
  // value that was passed.
  if (mode == EDITOR_MODE_NONE || mode == EDITOR_MODE_SCENE) {
    SetActiveHandler(nullptr);
    EEditorModeEntry* scene = GetModeEntry(EDITOR_MODE_SCENE);
    if (scene->enter) scene->enter();
  } else if (EEditorModeEntry* entry = GetModeEntry(mode)) {
    // Entries without a handler pass null, and desktop events then go straight to OnDesktopEvent.
    if (entry->enter) entry->enter();
    SetActiveHandler(entry->handler);
  }
  m_mode = mode;
  // There is no toolbar before Init; afterwards this shows the items that fit the new mode.
  if (m_toolbar != nullptr) m_toolbar->UpdateItems();
}

// Sorts events by sender. Those from the desktop go to the active mode's handler first and, if it
// does not take them, to OnDesktopEvent. Clicks from other controls go to OnCommand, and what
// remains is offered as an answer to a map or mod question.
bool EEditor::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  const bool fromDesktop = desktop != nullptr && event.sender == desktop;
  // The comparison with this editor prevents endless recursion, because the constructor makes the
  // editor its own active handler.
  if (fromDesktop && m_activeHandler != nullptr && m_activeHandler != this &&
      m_activeHandler->OnEvent(event)) {
    return true;
  }
  if (fromDesktop) return OnDesktopEvent(event);
  if (event.type == XN_CLICKED) return OnCommand(event.sender);
  if (OnMapAnswer(event) || OnModAnswer(event)) return true;
  return false;
}

bool EEditor::OnCommand(XControl* sender) {
  if (sender == nullptr) return false;
  // Mode items are found by pointer. Entries whose item was not made yet are skipped, so they
  // cannot match.
  for (const EEditorModeEntry& entry : m_modes) {
    if (entry.item != nullptr && entry.item == sender) {
      SetMode(entry.bit);
      return true;
    }
  }
  if (sender == m_newModItem) {
    if (m_newModDialog->IsShown())
      m_newModDialog->Hide();
    else
      m_newModDialog->Show();
    // Left to the menu as well.
    return false;
  }
  // Each of these returns true once it has taken the sender, and the ones after it are then not
  // asked.
  if (OnViewCommand(sender)) return true;
  if (OnMapCommand(sender) || OnScriptItem(sender) || OnViewFlagItem(sender)) return true;
  if (sender == m_snapBox) {
    m_snapAngles = m_snapBox->IsChecked();
    return true;
  }
  if (sender == m_loopParticlesBox) {
    // The flag is flipped and not read from the box, so the two agree only if they started out the
    // same and neither is changed alone.
    m_viewFlags ^= EDITOR_VIEW_LOOPPARTICLES;
    return true;
  }
  if (sender == m_autoSaveBox) {
    m_autoSave = m_autoSaveBox->IsChecked();
    return true;
  }
  return false;
}

// Offers the event to object gestures, then to the camera, then to the keys. The order matters: a
// gesture that takes the event keeps the camera from moving with it.
bool EEditor::OnDesktopEvent(const XEvent& event) {
  if (OnObjectGesture(event)) return true;
  if (OnCameraEvent(event)) return true;
  if (event.type == editor_event::kKeyDown) {
    // The reset-traits dialog first while it is visible.
    if (m_commandHooks.resetTraitsKey && m_commandHooks.resetTraitsKey(event)) return true;
    return OnKeyDown(event.a.Int());
  }
  return false;
}

// Takes ownership of the step in either case: the history keeps it, or it is deleted here and -1
// is returned. Callers must not use it afterwards unless they know the history took it.
int EEditor::AddCommand(EUndoCommand* step, int flag) {
  if (m_undoHistory == nullptr) {
    delete step;
    return -1;
  }
  return m_undoHistory->AddCommand(step, flag != 0);
}

// Called for actors as they come and go; before CreateTools has made the overview there is no list
// to keep up to date.
void EEditor::OnActorAdded(EActor* actor) {
  if (m_overview != nullptr) m_overview->OnActorAdded(actor);
}

void EEditor::OnActorRemoved(EActor* actor) {
  if (m_overview != nullptr) m_overview->OnActorRemoved(actor);
}

// Empties the undo history, whose steps may point to objects of the map that is being replaced.
void EEditor::ResetLists() {
  if (m_undoHistory != nullptr) m_undoHistory->ClearHistory();
}

// Replaces the first n characters of an item's caption with the given word. With "Hide grid" and
// the hotkey text "G", the call with "Show" and 4 rebuilds "Hide grid[G]" and sets "Show grid[G]".
void EEditor::ReplaceCaptionWord(XMenuItem* item, const char* word, int n) {
  if (item == nullptr || word == nullptr) return;
  BLString caption = item->GetCaption();
  // The caption comes back without its hotkey, so the bracketed part is added again; otherwise
  // setting the new caption would lose it.
  if (item->GetHotkeyText().Length() > 0)
    caption = BLString("%s[%s]", caption.GetText(), item->GetHotkeyText().GetText());
  const int length = caption.Length();
  // The cut has to stay inside the text, since n is added to the pointer below. A negative n cuts
  // nothing and puts the word in front; one beyond the end leaves just the word.
  if (n > length) n = length;
  if (n < 0) n = 0;
  item->SetCaption(BLString("%s%s", word, caption.GetText() + n));
}
