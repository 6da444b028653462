// OstTextureObject_cl: one engine texture, loaded from a file, created empty
// or made as a render target. Its pixels stay in the engine's common code;
// the back end uploads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostra71/OstraBase.h"

// Pixel formats, as the GL constants the program passes.
constexpr int OST_TEXFORMAT_RGB = 0x1907;          // 3 bytes R, G, B; rows top first
constexpr int OST_TEXFORMAT_RGBA = 0x1908;         // 4 bytes R, G, B, A; rows top first
constexpr int OST_TEXFORMAT_DXT1 = 0x83F1;         // 8-byte 4 x 4 blocks, kept compressed
constexpr int OST_TEXFORMAT_LUMINANCE16 = 0x8042;  // 16-bit samples (the heightfield)

// The render-target configuration record, its values in the program's
// order; the defaults are the engine's: kind 2, 256 x 256, 32, 1, 0, 1, 0,
// 0, 1, 1, 1, 0, 0, 1, then zeros. The engine acts on the size, the depth
// bits, the depth texture and the depth compare, and records the rest.
struct OstRenderTargetConfig_t {
  int kind = 2;
  int width = 256;
  int height = 256;
  // The depth buffer's bits. The target is made with 16 for up to 16 bits
  // asked and 24 above, and its configuration records the bits made.
  int depthBits = 32;
  int color = 1;  // the target has a colour picture
  // 1: the target is a shadow map. Each render into it keeps its depth in a
  // depth texture of the target's own, which shadow receivers sample, and
  // is a shadow pass (OstRenderer_cl::RenderToTexture). 0 by default, so a
  // target made from the defaults is a plain picture (a preview).
  int depthTexture = 0;
  int option7 = 1;
  int option8 = 0;
  int option9 = 0;
  int option10 = 1;
  int option11 = 1;
  int option12 = 1;
  // 1: the depth texture compares (GL_COMPARE_REF_TO_TEXTURE, less or
  // equal), so a shadow sampler reads 1 where the reference depth is lit.
  int depthCompare = 0;
  int option14 = 0;
  int option15 = 1;
  int reserved[9] = {};
};

// Counted: the manager's calls that hand out a texture say who holds the
// reference; the last Release frees it.
class OSTRA_API OstTextureObject_cl {
 public:
  OstTextureObject_cl(const OstTextureObject_cl&) = delete;
  OstTextureObject_cl& operator=(const OstTextureObject_cl&) = delete;

  // The name as first given ("" for a mask's own texture).
  const char* GetName() const { return m_Name.c_str(); }
  int GetWidth() const { return m_iWidth; }
  int GetHeight() const { return m_iHeight; }
  int GetBitsPerPixel() const { return m_iBitsPerPixel; }
  // One of OST_TEXFORMAT_*; 0 while the texture has no contents.
  int GetFormat() const { return m_iFormat; }
  // The texture's animation frames (1 for a plain file).
  int GetNumFrames() const { return m_iNumFrames; }
  // False while the texture has no contents (created empty or discarded).
  bool HasContents() const { return !m_Pixels.empty(); }
  // The contents in the texture's format, top row first.
  const std::vector<uint8_t>& GetPixels() const { return m_Pixels; }
  // Rises with every change of the contents, the format, the clamping or
  // the render-target state, so a copy made of the texture (the back end's)
  // knows when it is out of date by comparing the counts. The values come
  // from one sequence for all textures: a texture made where a freed one
  // lived never shows a count the old one had.
  uint32_t GetChangeCount() const { return m_uChangeCount; }

  // Clamps texture coordinates in u and v instead of repeating; both off
  // by default.
  void SetClamping(bool u, bool v);
  bool GetClampU() const { return m_bClampU; }
  bool GetClampV() const { return m_bClampV; }

  bool IsRenderTarget() const { return m_bRenderTarget; }
  const OstRenderTargetConfig_t& GetRenderTargetConfig() const { return m_RenderTarget; }

  void AddRef() { ++m_iRefs; }
  void Release();
  int GetRefCount() const { return m_iRefs; }

 private:
  friend struct OstTextureAccess;
  OstTextureObject_cl() = default;
  ~OstTextureObject_cl() = default;

  std::string m_Name;
  std::string m_Key;  // the name as compared; empty for textures outside the table
  int m_iWidth = 0, m_iHeight = 0, m_iBitsPerPixel = 0, m_iFormat = 0, m_iNumFrames = 1;
  std::vector<uint8_t> m_Pixels;
  bool m_bClampU = false, m_bClampV = false;
  bool m_bRenderTarget = false;
  bool m_bFromFile = false;  // the contents came from a picture file
  OstRenderTargetConfig_t m_RenderTarget;
  uint32_t m_uChangeCount = 0;
  int m_iRefs = 0;
};
