// EEditor: the map editor's main object. One exists while the editor runs;
// EEditor::Get holds it (null otherwise) for the dialogs. It owns the
// editor's menus, the toolbar, the undo manager and its history dialog, the
// tool objects and the terrain brush marker; it is the desktop's event
// handler (the 3D view behind all windows) and the handler of its own menu
// and toolbar items. While it exists it answers the world model's editor
// questions (EEditorServices). Main thread only.
//
// The editing modes are a table of data: per mode its bit, its "&Edit"
// item, the tool object that becomes the active handler and its leaving
// and entering calls. The tools that fill the rows come with their own
// classes; a row without a tool switches the mode and nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "baselib/text/BLString.h"
#include "editor/preview/EPreviewViewFlags.h"
#include "editor/prototypes/EPrototypePlacement.h"
#include "editor/toolbar/EToolbar.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EVolumeServices.h"
#include "world/scene/ESceneUpdateServices.h"
#include "xgui/core/XEvent.h"

class EActor;
class ECamera;
class VCamera;
class EEditorScriptServices;
class EAboutDialog;
class EHeightmapRadar;
class EImportTextureDialog;
class EMapModeTools;
class EMapPropertiesDialog;
class EMapToolSet;
class EObjectClipboard;
class EObjectPropertiesDialog;
class InstanceTraitsEditors;
class EMissionConditionsDialog;
class EMaterialsDialog;
class EMessageEditor;
struct EMessageGroup;
class ENavigator;
class EAnimationSetEditor;
class EHouseEditorDialog;
class EBridgeEditorDialog;
class EChildEditorDialog;
class EVehicleEditor;
class EPhysicsEditor;
class EFireChildEditor;
class ELightsDialog;
class EObjectOverview;
class EReplaceMissingDialog;
class EPolygonEditor;
class EResetTraitsDialog;
class EPrototypeBrowser;
class EPreviewCache;
class ENewModDialog;
class EPrototype;
class EUndoGroup;
class EUndoManager;
class ETerrainBrushState;
class ETerrainScripting;
class ETerrainTool;
class EForceField;
class EForceVolume;
class ETrigger;
class ETriggerDialog;
class EVirtualObject;
class EToolbarMenuSlot;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class XButton;
class XCheckbox;
class XMenu;
class XMenuBar;
class XMenuItem;

// The editing modes, one bit each; 0 is "no mode" (scene mode entered, no
// toolbar item active).
enum EditorMode : uint32_t {
  EDITOR_MODE_NONE = 0,
  EDITOR_MODE_SCENE = 1,
  EDITOR_MODE_TERRAIN = 2,
  EDITOR_MODE_LIQUIDS = 4,
  EDITOR_MODE_VIRTUAL = 8,
  EDITOR_MODE_BURNING = 16,
  EDITOR_MODE_PATHS = 32,
  EDITOR_MODE_FORCES = 64,
  EDITOR_MODE_TRIGGERS = 128,
  EDITOR_MODE_STREETS = 256,
  EDITOR_MODE_SPAWNPOINTS = 512,
  EDITOR_MODE_MAPPROPERTIES = 1024,
  EDITOR_MODE_DETAILPOLYGONS = 2048,
  EDITOR_MODE_WAITINGPOINTS = 4096,
  EDITOR_MODE_AMBIENTPOLYGONS = 8192,
  EDITOR_MODE_BRIDGEPOINTS = 0x4000,
  EDITOR_MODE_STOPPINGPOINTS = 0x8000,
};

// The view flag word: a set bit hides, pauses, tags or locks what it names
// (the "&Hide/Show" items and the toolbar's "Loop Particles").
enum EditorViewFlags : uint32_t {
  EDITOR_VIEW_CEILINGS = 0x1,
  EDITOR_VIEW_FIREOBJECTS = 0x2,
  EDITOR_VIEW_PARTICLES = 0x4,
  EDITOR_VIEW_WEATHER = 0x8,
  EDITOR_VIEW_PERSONS = 0x10,
  EDITOR_VIEW_VEHICLES = 0x20,
  EDITOR_VIEW_HOUSES = 0x40,
  EDITOR_VIEW_OBJECTS = 0x80,
  EDITOR_VIEW_DETAILPOLYGONS = 0x100,
  EDITOR_VIEW_VIRTUALOBJECTS = 0x200,
  EDITOR_VIEW_TRIGGERS = 0x400,
  EDITOR_VIEW_WAITINGPOINTS = 0x800,
  EDITOR_VIEW_EMITTERS = 0x1000,
  EDITOR_VIEW_PATHS = 0x2000,
  EDITOR_VIEW_PHYSICS = 0x4000,
  EDITOR_VIEW_ENERGYBARS = 0x8000,
  EDITOR_VIEW_STOPPINGPOINTS = 0x10000,
  EDITOR_VIEW_TAGPERSONS = 0x1000000,
  EDITOR_VIEW_PAUSEANIMATIONS = 0x2000000,
  EDITOR_VIEW_LOCKTIME = 0x4000000,
  EDITOR_VIEW_LOOPPARTICLES = 0x8000000,
};

