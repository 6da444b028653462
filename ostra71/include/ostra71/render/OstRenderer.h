// OstRenderer_cl (Ostra::Renderer): the view's lens, clip planes and screen
// size, the renderer's settings, and the read-backs the game takes from the
// rendered scene.
#pragma once

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstVector.h"

#include <array>
#include <cstdint>

class OstMatrix3x3_cl;
class OstTextureObject_cl;
struct OstTextureManipulationData_t;
struct OstraConfig_t;

// The settings that several values make up, as their setters take them.
struct OstSpecularity_t {
  bool on = true;
  int detail = 2;
  int reserved = 0;  // the program passes 0
  bool operator==(const OstSpecularity_t&) const = default;
};
struct OstShadowSettings_t {
  bool objects = true;
  bool world = true;
  bool operator==(const OstShadowSettings_t&) const = default;
};
struct OstPerPixelLighting_t {
  bool models = false;
  bool world = false;
  bool operator==(const OstPerPixelLighting_t&) const = default;
};
struct OstCurvedSurfaceSettings_t {
  bool on = true;
  int detail = 2;
  int lightingDetail = 2;
  bool morphing = false;
  int collisionAccuracy = 2;
  bool operator==(const OstCurvedSurfaceSettings_t&) const = default;
};
struct OstHeightfieldSettings_t {
  bool on = true;
  bool useLod = true;
  int detail = 3;
  int collisionAccuracy = 4;
  bool operator==(const OstHeightfieldSettings_t&) const = default;
};
// Coronas fade out between start and end (world units from the camera).
struct OstCoronaFade_t {
  bool on = false;
  float start = 0.0f;
  float end = 1000.0f;
  bool operator==(const OstCoronaFade_t&) const = default;
};
// location: 1 system memory, 2 AGP memory, 4 video memory.
struct OstFastGeomMemory_t {
  bool on = true;
  int location = 4;
  int bytes = 16 * 1048576;
  bool operator==(const OstFastGeomMemory_t&) const = default;
};
// The depth offset of polygons, as glPolygonOffset takes it.
struct OstPolygonOffset_t {
  float scale = 0.0f;
  float units = 0.0f;
  bool operator==(const OstPolygonOffset_t&) const = default;
};
// The bytes the back end holds for textures and for everything else it
// keeps on the graphics card.
struct OstTextureMemoryStatistics_t {
  uint64_t textureBytes = 0;
  uint64_t graphicsBytes = 0;
};

// Every setter stores its value and never fails, also before Ostra::Init and
// before a video mode: the back end reads the values when it starts and
// again after each change. Values out of a setting's range are clamped. The
// OpenGL back end applies filtering, anisotropy, the LOD bias, the clip
// planes, the line mode, the clear colour and the lens, and to shadow
// passes the polygon offset and the alpha-test threshold; the rest are kept
// for the program to read back. The defaults are the engine's start-up
// values.
class OSTRA_API OstRenderer_cl {
 public:
  // Takes the values the start-up record carries (Ostra::Init calls it).
  // A setting given by its setter since the last start-up while no back end
  // ran (a setter before Init) keeps the setter's value; every setter called
  // afterwards replaces the record's value.
  void TakeStartupRecord(const OstraConfig_t& config);

  // The main view's lens: a focal length of width * lens / 320 pixels; 160.
  void SetPerspective(float lens);
  float GetPerspective() const { return m_fLens; }
  // The clip planes in world units; 0.5 and 32000.
  void SetNearPlane(float distance);
  float GetNearPlane() const { return m_fNear; }
  void SetFarPlane(float distance);
  float GetFarPlane() const { return m_fFar; }
  // The screen in pixels, which the video mode sets; 800 x 600 until then.
  void SetScreenSize(int width, int height);
  int GetScreenWidth() const { return m_iWidth; }
  int GetScreenHeight() const { return m_iHeight; }

