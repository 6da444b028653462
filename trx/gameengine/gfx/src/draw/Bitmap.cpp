/*
 * Keeps the drawing state of one screen image in the object's own fields and mirrors it into an
 * engine screen mask that Load creates. The state setters write the field first and pass the value
 * on when a mask exists, so Load can replay the fields into a new mask. Most getters ask the mask
 * and fall back on the fields without one. When the last reference goes, the bitmap is handed to
 * the manager for reuse.
 */
#include "gfx/draw/Bitmap.h"

#include "ostra71/render/OstScreenMask.h"

Bitmap::Bitmap(const char* name, int kind, int transparencyType)
    : m_name(name), m_kind(kind), m_transparency(transparencyType) {}

Bitmap::~Bitmap() {
  delete m_mask;
}

// Asks for the existing manager only, so a bitmap released after the manager is gone does not
// create a new one.
int Bitmap::OnLastRelease() {
  if (BitmapManager* manager = BitmapManager::Existing()) manager->ReleaseBitmap(this);
  return 0;
}

// Builds a new mask and replays the stored state into it, so a second call reloads the picture and
// keeps position, colour and frames. The old mask is deleted first: pointers to it die, and m_mask
// holds the new one even when the file fails to load. Returns the result of LoadFromFile, or 0 for
// a kind other than the two that read a file.
int Bitmap::Load() {
  delete m_mask;
  m_mask = new OstScreenMask_cl();
  m_mask->SetTransparency(m_transparency, m_alpha);
  m_mask->SetWrapping(m_wrapU, m_wrapV);
  m_mask->SetFiltering(m_filtering);

  int result = 0;
  if (m_kind == kKindDefault || m_kind == kKindPlain) {
    BLString file(m_name);
    // A dot anywhere in the name counts as an extension: "menu/back" becomes "menu/back.dds",
    // while "menu/back.tga" stays as it is.
    if (file.Find('.') < 0) file += ".dds";
    result = m_mask->LoadFromFile(file.GetText(), m_kind == kKindDefault ? 1 : 0);
  }
  // Only the first load that succeeds takes its size from the texture: a 256x64 picture gets
  // target size 256x64 and range 0, 0, 256, 64, replacing values set earlier. Later loads keep
  // what callers have set since.
  if (result && !m_loadedOnce) {
    int w = 0, h = 0;
    m_mask->GetTextureSize(w, h);
    m_targetW = static_cast<float>(w), m_targetH = static_cast<float>(h);
    m_range[0] = 0, m_range[1] = 0;
    m_range[2] = static_cast<float>(w), m_range[3] = static_cast<float>(h);
    m_loadedOnce = true;
  }
  m_mask->SetTargetSize(m_targetW, m_targetH);
  m_mask->SetTextureRange(m_range[0], m_range[1], m_range[2], m_range[3]);
  m_mask->SetPos(m_x, m_y, m_z);
  m_mask->SetRotationAngle(m_rotation);
  m_mask->SetOrder(m_order);
  m_mask->SetModulationColor(m_modulation[0], m_modulation[1], m_modulation[2]);
  m_mask->SetVis(m_visible);
  m_mask->SetFiltering(m_filtering);
  ApplyFrames();
  return result;
}

// Needs a mask, so callers test for one or have just made it.
void Bitmap::ApplyFrames() {
  if (m_frames.empty()) {
    m_mask->DeleteFrames();
    return;
  }
  std::vector<OstMaskFrameList_t> list(m_frames.size());
  // The flag is 1 throughout because SetFrames has already dropped unused entries. The pointers
  // refer to the copies in m_frames.
  for (size_t i = 0; i < m_frames.size(); ++i) list[i] = {1, &m_frames[i]};
  m_mask->SetFrames(list.data(), static_cast<int>(list.size()));
}

void Bitmap::SetTransparency(int type, float alpha) {
  m_transparency = type, m_alpha = alpha;
  if (m_mask) m_mask->SetTransparency(type, alpha);
}

void Bitmap::SetModulationColor(uint8_t r, uint8_t g, uint8_t b) {
  m_modulation[0] = r, m_modulation[1] = g, m_modulation[2] = b;
  if (m_mask) m_mask->SetModulationColor(r, g, b);
}

// The factor is 1/255, so alpha 255 gives about 1.0 and 128 about 0.502. The transparency type
// becomes OST_MASK_ALPHA whatever it was before.
void Bitmap::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  SetTransparency(OST_MASK_ALPHA, alpha * 0.003921569f);
  SetModulationColor(r, g, b);
}

void Bitmap::SetWrapping(bool u, bool v) {
  m_wrapU = u, m_wrapV = v;
  if (m_mask) m_mask->SetWrapping(u, v);
}

void Bitmap::SetTargetSize(float width, float height) {
  m_targetW = width, m_targetH = height;
  if (m_mask) m_mask->SetTargetSize(width, height);
}

void Bitmap::SetTextureRange(float x1, float y1, float x2, float y2) {
  m_range[0] = x1, m_range[1] = y1, m_range[2] = x2, m_range[3] = y2;
  if (m_mask) m_mask->SetTextureRange(x1, y1, x2, y2);
}

void Bitmap::SetPos(float x, float y) {
  SetPos(x, y, m_z);
}

void Bitmap::SetPos(float x, float y, float z) {
  m_x = x, m_y = y, m_z = z;
  if (m_mask) m_mask->SetPos(x, y, z);
}

void Bitmap::SetZVal(float z) {
  m_z = z;
  if (m_mask) m_mask->SetZVal(z);
}

void Bitmap::SetRotationAngle(float degrees) {
  m_rotation = degrees;
  if (m_mask) m_mask->SetRotationAngle(degrees);
}

