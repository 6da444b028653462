/*
 * Holds a textured layer laid over the ground, built from an outline either as a filled area or as
 * a path with width. Setters store a value, then run UpdateMesh when the geometry depends on it or
 * UpdateShader when only the look does. UpdateMesh has BuildArea or BuildPath produce the
 * vertices, fills the mesh and goes on to UpdateShader, which ends in SetTexture. Loading reads
 * into a separate Record and hands it to Commit only once it is complete and usable. The shader
 * callback works apart from this, on the scene's gradient texture and sun.
 */
#include "environment/surfaces/EDetailPolygon.h"

#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFile.h"
#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/ESun.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "surfaces/SurfaceMesh.h"
#include "world/geometry/EPolygon.h"
#include "environment/surfaces/ESurfaceEditorList.h"
#include "world/geometry/EditorServices.h"
#include "world/serializer/MapFileIO.h"

#include <cmath>

namespace {

// Both texture coordinate sets are the one at 16.
constexpr int kDetailTexCoord2Offset = 16;
constexpr int kDetailEditorUsage = 2;
constexpr int kDetailBlended = 2;

bool DetailInEditor() {
  return EEditorServices::Get()->IsEditorPresent();
}

// tx_detaillevel, read by name; 2 while it is not registered.
int DetailLevelSetting() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry != nullptr ? registry->Find("tx_detaillevel") : nullptr;
  return var != nullptr ? var->m_intValue : 2;
}

// The effect and blend parameters of a blend mode; empty for an unknown one.
struct DetailBlend {
  const char* effect;
  const char* parameters;
};
// Indexed by m_blendMode, which is stored in records, so reordering the rows would change how
// saved polygons look.
constexpr DetailBlend kDetailBlends[] = {
    {"BlendDetailPoly", "blendmode=src_alpha,one_minus_src_alpha;"},
    {"DetailPoly", "blendmode=dst_color,src_color;"},
    {"DetailPoly", "blendmode=dst_color,zero;"},
};

}  // namespace

// A record's own fields, read whole before any of them is taken over.
struct EDetailPolygon::Record {
  EPolygon outline;
  float width = 0.0f;
  float fade = 0.0f;
  int32_t mode = 0;
  int32_t blendMode = 0;
  float texScale = 0.0f;
  BLString textureName;
  // Older map records keep the height offset and the tiling.
  float heightOffset = 1.0f;
  bool stretch = false;

  // The mode and blend mode are not tested here, since later code copes with unknown values:
  // UpdateMesh builds nothing for such a mode, and UpdateShader falls back to empty strings.
  bool IsUsable() const {
    return surfaces::IsUsableOutline(outline) && surfaces::IsUsableValue(width) &&
           surfaces::IsUsableValue(fade) && surfaces::IsUsableValue(heightOffset) &&
           std::isfinite(texScale);
  }
};

// The mesh has to exist before the body runs, because SetTexture writes to its buffer. Whether the
// editor usage applies is decided once, at construction.
EDetailPolygon::EDetailPolygon()
    : EActor(ACTOR_DETAILPOLYGON),
      m_outline(std::make_unique<EPolygon>()),
      m_mesh(std::make_unique<ESurfaceMesh>(kDetailTexCoord2Offset,
                                            DetailInEditor() ? kDetailEditorUsage : 0, kOrder,
                                            kPathSubOrder)) {
  SetTexture("detail.tga");
  Ostra::Shaders.RegisterShaderCallbackPerFrame(kShaderCallbackName, &ShaderCallback);
}

// Defined here because destroying a unique_ptr needs the complete type it points to, and this file
// includes both.
EDetailPolygon::~EDetailPolygon() = default;

OstMeshBuffer_cl* EDetailPolygon::GetMeshBuffer() const {
  return m_mesh->GetBuffer();
}

OstMeshBufferObject_cl* EDetailPolygon::GetMeshObject() const {
  return m_mesh->GetObject();
}

bool EDetailPolygon::IsVisible() const {
  return m_mesh->IsVisible();
}

void EDetailPolygon::Hide() {
  EActor::Hide();
  SetVisible(false);
}

void EDetailPolygon::Show() {
  EActor::Show();
  SetVisible(true);
}

bool EDetailPolygon::HasEnoughPoints() const {
  // A closed outline needs 3 points to enclose an area, an open one 2 to give a path a direction.
  return m_outline->GetNumPoints() >= (m_outline->IsClosed() ? 3 : 2);
}

void EDetailPolygon::SetVisible(bool visible) {
  // Only showing can be refused, when there is too little outline or no built vertices; hiding
  // goes through regardless.
  if (visible && (!HasEnoughPoints() || m_mesh->GetVertexCount() == 0)) return;
  m_mesh->SetVisible(visible);
}

void EDetailPolygon::SetMode(int mode) {
  m_mode = mode;
  // The two known modes force the outline closed or open; another value leaves it as it was.
  if (mode == kAreaMode) m_outline->SetClosed(true);
  if (mode == kPathMode) m_outline->SetClosed(false);
  UpdateMesh();
}