  // Whether the point on the view ray through screen pixel (x, y) at depth
  // depthAlongView (world units along the view direction) was visible in
  // the scene: greater than 0 when it was, 0 when something stood in front
  // of it or the pixel lies off the screen. Without a display the engine
  // answers with a trace from the camera.
  int GetZBufferReadback(int x, int y, float depthAlongView);
  // Renders the scene from a camera at position with the rotation (column 0
  // the view direction, columns 1 and 2 left and up) and the lens into the
  // record's texture (its handle: a render target, or a texture with
  // contents), over the texture's whole size, rows bottom first. Everything
  // a scene render draws before the screen masks is drawn: the world, the
  // entities, the mesh objects and the debug queue's lines, boxes and 3D
  // texts; the screen masks, 2D lines and 2D texts are the screen's. flags:
  // 2 writes the colour, 4 the depth, 4096 draws the opaque passes' depth
  // before the colour. nearPlane and farPlane are world units; without them
  // the renderer's clip planes apply. It never runs the frame hook and may
  // be called inside it; the screen, the engine camera, the renderer's
  // settings, the render state, the depth read-back and "visible last
  // frame" stay as they were. A record without a texture, and any call
  // while no back end runs, does nothing. Without a display the texture
  // turns black. A render into a shadow map (a render target made with a
  // depth texture) is a shadow pass: it leaves out what casts no shadow
  // (entities invisible in mirrors, "_NoCast" effects), draws with the
  // polygon offset and the alpha-test threshold set here, keeps its depth
  // in the map's depth texture and lays the map out as the shadow planes
  // address it (ostra71/README.md, Shadows).
  void RenderToTexture(OstTextureManipulationData_t& record, const OstVector_cl& position,
                       const OstMatrix3x3_cl& rotation, float lens, float nearPlane, float farPlane,
                       int flags);
  void RenderToTexture(OstTextureManipulationData_t& record, const OstVector_cl& position,
                       const OstMatrix3x3_cl& rotation, float lens, int flags);
  // Copies the frame buffer's record.width x record.height pixels whose
  // lower-left corner is (x, y), in frame-buffer pixels with the origin at
  // the lower left, into the record's texture, rows bottom first: texel
  // (i, j) takes pixel (x + i, y + j). What lies off the screen or beyond
  // the texture is left out, and the texture keeps what it held there.
  // reserved is 0. A record without a texture does nothing; without a
  // display the texture turns black.
  void CopyToTexture(OstTextureManipulationData_t& record, int x, int y, int reserved);

  // The light at a point: without a direction, the sum over the world's
  // static lights of colour * intensity / distance (at least 1) for each
  // light the trace from the point reaches, plus the world's ambient colour;
  // with a direction, the share of the reached light that lies in that
  // direction (black when none does). x, y and z are red, green and blue.
  // radius and flags are accepted for the callers' sake.
  // The current render camera's pose as a row-major 4x4 in the row-vector
  // convention (p' = p x M): rows 0..2 are the camera's forward, left and up
  // axes in world coordinates, row 3 its position. It takes a point from the
  // camera's axes to the world's.
  static void GetInverseEyeMatrix(float out[16]);