// One row of the mode table.
struct EEditorModeEntry {
  uint32_t bit = 0;
  // The "&Edit" item's caption (its hotkey in brackets).
  const char* caption = nullptr;
  // The tool object, the active handler while the mode runs (none for the
  // scene mode); null until the tool exists.
  XEventHandler* handler = nullptr;
  std::function<void()> leave;
  std::function<void()> enter;
  // The scene mode chosen again: the prototype browser's window shown or
  // hidden.
  std::function<void()> toggle;
  // The menu item, once made.
  XMenuItem* item = nullptr;
};

struct OstTraceLineInfo_t;

// What an editor trace looks for: the ground (the world's geometry, no
// entity) or the objects (entities only).
enum EEditorTraceMode : int {
  EDITOR_TRACE_GROUND = 0,
  EDITOR_TRACE_OBJECTS = 1,
};

// The engine's trace of the segment in that mode; true on a hit, whose
// record info (when given) then holds.
bool EditorTrace(const OstVector_cl& start, const OstVector_cl& end, EEditorTraceMode mode,
                 OstTraceLineInfo_t* info);

class XDesktop;

// The desktop layout file: each "window" element of the root moves the
// desktop's first child of that caption (any case; never the menu bar's
// name "_XMenuBar_") to its x, y (0 when missing) and, unless the window is
// of fixed size, sizes it to w, h (64 when missing or below 1); the title
// bar stays on the screen. False when the file does not load or has no
// root (nothing moved).
bool ReadDesktopLayoutFile(XDesktop& desktop, const char* path);
// One "window" per top-level child with a caption, its rectangle truncated
// toward zero; the file replaced through a temporary one. False when that
// fails.
bool WriteDesktopLayoutFile(const XDesktop& desktop, const char* path);

// What the later tools join the map commands with; each call may be empty.
struct EEditorToolHooks {
  // Before a map is read: the tool forgets the objects it shows.
  std::function<void()> forgetObjects;
  // After a change of mod: the tool's lists are read again.
  std::function<void()> refreshLists;
};

// The single tools the map commands call; each may be empty.
struct EEditorMapHooks {
  // After a requester's load: the scene walked for objects whose
  // prototypes are missing.
  std::function<void()> replaceMissing;
  // After a map was read: the object overview's list.
  std::function<void()> refreshOverview;
  // A change of mod: the prototype browser reads its prototypes again, and
  // after the new default map selects its first group.
  std::function<void()> reloadBrowser;
  std::function<void()> selectFirstBrowserGroup;
  // The terrain tool's update of a heightmap region; without it the scene's
  // mesh and colour map are updated.
  std::function<void(int x, int y, int w, int h)> refreshTerrain;
};

// A raw heightmap file: width x height little-endian 16-bit samples, row
// by row, nothing else. Reading fills samples (width x height of them) only
// when the file holds exactly width x height x 2 bytes; a file of another
// size is refused with a "?" line naming it, samples unchanged. False also
// when the file does not open.
bool ReadHeightmapRawFile(const char* path, int width, int height, std::vector<uint16_t>& samples);
// Through a temporary name renamed over the old file; false with a "?" line
// (the old file kept) when that fails.
bool WriteHeightmapRawFile(const char* path, const std::vector<uint16_t>& samples);

// The commands whose tools come later, and the neighbours the view flags
// and keys reach; each may be empty (then nothing happens, unless said).
// A script tool's part in placing and in clicks on the floor.
class EEditorPlacementCallback {
 public:
  virtual ~EEditorPlacementCallback() = default;
  // 2 refuses the placement; 0 leaves the answer to the next one.
  virtual int OnPlaceObject(float x, float y, float z) = 0;
  virtual void OnObjectPlaced() = 0;
  // True ends the asking.
  virtual bool OnFloorClicked(float x, float y, float z) = 0;
};

// What the 3D view's object gestures ask of their neighbours; each may be
// empty, then the engine's (or nothing, as said).
struct EEditorPickHooks {
  // The world ray under a screen position, from the camera 32000 away.
  std::function<void(float x, float y, OstVector_cl& start, OstVector_cl& end)> screenRay;
  // The object trace along the ray: the nearest hit's distance from the
  // start (32000 for none) and the game object that owns the hit entity
  // (null for the ground or an entity of no object).
  std::function<float(const OstVector_cl& start, const OstVector_cl& end, EActor*& object)>
      traceObjects;
  // The ground trace along the ray: true with the hit point.
  std::function<bool(const OstVector_cl& start, const OstVector_cl& end, OstVector_cl& hit)>
      traceGround;
  // The callback objects in order; empty: the script registry's editor
  // twins.
  std::function<std::vector<EEditorPlacementCallback*>()> placementCallbacks;
  // The prototype browser shows the prototype (empty: nothing).
  std::function<void(const EPrototype* prototype)> showPrototype;
  // The reset-traits dialog refreshes its selection list when visible
  // (empty: nothing).
  std::function<void()> refreshResetTraits;
};