void Bitmap::SetVis(bool visible) {
  m_visible = visible;
  if (m_mask) m_mask->SetVis(visible);
}

void Bitmap::SetFiltering(bool on) {
  m_filtering = on;
  if (m_mask) m_mask->SetFiltering(on);
}

void Bitmap::SetOrder(int order) {
  m_order = order;
  if (m_mask) m_mask->SetOrder(order);
}

// Copies the usable frames, so the caller's list is not needed afterwards. Entries that are unused
// or have no frame are skipped and later ones move up: three entries with the second unused leave
// two frames. A null list or a count of 0 or less leaves no frames. Without a mask the copies wait
// for Load.
void Bitmap::SetFrames(const OstMaskFrameList_t* list, int count) {
  m_frames.clear();
  if (list && count > 0) {
    for (int i = 0; i < count; ++i)
      if (list[i].used && list[i].frame) m_frames.push_back(*list[i].frame);
  }
  if (m_mask) ApplyFrames();
}

void Bitmap::DeleteFrames() {
  m_frames.clear();
  if (m_mask) m_mask->DeleteFrames();
}

// Changes only what GetImageSize reports; the mask is not told, and the texture size is no longer
// consulted there.
void Bitmap::SetImageSize(float width, float height) {
  m_imageW = width, m_imageH = height, m_imageSizeSet = true;
}

void Bitmap::GetImageSize(float& width, float& height) const {
  if (m_imageSizeSet) {
    width = m_imageW, height = m_imageH;
    return;
  }
  int w = 0, h = 0;
  GetTextureSize(w, h);
  width = static_cast<float>(w), height = static_cast<float>(h);
}

void Bitmap::SetForcedSize(int width, int height) {
  m_forcedW = width, m_forcedH = height;
}

void Bitmap::GetModulationColor(uint8_t& r, uint8_t& g, uint8_t& b) const {
  if (m_mask) return m_mask->GetModulationColor(r, g, b);
  r = m_modulation[0], g = m_modulation[1], b = m_modulation[2];
}

void Bitmap::GetWrapping(bool& u, bool& v) const {
  if (m_mask) return m_mask->GetWrapping(u, v);
  u = m_wrapU, v = m_wrapV;
}

bool Bitmap::GetFiltering() const {
  return m_mask ? m_mask->GetFiltering() : m_filtering;
}

int Bitmap::GetKey() const {
  return m_mask ? m_mask->GetKey() : 0;
}

float Bitmap::GetZVal() const {
  return m_mask ? m_mask->GetZVal() : m_z;
}

void Bitmap::GetPos(float& x, float& y) const {
  if (m_mask) return m_mask->GetPos(x, y);
  x = m_x, y = m_y;
}

bool Bitmap::IsVisible() const {
  return m_mask ? m_mask->IsVisible() : m_visible;
}

int Bitmap::GetOrder() const {
  return m_mask ? m_mask->GetOrder() : m_order;
}

float Bitmap::GetRotationAngle() const {
  return m_mask ? m_mask->GetRotationAngle() : m_rotation;
}

void Bitmap::GetTargetSize(float& width, float& height) const {
  if (m_mask) return m_mask->GetTargetSize(width, height);
  width = m_targetW, height = m_targetH;
}

void Bitmap::GetTextureRange(float& x1, float& y1, float& x2, float& y2) const {
  if (m_mask) return m_mask->GetTextureRange(x1, y1, x2, y2);
  x1 = m_range[0], y1 = m_range[1], x2 = m_range[2], y2 = m_range[3];
}

int Bitmap::GetTransparency() const {
  return m_mask ? m_mask->GetTransparency() : m_transparency;
}

float Bitmap::GetAlpha() const {
  return m_mask ? m_mask->GetAlpha() : m_alpha;
}

// Without a mask the size is 0x0, which GetImageSize and GetSize also report unless their own
// overrides are set.
void Bitmap::GetTextureSize(int& width, int& height) const {
  if (m_mask) return m_mask->GetTextureSize(width, height);
  width = 0, height = 0;
}

void* Bitmap::GetUserData() const {
  return m_mask ? m_mask->GetUserData() : nullptr;
}

// Each forced dimension replaces the texture's only when above 0: a 256x64 texture with forced
// size 100, 0 reports 100x64.
void Bitmap::GetSize(int& width, int& height) const {
  GetTextureSize(width, height);
  if (m_forcedW > 0) width = m_forcedW;
  if (m_forcedH > 0) height = m_forcedH;
}

int Bitmap::GetWidth() const {
  int w = 0, h = 0;
  GetSize(w, h);
  return w;
}

int Bitmap::GetHeight() const {
  int w = 0, h = 0;
  GetSize(w, h);
  return h;
}

void Bitmap::TriggerTextureAnim() {
  if (m_mask) m_mask->TriggerTextureAnim();
}

void Bitmap::ResetTextureAnim() {
  if (m_mask) m_mask->ResetTextureAnim();
}

// Without a mask the bitmap reports itself as a still picture: one phase, number 0.
int Bitmap::GetTextureAnimPhaseCount() const {
  return m_mask ? m_mask->GetTextureAnimPhaseCount() : 1;
}

int Bitmap::GetTextureAnimPhase() const {
  return m_mask ? m_mask->GetTextureAnimPhase() : 0;
}

// The phase is held by the mask alone, so a call before Load has no effect and a reload does not
// restore it.
void Bitmap::SetTextureAnimPhase(int phase) {
  if (m_mask) m_mask->SetTextureAnimPhase(phase);
}

void Bitmap::IncTextureAnimPhase() {
  if (m_mask) m_mask->IncTextureAnimPhase();
}
