// The scene part of the OpenGL back end: the world's primitives, the terrain
// sectors and the entities, all through one program. World and terrain draw
// unlit with their material colour (and tile); entities are lit per pixel by
// up to 8 static lights, with the ambient colours, and every fragment takes
// the view's depth fog.
//
// Geometry is uploaded once and kept: each model's vertices and indices (by
// surface) when an entity first draws it, until ForgetModel; each world
// primitive until the next world load; each terrain sector until its samples
// change. A static entity then costs one uniform upload and one draw per
// surface; a skinned or morphed one also streams its pose positions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/gl/OstGLCommon.h"

class OstBaseEntity_cl;
class OstModelInterface_cl;
class OstTextureObject_cl;

// What the last DrawWorld and DrawEntities calls submitted since the counts
// were cleared, for tests and the benchmark.
struct OstGLSceneCounts_t {
  int draws = 0;            // glDrawElements / glDrawArrays calls
  int objectUploads = 0;    // per-object uniform uploads (one per entity, world, sector)
  int posedStreams = 0;     // entities whose pose positions were streamed
  int sectorBuilds = 0;     // terrain sector meshes (re)built
  int modelBuilds = 0;      // model geometries uploaded
  int primitiveBuilds = 0;  // world primitives uploaded
};

// The sources of the scene's one program (for a benchmark's reference that
// draws with the same program).
void OstGLSceneProgramSources(const char** vertex, const char** fragment);

class OstGLScene_cl : public OstGLScene_i {
 public:
  OstGLScene_cl();
  ~OstGLScene_cl() override;

  bool Init(OstGLTextures_cl* textures, std::string& error) override;
  void DeInit() override;
  void DrawWorld(const OstGLView_t& view, const OstRenderContent_t& content) override;
  // Translucent pass with sorting on: entities of equal primary sorting key
  // form a group; groups draw back to front by their farthest member, and
  // each group's members back to front by distance (ties in content order).
  // Sorting off, or the other passes, keep the content's order (opaque
  // entities are grouped by model, which changes no picture).
  void DrawEntities(const OstGLView_t& view, const OstRenderContent_t& content, int pass) override;
  void ForgetModel(const void* model) override;
  uint64_t GeometryBytes() const override;
  void UseEffects(OstGLEffects_cl* effects) override { m_pEffects = effects; }

  const OstGLSceneCounts_t& GetCounts() const { return m_Counts; }
  void ClearCounts() { m_Counts = OstGLSceneCounts_t(); }

  // The neutral colour of a terrain sector without a tile.
  static constexpr float kUntiledGrey = 0.5f;
  // The most lights that light one entity: the nearest ones that reach it.
  static constexpr int kMaxLights = 8;
  // The per-object block (uniform vec4 uObject[]): rows 0..2 the world
  // matrix (rotation | position), row 3 the ambient colour (w: 1 for facet
  // normals), row 4 the light count (x) and whether the object is lit (y),
  // then per light its position and its colour x intensity on 0..1.
  static constexpr int kObjectVectors = 5 + 2 * kMaxLights;

 private:
  // How one surface draws.
  struct SurfaceState {
    const OstTextureObject_cl* texture = nullptr;  // null: white
    float color[4] = {1, 1, 1, 1};
    bool doubleSided = false;  // culling off
    bool translucent = false;  // blended
  };
  // The triangles of one surface in a model's index buffer.
  struct SurfaceRange {
    int surface = -1;              // into ModelGeometry::surfaces; -1 for triangles without one
    GLsizei first = 0, count = 0;  // indices
  };
  struct ModelGeometry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Skinned or morphed models draw each entity's pose positions from the
    // stream buffer, with the normals and uv of the static one.
    bool posed = false;
    GLuint posedVao = 0, posedVbo = 0;
    GLsizeiptr posedBytes = 0;
    GLsizei numVertices = 0;
    std::vector<SurfaceState> surfaces;
    std::vector<SurfaceRange> opaque, translucent;
    // The base colour textures loaded for the surfaces; references held
    // until the model is forgotten.
    std::vector<OstTextureObject_cl*> textures;
    uint64_t bytes = 0;
  };
  struct PrimitiveGeometry {
    GLuint vbo = 0;
    GLsizei numVertices = 0;
  };
  struct SectorGeometry {
    GLuint vbo = 0;
    uint64_t stamp = 0;  // the heightfield's stamp it was built from; 0 for none
  };
  struct Uniforms {
    GLint viewProjection = -1, object = -1, color = -1, texture = -1, eye = -1;
    GLint fogMode = -1, fogColor = -1, fogParams = -1;
    GLint alphaTest = -1;
  };
  // The GL state a call changes, as it found it.
  struct Saved {
    GLboolean depthTest = GL_TRUE;
    GLboolean depthMask = GL_TRUE;
  };

  Saved Begin(const OstGLView_t& view);
  void End(const OstGLView_t& view, const Saved& saved);
  // Binds the surface's texture and sets its colour and culling; blending
  // and depth writes as given. Skipped when nothing changed since the last
  // call within the same Begin..End.
  void SetSurface(const SurfaceState& s, bool blend, bool depthWrite);
  // The per-object block: the 3x4 world matrix, then the lighting.
  void UploadObject(const float* block, int numVectors);
  void DrawTerrain(const OstGLView_t& view, const OstRenderContent_t& content);
  void DrawPrimitives(const OstGLView_t& view, const OstRenderContent_t& content);
  void BuildSector(int sector, SectorGeometry& g);
  ModelGeometry* Geometry(const OstModelInterface_cl* model);
  void DrawEntity(OstBaseEntity_cl* e, ModelGeometry& g, const OstGLView_t& view);
  void BindVao(GLuint vao);
  void FreeModel(ModelGeometry& g);
  // Sets up a draw of the surface with the effect's program; false when the
  // effect draws plain (nothing changed then). ResumePlain follows the draw.
  bool ApplyEffect(const OstGLView_t& view, int effect, const SurfaceState& s, const float* block,
                   int vectors, bool blend, bool depthWrite);
  // The scene's program again after an effect drew, the cached surface state
  // forgotten.
  void ResumePlain();

  OstGLTextures_cl* m_pTextures = nullptr;
  OstGLEffects_cl* m_pEffects = nullptr;
  GLuint m_Program = 0;
  Uniforms m_U;
  GLuint m_WorldVao = 0, m_TerrainVao = 0, m_TerrainIbo = 0;
  std::unordered_map<const void*, std::unique_ptr<ModelGeometry>> m_Models;
  std::unordered_map<const void*, PrimitiveGeometry> m_Primitives;
  std::vector<SurfaceState> m_WorldSurfaces;  // of the load m_Primitives belong to
  uint64_t m_PrimitivesLoad = 0;              // the world load m_Primitives belong to
  std::vector<SectorGeometry> m_Sectors;
  OstGLSceneCounts_t m_Counts;
  // The surface state last set within a call, so runs of equal surfaces
  // (entities of one model) set it once.
  const SurfaceState* m_pLastSurface = nullptr;
  GLuint m_LastVao = 0;
  bool m_bLastBlend = false, m_bLastDepthWrite = true;
};