struct EEditorCommandHooks {
  std::function<void()> copy;
  std::function<void()> paste;
  // Empty: the editor's own DeleteSelection.
  std::function<void()> deleteSelection;
  std::function<void()> properties;
  // The reset-traits dialog's part of a key while it is visible: true when
  // it took the key.
  std::function<bool(const XEvent&)> resetTraitsKey;
  // All particle effects shown or hidden; empty: the particle manager's.
  std::function<void(bool shown)> particlesShown;
  // The scene's physics display (1 on, 0 off).
  std::function<void(int display)> physicsDisplay;
  // The map properties dialog told the scene's time.
  std::function<void(int hours, int minutes, int seconds)> showTime;
  // The mod of the name selected; empty: the mod list's.
  std::function<void(const char* name)> selectMod;
  // The floor point under a screen position; empty: the view's
  // PickFloorPoint.
  std::function<bool(float x, float y, OstVector_cl& point)> pickFloorPoint;
};

// What the fly camera's input actions have gathered (the program keeps
// them): its orientation (heading, pitch, roll; degrees) and its movement
// (sideways, forward, up).
struct EEditorFlyAmounts {
  OstVector_cl orientation{0.0f, 0.0f, 0.0f};
  OstVector_cl movement{0.0f, 0.0f, 0.0f};
};

// The lights of the game objects as the editor shows them.
enum EditorLightsMode : int {
  EDITOR_LIGHTS_GAME = 0,
  EDITOR_LIGHTS_OFF = 1,
  EDITOR_LIGHTS_ON = 2,
};

