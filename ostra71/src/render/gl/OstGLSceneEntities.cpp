// The scene part's entities: one static buffer set per model, the pose
// streamed for skinned and morphed models, the lights chosen per entity and
// the pass order.
#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "entity/OstEntityAccess.h"
#include "model/OstModelData.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/world/OstWorld.h"
#include "render/OstTextureRender.h"
#include "render/gl/OstGLScene.h"
#include "world/OstWorldState.h"

namespace {

// The folder part of a model's file name, device included ("mod:Models/"
// of "mod:Models/box.o3o"), which its textures' uris are relative to.
std::string FolderOf(const char* fileName) {
  // A null file name becomes an empty one, so the folder is empty too and a texture's uri is used
  // as it stands.
  const std::string name = fileName ? fileName : "";
  size_t cut = name.find_last_of("/\\");
  // The device's colon counts only when there is no slash: "mod:box.o3o" gives "mod:", and a bare
  // "box.o3o" gives an empty folder.
  if (cut == std::string::npos) cut = name.find(':');
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

}  // namespace

// Builds a model's buffers at the first request and finds them by the model's address afterwards.
// The result belongs to m_Models and sits behind a unique_ptr, so the pointer survives growth of
// the map, but not the removal of the entry by ForgetModel.
OstGLScene_cl::ModelGeometry* OstGLScene_cl::Geometry(const OstModelInterface_cl* model) {
  auto found = m_Models.find(model);
  if (found != m_Models.end()) return found->second.get();
  const OstModelData_t& d = model->GetData();
  auto g = std::make_unique<ModelGeometry>();
  g->posed = d.skinned || !d.morphs.empty();
  g->numVertices = static_cast<GLsizei>(d.vertices.size());
  const std::string folder = FolderOf(model->GetModelFileName());
  for (const OstModelSurface_t& s : d.surfaces) {
    SurfaceState state;
    std::copy(s.baseColor, s.baseColor + 4, state.color);
    state.doubleSided = s.doubleSided;
    state.translucent = s.translucent;
    if (!s.baseColorTexture.empty()) {
      // The manager reports a texture that does not load; the surface then
      // draws in its colour alone.
      if (OstTextureObject_cl* t =
              Ostra::TextureManager.LoadTexture((folder + s.baseColorTexture).c_str())) {
        // Each successful load is noted here, even when two surfaces name the same texture,
        // because FreeModel gives back one reference per note.
        g->textures.push_back(t);
        state.texture = t;
      }
    }
    // A surface is pushed even without a texture, so that the position in g->surfaces stays the
    // model's own surface number, which the ranges use.
    g->surfaces.push_back(state);
  }

  // The indices by surface, triangles without one first.
  std::vector<std::vector<uint32_t>> bySurface(d.surfaces.size() + 1);
  for (const OstModelTriangle_t& t : d.triangles) {
    // The shift by one makes room for triangles whose surface is -1: they land in list 0, and
    // those of surface 2 in list 3. A surface number must therefore lie between -1 and the last
    // surface.
    auto& list = bySurface[static_cast<size_t>(t.surface + 1)];
    for (int k = 0; k < 3; ++k) list.push_back(static_cast<uint32_t>(t.v[k]));
  }
  std::vector<uint32_t> indices;
  for (size_t k = 0; k < bySurface.size(); ++k) {
    if (bySurface[k].empty()) continue;
    SurfaceRange range;
    range.surface = static_cast<int>(k) - 1;
    // Counted in indices, not bytes. With 6 indices in the first list and 9 in the second, the
    // ranges start at 0 and 6, and DrawEntity turns the 6 into byte offset 24.
    range.first = static_cast<GLsizei>(indices.size());
    range.count = static_cast<GLsizei>(bySurface[k].size());
    indices.insert(indices.end(), bySurface[k].begin(), bySurface[k].end());
    const bool translucent = range.surface >= 0 && g->surfaces[range.surface].translucent;
    (translucent ? g->translucent : g->opaque).push_back(range);
  }

  // Position, normal and uv per vertex: the 32-byte compact records.
  std::vector<float> vertices(d.vertices.size() * 8);
  // The target must hold 8 floats for each vertex, which is how the vector above was sized.
  model->CopyCompactModelVertices(vertices.data());
  glGenVertexArrays(1, &g->vao);
  glGenBuffers(1, &g->vbo);
  glGenBuffers(1, &g->ibo);
  BindVao(g->vao);
  glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  // The index buffer's binding is stored in the vertex array, so it has to be bound while g->vao
  // is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  for (GLuint a : {0u, 1u, 2u}) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, offset(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, offset(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, offset(24));
  g->bytes = vertices.size() * sizeof(float) + indices.size() * sizeof(uint32_t);
  // A posed model gets a second vertex array that takes its positions from a stream buffer of 12
  // bytes per vertex, and its normals, uvs and indices from the static buffers.
  if (g->posed) {
    g->posedBytes = static_cast<GLsizeiptr>(d.vertices.size() * 12);
    glGenVertexArrays(1, &g->posedVao);
    glGenBuffers(1, &g->posedVbo);
    BindVao(g->posedVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->posedVbo);
    glBufferData(GL_ARRAY_BUFFER, g->posedBytes, nullptr, GL_STREAM_DRAW);
    for (GLuint a : {0u, 1u, 2u}) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, offset(0));
    // glVertexAttribPointer ties an attribute to the array buffer bound at the time of the call,
    // so the static buffer must be bound again before the normals and uvs are set up.
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, offset(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, offset(24));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    g->bytes += static_cast<uint64_t>(g->posedBytes);
  }
  ++m_Counts.modelBuilds;
  ModelGeometry* out = g.get();
  m_Models[model] = std::move(g);
  return out;
}