  // The clear colour of every scene render (R, G, B, A bytes); black by
  // default.
  void SetScreenBlanking(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void GetScreenBlanking(uint8_t rgba[4]) const;
  // The program's clear switch with the colour (r_clearscreen); the switch is
  // kept for the program to read back (on by default), every render clears.
  void SetScreenBlanking(bool on, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  bool GetScreenBlankingEnabled() const { return m_bBlanking; }

  // Texturing. Filtering: 0 none, 1 bilinear (the default), 2 trilinear.
  // The LOD bias lies in -8..8 (0), the anisotropy in 1..256 (1, none). The
  // internal colour depth is 32 (the default), 16 or 0 for the desktop's.
  // Texture detail lies in 0..2 (2, full).
  void SetHardwareFiltering(int mode);
  int GetHardwareFiltering() const { return m_iFiltering; }
  void SetTextureLODBias(float bias);
  float GetTextureLODBias() const { return m_fLodBias; }
  void SetMaxAnisotropy(float anisotropy);
  float GetMaxAnisotropy() const { return m_fAnisotropy; }
  void SetInternalTextureColorBits(int bits);
  int GetInternalTextureColorBits() const { return m_iTextureBits; }
  void SetTextureDetail(int detail);
  int GetTextureDetail() const { return m_iTextureDetail; }
  void SetUseOpenGLTexelShift(bool on);
  bool GetUseOpenGLTexelShift() const { return m_bTexelShift; }

  // Geometry and models. Object detail lies in 0..4 (4, full), model
  // lighting detail in 0..4 (1). Vertex buffer objects are on, hardware
  // occlusion and the line (wireframe) mode off, animation bounding boxes
  // on.
  void SetUseVertexBufferObject(bool on);
  bool GetUseVertexBufferObject() const { return m_bVbo; }
  void SetUseHardwareOcclusion(bool on);
  bool GetUseHardwareOcclusion() const { return m_bOcclusion; }
  void SetObjectLevelOfDetail(int detail);
  int GetObjectLevelOfDetail() const { return m_iObjectDetail; }
  void SetModelLightingDetail(int detail);
  int GetModelLightingDetail() const { return m_iModelLightingDetail; }
  void SetUseAnimationBoundingBoxes(bool on);
  bool GetUseAnimationBoundingBoxes() const { return m_bAnimationBoxes; }
  void SetHardwareLineMode(bool on);
  bool GetHardwareLineMode() const { return m_bLineMode; }
  void SetFastGeomMemory(bool on, int location, int bytes);
  const OstFastGeomMemory_t& GetFastGeomMemory() const { return m_GeomMemory; }
  void SetCurvedSurfaces(bool on, int detail, int lightingDetail, bool morphing,
                         int collisionAccuracy);
  const OstCurvedSurfaceSettings_t& GetCurvedSurfaces() const { return m_Curved; }
  void SetHeightfields(bool on, bool useLod, int detail, int collisionAccuracy);
  const OstHeightfieldSettings_t& GetHeightfields() const { return m_Heightfields; }

  // Translucent primitives are sorted (on) by the criterion (2).
  void SetSortTranslucentPrimitives(bool on);
  bool GetSortTranslucentPrimitives() const { return m_bSortTranslucent; }
  void SetModelSortingCriterion(int criterion);
  int GetModelSortingCriterion() const { return m_iSortCriterion; }

  // Lighting and shadows. Specular lights on at detail 2, volumetric lights
  // on, per-pixel lighting off for models and the world; object and world
  // shadows on, model self-shadowing off.
  void SetSpecularity(bool on, int detail, int reserved);
  const OstSpecularity_t& GetSpecularity() const { return m_Specularity; }
  void SetPerPixelLighting(bool models, bool world);
  const OstPerPixelLighting_t& GetPerPixelLighting() const { return m_PerPixel; }
  void SetVolumetricLighting(bool on);
  bool GetVolumetricLighting() const { return m_bVolumetric; }
  void SetShadows(bool objects, bool world);
  const OstShadowSettings_t& GetShadows() const { return m_Shadows; }
  void SetAllowModelSelfShadowing(bool on);
  bool GetAllowModelSelfShadowing() const { return m_bSelfShadowing; }
  // The scene's lighting choices: collapsed GL lighting off, the hardware
  // lighting fallback for models off, inaccurate (faster) lighting on.
  void SetUseCollapsedGLLighting(bool on);
  bool GetUseCollapsedGLLighting() const { return m_bCollapsedLighting; }
  void SetHardwareLightingFallback(bool on);
  bool GetHardwareLightingFallback() const { return m_bLightingFallback; }
  void SetInaccurateLighting(bool on);
  bool GetInaccurateLighting() const { return m_bInaccurateLighting; }
  // The scene's six global maximum sizes; 1, 1, 512, 16, 2048, 2048.
  void SetGlobalMaximumSizes(int s0, int s1, int s2, int s3, int s4, int s5);
  const std::array<int, 6>& GetGlobalMaximumSizes() const { return m_MaxSizes; }

  // Coronas: scaled by distance (off), faded out by distance (off, 0..1000).
  void EnableCoronaDistanceScale(bool on);
  bool IsCoronaDistanceScaleEnabled() const { return m_bCoronaScale; }
  void SetCoronaFadeOutDistance(bool on, float start, float end);
  const OstCoronaFade_t& GetCoronaFadeOutDistance() const { return m_CoronaFade; }

  // The shadow pass's depth offset (0, 0), as glPolygonOffset takes it, and
  // its alpha-test threshold (0.25): fragments whose alpha lies below it
  // cast no shadow. Other renders use neither.
  void SetPolygonOffset(float scale, float units);
  const OstPolygonOffset_t& GetPolygonOffset() const { return m_PolygonOffset; }
  void SetGlobalAlphaTestThreshold(float threshold);
  float GetGlobalAlphaTestThreshold() const { return m_fAlphaThreshold; }

  // Debug views, off.
  void SetVisibility(bool on);
  bool GetVisibility() const { return m_bVisibility; }
  void SetShowShadowSilhouettes(bool on);
  bool GetShowShadowSilhouettes() const { return m_bSilhouettes; }

  // The bytes the back end holds; zeros without one.
  OstTextureMemoryStatistics_t TextureMemoryStatistics() const;

  // The terrain's tile for sector 1..256, asked as each sector in view is
  // drawn; the callback may return null (no tile) and may block while the
  // tile loads. Null removes it.
  using PrimitiveBaseTextureCallback = OstTextureObject_cl* (*)(int sector);
  void SetPrimitiveBaseTextureCallback(PrimitiveBaseTextureCallback callback) {
    m_pBaseTexture = callback;
  }
  OstTextureObject_cl* GetPrimitiveBaseTexture(int sector) const {
    return m_pBaseTexture ? m_pBaseTexture(sector) : nullptr;
  }

  OstVector_cl EvaluateBrightnessAtPointEx(const OstVector_cl& point, float radius,
                                           const OstVector_cl* direction, int flags);

 private:
  // After a change: a running back end reads the settings again; before one
  // runs, the setting is marked so the start-up record leaves it.
  void Changed(uint32_t startupField);

  uint32_t m_EarlySettings = 0;  // the start-up fields set while no back end ran
  float m_fLens = 160.0f;
  float m_fNear = 0.5f;
  float m_fFar = 32000.0f;
  int m_iWidth = 800;
  int m_iHeight = 600;
  uint8_t m_Blanking[4] = {0, 0, 0, 0};
  bool m_bBlanking = true;
  PrimitiveBaseTextureCallback m_pBaseTexture = nullptr;
  int m_iFiltering = 1;
  float m_fLodBias = 0.0f;
  float m_fAnisotropy = 1.0f;
  int m_iTextureBits = 32;
  int m_iTextureDetail = 2;
  bool m_bTexelShift = false;
  bool m_bVbo = true;
  bool m_bOcclusion = false;
  int m_iObjectDetail = 4;
  int m_iModelLightingDetail = 1;
  bool m_bAnimationBoxes = true;
  bool m_bLineMode = false;
  OstFastGeomMemory_t m_GeomMemory;
  OstCurvedSurfaceSettings_t m_Curved;
  OstHeightfieldSettings_t m_Heightfields;
  bool m_bSortTranslucent = true;
  int m_iSortCriterion = 2;
  OstSpecularity_t m_Specularity;
  OstPerPixelLighting_t m_PerPixel;
  bool m_bVolumetric = true;
  OstShadowSettings_t m_Shadows;
  bool m_bSelfShadowing = false;
  bool m_bCollapsedLighting = false;
  bool m_bLightingFallback = false;
  bool m_bInaccurateLighting = true;
  std::array<int, 6> m_MaxSizes = {1, 1, 512, 16, 2048, 2048};
  bool m_bCoronaScale = false;
  OstCoronaFade_t m_CoronaFade;
  OstPolygonOffset_t m_PolygonOffset;
  float m_fAlphaThreshold = 0.25f;
  bool m_bVisibility = false;
  bool m_bSilhouettes = false;
};

namespace Ostra {
OSTRA_API extern OstRenderer_cl Renderer;
}
