// The scene part's program, its per-call state, the world's primitives and
// the terrain sectors. The entities are in OstGLSceneEntities.cpp.
#include "render/gl/OstGLScene.h"

#include <algorithm>
#include <set>
#include <string>

#include "ostra71/OstConventions.h"
#include "ostra71/world/OstWorld.h"
#include "render/OstShadersAccess.h"
#include "render/gl/OstGLEffects.h"
#include "render/gl/OstGLProgram.h"
#include "render/gl/OstGLShaderCode.h"
#include "render/gl/OstGLTextures.h"
#include "world/OstWorldState.h"

namespace {

// The shaders' uObject is OstGLScene_cl's per-object block.
static_assert(OstGLScene_cl::kObjectVectors == 21);

// The first three vectors of uObject are the rows of the 3x4 world matrix, so each world
// coordinate is one dot product. The normal uses only their xyz, which keeps the translation in w
// out of it.
const char* const kVertexSource = R"(#version 330
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform vec4 uObject[21];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vWorld = vec3(dot(uObject[0], p), dot(uObject[1], p), dot(uObject[2], p));
  vNormal = vec3(dot(uObject[0].xyz, aNormal), dot(uObject[1].xyz, aNormal),
                 dot(uObject[2].xyz, aNormal));
  vUv = aUv;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// Lighting follows the brightness evaluation (LightSum), summed with the
// ambient colours and clamped.
const char* const kSceneFragmentDeclarations = R"(#version 330
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uObject[21];
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEye;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform float uAlphaTest;
out vec4 fragColor;
)";

// The alpha test looks at texture times colour before any lighting. A threshold of -1 discards
// nothing, as alpha does not go below 0. Only an object with uObject[4].y set is lit; the others
// keep their plain colour and still take fog.
const char* const kSceneFragmentMain = R"(
void main() {
  vec4 color = texture(uTexture, vUv) * uColor;
  if (color.a < uAlphaTest) discard;
  if (uObject[4].y > 0.5) {
    color.rgb *= clamp(LightSum(SurfaceNormal()) + uObject[3].rgb, 0.0, 1.0);
  }
  color.rgb = ApplyFog(color.rgb);
  fragColor = color;
}
)";

// The joined text is built on the first call and kept in a static, so the c_str() pointers handed
// out from it stay valid after the call.
const std::string& FragmentSource() {
  static const std::string source =
      std::string(kSceneFragmentDeclarations) + kOstGLSharedFragmentCode + kSceneFragmentMain;
  return source;
}

// World and terrain are unlit: the identity matrix and no lighting.
constexpr float kWorldBlock[5 * 4] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0};

constexpr int kSectorSide = OstHeightfield_t::kSectorCells + 1;  // vertices along a sector's side
// The distance in world units between neighbouring height samples.
constexpr float kSampleUnits = 64.0f;

}  // namespace

void OstGLSceneProgramSources(const char** vertex, const char** fragment) {
  *vertex = kVertexSource;
  *fragment = FragmentSource().c_str();
}

OstGLScene_cl::OstGLScene_cl() = default;

OstGLScene_cl::~OstGLScene_cl() = default;