// Needs the GL context current. A model that is not posed has 0 for the posed names, which the GL
// delete calls ignore.
void OstGLScene_cl::FreeModel(ModelGeometry& g) {
  const GLuint buffers[3] = {g.vbo, g.ibo, g.posedVbo};
  glDeleteBuffers(3, buffers);
  const GLuint arrays[2] = {g.vao, g.posedVao};
  glDeleteVertexArrays(2, arrays);
  for (OstTextureObject_cl* t : g.textures) t->Release();
  g.textures.clear();
}

// The address serves only as a key and is not read through. An unknown model changes nothing, and
// a later Geometry call for a forgotten one builds it again.
void OstGLScene_cl::ForgetModel(const void* model) {
  auto it = m_Models.find(model);
  if (it == m_Models.end()) return;
  FreeModel(*it->second);
  m_Models.erase(it);
}

// Fills the per-object block that the shaders read as uObject: vectors 0 to 2 are the rotation's
// rows with the position in w, 3 is the ambient light and the posed flag, 4 starts with the light
// count, and from 5 on each light takes a pair, position then colour.
void OstGLScene_cl::DrawEntity(OstBaseEntity_cl* e, ModelGeometry& g, const OstGLView_t& glView) {
  const OstRenderView_t& view = *glView.view;
  float block[kObjectVectors * 4] = {};
  const OstMatrix3x3_cl& r = e->GetRotationMatrix();
  const OstVector_cl& p = e->GetPosition();
  const float position[3] = {p.x, p.y, p.z};
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 3; ++c) block[row * 4 + c] = r.m[row * 3 + c];
    block[row * 4 + 3] = position[row];
  }
  const uint8_t* ambient = e->GetAmbientColor();
  for (int c = 0; c < 3; ++c)
    block[12 + c] = view.ambient[c] + static_cast<float>(ambient[c]) / 255.0f;
  // The static buffer's normals belong to the unposed shape, so this flag makes SurfaceNormal()
  // take the facet's normal instead.
  block[15] = g.posed ? 1.0f : 0.0f;

  // The static lights that reach the entity under the mask rule, nearest
  // first.
  struct Near {
    float distanceSq;
    const OstLightSource_cl* light;
  };
  // The slot past kMaxLights is a spare in which a light can compete once the list is full.
  Near chosen[kMaxLights + 1];
  int numChosen = 0;
  for (const auto& light : OstGetWorldState().lights) {
    if (light->IsDynamic() || !light->InfluencesEntity(e)) continue;
    const OstVector_cl d = light->GetPosition() - p;
    Near n{d.x * d.x + d.y * d.y + d.z * d.z, light.get()};
    // A light beyond the limit enters at the spare slot and sinks forward by distance, and
    // whatever ends up in the spare is dropped. With room for 2 and squared distances 9, 4, 1, the
    // list goes 9, then 4 9, then 1 4 with 9 left over.
    int at = numChosen < kMaxLights ? numChosen++ : kMaxLights;
    chosen[at] = n;
    // Only a strictly greater distance swaps, so lights equally far away keep the order of the
    // world's list.
    for (; at > 0 && chosen[at - 1].distanceSq > chosen[at].distanceSq; --at)
      std::swap(chosen[at - 1], chosen[at]);
  }
  block[16] = static_cast<float>(numChosen);
  block[17] = 1.0f;
  for (int i = 0; i < numChosen; ++i) {
    const OstLightSource_cl& l = *chosen[i].light;
    // Light 0 fills vectors 5 and 6, light 1 fills 7 and 8, matching the indices 5 + 2 * i and 6 +
    // 2 * i in LightSum().
    float* at = block + (5 + 2 * i) * 4;
    at[0] = l.GetPosition().x, at[1] = l.GetPosition().y, at[2] = l.GetPosition().z;
    for (int c = 0; c < 3; ++c) at[4 + c] = l.GetColor()[c] / 255.0f * l.GetIntensity();
  }
  // Only the filled part is uploaded: two lights make 9 vectors. The block must have room for 5 +
  // 2 * kMaxLights.
  const int vectors = 5 + 2 * numChosen;
  UploadObject(block, vectors);

  GLuint vao = g.vao;
  if (g.posed) {
    const std::vector<float>& pose = e->GetPoseVertices();
    // A pose that does not have three floats for each vertex is not streamed, and the entity draws
    // in the model's static shape.
    if (pose.size() == static_cast<size_t>(g.numVertices) * 3) {
      glBindBuffer(GL_ARRAY_BUFFER, g.posedVbo);
      // A fresh store each time, so the driver need not wait for the last
      // draw that read the buffer.
      glBufferData(GL_ARRAY_BUFFER, g.posedBytes, nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, g.posedBytes, pose.data());
      vao = g.posedVao;
      ++m_Counts.posedStreams;
    }
  }
  BindVao(vao);
  // Stands in for triangles without a surface, whose range.surface is -1 and must not index
  // g.surfaces.
  static const SurfaceState kNoSurface;
  const auto draw = [&](const SurfaceRange& range, bool blend, bool depthWrite) {
    if (view.shadowPass && !OstSurfaceCastsShadow(e, range.surface)) return;
    const SurfaceState& surface = range.surface >= 0 ? g.surfaces[range.surface] : kNoSurface;
    // The surface's effect (the whole entity's when it has one), else the
    // scene's own drawing.
    const int effect = range.surface >= 0 ? e->GetSurfaceEffect(range.surface) : e->GetEffect();
    const bool withEffect = ApplyEffect(glView, effect, surface, block, vectors, blend, depthWrite);
    if (!withEffect) SetSurface(surface, blend, depthWrite);
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(range.first) * 4));
    ++m_Counts.draws;
    if (withEffect) ResumePlain();
  };
  // The opaque ranges go first, so that the entity's translucent ones blend over them and are
  // tested against their depth.
  for (const SurfaceRange& range : g.opaque) draw(range, false, true);
  const bool depthWrite = OstEntityAccess::TranslucencyWritesDepth(e);
  for (const SurfaceRange& range : g.translucent) draw(range, true, depthWrite);
}

