/*
 * Keeps a terrain mask as two outlines, one edited in world space and one tested in sample space,
 * with an undo step that passes the mask's ownership to and from the dialog.
 */
#include "editor/terrain/ETerrainMask.h"

#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/TerrainSamples.h"

ETerrainMask::ETerrainMask()
    : name("Unnamed"),
      outline(std::make_unique<EPolygon>()),
      sampleOutline(std::make_unique<EPolygon>()) {
  // This outline is derived from the other, so its rebuilds must not become undo steps.
  sampleOutline->SetRecordUndo(false);
}

void ETerrainMask::RebuildSampleOutline(int width, int height) {
  sampleOutline->Clear();
  sampleOutline->SetClosed(outline->IsClosed());
  for (const EPolygon::Node* n = outline->GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* p = n->GetValue();
    sampleOutline->AddPoint(
        terrain_samples::WorldToSampleSpace(OstVector_cl(p->x, p->y, p->z), width, height));
  }
}

bool ETerrainMask::Contains(float x, float y) const {
  return sampleOutline->IsPointInside(x, y);
}

ETerrainMaskUndo::ETerrainMaskUndo(ETerrainDialog* dialog, ETerrainMask* mask, bool held)
    : EUndoCommand(held ? "Delete mask" : "Create mask"),
      m_dialog(dialog),
      m_mask(mask),
      m_held(held) {}

ETerrainMaskUndo::~ETerrainMaskUndo() {
  // Freed only while the step holds it; otherwise the dialog's table still points to it.
  if (m_held) delete m_mask;
}

// Each call swaps the two states, so a second call reverses the first.
bool ETerrainMaskUndo::Undo() {
  if (m_mask == nullptr || m_dialog == nullptr) return true;
  if (m_held) {
    m_dialog->RestoreMask(m_mask);
    m_held = false;
  } else {
    m_dialog->RemoveMask(m_mask);
    m_held = true;
  }
  return true;
}