void EDetailPolygon::SetOutline(const EPolygon& outline) {
  surfaces::CopyClamped(*m_outline, outline);
  UpdateMesh();
}

void EDetailPolygon::SetWidth(float width) {
  m_width = surfaces::ClampValue(width);
  UpdateMesh();
}

void EDetailPolygon::SetFade(float fade) {
  m_fade = surfaces::ClampValue(fade);
  UpdateMesh();
}

void EDetailPolygon::SetBlendMode(int blendMode) {
  m_blendMode = blendMode;
  UpdateShader();
}

void EDetailPolygon::SetTexScale(float texScale) {
  m_texScale = texScale;
  UpdateShader();
}

void EDetailPolygon::SetTexture(const char* name) {
  m_textureName = name != nullptr ? name : "";
  const BLString path("%s%s", kTextureFolder, m_textureName.GetText());
  m_texture = Ostra::Shaders.LoadShaderTexture(path.GetText(), 1, 0, 0, nullptr, 0);
  // Blend mode 0 takes the texture in channel 1, the others in channel 0. The unused channel is
  // cleared, so that a change of blend mode leaves no old texture behind.
  const int channel = m_blendMode == 0 ? 1 : 0;
  m_mesh->GetBuffer()->SetChannelTexture(nullptr, 1 - channel);
  m_mesh->GetBuffer()->SetChannelTexture(m_texture, channel);
}

void EDetailPolygon::UpdateShader() {
  // Keeps a blend mode from a record from indexing outside the three rows.
  const bool known = m_blendMode >= 0 && m_blendMode < 3;
  const DetailBlend blend = known ? kDetailBlends[m_blendMode] : DetailBlend{"", ""};
  // With blend mode 2 and a scale of 4 the text becomes
  // "blendmode=dst_color,zero;texscale2=4.000000,4.000000;".
  const BLString parameters("%stexscale2=%f,%f;", blend.parameters, static_cast<double>(m_texScale),
                            static_cast<double>(m_texScale));
  m_mesh->GetBuffer()->SetDefaultEffect(blend.effect, parameters.GetText(), nullptr);
  // Repeated here because the texture's channel depends on the blend mode, which may just have
  // changed.
  SetTexture(m_textureName.GetText());
}

void EDetailPolygon::HideAndFree() {
  m_mesh->SetVisible(false);
  m_mesh->Free();
}

void EDetailPolygon::UpdateMesh() {
  // Cleared before any early return, so the list holds triangles only after a successful area
  // build.
  m_triangles.clear();
  // In the game a level of 1 frees the mesh, while 2 or an unregistered variable builds it; the
  // editor builds at any level. The setting is read only here, so a change shows at the next
  // rebuild.
  if (!DetailInEditor() && DetailLevelSetting() < 2) {
    HideAndFree();
    return;
  }
  if (m_mode != kAreaMode && m_mode != kPathMode) return;
  std::vector<ESurfaceVertex> vertices;
  const bool area = m_mode == kAreaMode;
  // The builders return false when the outline has too few points: under 3 for an area, under 2
  // for a path. The old mesh is then dropped, so it can't outlive its outline.
  if (!(area ? BuildArea(vertices) : BuildPath(vertices))) {
    HideAndFree();
    return;
  }
  m_mesh->Fill(vertices);
  m_mesh->SetVisible(true);
  OstMeshBufferObject_cl* object = m_mesh->GetObject();
  object->SetOrder(kOrder, area ? kAreaSubOrder : kPathSubOrder);
  if (area) {
    m_triangles = vertices;
    object->GetVisibilityObject()->SetVisTestFlags(kAreaVisTestFlags);
  }
  UpdateShader();
  if (area) m_mesh->GetBuffer()->SetDefaultTransparency(kDetailBlended);
}

void EDetailPolygon::ShaderCallback(OstShaderInstance_t* instance, float frameTime) {
  (void)frameTime;
  if (instance == nullptr || instance->shader == nullptr) return;
  Shader_t* shader = instance->shader;
  EFloorTextureInfo* info = EFloorTextureInfo::GetSceneTexture();
  OstTextureObject_cl* gradient = info != nullptr ? info->GetTexture() : nullptr;
  const ESun* sun = ESun::GetCurrent();
  float eye[16];
  OstRenderer_cl::GetInverseEyeMatrix(eye);
  for (int stage = 0; stage < V_SHADER_MAX_STAGES; ++stage) {
    // Only gradient stages with this texgen value are touched; other stages keep their texture and
    // matrix.
    if (instance->passes[stage].type != OST_SHADER_PASS_GRADIENT ||
        shader->stages[stage].texgen_s != 4) {
      continue;
    }
    // Without a scene gradient the pass keeps the texture it has.
    if (gradient != nullptr) instance->passes[stage].texture = gradient;
    instance->textureMatrixApply[stage] = 1;
    instance->changed = true;
    // Without a sun the stage's matrix keeps its earlier contents.
    if (sun == nullptr) continue;
    // The eye-space normal against the sun in u, the time of day in v.
    const OstVector_cl light = sun->GetDirection();
    float* g = shader->stages[stage].texturematrix;
    for (int i = 0; i < 16; ++i) g[i] = eye[i];
    for (int r = 0; r < 3; ++r) {
      // Column 0 becomes a dot product with the light, with y and z swapped and negated. For an
      // identity eye matrix and light (0, 0, -1), rows 0 to 2 give 0, 1, 0, so u follows the y
      // component.
      g[r * 4 + 0] = eye[r * 4 + 0] * light.x - eye[r * 4 + 2] * light.y - eye[r * 4 + 1] * light.z;
      g[r * 4 + 1] = 0.0f;
    }
    // Rows 0 to 2 of this column are zero, so v doesn't vary with the x, y or z of the input.
    g[3 * 4 + 1] = sun->GetDayTime();
  }
}

