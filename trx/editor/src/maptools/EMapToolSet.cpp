/*
 * Owns the map tools' dialogs and connects them to the editor. The constructor creates them, fills
 * the editor's mode entries with their handlers and their enter and leave actions, adds hooks that
 * reset them, and registers this object as the tool services. The Add and Refresh methods then
 * forward calls to the dialog concerned. The destructor takes the services pointer and the mode
 * entries back before the dialogs go.
 */
#include "editor/maptools/EMapToolSet.h"

#include <functional>

#include "editor/core/EEditor.h"
#include "editor/maptools/EPathDialog.h"
#include "editor/maptools/ESpawnPointDialog.h"
#include "editor/maptools/ESphereEditor.h"
#include "editor/maptools/EStoppingPointsDialog.h"
#include "editor/maptools/EStreetDialog.h"
#include "editor/maptools/EVirtualObjectDialog.h"
#include "editor/maptools/EWaitingPointEditor.h"
#include "editor/maptools/EWaitingPointsDialog.h"

namespace {

constexpr uint32_t kModes[] = {EDITOR_MODE_VIRTUAL,        EDITOR_MODE_PATHS,
                               EDITOR_MODE_STREETS,        EDITOR_MODE_SPAWNPOINTS,
                               EDITOR_MODE_STOPPINGPOINTS, EDITOR_MODE_WAITINGPOINTS};

// Overwrites the editor's own entry in place; a mode without an entry is skipped. Null arguments
// empty the entry, which is how the destructor uses it.
void FillRow(EEditor& editor, uint32_t mode, XEventHandler* handler, std::function<void()> enter,
             std::function<void()> leave) {
  EEditorModeEntry* entry = editor.GetModeEntry(mode);
  if (entry == nullptr) return;
  entry->handler = handler;
  entry->enter = std::move(enter);
  entry->leave = std::move(leave);
}

}  // namespace

EMapToolSet::EMapToolSet(EEditor& editor) : m_editor(editor) {
  m_virtualObjects = std::make_unique<EVirtualObjectDialog>(editor.GetPolygonEditor());
  m_paths = std::make_unique<EPathDialog>(editor.GetPolygonEditor());
  m_streets = std::make_unique<EStreetDialog>(editor.GetPolylineEditor());
  m_spawnPoints = std::make_unique<ESpawnPointDialog>();
  m_stoppingPoints = std::make_unique<EStoppingPointsDialog>();
  m_sphereEditor = std::make_unique<ESphereEditor>(editor.GetUndoHistory());
  m_waitingPointEditor = std::make_unique<EWaitingPointEditor>(editor.GetUndoHistory());
  // Takes a plain pointer to the waiting point editor, which therefore has to be created first.
  m_waitingPoints = std::make_unique<EWaitingPointsDialog>(m_waitingPointEditor.get());
  // These actions capture this, so an entry must not be called once the set is gone.
  FillRow(
      editor, EDITOR_MODE_VIRTUAL, m_virtualObjects.get(), [this] { m_virtualObjects->Show(); },
      [this] { m_virtualObjects->Hide(); });
  FillRow(
      editor, EDITOR_MODE_PATHS, m_paths.get(), [this] { m_paths->Activate(); },
      [this] { m_paths->Deactivate(); });
  FillRow(
      editor, EDITOR_MODE_STREETS, m_streets.get(), [this] { m_streets->Show(); },
      [this] { m_streets->Hide(); });
  FillRow(
      editor, EDITOR_MODE_SPAWNPOINTS, m_spawnPoints.get(), [this] { m_spawnPoints->Show(); },
      [this] { m_spawnPoints->Hide(); });
  FillRow(
      editor, EDITOR_MODE_STOPPINGPOINTS, m_stoppingPoints.get(),
      [this] { m_stoppingPoints->Show(); }, [this] { m_stoppingPoints->Hide(); });
  FillRow(
      editor, EDITOR_MODE_WAITINGPOINTS, m_waitingPoints.get(), [this] { m_waitingPoints->Show(); },
      [this] { m_waitingPoints->Hide(); });
  EEditorToolHooks hooks;
  // Makes every dialog let go of its current object, through Reset or by selecting null.
  hooks.forgetObjects = [this] {
    m_virtualObjects->Reset();
    m_paths->Reset();
    m_spawnPoints->SelectSpawnPoint(nullptr);
    m_streets->SelectStreet(nullptr);
    m_stoppingPoints->Reset();
    m_waitingPoints->Reset();
  };
  hooks.refreshLists = [this] { m_virtualObjects->FillTerrainProperties(); };
  editor.AddToolHooks(std::move(hooks));
  EEditorToolServices::Set(this);
}

EMapToolSet::~EMapToolSet() {
  // Cleared only if this set is still the registered one, so a set registered later stays in
  // place.
  if (EEditorToolServices::Get() == this) EEditorToolServices::Set(nullptr);
  for (uint32_t mode : kModes) {
    EEditorModeEntry* entry = m_editor.GetModeEntry(mode);
    if (entry == nullptr) continue;
    // Compared before FillRow empties the entry, as the handler to compare with would be lost
    // afterwards and the editor would go on pointing to a dialog that dies with this set.
    if (m_editor.GetActiveHandler() == entry->handler) m_editor.SetActiveHandler(nullptr);
    FillRow(m_editor, mode, nullptr, nullptr, nullptr);
  }
}

void EMapToolSet::AddPath(EPath* path) {
  m_paths->AddPath(path);
}

void EMapToolSet::AddStoppingPoint(EStoppingPoint* point) {
  m_stoppingPoints->AddListItem(point);
}

void EMapToolSet::AddVirtualObject(EVirtualObject* object) {
  m_virtualObjects->AddListItem(object);
}

void EMapToolSet::AddWaitingPoint(EWaitingPoint* point) {
  m_waitingPoints->AddWaitingPoint(point);
}

void EMapToolSet::RefreshWaitingPoint(EWaitingPoint* point) {
  // Other points are ignored, because the controls show just the point being edited.
  if (point != nullptr && m_waitingPointEditor->GetWaitingPoint() == point)
    m_waitingPointEditor->UpdateControls();
}