// The texture cache is borrowed, not owned. The program is built before any other GL object, so a
// failed build returns with nothing else to free.
bool OstGLScene_cl::Init(OstGLTextures_cl* textures, std::string& error) {
  m_pTextures = textures;
  std::string log;
  m_Program = OstGLBuildProgram(kVertexSource, FragmentSource().c_str(), log);
  if (!m_Program) {
    error = "scene " + log;
    return false;
  }
  m_U.viewProjection = glGetUniformLocation(m_Program, "uViewProjection");
  m_U.object = glGetUniformLocation(m_Program, "uObject");
  m_U.color = glGetUniformLocation(m_Program, "uColor");
  m_U.texture = glGetUniformLocation(m_Program, "uTexture");
  m_U.eye = glGetUniformLocation(m_Program, "uEye");
  m_U.fogMode = glGetUniformLocation(m_Program, "uFogMode");
  m_U.fogColor = glGetUniformLocation(m_Program, "uFogColor");
  m_U.fogParams = glGetUniformLocation(m_Program, "uFogParams");
  m_U.alphaTest = glGetUniformLocation(m_Program, "uAlphaTest");

  glGenVertexArrays(1, &m_WorldVao);
  glGenVertexArrays(1, &m_TerrainVao);
  // Every sector shares one index buffer: each cell of 64 units is two
  // triangles split from its north-west to its south-east corner, counter-
  // clockwise seen from above.
  std::vector<uint16_t> indices;
  const int cells = OstHeightfield_t::kSectorCells;
  indices.reserve(static_cast<size_t>(cells) * cells * 6);
  for (int r = 0; r < cells; ++r)
    for (int c = 0; c < cells; ++c) {
      // Vertices are numbered row by row from the north-west. For r = 0 and c = 0 the corners are
      // nw 0, ne 1, sw kSectorSide and se kSectorSide + 1. The indices are 16 bits wide, so
      // kSectorSide squared must not exceed 65536.
      const uint16_t nw = static_cast<uint16_t>(r * kSectorSide + c), ne = nw + 1;
      const uint16_t sw = static_cast<uint16_t>(nw + kSectorSide), se = sw + 1;
      indices.insert(indices.end(), {nw, sw, se, nw, se, ne});
    }
  // A vertex array remembers its element buffer. Binding the array first stores m_TerrainIbo in
  // it, and DrawTerrain then draws without binding the indices again.
  glBindVertexArray(m_TerrainVao);
  glGenBuffers(1, &m_TerrainIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_TerrainIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  // Position and uv come from the sector's buffer. Attribute 1 stays disabled, so every vertex
  // takes the constant normal that DrawWorld sets.
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(2);
  glBindVertexArray(m_WorldVao);
  // Primitives bring positions alone; their normal and uv are constant attribute values set before
  // drawing.
  glEnableVertexAttribArray(0);
  glBindVertexArray(0);
  // One slot per sector, each with stamp 0. A sector's mesh is built when the heightfield's stamp
  // is found to differ from the slot's.
  m_Sectors.assign(static_cast<size_t>(OstHeightfield_t::kSectors) * OstHeightfield_t::kSectors,
                   SectorGeometry());
  return true;
}

// Needs the context current, as it deletes GL objects. With the ids back at 0 and the containers
// empty, a second call finds nothing to delete, and DrawWorld returns early on the missing
// program.
void OstGLScene_cl::DeInit() {
  for (auto& [model, g] : m_Models) FreeModel(*g);
  m_Models.clear();
  for (auto& [prim, g] : m_Primitives) glDeleteBuffers(1, &g.vbo);
  m_Primitives.clear();
  m_WorldSurfaces.clear();
  for (SectorGeometry& s : m_Sectors)
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
  m_Sectors.clear();
  if (m_TerrainIbo) glDeleteBuffers(1, &m_TerrainIbo);
  if (m_WorldVao) glDeleteVertexArrays(1, &m_WorldVao);
  if (m_TerrainVao) glDeleteVertexArrays(1, &m_TerrainVao);
  if (m_Program) glDeleteProgram(m_Program);
  m_TerrainIbo = m_WorldVao = m_TerrainVao = m_Program = 0;
  m_pTextures = nullptr;
}

// Added up from the counts kept here, not asked from GL: a primitive vertex is 3 floats (12
// bytes), a terrain vertex 5 floats (20 bytes) and a terrain index 2 bytes. Sectors not built yet
// count nothing.
uint64_t OstGLScene_cl::GeometryBytes() const {
  uint64_t bytes = 0;
  for (const auto& [model, g] : m_Models) bytes += g->bytes;
  for (const auto& [prim, g] : m_Primitives) bytes += static_cast<uint64_t>(g.numVertices) * 12;
  for (const SectorGeometry& s : m_Sectors)
    if (s.vbo) bytes += static_cast<uint64_t>(kSectorSide) * kSectorSide * 20;
  if (m_TerrainIbo)
    bytes += static_cast<uint64_t>(OstHeightfield_t::kSectorCells) *
             OstHeightfield_t::kSectorCells * 6 * 2;
  return bytes;
}

OstGLScene_cl::Saved OstGLScene_cl::Begin(const OstGLView_t& view) {
  Saved saved;
  // Only the depth test and depth mask are saved. The other state changed here is put to fixed
  // values by End, not to what the caller had.
  saved.depthTest = glIsEnabled(GL_DEPTH_TEST);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &saved.depthMask);
  const OstRenderView_t& v = *view.view;
  glUseProgram(m_Program);
  glUniformMatrix4fv(m_U.viewProjection, 1, GL_FALSE, view.viewProjection);
  glUniform3f(m_U.eye, v.eye.x, v.eye.y, v.eye.z);
  glUniform1i(m_U.texture, 0);
  glUniform1i(m_U.fogMode, v.fogMode);
  glUniform3fv(m_U.fogColor, 1, v.fogColor);
  glUniform3f(m_U.fogParams, v.fogStart, v.fogEnd, v.fogDensity);
  // A shadow pass drops what its alpha test rejects; other renders keep all.
  glUniform1f(m_U.alphaTest, v.shadowPass ? v.alphaThreshold : -1.0f);
  glActiveTexture(GL_TEXTURE0);
  if (view.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  // The cached state has to agree with GL from here on: blending was just disabled and the depth
  // mask is as read. The null surface and array 0 make the first SetSurface and BindVao take
  // effect.
  m_pLastSurface = nullptr;
  m_LastVao = 0;
  m_bLastBlend = false;
  m_bLastDepthWrite = saved.depthMask == GL_TRUE;
  return saved;
}

void OstGLScene_cl::End(const OstGLView_t& view, const Saved& saved) {
  if (view.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (saved.depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDepthMask(saved.depthMask);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  // The pointer may refer to a surface that does not outlive the call, so it is dropped here.
  m_pLastSurface = nullptr;
  m_LastVao = 0;
}

// The skip is right only while bindings between Begin and End go through here; a direct
// glBindVertexArray would leave m_LastVao stale.
void OstGLScene_cl::BindVao(GLuint vao) {
  if (vao == m_LastVao) return;
  glBindVertexArray(vao);
  m_LastVao = vao;
}

void OstGLScene_cl::SetSurface(const SurfaceState& s, bool blend, bool depthWrite) {
  // Blending and depth writes are compared before the early return below, because the same surface
  // can be drawn again with other flags.
  if (blend != m_bLastBlend) {
    if (blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    m_bLastBlend = blend;
  }
  if (depthWrite != m_bLastDepthWrite) {
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    m_bLastDepthWrite = depthWrite;
  }
  // Surfaces are compared by address, not by content. A caller that refills the same object has to
  // clear m_pLastSurface first, or the old texture and colour stay.
  if (&s == m_pLastSurface) return;
  m_pLastSurface = &s;
  glBindTexture(GL_TEXTURE_2D, s.texture ? m_pTextures->Get(s.texture) : m_pTextures->White());
  glUniform4fv(m_U.color, 1, s.color);
  if (s.doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
}

// The block must hold numVectors times 4 floats. Vectors past that number keep what an earlier
// upload left in them.
void OstGLScene_cl::UploadObject(const float* block, int numVectors) {
  glUniform4fv(m_U.object, numVectors, block);
  ++m_Counts.objectUploads;
}

void OstGLScene_cl::DrawWorld(const OstGLView_t& view, const OstRenderContent_t& content) {
  if (!m_Program || !view.view) return;
  const Saved saved = Begin(view);
  // Five vectors are enough: the lit flag in the last one is 0, so the shader skips the lighting
  // and the light entries are not needed. Primitives and terrain share this one upload.
  UploadObject(kWorldBlock, 5);
  // Neither the world's nor the terrain's vertex array enables attribute 1, so this constant
  // upward normal serves both.
  glVertexAttrib3f(1, 0.0f, 0.0f, 1.0f);
  DrawPrimitives(view, content);
  DrawTerrain(view, content);
  End(view, saved);
}

bool OstGLScene_cl::ApplyEffect(const OstGLView_t& view, int effect, const SurfaceState& s,
                                const float* block, int vectors, bool blend, bool depthWrite) {
  // A shadow pass draws depth alone, with the scene's program and its alpha
  // test; an effect's program would sample the map being drawn.
  if (!effect || !m_pEffects || view.view->shadowPass) return false;
  OstGLEffectDraw_t d;
  d.clip = view.viewProjection;
  d.object = block;
  d.objectVectors = vectors;
  d.texture = s.texture ? m_pTextures->Get(s.texture) : m_pTextures->White();
  std::copy(s.color, s.color + 4, d.color);
  d.cullBack = !s.doubleSided;
  d.blend = blend ? 1 : 0;
  d.depthWrite = depthWrite;
  return m_pEffects->Apply(view, effect, d);
}

// Call only after an effect was applied, as m_pEffects is used without a test. Uniform values
// belong to the program object, so the view, fog and object block set earlier are still there once
// it is current again.
void OstGLScene_cl::ResumePlain() {
  m_pEffects->End();
  glUseProgram(m_Program);
  m_pLastSurface = nullptr;
  // These two must match the state that the effects' End leaves; otherwise SetSurface would skip a
  // change that is needed.
  m_bLastBlend = false;
  m_bLastDepthWrite = true;
}

void OstGLScene_cl::DrawPrimitives(const OstGLView_t& view, const OstRenderContent_t& content) {
  const OstWorldState_t& w = OstGetWorldState();
  // The buffers are keyed by primitive address, and a new world may reuse an address, so they
  // cannot outlive a load. The test comes before the early return below, which frees the old
  // buffers even when no primitive is in view.
  if (m_PrimitivesLoad != w.loadCount) {
    // A new world: what was made of the old one's primitives goes.
    for (auto& [prim, g] : m_Primitives) glDeleteBuffers(1, &g.vbo);
    m_Primitives.clear();
    m_WorldSurfaces.clear();
    for (const OstWorldSurfaceRecord_t& s : w.world.data.surfaces) {
      SurfaceState state;
      std::copy(s.baseColor, s.baseColor + 4, state.color);
      state.doubleSided = s.doubleSided;
      m_WorldSurfaces.push_back(state);
    }
    m_PrimitivesLoad = w.loadCount;
  }
  if (content.worldPrimitives.empty()) return;
  // Used for a primitive without a known surface: white, opaque and culled. It is static so that
  // its address stays the same for SetSurface's comparison.
  static const SurfaceState kNoSurface;
  BindVao(m_WorldVao);
  glVertexAttrib2f(2, 0.0f, 0.0f);
  for (const OstWorldPrimitive_t* p : content.worldPrimitives) {
    if (!p || p->triangles.empty()) continue;
    // Looking up a new primitive adds an entry with vbo 0, which marks it as not uploaded yet.
    PrimitiveGeometry& g = m_Primitives[p];
    if (!g.vbo) {
      glGenBuffers(1, &g.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p->triangles.size() * sizeof(float)),
                   p->triangles.data(), GL_STATIC_DRAW);
      // Three floats make a vertex: two triangles are 18 floats and give 6 vertices.
      g.numVertices = static_cast<GLsizei>(p->triangles.size() / 3);
      ++m_Counts.primitiveBuilds;
    }
    // A negative or too large index falls back to kNoSurface. The effect's list is a separate
    // array, so its size is tested on its own below.
    const bool known = p->surface >= 0 && static_cast<size_t>(p->surface) < m_WorldSurfaces.size();
    const SurfaceState& surface = known ? m_WorldSurfaces[p->surface] : kNoSurface;
    // A surface's effect from the assignment file.
    const int effect = known && static_cast<size_t>(p->surface) < w.surfaces.size()
                           ? w.surfaces[static_cast<size_t>(p->surface)]->GetEffect()
                           : 0;
    const bool withEffect =
        ApplyEffect(view, effect, surface, kWorldBlock, 5, false, m_bLastDepthWrite);
    if (!withEffect) SetSurface(surface, false, m_bLastDepthWrite);
    // The attribute pointer takes the buffer bound at that moment. One vertex array serves all
    // primitives, so both calls are repeated for each.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, g.numVertices);
    ++m_Counts.draws;
    if (withEffect) ResumePlain();
  }
}

void OstGLScene_cl::BuildSector(int sector, SectorGeometry& g) {
  const OstHeightfield_t& h = OstGetWorldState().heightfield;
  // Sector numbers start at 1 and run row by row: 1 is row 0, column 0, and kSectors + 1 is row 1,
  // column 0.
  const int t = sector - 1;
  const int sectorRow = t / OstHeightfield_t::kSectors,
            sectorColumn = t % OstHeightfield_t::kSectors;
  const int cells = OstHeightfield_t::kSectorCells;
  // Position and uv per vertex: the tile covers the sector once, u west to
  // east and v north to south (textures have (0, 0) at the top left).
  std::vector<float> vertices;
  vertices.reserve(static_cast<size_t>(kSectorSide) * kSectorSide * 5);
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      // Both loops include the last sample, so neighbouring sectors repeat the samples on their
      // shared border and their edges meet without a gap.
      const int column = sectorColumn * cells + i, row = sectorRow * cells + j;
      // Sample (0, 0) is the north-west corner at x -16384, y 16384. Columns go east and rows
      // south, so column 2 lies at x -16256.
      vertices.push_back(-16384.0f + kSampleUnits * static_cast<float>(column));
      vertices.push_back(16384.0f - kSampleUnits * static_cast<float>(row));
      vertices.push_back(OstTerrainSampleToHeight(h.GetSample(column, row)));
      vertices.push_back(static_cast<float>(i) / static_cast<float>(cells));
      vertices.push_back(static_cast<float>(j) / static_cast<float>(cells));
    }
  // A rebuilt sector keeps its buffer name, and glBufferData replaces the contents.
  if (!g.vbo) glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  // Recording the stamp is what makes DrawTerrain leave the sector alone until its samples change.
  g.stamp = h.GetSectorStamp(sectorColumn, sectorRow);
  ++m_Counts.sectorBuilds;
}

void OstGLScene_cl::DrawTerrain(const OstGLView_t& view, const OstRenderContent_t& content) {
  if (content.sectors.empty()) return;
  const OstHeightfield_t& h = OstGetWorldState().heightfield;
  // The terrain's effect, whose per-frame callback may give it a shadow
  // pass: the first "Terrain" made.
  std::set<int> terrainEffects;
  if (m_pEffects) OstShadersAccess::AddTerrainEffects(terrainEffects);
  // The set is in ascending order, so this is the lowest effect number; 0 means the terrain has
  // none.
  const int terrainEffect = terrainEffects.empty() ? 0 : *terrainEffects.begin();
  BindVao(m_TerrainVao);
  SurfaceState tiled, untiled;
  for (int k = 0; k < 3; ++k) untiled.color[k] = kUntiledGrey;
  for (const OstViewSector_t& s : content.sectors) {
    // Numbers outside the slots are skipped, which keeps the index below in range.
    if (s.sector < 1 || s.sector > static_cast<int>(m_Sectors.size())) continue;
    SectorGeometry& g = m_Sectors[static_cast<size_t>(s.sector - 1)];
    const int t = s.sector - 1;
    if (g.stamp != h.GetSectorStamp(t % OstHeightfield_t::kSectors, t / OstHeightfield_t::kSectors))
      BuildSector(s.sector, g);
    // Each sector has its own tile, so the surface is set for every one.
    tiled.texture = s.tile;
    // The same tiled object is refilled for each sector, so its address alone would make
    // SetSurface keep the previous sector's tile.
    m_pLastSurface = nullptr;
    const SurfaceState& surface = s.tile ? tiled : untiled;
    // The terrain's per-primitive callbacks run as the sector draws, with
    // its number.
    bool withEffect = false;
    if (m_pEffects && !view.view->shadowPass) {
      const OstShaderInstance_t *lookup = nullptr, *detail = nullptr;
      OstShadersAccess::TerrainSectorRecords(s.sector, &lookup, &detail);
      OstGLEffectDraw_t d;
      d.object = kWorldBlock;
      d.objectVectors = 5;
      d.texture = surface.texture ? m_pTextures->Get(surface.texture) : m_pTextures->White();
      std::copy(surface.color, surface.color + 4, d.color);
      d.cullBack = true;
      d.depthWrite = m_bLastDepthWrite;
      withEffect = m_pEffects->ApplyTerrain(view, d, lookup, detail, terrainEffect);
    }
    if (!withEffect) SetSurface(surface, false, m_bLastDepthWrite);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    // The uv follows the three position floats, hence offset 12 in a stride of 20 bytes.
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    glDrawElements(GL_TRIANGLES,
                   OstHeightfield_t::kSectorCells * OstHeightfield_t::kSectorCells * 6,
                   GL_UNSIGNED_SHORT, nullptr);
    ++m_Counts.draws;
    if (withEffect) ResumePlain();
  }
  // The last surface may be one of this function's locals, so the pointer must not survive the
  // return.
  m_pLastSurface = nullptr;
}

std::unique_ptr<OstGLScene_i> OstCreateGLScene() {
  return std::make_unique<OstGLScene_cl>();
}