// --- records ---

void EDetailPolygon::Commit(const Record& record) {
  // Fields are assigned directly instead of through the setters, which would rebuild the mesh or
  // shader for each one.
  m_width = record.width;
  m_fade = record.fade;
  m_mode = record.mode;
  m_blendMode = record.blendMode;
  m_texScale = record.texScale;
  m_textureName = record.textureName;
  m_heightOffset = record.heightOffset;
  m_stretch = record.stretch;
  if (m_mode == kAreaMode) m_outline->SetClosed(true);
  if (m_mode == kPathMode) m_outline->SetClosed(false);
  *m_outline = record.outline;
  // BuildArea divides by these bounds when stretching the texture, so they must be current before
  // UpdateMesh.
  m_outline->UpdateBounds();
  UpdateMesh();
  // UpdateMesh can return before it reaches UpdateShader, for example at a low detail level; this
  // call loads the record's texture in that case too.
  SetTexture(m_textureName.GetText());
}

bool EDetailPolygon::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const uint32_t version = kMapVersion;
  const uint8_t stretch = m_stretch ? 1 : 0;
  // The order and sizes here are the file format and must match Read. The chain stops at the first
  // short write, and what was written before it stays in the file.
  return file->Write(&version, 4) == 4 && m_outline->Write(*file) &&
         file->Write(&m_width, 4) == 4 && file->Write(&m_fade, 4) == 4 &&
         file->Write(&m_mode, 4) == 4 && file->Write(&m_blendMode, 4) == 4 &&
         file->Write(&m_texScale, 4) == 4 && WriteString(file, m_textureName) &&
         file->Write(&m_heightOffset, 4) == 4 && file->Write(&stretch, 1) == 1;
}

bool EDetailPolygon::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  Record r;
  if (!r.outline.Read(*file)) return false;
  if (file->Read(&r.width, 4) != 4 || file->Read(&r.fade, 4) != 4 || file->Read(&r.mode, 4) != 4 ||
      file->Read(&r.blendMode, 4) != 4 || file->Read(&r.texScale, 4) != 4 ||
      !ReadString(file, r.textureName)) {
    return false;
  }
  uint8_t stretch = 0;
  // The last two fields exist from version 257 on. A record of version 256 ends after the texture
  // name and keeps the defaults of 1.0 and no stretching.
  if (version >= 257 && (file->Read(&r.heightOffset, 4) != 4 || file->Read(&stretch, 1) != 1)) {
    return false;
  }
  r.stretch = stretch != 0;
  // A refused record leaves this class's own fields untouched, though the EActor part has already
  // been read.
  if (!r.IsUsable()) return false;
  Commit(r);
  // Reached only after a successful load, so a failed read adds nothing to the editor's list.
  if (DetailInEditor()) ESurfaceEditorList::Get()->AddDetailPolygon(this);
  return true;
}

// Unlike Write, this adds no version number of its own, so SerializeFrom must read the very same
// fields in the same order.
bool EDetailPolygon::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  if (!m_outline->SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_width);
  serializer.WriteFloat(m_fade);
  serializer.WriteInt(m_mode);
  serializer.WriteInt(m_blendMode);
  serializer.WriteFloat(m_texScale);
  serializer.WriteBLString(m_textureName);
  serializer.WriteFloat(m_heightOffset);
  serializer.WriteBool(m_stretch);
  return !serializer.Failed();
}

bool EDetailPolygon::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  Record r;
  if (!r.outline.SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&r.width);
  serializer.ReadFloat(&r.fade);
  serializer.ReadInt(&r.mode);
  serializer.ReadInt(&r.blendMode);
  serializer.ReadFloat(&r.texScale);
  serializer.ReadBLString(&r.textureName);
  serializer.ReadFloat(&r.heightOffset);
  serializer.ReadBool(&r.stretch);
  // The single reads above are not checked one by one; this test must come before the record is
  // used.
  if (serializer.Failed() || !r.IsUsable()) return false;
  Commit(r);
  return true;
}
