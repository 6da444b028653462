// The editor's map files: loading and saving through the world model's map
// reader and writer, the "&Map" commands with their questions and file
// requesters, the change of mod and the raw heightmap files.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "editor/core/EEditor.h"

#include "editor/mapsettings/EMapPropertiesDialog.h"
#include "editor/mapsettings/EMissionConditionsDialog.h"
#include "editor/maptools/EObjectPropertiesDialog.h"
#include "editor/maptools/ETriggerDialog.h"
#include "editor/prototypes/EFireChildEditor.h"
#include "editor/prototypes/ELightsDialog.h"
#include "editor/terrain/ETerrainTool.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "input/manager/InputManager.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

constexpr const char* kMapExtension = ".txm";
constexpr const char* kMapFilter = "*.txm";

// The input devices let go and the cursor hidden while a map is read, and
// both back at the end, whatever the result.
class LongTask {
 public:
  LongTask() {
    if (InputManager* input = InputManager::Peek()) input->UnacquireDevices();
    if (XDesktop* desktop = XGetDesktop()) desktop->SetCursorShown(false);
  }
  // Works in the reverse order of the constructor and looks both singletons up again, so one that
  // is gone by then is skipped.
  ~LongTask() {
    if (XDesktop* desktop = XGetDesktop()) desktop->SetCursorShown(true);
    if (InputManager* input = InputManager::Peek()) input->AcquireDevices();
  }
  LongTask(const LongTask&) = delete;
  LongTask& operator=(const LongTask&) = delete;
};

// Probes by opening and closing the file. LoadMap calls it before it clears anything, so a null,
// empty or wrong path leaves the current map as it is.
bool Opens(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(path, BLFM_READ);
  if (file == nullptr) return false;
  fs->Close(file);
  return true;
}

}  // namespace

// LoadMap runs this before the new file is read, while the old objects still exist, so that the
// undo history, the tool hooks and the dialogs first drop what they hold of the old map.
void EEditor::ResetTools() {
  if (m_undoHistory != nullptr) m_undoHistory->ClearHistory();
  for (const EEditorToolHooks& hooks : m_toolHooks) {
    if (hooks.forgetObjects) hooks.forgetObjects();
  }
  if (m_triggerDialog != nullptr) m_triggerDialog->Reset();
  if (m_mapProperties != nullptr) m_mapProperties->Reset();
  if (m_objectProperties != nullptr) m_objectProperties->Reset();
  // The dialog lets go of the conditions before they go.
  if (m_conditionsDialog != nullptr) m_conditionsDialog->ClearList();
  if (EMissionConditions* conditions = EMissionConditions::GetMissionConditions())
    conditions->Clear();
  SetMode(EDITOR_MODE_SCENE);
}

// A path that does not open returns false with the old map intact. A file that opens but cannot be
// read also returns false, but by then the tools and the placement are reset and the scene is
// cleared.
bool EEditor::LoadMap(const char* path) {
  if (!Opens(path)) return false;
  LongTask task;
  ResetTools();
  ClearPlacement();
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || !LoadMapFile(path)) {
    // A refused file leaves nothing half read behind.
    if (scene != nullptr) scene->Clear();
    return false;
  }
  if (m_mapHooks.refreshOverview) m_mapHooks.refreshOverview();
  return true;
}

bool EEditor::SaveMap(const char* path) {
  return SaveMapFile(path);
}

void EEditor::MakeNewMap() {
  ClearPlacement();
  if (EScene* scene = EScene::GetInstance()) scene->NewMap();
  if (m_undoHistory != nullptr) m_undoHistory->ClearHistory();
}

void EEditor::OnModSwitched() {
  // The browser's and the placement's prototypes are held by counted
  // references, so the reload that came before left them alive.
  if (m_mapHooks.reloadBrowser) m_mapHooks.reloadBrowser();
  LoadMap(kDefaultMap);
  if (m_mapHooks.selectFirstBrowserGroup) m_mapHooks.selectFirstBrowserGroup();
  for (const EEditorToolHooks& hooks : m_toolHooks) {
    if (hooks.refreshLists) hooks.refreshLists();
  }
  if (m_lightsDialog != nullptr) m_lightsDialog->FillTextureLists();
  if (m_fireChildEditor != nullptr) m_fireChildEditor->FillFileLists();
  if (m_mapProperties != nullptr) m_mapProperties->FillTimeGradients();
}

