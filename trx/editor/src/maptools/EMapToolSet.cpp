#include "editor/maptools/EMapToolSet.h"

#include "editor/core/EEditor.h"
#include "editor/maptools/EPathDialog.h"
#include "editor/maptools/ESpawnPointDialog.h"

EMapToolSet::EMapToolSet(EEditor& editor) : m_editor(editor) {
  m_paths = std::make_unique<EPathDialog>(editor.GetPolygonEditor());
  m_spawnPoints = std::make_unique<ESpawnPointDialog>();
  if (EEditorModeEntry* paths = editor.GetModeEntry(EDITOR_MODE_PATHS)) {
    paths->handler = m_paths.get();
    paths->enter = [this] { m_paths->Activate(); };
    paths->leave = [this] { m_paths->Deactivate(); };
  }
  if (EEditorModeEntry* spawns = editor.GetModeEntry(EDITOR_MODE_SPAWNPOINTS)) {
    spawns->handler = m_spawnPoints.get();
    spawns->enter = [this] { m_spawnPoints->Show(); };
    spawns->leave = [this] { m_spawnPoints->Hide(); };
  }
  EEditorToolHooks hooks;
  hooks.forgetObjects = [this] {
    m_paths->Reset();
    m_spawnPoints->SelectSpawnPoint(nullptr);
  };
  editor.AddToolHooks(std::move(hooks));
  EEditorToolServices::Set(this);
}

EMapToolSet::~EMapToolSet() {
  if (EEditorToolServices::Get() == this) EEditorToolServices::Set(nullptr);
  for (uint32_t bit : {EDITOR_MODE_PATHS, EDITOR_MODE_SPAWNPOINTS}) {
    EEditorModeEntry* entry = m_editor.GetModeEntry(bit);
    if (entry == nullptr) continue;
    if (m_editor.GetActiveHandler() == entry->handler) m_editor.SetActiveHandler(nullptr);
    entry->handler = nullptr;
    entry->enter = nullptr;
    entry->leave = nullptr;
  }
}

void EMapToolSet::AddPath(EPath* path) {
  m_paths->AddPath(path);
}
