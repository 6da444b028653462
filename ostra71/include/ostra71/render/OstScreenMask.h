// OstScreenMask_cl: a textured rectangle drawn over the world. Every live,
// visible mask is drawn in each scene render after the world, and alone by
// Ostra::RenderScreenMasks, in descending order (the lowest order ends on
// top; equal orders in creation order). Deleting a mask takes it out of
// every later render.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/OstraBase.h"
#include "ostra71/render/OstMaskFrame.h"

class OstTextureObject_cl;

// Transparency types.
constexpr int OST_MASK_ALPHA = 2;     // alpha blend, the default
constexpr int OST_MASK_TRAIL = 3;     // the night trail: blended as OST_MASK_ALPHA
constexpr int OST_MASK_ADDITIVE = 5;  // additive

class OSTRA_API OstScreenMask_cl {
 public:
  OstScreenMask_cl();
  virtual ~OstScreenMask_cl();
  OstScreenMask_cl(const OstScreenMask_cl&) = delete;
  OstScreenMask_cl& operator=(const OstScreenMask_cl&) = delete;

  // Takes the texture of the file (Ostra::TextureManager.LoadTexture). The
  // first texture a mask gets sets its target size and texture range to the
  // texture's size. 0 when the file cannot be loaded: the mask keeps what it
  // had. loadFlag is stored.
  int LoadFromFile(const char* fileName, int loadFlag = 1);
  // A texture of its own of w x h pixels at bpp bits (24 or 32), black; for
  // captures. False for a size below 1.
  bool CreateEmpty(int width, int height, int bpp);
  // Lets go of the texture; the mask draws nothing until it has another.
  void Unload();
  // Uses the texture (null unloads); the mask holds a reference.
  void SetTexture(OstTextureObject_cl* texture);
  OstTextureObject_cl* GetTexture() const { return m_pTexture; }
  // Copies the current screen into the mask's texture; black without a
  // display.
  void UpdateMask();

  void SetTransparency(int type, float alpha = 1.0f) { m_iTransparency = type, m_fAlpha = alpha; }
  int GetTransparency() const { return m_iTransparency; }
  float GetAlpha() const { return m_fAlpha; }
  void SetModulationColor(uint8_t r, uint8_t g, uint8_t b);
  void GetModulationColor(uint8_t& r, uint8_t& g, uint8_t& b) const;
  void SetWrapping(bool u, bool v) { m_bWrapU = u, m_bWrapV = v; }
  void GetWrapping(bool& u, bool& v) const { u = m_bWrapU, v = m_bWrapV; }
  void SetFiltering(bool on) { m_bFiltering = on; }
  bool GetFiltering() const { return m_bFiltering; }
  void SetVis(bool visible) { m_bVisible = visible; }
  bool IsVisible() const { return m_bVisible; }

  // Pixels on the screen.
  void SetTargetSize(float width, float height) { m_fTargetW = width, m_fTargetH = height; }
  void GetTargetSize(float& width, float& height) const { width = m_fTargetW, height = m_fTargetH; }
  // Texels of the texture, x1, y1 to x2, y2.
  void SetTextureRange(float x1, float y1, float x2, float y2);
  void GetTextureRange(float& x1, float& y1, float& x2, float& y2) const;
  // The texture's size; 0 x 0 without one.
  void GetTextureSize(int& width, int& height) const;

  // Pixels of the top-left corner (origin top left, y down); z is stored.
  void SetPos(float x, float y, float z = 0.0f) { m_fX = x, m_fY = y, m_fZ = z; }
  void GetPos(float& x, float& y) const { x = m_fX, y = m_fY; }
  void SetZVal(float z) { m_fZ = z; }
  float GetZVal() const { return m_fZ; }
  // Degrees about the top-left corner.
  void SetRotationAngle(float degrees) { m_fRotation = degrees; }
  float GetRotationAngle() const { return m_fRotation; }
  void SetOrder(int order) { m_iOrder = order; }
  int GetOrder() const { return m_iOrder; }
  void SetKey(int key) { m_iKey = key; }
  int GetKey() const { return m_iKey; }
  void SetUserData(void* data) { m_pUserData = data; }
  void* GetUserData() const { return m_pUserData; }

  // Copies the used entries of the list; the caller's array may change or
  // go afterwards. A null list or a count below 1 deletes the frames.
  void SetFrames(const OstMaskFrameList_t* list, int count);
  void DeleteFrames() { m_Frames.clear(); }
  const std::vector<OstMaskFrame_t>& GetFrames() const { return m_Frames; }

  // The texture animation walks the texture's frames (1 for a plain file).
  void TriggerTextureAnim() { m_bAnimRunning = true; }
  void ResetTextureAnim() { m_iPhase = 0, m_bAnimRunning = false; }
  bool IsTextureAnimRunning() const { return m_bAnimRunning; }
  int GetTextureAnimPhaseCount() const;
  int GetTextureAnimPhase() const { return m_iPhase; }
  void SetTextureAnimPhase(int phase);
  void IncTextureAnimPhase();

  // The order of creation, which breaks ties of the draw order.
  uint64_t GetCreationNumber() const { return m_iCreation; }
  int GetLoadFlag() const { return m_iLoadFlag; }

 private:
  void TakeTexture(OstTextureObject_cl* texture);

  OstTextureObject_cl* m_pTexture = nullptr;
  bool m_bSized = false;
  int m_iLoadFlag = 1;
  int m_iTransparency = OST_MASK_ALPHA;
  float m_fAlpha = 1.0f;
  uint8_t m_Modulation[3] = {255, 255, 255};
  bool m_bWrapU = false, m_bWrapV = false;
  bool m_bFiltering = true;
  bool m_bVisible = true;
  float m_fTargetW = 0, m_fTargetH = 0;
  float m_Range[4] = {0, 0, 0, 0};
  float m_fX = 0, m_fY = 0, m_fZ = 0;
  float m_fRotation = 0;
  int m_iOrder = 0;
  int m_iKey = 0;
  void* m_pUserData = nullptr;
  std::vector<OstMaskFrame_t> m_Frames;
  int m_iPhase = 0;
  bool m_bAnimRunning = false;
  uint64_t m_iCreation = 0;
};