// --- The commands ---

void EEditor::AskQuestion(const char* title, const char* text) {
  // Show gets the editor as the receiver, so the answer arrives as a button event in OnMapAnswer,
  // where the caller's pending flag tells which question it belongs to. ShowError passes null, as
  // its single button needs no answer.
  if (XMessageBox* box = XGetMessageBox()) box->Show(this, text, title, kMessageTwoButtons);
}

void EEditor::ShowError(const char* text) {
  if (XMessageBox* box = XGetMessageBox()) box->Show(nullptr, text, "Error", kMessageOneButton);
}

void EEditor::OpenSaveRequester() {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr) return;
  // The menu item goes along as the requester's tag. Load and save share one requester and one
  // event, and OnMapAnswer tells them apart by this tag.
  requester->Open(this, "Save map", kMapExtension, kMapFilter,
                  XFileRequester::kModeSave | XFileRequester::kFixMod, m_saveMapItem);
  requester->SetPath(m_currentMapPath.GetText());
}

void EEditor::OpenLoadRequester() {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr) return;
  requester->Open(this, "Load map", kMapExtension, kMapFilter,
                  XFileRequester::kModeOpen | XFileRequester::kFixMod, m_loadMapItem);
}

// Starts a command without finishing it: new and load ask a question and leave a pending flag for
// OnMapAnswer, while save goes straight to the requester. False means that the sender is none of
// these three items.
bool EEditor::OnMapCommand(XControl* sender) {
  if (sender == nullptr) return false;
  if (sender == m_newMapItem) {
    AskQuestion("New Map?", "Do you want to create a new map?");
    m_newPending = true;
    return true;
  }
  if (sender == m_loadMapItem) {
    AskQuestion("Save first?", "Do you want to save the map first?");
    m_loadPending = true;
    return true;
  }
  if (sender == m_saveMapItem) {
    OpenSaveRequester();
    return true;
  }
  return false;
}

// Moves a command on by one step per event. For a new map, the first button turns m_newPending
// into m_newAfterSave and asks about saving. The first button then opens the save requester, and
// MakeNewMap follows once a file is chosen; the second button goes to MakeNewMap at once. Loading
// starts from m_loadPending and ends in the load requester.
bool EEditor::OnMapAnswer(const XEvent& event) {
  const bool pending = m_newPending || m_loadPending || m_newAfterSave;
  // Without a pending question a button event does not belong to the map commands. A chosen file
  // passes this test, since a plain save sets no flag.
  if (!pending &&
      (event.type == editor_event::kFirstButton || event.type == editor_event::kSecondButton))
    return false;
  if (event.type == editor_event::kFirstButton) {
    if (m_newPending) {
      AskQuestion("Save first?", "Do you want to save the map first?");
      m_newPending = false;
      m_newAfterSave = true;
    } else if (m_loadPending || m_newAfterSave) {
      // The flag stays set here, because the kFileChosen branch reads it after the save to know
      // what comes next.
      OpenSaveRequester();
    }
    return true;
  }
  if (event.type == editor_event::kSecondButton) {
    if (m_newPending) {
      m_newPending = false;
    } else if (m_loadPending) {
      OpenLoadRequester();
      // A flag left set would make the next saved map open the load requester again.
      m_loadPending = false;
    } else if (m_newAfterSave) {
      MakeNewMap();
      m_newAfterSave = false;
    }
    return true;
  }
  if (event.type != editor_event::kFileChosen) return false;
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr) return false;
  const BLString path = requester->GetPath();
  if (requester->tag == m_loadMapItem) {
    if (LoadMap(path.GetText()))
      m_currentMapPath = path;
    else
      ShowError("Could not load map");
    if (m_mapHooks.replaceMissing) m_mapHooks.replaceMissing();
    return true;
  }
  if (requester->tag == m_saveMapItem) {
    if (SaveMap(path.GetText()))
      m_currentMapPath = path;
    else
      ShowError("Could not save map");
    if (m_loadPending) {
      OpenLoadRequester();
      m_loadPending = false;
    } else if (m_newAfterSave) {
      MakeNewMap();
      m_newAfterSave = false;
    }
    return true;
  }
  return false;
}

