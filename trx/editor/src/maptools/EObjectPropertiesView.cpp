/*
 * Renders a preview of one object's prototype. SetObject builds the prototype into m_set, and each
 * Update aims the camera at the set's bounding box and draws it to the texture. Highlight and
 * visibility calls go to that same set.
 */
#include "editor/maptools/EObjectPropertiesView.h"

#include "objects/core/EGenericObject.h"
#include "ostra71/math/OstBoundingBox.h"

#include <cmath>

EObjectPropertiesView::EObjectPropertiesView(int x, int y, int width, int height,
                                             const char* texturePath)
    : EPreviewView(x, y, width, height, "", texturePath) {}

void EObjectPropertiesView::SetObject(EGenericObject* object) {
  m_object = object;
  // Dropped before the set changes, so a later SetHighlightedChild does not hand m_set a child of
  // the previous object.
  m_highlighted = nullptr;
  if (object != nullptr && object->GetPrototypeForWrite() != nullptr) {
    m_set.Build(object->GetPrototypeForWrite(), true);
  } else {
    m_set.Clear();
  }
  ResetCamera();
}

void EObjectPropertiesView::SetHighlightedChild(const EPrototypeChild* child) {
  if (child == m_highlighted) return;
  if (m_highlighted != nullptr) m_set.HighlightChild(m_highlighted, false);
  m_highlighted = child;
  if (child != nullptr) m_set.HighlightChild(child, true);
}

void EObjectPropertiesView::SetChildVisible(const EPrototypeChild* child, bool visible) {
  m_set.SetChildVisible(child, visible);
}

void EObjectPropertiesView::Update() {
  if (!IsVisible() || m_set.GetPrototype() == nullptr) return;
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  // The box diagonal gives the distance: sides of 3, 4 and 12 give 13.
  SetBaseDistance(std::sqrt(dx * dx + dy * dy + dz * dz));
  const OstVector_cl origin(kOriginX, kOriginY, 0.0f);
  SetTarget(OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                         (box.minZ + box.maxZ) * 0.5f) +
            origin);
  // The camera target carries the same origin offset, and the set is shown only while rendering.
  m_set.Show(origin);
  RenderToTexture();
  m_set.Hide();
}
