/*
 * Hands out screen quads by integer handle, the handle being the index of the quad's slot. Release
 * empties a slot without moving the others, so the remaining handles stay good. Calls with a
 * handle go through Find, which makes a negative, too large or released handle harmless.
 */
#include "environment/draw/EScreenQuadTable.h"

#include <algorithm>

int EScreenQuadTable::Create(bool framed, int order) {
  auto quad = std::make_unique<EScreenQuad>();
  quad->Init(framed, order, EScreenQuad::kSubOrder);
  // The first empty slot is reused before the table grows: with slot 1 empty, the new quad gets
  // handle 1, and an old copy of that handle now means the new quad.
  const auto free = std::find(m_quads.begin(), m_quads.end(), nullptr);
  if (free != m_quads.end()) {
    *free = std::move(quad);
    return static_cast<int>(free - m_quads.begin());
  }
  m_quads.push_back(std::move(quad));
  return static_cast<int>(m_quads.size()) - 1;
}

EScreenQuad* EScreenQuadTable::Find(int handle) const {
  if (handle < 0 || handle >= static_cast<int>(m_quads.size())) return nullptr;
  return m_quads[static_cast<size_t>(handle)].get();
}

void EScreenQuadTable::SetGeometry(int handle, float left, float top, float right, float bottom,
                                   uint32_t argb) {
  if (EScreenQuad* quad = Find(handle)) {
    // 0x80ff0000 unpacks to red 255, green 0, blue 0, alpha 128.
    quad->SetGeometry(left, top, right, bottom, static_cast<int>((argb >> 16) & 0xff),
                      static_cast<int>((argb >> 8) & 0xff), static_cast<int>(argb & 0xff),
                      static_cast<int>(argb >> 24));
  }
}

void EScreenQuadTable::Show(int handle) {
  if (EScreenQuad* quad = Find(handle)) quad->Show();
}

void EScreenQuadTable::Hide(int handle) {
  if (EScreenQuad* quad = Find(handle)) quad->Hide();
}

bool EScreenQuadTable::IsVisible(int handle) const {
  const EScreenQuad* quad = Find(handle);
  return quad != nullptr && quad->IsShown();
}

void EScreenQuadTable::Release(int handle) {
  if (Find(handle) != nullptr) m_quads[static_cast<size_t>(handle)].reset();
}

void EScreenQuadTable::Clear() {
  // Drops the slots too, so handles start again at 0.
  m_quads.clear();
}

int EScreenQuadTable::GetCount() const {
  return static_cast<int>(std::count_if(m_quads.begin(), m_quads.end(),
                                        [](const auto& quad) { return quad != nullptr; }));
}
