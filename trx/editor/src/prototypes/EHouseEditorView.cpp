#include "editor/prototypes/EHouseEditorView.h"

#include <cmath>

#include "ostra71/math/OstBoundingBox.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"

EHouseEditorView::EHouseEditorView(int x, int y, int width, int height, const char* caption)
    : EPreviewView(x, y, width, height, caption, kTexture) {}

EHouseEditorView::~EHouseEditorView() {
  m_set.Clear();
}

void EHouseEditorView::FindMarker() {
  // The marker is made once, when its prototype is found.
  if (m_markerLooked) return;
  m_markerLooked = true;
  if (EPrototypeManager* manager = EPrototypeManager::GetInstance())
    m_marker = manager->FindPrototype(kMarkerPrototype);
}

void EHouseEditorView::SetPrototype(EHousePrototype* house) {
  m_house = house;
  m_selected = nullptr;
  m_jumppadSelected = false;
  m_ceilingHidden = false;
  if (house == nullptr) {
    m_set.Clear();
    m_jumppadVisible = false;
    return;
  }
  FindMarker();
  ResetCamera();
  Rebuild();
}

void EHouseEditorView::Rebuild() {
  if (m_house == nullptr) return;
  m_set.Build(m_house, true);
  if (m_marker != nullptr) {
    m_jumppadPosition = m_house->jumppadTargetPosition;
    m_jumppadRotation = m_house->jumppadTargetRotation;
  }
  if (m_selected != nullptr) m_set.HighlightChild(m_selected, true);
  if (m_ceilingHidden && m_house->ceiling != nullptr)
    m_set.SetChildVisible(m_house->ceiling.get(), false);
}

void EHouseEditorView::SelectPart(EPrototypeChild* part) {
  if (m_selected != nullptr && m_set.FindChild(m_selected) != nullptr)
    m_set.HighlightChild(m_selected, false);
  m_selected = part;
  m_jumppadSelected = false;
  if (part != nullptr) m_set.HighlightChild(part, true);
}

void EHouseEditorView::SelectJumppad() {
  SelectPart(nullptr);
  m_jumppadSelected = m_marker != nullptr;
}

void EHouseEditorView::SetPartVisible(EPrototypeChild* part, bool visible) {
  if (part != nullptr) m_set.SetChildVisible(part, visible);
}

void EHouseEditorView::SetCeilingHidden(bool hidden) {
  m_ceilingHidden = hidden;
  if (m_house != nullptr && m_house->ceiling != nullptr)
    m_set.SetChildVisible(m_house->ceiling.get(), !hidden);
}

void EHouseEditorView::SetJumppadVisible(bool visible) {
  m_jumppadVisible = visible;
}

void EHouseEditorView::SetJumppad(const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
  if (m_marker == nullptr) return;
  m_jumppadPosition = position;
  m_jumppadRotation = rotation;
}

void EHouseEditorView::Update() {
  if (m_house == nullptr) return;
  m_set.Show(m_origin);
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  const OstVector_cl centre((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                            (box.minZ + box.maxZ) * 0.5f);
  FocusOn(std::sqrt(dx * dx + dy * dy + dz * dz), centre + m_origin);
  m_set.Hide();
}