void OstGLScene_cl::DrawEntities(const OstGLView_t& view, const OstRenderContent_t& content,
                                 int pass) {
  if (!m_Program || !view.view) return;
  std::vector<const OstViewEntity_t*> list;
  for (const OstViewEntity_t& v : content.entities)
    if (v.pass == pass && v.entity && v.entity->GetModel()) list.push_back(&v);
  // Leaving before Begin means that a pass without entities touches no GL state.
  if (list.empty()) return;
  if (pass == OST_ENTITY_PASS_TRANSLUCENT && view.sortTranslucent) {
    // Groups of equal primary sorting key stay together: the group whose
    // farthest member is farthest draws first, and inside a group back to
    // front.
    std::unordered_map<int, float> farthest;
    // With key 0 at distances 10 and 50 and key 1 at 30, group 0 counts as 50 and draws first: 50,
    // 10, then 30.
    for (const OstViewEntity_t* v : list) {
      const int key = v->entity->GetPrimarySortingKey();
      auto [it, added] = farthest.emplace(key, v->distance);
      if (!added) it->second = std::max(it->second, v->distance);
    }
    std::stable_sort(list.begin(), list.end(),
                     [&](const OstViewEntity_t* a, const OstViewEntity_t* b) {
                       const int ka = a->entity->GetPrimarySortingKey();
                       const int kb = b->entity->GetPrimarySortingKey();
                       if (ka != kb) {
                         const float fa = farthest[ka], fb = farthest[kb];
                         // Two groups with the same farthest distance are ordered by key;
                         // otherwise their members could mix.
                         return fa != fb ? fa > fb : ka < kb;
                       }
                       return a->distance > b->distance;
                     });
  } else if (pass == OST_ENTITY_PASS_OPAQUE) {
    // Entities of one model in a row share their buffers and surfaces.
    std::stable_sort(
        list.begin(), list.end(), [](const OstViewEntity_t* a, const OstViewEntity_t* b) {
          // std::less orders unrelated pointers consistently, which the plain < operator does not
          // promise.
          return std::less<const void*>()(a->entity->GetModel(), b->entity->GetModel());
        });
  }
  const Saved saved = Begin(view);
  if (pass == OST_ENTITY_PASS_OVERLAY) glDisable(GL_DEPTH_TEST);
  for (const OstViewEntity_t* v : list)
    DrawEntity(v->entity, *Geometry(v->entity->GetModel()), view);
  End(view, saved);
}