// --- Raw heightmaps ---

bool WriteHeightmapRawFile(const char* path, const std::vector<uint16_t>& samples) {
  if (path == nullptr || *path == '\0') return false;
  // Two bytes per sample, low byte first, split by hand so that the file does not depend on the
  // machine's byte order: 0x1234 is written as 34 12.
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xff);
    bytes[2 * i + 1] = static_cast<uint8_t>(samples[i] >> 8);
  }
  BLFileSystem* fs = BLFileSystem::GetInstance();
  // The data goes to a temporary file, which takes the target's place only after a complete write.
  // A failed write leaves the old heightmap file untouched.
  const BLString temp("%s.tmp", path);
  BLFile* file = fs->Open(temp.GetText(), BLFM_WRITE);
  bool ok = file != nullptr;
  if (ok) {
    const int count = static_cast<int>(bytes.size());
    ok = count == 0 || file->Write(bytes.data(), count) == count;
    fs->Close(file);
    ok = ok && fs->Replace(temp.GetText(), path);
    if (!ok && fs->Exists(temp.GetText())) fs->Delete(temp.GetText());
  }
  if (!ok) BLGetConsole()->PrintLog("?Could not save the heightmap %s", path);
  return ok;
}

bool ReadHeightmapRawFile(const char* path, int width, int height, std::vector<uint16_t>& samples) {
  if (path == nullptr || width < 0 || height < 0) return false;
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(path, BLFM_READ);
  if (file == nullptr) return false;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The result of this Seek is taken as the file's size; the second Seek goes back to the start
  // for the read.
  const int size = file->Seek(0, 1);
  file->Seek(0, 0);
  // The whole file into a buffer first: the heightmap changes only when it
  // is complete.
  std::vector<uint8_t> bytes;
  // The dimensions come from the caller and not from the file, so the size must fit exactly: 4 x 3
  // samples need 24 bytes, and 23 or 25 are refused. A negative size is sorted out before the cast
  // would make it huge.
  bool ok = size >= 0 && static_cast<size_t>(size) == count * 2;
  if (ok) {
    bytes.resize(count * 2);
    ok = count == 0 || file->Read(bytes.data(), size) == size;
  }
  fs->Close(file);
  if (!ok) {
    BLGetConsole()->PrintLog("?The heightmap %s has %d bytes, not %d x %d samples", path, size,
                             width, height);
    return false;
  }
  samples.resize(count);
  for (size_t i = 0; i < count; ++i)
    samples[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return true;
}

bool EEditor::SaveHeightmapRaw(const char* path) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && WriteHeightmapRawFile(path, scene->GetHeightmap());
}

bool EEditor::LoadHeightmapRaw(const char* path) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  std::vector<uint16_t> samples;
  if (!ReadHeightmapRawFile(path, width, height, samples)) return false;
  std::vector<uint16_t>& heightmap = scene->GetHeightmap();
  // Copied into the scene's own vector, whose size stays as it is; the minimum keeps the copy
  // inside it if it differs from width times height.
  std::copy_n(samples.begin(), std::min(samples.size(), heightmap.size()), heightmap.begin());
  RefreshTerrain(0, 0, width, height);
  return true;
}

// The first target present takes the whole job: the hook, else the terrain tool, else the scene,
// whose mesh and colour map are then updated directly.
void EEditor::RefreshTerrain(int x, int y, int w, int h) {
  if (m_mapHooks.refreshTerrain) {
    m_mapHooks.refreshTerrain(x, y, w, h);
    return;
  }
  // The terrain tool carries the change on to the engine, the radar, the
  // grid and the terrain mesh.
  if (m_terrainTool != nullptr) {
    m_terrainTool->RefreshTerrain(x, y, w, h);
    return;
  }
  if (EScene* scene = EScene::GetInstance()) {
    scene->UpdateTerrainMesh(x, y, w, h);
    scene->UpdateTerrainColorMap();
  }
}
