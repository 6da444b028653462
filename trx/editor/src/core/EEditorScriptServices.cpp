/*
 * Lets scripts drive the editor: the terrain brush, heights, undo groups, the placement and map
 * loading. The constructor registers the object and its m_maps member as the global script
 * services, and the destructor takes them back. Brush and undo calls look up their tool anew each
 * time, while heights are read and written straight in the scene's heightmap. A missing tool,
 * history or scene makes such a call do nothing or return a neutral value such as 0, false or
 * kLower.
 */
#include "core/EEditorScriptServices.h"

#include "editor/core/EEditor.h"
#include "editor/core/ETerrainScripting.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "world/scene/EScene.h"

namespace {

// The sample's index in the scene's heightmap; -1 outside it.
long SampleIndex(const EScene* scene, int x, int y) {
  if (scene == nullptr) return -1;
  const int w = scene->GetHeightmapWidth();
  const int h = scene->GetHeightmapHeight();
  if (x < 0 || y < 0 || x >= w || y >= h) return -1;
  // Samples lie row by row: with a width of 100, x 3 and y 2 give 203. The check below also
  // catches a heightmap vector shorter than width times height.
  const long index = static_cast<long>(y) * w + x;
  return index < static_cast<long>(scene->GetHeightmap().size()) ? index : -1;
}

}  // namespace

EEditorScriptServices::EEditorScriptServices(EEditor* editor) : m_editor(editor), m_maps(editor) {
  ScriptEditorServices::Set(this);
  ScriptEditorMaps::Set(&m_maps);
}

EEditorScriptServices::~EEditorScriptServices() {
  // Only the object's own registration is removed; services that another object has set in the
  // meantime stay.
  if (ScriptEditorServices::Get() == this) ScriptEditorServices::Set(nullptr);
  if (ScriptEditorMaps::Get() == &m_maps) ScriptEditorMaps::Set(nullptr);
}

void EEditorScriptServices::SetTerrainMode(ToolMode mode) {
  if (ETerrainScripting* tool = m_editor->GetTerrainScripting()) tool->SetTerrainMode(mode);
}

ScriptEditorServices::ToolMode EEditorScriptServices::GetTerrainMode() const {
  const ETerrainScripting* tool = m_editor->GetTerrainScripting();
  if (tool == nullptr) return kLower;
  const int mode = tool->GetTerrainMode();
  // A mode outside kLower to kSoften reads as kLower, just like a missing tool.
  return mode >= kLower && mode <= kSoften ? static_cast<ToolMode>(mode) : kLower;
}

void EEditorScriptServices::SetBrushStrength(int strength) {
  if (ETerrainScripting* tool = m_editor->GetTerrainScripting()) tool->SetBrushStrength(strength);
}

void EEditorScriptServices::SetBrushSize(int size) {
  if (ETerrainScripting* tool = m_editor->GetTerrainScripting()) tool->SetBrushSize(size);
}

bool EEditorScriptServices::SetBrush(const char* name) {
  ETerrainScripting* tool = m_editor->GetTerrainScripting();
  return tool != nullptr && name != nullptr && tool->SetBrush(name);
}

void EEditorScriptServices::BeginUndoStep(const char* name) {
  if (EUndoHistoryDialog* history = m_editor->GetUndoHistory())
    history->BeginGroup(name != nullptr ? name : "");
}

void EEditorScriptServices::EndUndoStep() {
  if (EUndoHistoryDialog* history = m_editor->GetUndoHistory()) history->EndGroup();
}

void EEditorScriptServices::Paint(int x, int y) {
  if (ETerrainScripting* tool = m_editor->GetTerrainScripting()) tool->Paint(x, y);
}

int EEditorScriptServices::GetHeightMapWidth() const {
  const EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetHeightmapWidth() : 0;
}

int EEditorScriptServices::GetHeightMapHeight() const {
  const EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetHeightmapHeight() : 0;
}

uint16_t EEditorScriptServices::GetHeight(int x, int y) const {
  const EScene* scene = EScene::GetInstance();
  const long index = SampleIndex(scene, x, y);
  // A valid index implies a scene, so no second null check is needed. The 0 returned for a point
  // outside looks the same as a real height of 0.
  return index >= 0 ? scene->GetHeightmap()[static_cast<size_t>(index)] : 0;
}

void EEditorScriptServices::SetHeight(int x, int y, uint16_t height) {
  EScene* scene = EScene::GetInstance();
  const long index = SampleIndex(scene, x, y);
  if (index >= 0) scene->GetHeightmap()[static_cast<size_t>(index)] = height;
}

void EEditorScriptServices::ReplaceObjects(int x, int y, int w, int h) {
  if (ETerrainScripting* tool = m_editor->GetTerrainScripting()) tool->ReplaceObjects(x, y, w, h);
}

void* EEditorScriptServices::GetPlacementPrototype() const {
  return m_editor->GetPlacementPrototype();
}

void EEditorScriptServices::SetPlacementPrototype(void* prototype) {
  // The cast is unchecked: the pointer has to be an EPrototype, or null to end the placement.
  m_editor->SetPlacementPrototype(static_cast<EPrototype*>(prototype));
}

EActor* EEditorScriptServices::GetPreviewObject() const {
  return m_editor->GetPlacementPreview();
}

void EEditorScriptServices::LoadMap(const char* map) {
  // The result is dropped here, while Maps::LoadMap passes it on.
  if (map != nullptr) m_editor->LoadMap(map);
}

bool EEditorScriptServices::Maps::LoadMap(const char* path) {
  return path != nullptr && m_editor->LoadMap(path);
}