class EEditor : public XEventHandler,
                public EEditorServices,
                public EEditorModeSource,
                public ESceneEditorServices,
                public EEditorVolumeLists,
                public EPrototypePlacement,
                public EPreviewViewFlags {
 public:
  static constexpr const char* kDesktopLayout = "base:/UI/desktop.xml";
  // The fly camera's name in the camera manager.
  static constexpr const char* kFlyCamera = "Free";
  static constexpr uint32_t kSceneOnly = 1;
  static constexpr uint32_t kAllModes = 0xffff;

  // Construction in its order: the menus "&Scripts", "&Map", "&Edit" (the
  // last two on the desktop's menu bar) and "&?", the hard bindings of the
  // game-speed keys (Keyboard0.1 .. 3) removed, the scene's time standing
  // still. Mode 1, the editor its own active handler.
  EEditor();
  // The desktop layout written first; the scene cleared after the history;
  // the menus, the marker, the tools, the toolbar, the history dialog and
  // the undo manager deleted; the desktop left without a handler.
  ~EEditor() override;
  EEditor(const EEditor&) = delete;
  EEditor& operator=(const EEditor&) = delete;

  // The second step of the start, right after the constructor: the toolbar
  // and its items, the undo history, the menus' items, the desktop's
  // handler, the brush marker, the desktop layout, the tag marker and the
  // toolbar's place.
  void Init();

  // The editor while one exists, else null; the program sets it.
  static EEditor* Get();
  static void SetInstance(EEditor* editor);
  // The toolkit shown by its switch (its desktop over the 3D view).
  static bool IsDesktopShown();

  bool OnEvent(const XEvent& event) override;

  // The editor's part of a rendered frame: with the toolkit shown the game
  // camera takes over from the fly camera "Free" and is steered (Update),
  // hidden the fly camera takes over from the game camera and flies by the
  // amounts (ApplyFlyCamera); then the terrain brush marker.
  void Frame(const EEditorFlyAmounts& fly = EEditorFlyAmounts());
  // The game camera's frame: edge scrolling (none while the middle button
  // is held or the input is locked; four times with Shift), the push back
  // into the camera bounds, then the wheel counter taken.
  void Update();
  // The fly camera gets the amounts' orientation and movement.
  void ApplyFlyCamera(VCamera& camera, const EEditorFlyAmounts& fly);
  // The Home and End keys (v > 0, the toolkit hidden): the fly camera takes
  // the game camera's pose; the game camera the fly camera's position.
  void OnHomeKey(float v);
  void OnEndKey(float v);
  // The fly camera: "Free" of the camera manager unless one is set (tests).
  VCamera* GetFlyCamera() const;
  void SetFlyCamera(VCamera* camera) { m_flyCamera = camera; }
  bool IsOrbitActive() const { return m_orbitActive; }
  const OstVector_cl& GetOrbitCentre() const { return m_orbitCentre; }

  // Same mode again: the scene mode toggles the browser, others do nothing.
  // Otherwise the old mode's leaving call, then the new one's entering
  // (the scene mode and 0: no active handler); a value outside the table
  // changes no handler. The toolbar's items follow the stored mode.
  void SetMode(uint32_t mode);
  uint32_t GetEditorMode() const override { return m_mode; }
  // Null: none.
  void SetActiveHandler(XEventHandler* handler) { m_activeHandler = handler; }
  XEventHandler* GetActiveHandler() const { return m_activeHandler; }
  // The row of a single mode bit; null for any other value.
  EEditorModeEntry* GetModeEntry(uint32_t bit);

  // The editor's own lock of the game's input actions (no Game runs beside
  // it): counted, never below 0.
  void LockInput() { ++m_inputLocks; }
  void UnlockInput() {
    if (m_inputLocks > 0) --m_inputLocks;
  }
  bool IsInputLocked() const { return m_inputLocks > 0; }

  // The terrain tool's state as the brush marker reads it; not owned.
  void SetTerrainBrushState(const ETerrainBrushState* state) { m_brushState = state; }
  // The terrain tool's side that editor scripts drive; not owned.
  void SetTerrainScripting(ETerrainScripting* tool) { m_terrainScripting = tool; }
  ETerrainScripting* GetTerrainScripting() const { return m_terrainScripting; }
  // Every frame: the marker under the cursor in the terrain mode.
  void UpdateBrushMarker();
  OstMeshBuffer_cl* GetBrushMarkerBuffer() const { return m_brushBuffer; }
  OstMeshBufferObject_cl* GetBrushMarker() const { return m_brushObject; }
  float GetBrushMarkerHalfSize() const { return m_brushHalfSize; }

  // The top-level windows' places in the desktop layout file, read by Init
  // and written by the destructor: "base:/UI/desktop.xml" unless another
  // file is set (tests). Writing replaces the file through a temporary one;
  // false when that fails.
  void SetDesktopLayoutPath(const char* path) { m_layoutPath = path; }
  const BLString& GetDesktopLayoutPath() const { return m_layoutPath; }
  void ReadDesktopLayout();
  bool WriteDesktopLayout();

  // --- Map files ---
  static constexpr const char* kDefaultMap = "mod:/Maps/default/default.txm";
  // A path that does not open changes nothing: false. Otherwise, with the
  // input devices let go and the cursor hidden, the tools reset, the
  // placement cleared, the file read into the scene (the world model's map
  // reader), the overview refreshed; cursor and devices back. False when
  // the file was refused: the scene then empty, the scene mode, no history.
  bool LoadMap(const char* path);
  // The world model's map writer (a temporary file renamed over the old
  // one); false when it fails.
  bool SaveMap(const char* path) override;
  // The history cleared, every tool's objects forgotten, the mission
  // conditions emptied, then the scene mode.
  void ResetTools();
  // The placement cleared, the scene's new map (the active mod's default
  // map as its template), the history cleared.
  void MakeNewMap();
  // The active mod changed: the browser's prototypes, the mod's default map,
  // the browser's first group, the tools' lists.
  void OnModSwitched();
  // The path of the last map loaded or saved through a requester (empty
  // before).
  const BLString& GetCurrentMapPath() const { return m_currentMapPath; }
  void SetCurrentMapPath(const char* path) { m_currentMapPath = path; }
  // The scene's heightmap as a raw file: width x height little-endian
  // 16-bit samples, row by row, nothing else. Saving goes through a
  // temporary name; false with a "?" line when it fails (the old file
  // kept). Loading refuses, with a "?" line naming the file, a file whose
  // size is not width x height x 2 (the heightmap unchanged); otherwise the
  // whole terrain is refreshed.
  bool SaveHeightmapRaw(const char* path);
  bool LoadHeightmapRaw(const char* path);
  // The terrain of the heightmap region rebuilt, through the terrain tool
  // (engine, radar, grid and terrain mesh) once it exists.
  void RefreshTerrain(int x, int y, int w, int h);
  // The scene's new flat heightmap: the radar redrawn whole.
  void SetTerrainViewSize(int width, int height) override;

  // --- Map objects read while the editor runs, to their tools' lists ---
  void AddTrigger(ETrigger* trigger) override;
  // A map's message pools about to be read, and each one read.
  void ResetEditorMessageList();
  void AddEditorMessageGroup(EMessageGroup* group);
  void AddForceField(EForceField* field) override;
  void AddForceVolume(EForceVolume* volume) override;
  void AddVirtualObject(EVirtualObject* object) override;
  // The mission conditions dialog shows the conditions a map brought.
  void RefreshMissionConditions() override;
  // A new map is about to replace the objects the views show: the mission
  // conditions dialog lets go of the conditions.
  void ResetEditorObjectViews();

  // The outline tools (new points on the plane of the polygon; always on
  // the floor), the trigger dialog, the terrain tool, the radar and the
  // object properties dialog, made at Init.
  EPolygonEditor* GetPolygonEditor() const { return m_polygonEditor.get(); }
  EPolygonEditor* GetPolylineEditor() const { return m_polylineEditor.get(); }
  ETriggerDialog* GetTriggerDialog() const { return m_triggerDialog.get(); }
  ETerrainTool* GetTerrainTool() const { return m_terrainTool.get(); }
  EHeightmapRadar* GetRadar() const { return m_radar.get(); }
  ENavigator* GetNavigator() const { return m_navigator.get(); }
  EMaterialsDialog* GetMaterialsDialog() const { return m_materialsDialog.get(); }
  EMessageEditor* GetMessageEditor() const { return m_messageEditor.get(); }
  EObjectPropertiesDialog* GetObjectProperties() const { return m_objectProperties.get(); }
  // The fire objects' tools (the burning objects mode), made at Init.
  EMapModeTools* GetMapModeTools() const { return m_mapModeTools.get(); }
  // The dialogs of paths, spawn points, virtual objects, streets and
  // stopping points, made at Init.
  EMapToolSet* GetMapTools() const { return m_mapTools.get(); }
  // The traits editors of placed objects, which the properties dialog opens.
  InstanceTraitsEditors* GetTraitsEditors() const { return m_traitsEditors.get(); }
  EMissionConditionsDialog* GetConditionsDialog() const { return m_conditionsDialog.get(); }
  EMapPropertiesDialog* GetMapProperties() const { return m_mapProperties.get(); }
  EAnimationSetEditor* GetAnimationSetEditor() const { return m_animationSetEditor.get(); }
  ELightsDialog* GetLightsDialog() const { return m_lightsDialog.get(); }
  EFireChildEditor* GetFireChildEditor() const { return m_fireChildEditor.get(); }
  EHouseEditorDialog* GetHouseEditor() const { return m_houseEditor.get(); }
  EChildEditorDialog* GetChildEditor() const { return m_childEditor.get(); }
  EVehicleEditor* GetVehicleEditor() const { return m_vehicleEditor.get(); }
  EBridgeEditorDialog* GetBridgeEditor() const { return m_bridgeEditor.get(); }
  EPhysicsEditor* GetPhysicsEditor() const { return m_physicsEditor.get(); }
  EResetTraitsDialog* GetResetTraitsDialog() const { return m_resetTraits.get(); }
  EObjectOverview* GetObjectOverview() const { return m_overview.get(); }
  EReplaceMissingDialog* GetReplaceMissingDialog() const { return m_replaceMissing.get(); }
  // The prototype browser, made at Init and filled after it.
  EPrototypeBrowser* GetBrowser() const { return m_browser.get(); }
  // The scene's autosave asks whether the toolbar's "AutoSave" is on.
  bool IsAutosaveOn() override { return m_autoSave; }
  // The view flags as the scene's filter bits (a set bit shows).
  uint32_t GetFilters() override;
  // The prototype of tx_tagmarker; null when it does not load.
  EPrototype* GetTagMarker() override;
  // The scene's time for the map properties dialog, unless the time is
  // locked.
  void ShowTime(int hours, int minutes, int seconds) override;
  // While the map properties dialog shows, its time fields are being
  // edited.
  bool IsTimeBeingEdited() override;

  // --- Commands ---
  EEditorCommandHooks& GetCommandHooks() { return m_commandHooks; }
  // The game camera: the scene's unless one is set (tests).
  ECamera* GetGameCamera() const;
  void SetGameCamera(ECamera* camera) { m_gameCamera = camera; }
  // The game camera over the heightmap's middle sample: (0, 0, sample /
  // 65535 x 8192 + 1000); the height 1000 without samples.
  void CenterCamera();
  // The game camera's place as the camera location "Unnamed%i" of the
  // smallest free number from 0; its name.
  BLString CaptureCameraLocation();
  // 12:00:00 from 12 hours, else 00:00:00.
  void ToggleNoonAndMidnight();
  // A key from the 3D view, after the active tool handler declined it.
  // Every key-down is taken.
  bool OnKeyDown(int virtualKey);
  int GetLightsMode() const { return m_lightsMode; }
  XButton* GetLightsButton() const { return m_lightsButton; }
  XCheckbox* GetBoundsBox() const { return m_boundsBox; }
  XCheckbox* GetLoopParticlesBox() const { return m_loopParticlesBox; }
  XMenuItem* GetCenterCameraItem() const { return m_centerCameraItem; }
  bool GetCameraBounds() const { return m_cameraBounds; }
  // The item of the mod question that waits for its answer; null for none.
  XMenuItem* GetPendingModItem() const { return m_pendingModItem; }
  bool IsNewPending() const { return m_newPending; }
  bool IsLoadPending() const { return m_loadPending; }
  bool IsNewAfterSave() const { return m_newAfterSave; }
  void AddToolHooks(EEditorToolHooks hooks) { m_toolHooks.push_back(std::move(hooks)); }
  EEditorMapHooks& GetMapHooks() { return m_mapHooks; }
  XMenuItem* GetNewMapItem() const { return m_newMapItem; }
  XMenuItem* GetLoadMapItem() const { return m_loadMapItem; }
  XMenuItem* GetSaveMapItem() const { return m_saveMapItem; }

  // The prototype being placed (null: none), held by a counted reference,
  // and the preview object under the cursor while placing. The same
  // prototype does nothing; any change removes the old preview from the
  // scene at once (the scene keeps none), and a prototype gets a new
  // preview turned to the placement heading.
  // Also the prototype tiles' pick (installed while the editor exists).
  void SetPlacementPrototype(EPrototype* prototype) override;
  float GetPlacementYaw() const { return m_placementYaw; }
  // Deletes the selected game objects (the preview never) as one undo group
  // "Delete object" of a deletion step per object in selection order; the
  // scene keeps them, so that the undo brings them back with their ids.
  // Without a selected object nothing is recorded. The toolbar's "Delete"
  // and the Delete key run it unless a hook is set.
  void DeleteSelection();
  // The clipboard (kept over map loads): "Copy" takes the selected game
  // objects, "Paste" makes new ones centred on the floor point at the
  // screen's centre, selects them and records "Paste Objects"; its history
  // index (-1 without a history). The toolbar's and "&Edit"'s Copy and
  // Paste run them unless a hook is set.
  void CopySelection();
  int PasteClipboard();
  EObjectClipboard* GetClipboard() const { return m_clipboard.get(); }
  // Every selected game object takes the pose of its physics body (when it
  // has one), as a right press does before a turn.
  void SyncSelectionFromPhysics();
  EEditorPickHooks& GetPickHooks() { return m_pickHooks; }
  bool IsPlacing() const { return m_placing; }
  // The object the held left press placed, while it is held (the object
  // the editor works on for the game objects' question); null otherwise.
  EActor* GetPlacedObject() const;
  bool IsBandActive() const { return m_bandActive; }
  bool IsSnapAngles() const { return m_snapAngles; }
  void SetSnapAngles(bool on) { m_snapAngles = on; }
  // The 3D view's buttons, drags and frame for the selection, placement,
  // move and turn gestures: true when the event was theirs.
  bool OnObjectGesture(const XEvent& event);
  EPrototype* GetPlacementPrototype() const { return m_placementPrototype; }
  EActor* GetPlacementPreview() const { return m_placementPreview; }

  // Also the preview sets' answer (installed while the editor exists).
  uint32_t GetViewFlags() const override { return m_viewFlags; }
  // An item for each installed mod whose name (any case) no item has yet,
  // in the mod list's order.
  void BuildModMenu();

  // The first n characters of the item's caption replaced by the word.
  static void ReplaceCaptionWord(XMenuItem* item, const char* word, int n);

  // --- The world model's editor questions ---
  bool IsEditorPresent() const override { return true; }
  // The history's AddCommand (flag 1: clearRedo).
  int AddCommand(EUndoCommand* step, int flag) override;
  void ResetLists() override;
  // The scene's additions and removals, to the object overview.
  void OnActorAdded(EActor* actor) override;
  void OnActorRemoved(EActor* actor) override;

  EToolbar* GetToolbar() const { return m_toolbar.get(); }
  EUndoManager* GetUndoManager() const { return m_undoManager.get(); }
  EUndoHistoryDialog* GetUndoHistory() const { return m_undoHistory.get(); }
  XMenu* GetEditMenu() const { return m_editMenu; }
  XMenu* GetMapMenu() const { return m_mapMenu; }
  XMenu* GetScriptsMenu() const { return m_scriptsMenu; }
  XMenu* GetHelpMenu() const { return m_helpMenu; }
  XMenu* GetHideShowMenu() const { return m_hideShowMenu; }
  XMenu* GetModsMenu() const { return m_modsMenu; }
  XMenuItem* GetNewModItem() const { return m_newModItem; }
  ENewModDialog* GetNewModDialog() const { return m_newModDialog.get(); }
  EAboutDialog* GetAboutDialog() const { return m_aboutDialog.get(); }
  // The pictures of the prototype tiles and image views.
  EPreviewCache* GetPreviewCache() const { return m_previewCache.get(); }
  // The terrain tool starts its imports through it.
  EImportTextureDialog* GetImportTextureDialog() const { return m_importTextureDialog.get(); }
  XMenuBar* GetToolMenuBar() const { return m_toolMenuBar; }
  const BLString& GetTagMarkerName() const { return m_tagMarkerName; }

 private:
  // Made first and deleted last: every tile and image view of the tools
  // holds an entry of it until the tool goes.
  std::unique_ptr<EPreviewCache> m_previewCache;
  std::unique_ptr<EObjectClipboard> m_clipboard;

  void BuildModeTable();
  void BuildHideShowMenu();
  // One submenu per script folder that holds scripts, in order.
  void BuildScriptMenus();
  // A click on one of those items: true when it was one.
  bool OnViewFlagItem(XControl* sender);
  bool OnScriptItem(XControl* sender);
  void AddToolbarItems();
  XMenuItem* AddItem(XMenu* menu, const char* caption);
  bool OnCommand(XControl* sender);
  // The map commands: the menu items, the message box's answers and the
  // requester's result; true when the event was one of theirs.
  bool OnMapCommand(XControl* sender);
  bool OnMapAnswer(const XEvent& event);
  // The mod items, the lights button and the bounds box; the answer to the
  // mod question.
  bool OnViewCommand(XControl* sender);
  bool OnModAnswer(const XEvent& event);
  void CycleLights();
  // The view flag's side effects beyond the scene's filters.
  void OnViewFlagChanged(uint32_t bit, bool set);
  void OpenSaveRequester();
  void OpenLoadRequester();
  void AskQuestion(const char* title, const char* text);
  static void ShowError(const char* text);
  // Forgets the preview (for the scene's clear that follows or came
  // before, which deletes it) and lets the prototype go.
  void ClearPlacement();
  void RemovePlacementPreview();
  // The gestures' steps.
  void RayUnder(float x, float y, OstVector_cl& start, OstVector_cl& end) const;
  std::vector<EEditorPlacementCallback*> PlacementCallbacks();
  bool OnGesturePress(bool left, float x, float y);
  bool PlaceFromPreview();
  EActor* PickObject(const OstVector_cl& start, const OstVector_cl& end, bool& hit);
  void OnMoveDrag(float x, float y);
  void OnTurnDrag(float x, float y);
  void OnLeftRelease();
  void EndTurn();
  void OnGestureFrame();
  void NotifyPlaced();
  bool OnDesktopEvent(const XEvent& event);
  // The wheel and the middle-button orbit.
  bool OnCameraEvent(const XEvent& event);
  void ApplyCameraBounds(ECamera& camera);
  bool PickFloor(float x, float y, OstVector_cl& point) const;
  void CreateBrushMarker();
  void RebuildBrushMarker(int brush, int mode, float halfSize);
  void CreateTagMarker();
  // Init's step 12: the tools in their order.
  void CreateTools();
  // Init's step 9: the browser, which the scene mode shows and toggles.
  void CreateBrowser();

  uint32_t m_mode = EDITOR_MODE_SCENE;
  XEventHandler* m_activeHandler = nullptr;
  std::vector<EEditorModeEntry> m_modes;
  int m_inputLocks = 0;

  XMenu* m_scriptsMenu = nullptr;
  XMenu* m_mapMenu = nullptr;
  XMenu* m_editMenu = nullptr;
  XMenu* m_helpMenu = nullptr;
  XMenu* m_hideShowMenu = nullptr;
  XMenu* m_modsMenu = nullptr;
  XMenuItem* m_newModItem = nullptr;
  std::unique_ptr<ENewModDialog> m_newModDialog;
  std::unique_ptr<EAboutDialog> m_aboutDialog;
  std::unique_ptr<EImportTextureDialog> m_importTextureDialog;
  std::vector<XMenuItem*> m_modItems;
  // The scripts' items with their paths.
  std::vector<std::pair<XMenuItem*, BLString>> m_scriptItems;
  struct ViewFlagItem {
    uint32_t bit;
    XMenuItem* item;
  };
  std::vector<ViewFlagItem> m_viewFlagItems;
  uint32_t m_viewFlags = 0;
  XMenuBar* m_toolMenuBar = nullptr;
  EToolbarMenuSlot* m_toolMenuSlot = nullptr;
  XMenuItem* m_centerCameraItem = nullptr;
  XMenuItem* m_copyItem = nullptr;
  XMenuItem* m_pasteItem = nullptr;

  std::unique_ptr<EToolbar> m_toolbar;
  std::unique_ptr<EUndoManager> m_undoManager;
  std::unique_ptr<EUndoHistoryDialog> m_undoHistory;
  XButton* m_deleteButton = nullptr;
  XButton* m_copyButton = nullptr;
  XButton* m_pasteButton = nullptr;
  XButton* m_propertiesButton = nullptr;
  XCheckbox* m_boundsBox = nullptr;
  XCheckbox* m_snapBox = nullptr;
  XCheckbox* m_autoSaveBox = nullptr;
  XCheckbox* m_loopParticlesBox = nullptr;
  XButton* m_lightsButton = nullptr;
  bool m_cameraBounds = true;
  bool m_snapAngles = false;
  bool m_autoSave = true;

  const ETerrainBrushState* m_brushState = nullptr;
  ETerrainScripting* m_terrainScripting = nullptr;
  EPrototype* m_placementPrototype = nullptr;
  EActor* m_placementPreview = nullptr;
  float m_placementYaw = 0.0f;
  EEditorPickHooks m_pickHooks;
  // The script registry's twins as callback objects, made at each asking.
  std::vector<std::unique_ptr<EEditorPlacementCallback>> m_scriptCallbacks;
  bool m_placing = false;
  int m_placedId = -1;
  bool m_placedPending = false;
  bool m_bandActive = false;
  OstVector_cl m_bandStart;
  OstVector_cl m_bandEnd;
  EUndoGroup* m_dragUndoGroup = nullptr;
  OstVector_cl m_dragReference;
  OstVector_cl m_previousHit;
  bool m_hasSnapMatrix = false;
  OstMatrix3x3_cl m_snapMatrix;
  OstMatrix3x3_cl m_snapAccumulated;
  // The turn raised the input lock (and so lowers it at its end).
  bool m_turnLocked = false;
  BLString m_currentMapPath;
  bool m_newPending = false;
  bool m_loadPending = false;
  bool m_newAfterSave = false;
  XMenuItem* m_newMapItem = nullptr;
  XMenuItem* m_loadMapItem = nullptr;
  XMenuItem* m_saveMapItem = nullptr;
  std::vector<EEditorToolHooks> m_toolHooks;
  EEditorMapHooks m_mapHooks;
  EEditorCommandHooks m_commandHooks;
  std::unique_ptr<EPolygonEditor> m_polygonEditor;
  std::unique_ptr<EPolygonEditor> m_polylineEditor;
  std::unique_ptr<ETriggerDialog> m_triggerDialog;
  std::unique_ptr<EMapToolSet> m_mapTools;
  std::unique_ptr<EHeightmapRadar> m_radar;
  std::unique_ptr<ENavigator> m_navigator;
  std::unique_ptr<EMaterialsDialog> m_materialsDialog;
  std::unique_ptr<EMessageEditor> m_messageEditor;
  std::unique_ptr<ETerrainTool> m_terrainTool;
  std::unique_ptr<EMapPropertiesDialog> m_mapProperties;
  std::unique_ptr<EMissionConditionsDialog> m_conditionsDialog;
  std::unique_ptr<EAnimationSetEditor> m_animationSetEditor;
  std::unique_ptr<ELightsDialog> m_lightsDialog;
  std::unique_ptr<EFireChildEditor> m_fireChildEditor;
  std::unique_ptr<EHouseEditorDialog> m_houseEditor;
  std::unique_ptr<EChildEditorDialog> m_childEditor;
  std::unique_ptr<EVehicleEditor> m_vehicleEditor;
  std::unique_ptr<EBridgeEditorDialog> m_bridgeEditor;
  std::unique_ptr<EPhysicsEditor> m_physicsEditor;
  std::unique_ptr<EResetTraitsDialog> m_resetTraits;
  std::unique_ptr<EObjectOverview> m_overview;
  std::unique_ptr<EReplaceMissingDialog> m_replaceMissing;
  std::unique_ptr<InstanceTraitsEditors> m_traitsEditors;
  std::unique_ptr<EObjectPropertiesDialog> m_objectProperties;
  std::unique_ptr<EMapModeTools> m_mapModeTools;
  std::unique_ptr<EPrototypeBrowser> m_browser;
  int m_lightsMode = EDITOR_LIGHTS_GAME;
  ECamera* m_gameCamera = nullptr;
  VCamera* m_flyCamera = nullptr;
  bool m_orbitActive = false;
  OstVector_cl m_orbitCentre{0.0f, 0.0f, 0.0f};
  float m_lastMouseX = 0.0f;
  float m_lastMouseY = 0.0f;
  int m_lastWheel = 0;
  XMenuItem* m_pendingModItem = nullptr;
  // The map tools' geometry, installed for the world model's volumes.
  EEditorGeometryTools m_geometryTools;
  std::unique_ptr<EEditorScriptServices> m_scriptServices;
  OstMeshBuffer_cl* m_brushBuffer = nullptr;
  OstMeshBufferObject_cl* m_brushObject = nullptr;
  int m_brushLast = -1;
  int m_brushModeLast = -1;
  float m_brushHalfSize = 99999.0f;

  BLString m_tagMarkerName;
  BLString m_layoutPath{kDesktopLayout};
  bool m_initialised = false;
};
