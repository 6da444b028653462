// EDetailPolygon: an extra texture laid over the terrain (actor type
// ACTOR_DETAILPOLYGON): a patch of gravel, a puddle, or a road along a line.
// In area mode (0) the closed outline is filled and a border strip of
// `fade` fades out beyond it; in path mode (1) a band of half-width `width`
// with margins of `fade` is laid along the open outline. The shape is cut
// along the terrain's 128-unit cells (ClipToGrid) and every vertex is put on
// the ground by a vertical trace, so the overlay follows the terrain. One
// engine mesh draws it with "DetailPoly" (multiplying blend) or
// "BlendDetailPoly" (alpha blend) and the texture
// "mod:/Textures/Detailpoly/<textureName>".
//
// Map record after the actor's: version (uint32, 257), the outline's map
// record, width, fade (float32), mode, blendMode (int32), texScale
// (float32), textureName (map-file string), and from 257 heightOffset
// (float32) and stretch (uint8). Save record after the actor's: the
// outline's save record, width, fade, mode, blendMode, texScale,
// textureName, heightOffset, stretch. A record with a coordinate, width,
// fade or height offset that is not finite or beyond +-32768, or a texture
// scale that is not finite, is refused, changing nothing of the polygon's
// own fields.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "environment/surfaces/ESurfaceVertex.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/EActor.h"

#include <cstdint>
#include <memory>
#include <vector>

class EPolygon;
class ESurfaceMesh;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class OstTextureObject_cl;
struct OstShaderInstance_t;

class EDetailPolygon : public EActor {
 public:
  static constexpr uint32_t kMapVersion = 257;
  static constexpr int kAreaMode = 0;
  static constexpr int kPathMode = 1;
  static constexpr int kOrder = 8;
  static constexpr int kPathSubOrder = -1998;
  static constexpr int kAreaSubOrder = -1999;
  static constexpr uint32_t kAreaVisTestFlags = 0x10001;
  static constexpr float kCellSize = 128.0f;
  static constexpr float kUnitsPerTexture = 2048.0f;
  static constexpr const char* kTextureFolder = "mod:/Textures/Detailpoly/";
  static constexpr const char* kShaderCallbackName = "DetailPolygonUpdate";

  // Area mode, blend mode 1, width 150, fade 50, texScale 1, heightOffset 1,
  // stretch off, "detail.tga" loaded; the mesh made (usage 2 while the
  // editor runs) and hidden; the shader callback registered.
  EDetailPolygon();
  ~EDetailPolygon() override;
  EDetailPolygon(const EDetailPolygon&) = delete;
  EDetailPolygon& operator=(const EDetailPolygon&) = delete;

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;
  // The scene hides and shows detail polygons through these (its removal,
  // the editor's view switch): SetVisible.
  void Hide() override;
  void Show() override;

  // Stores the mode, closes (0) or opens (1) the outline, rebuilds.
  void SetMode(int mode);
  // Copies the points (coordinates clamped into +-32768), rebuilds.
  void SetOutline(const EPolygon& outline);
  // Clamped into +-32768 (NaN as 0), then rebuilt.
  void SetWidth(float width);
  void SetFade(float fade);
  // Store, then UpdateShader.
  void SetBlendMode(int blendMode);
  void SetTexScale(float texScale);
  // Stores the name and binds "mod:/Textures/Detailpoly/<name>" to channel 1
  // for blend mode 0, else to channel 0 (the other channel is cleared, so
  // the binding does not depend on earlier blend modes). A file that does
  // not load binds nothing.
  void SetTexture(const char* name);
  // Showing is refused while the outline has fewer than 3 points (closed)
  // or 2 (open), or the mesh has no vertices.
  void SetVisible(bool visible);
  // Rebuilds by mode (area build for 0, path build for 1, nothing for
  // others). Outside the editor a tx_detaillevel below 2 hides the mesh and
  // frees its vertices instead, as do too few points.
  void UpdateMesh();
  // The blend mode's effect and parameters with "texscale2=%f,%f;", then
  // SetTexture with the current name.
  void UpdateShader();

  // Cuts the closed polygon along the 128-unit cells and appends the pieces
  // as triangles (three points each, on the ground by trace). Full cells of
  // one height merge into one rectangle per run of a row; other cells
  // become fans. False when a cell diagonal between two inside corners
  // crosses the outline, a cell's points cannot be ordered, or a fan
  // triangle's centroid lies outside; what was appended before stays.
  // Points where an edge of the outline meets a cell edge at one of its own
  // points are taken once; a diagonal that only touches the outline at an
  // end cuts nothing; a cell whose points span no area adds nothing. False
  // for fewer than 3 points, coordinates beyond +-131072 (four times a
  // stored coordinate's range), or once 2^16 cells or 2^22 edge tests are
  // spent (a cell the outline reaches costs one test per outline point; a
  // build's clips share the budget).
  static bool ClipToGrid(const EPolygon& polygon, std::vector<OstVector_cl>& triangles);

  // "DetailPolygonUpdate": for every stage of the shader whose pass is the
  // time-of-day gradient (kind 5) with texture generation 4, binds the
  // scene's shader texture when there is one, marks the stage's texture
  // matrix applied and sets that matrix from the engine's inverse eye
  // matrix with the sun's light vector in the first column and its day time
  // in the fourth row (without a sun the matrix stays).
  static void ShaderCallback(OstShaderInstance_t* instance, float frameTime);

  int GetMode() const { return m_mode; }
  int GetBlendMode() const { return m_blendMode; }
  const EPolygon& GetOutline() const { return *m_outline; }
  // The outline for the editor's outline tool, which changes its points in
  // place; the owner updates the mesh after each change.
  EPolygon* GetEditableOutline() { return m_outline.get(); }
  float GetWidth() const { return m_width; }
  float GetFade() const { return m_fade; }
  float GetTexScale() const { return m_texScale; }
  const BLString& GetTextureName() const { return m_textureName; }
  float GetHeightOffset() const { return m_heightOffset; }
  bool GetStretch() const { return m_stretch; }
  // The area build's vertices (three per triangle).
  const std::vector<ESurfaceVertex>& GetTriangles() const { return m_triangles; }
  OstTextureObject_cl* GetTexture() const { return m_texture; }
  OstMeshBuffer_cl* GetMeshBuffer() const;
  OstMeshBufferObject_cl* GetMeshObject() const;
  bool IsVisible() const;

 private:
  // False with too few points.
  bool BuildArea(std::vector<ESurfaceVertex>& vertices);
  bool BuildPath(std::vector<ESurfaceVertex>& vertices);
  bool HasEnoughPoints() const;
  void HideAndFree();
  struct Record;
  // Takes over what a record read, then rebuilds and loads the texture.
  void Commit(const Record& record);

  int32_t m_mode = kAreaMode;
  int32_t m_blendMode = 1;
  std::unique_ptr<EPolygon> m_outline;
  float m_width = 150.0f;
  float m_fade = 50.0f;
  float m_texScale = 1.0f;
  std::vector<ESurfaceVertex> m_triangles;
  std::unique_ptr<ESurfaceMesh> m_mesh;
  OstTextureObject_cl* m_texture = nullptr;
  BLString m_textureName;
  float m_heightOffset = 1.0f;
  bool m_stretch = false;
};
