#include "ostra71/entity/OstBaseEntity.h"

#include "entity/OstEntityTable.h"

#include "platform/TextCase.h"

#include <cmath>
#include <cstring>
#include <string>

#include "model/OstModelData.h"
#include "model/OstModelManager.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/core/OstbaseMemory.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/model/OstModel.h"

// Schema 1: pose, key and model file (Serialize).
V_IMPLEMENT_SERIAL(OstBaseEntity_cl, OstObject3D_cl, 1, &g_OstraModule)

OstBaseEntity_cl::OstBaseEntity_cl() = default;

OstBaseEntity_cl::~OstBaseEntity_cl() {
  // The components may hold sequences of the model; they go first.
  m_pMuscle.reset();
  m_pSkeletal.reset();
  OstModelAccess::Release(m_pModel);
}

void OstBaseEntity_cl::AttachModel(OstModelInterface_cl* model, const char* fileName) {
  m_ModelFileVariable = fileName ? fileName : "";
  if (model == m_pModel) {
    OstModelAccess::Release(model);  // the entity holds its user already
    return;
  }
  OstModelInterface_cl* old = m_pModel;
  m_pModel = model;
  // Sequences, joints and surfaces belong to the old model.
  if (m_pMuscle) m_pMuscle->Stop();
  if (m_pSkeletal) m_pSkeletal->Stop();
  m_CustomJoints.clear();
  m_SurfaceEffects.assign(model ? model->GetData().surfaces.size() : 0, 0);
  m_iEffect = 0;
  MarkPoseChanged();
  OstModelAccess::Release(old);
}

namespace {

// A text read from an archive, freed however the reading ends.
struct ArchiveText {
  ArchiveText() = default;
  ArchiveText(const ArchiveText&) = delete;
  ArchiveText& operator=(const ArchiveText&) = delete;
  ~ArchiveText() { OstbaseDealloc(text); }
  const char* Get() const { return text ? text : ""; }
  char* text = nullptr;
};

}  // namespace

void OstBaseEntity_cl::Serialize(VArchive& ar) {
  if (ar.IsSaving()) {
    const OstVector_cl& p = GetPosition();
    const OstVector_cl o = GetOrientation();
    ar << p.x << p.y << p.z << o.x << o.y << o.z;
    ar << GetObjectKey();
    ar << (m_pModel ? m_pModel->GetModelFileName() : m_ModelFileVariable.c_str());
    return;
  }
  // Everything is read before anything changes, so a stream that ends early
  // leaves the entity as it was.
  float v[6];
  for (float& f : v) ar >> f;
  ArchiveText key, model;
  ar >> key.text;
  ar >> model.text;
  SetPosition(OstVector_cl(v[0], v[1], v[2]));
  SetOrientation(OstVector_cl(v[3], v[4], v[5]));
  SetObjectKey(key.Get());
  const std::string fileName = model.Get();
  if (m_pModel && fileName == m_pModel->GetModelFileName()) return;
  AttachModel(fileName.empty() ? nullptr : OstModelAccess::Acquire(fileName.c_str()),
              fileName.c_str());
}

const OstVariableList_t& OstBaseEntity_cl::GetVariableList() {
  static const OstVariableList_t list = [this] {
    OstVariableList_t l = OstObject3D_cl::GetVariableList();
    l.push_back(
        {"Key", "entity key", [](OstBaseEntity_cl* e, const char* v) { e->SetObjectKey(v); }});
    l.push_back({"ModelFile", "model file",
                 [](OstBaseEntity_cl* e, const char* v) { e->m_ModelFileVariable = v; }});
    return l;
  }();
  return list;
}

namespace {

std::string TrimmedWithoutBlanks(const char* begin, const char* end) {
  std::string s;
  for (const char* p = begin; p < end; ++p)
    if (*p != ' ' && *p != '\t') s += *p;
  return s;
}

}  // namespace

bool OstBaseEntity_cl::SetVariablesByString(const char* text) {
  if (!text) return false;
  const char* eq = std::strchr(text, '=');
  if (!eq) return false;
  const std::string name = TrimmedWithoutBlanks(text, eq);
  for (const OstEntityVariable_t& v : GetVariableList()) {
    if (platform::EqualNoCase(v.name, name.c_str())) {
      v.apply(this, eq + 1);
      return true;
    }
  }
  return false;
}

void OstBaseEntity_cl::AssignEffect(int effectId) {
  m_iEffect = effectId;
  for (int& id : m_SurfaceEffects) id = effectId;
}

namespace {

int SurfaceIndex(const OstModelInterface_cl* model, const char* name) {
  if (!model || !name) return -1;
  const std::vector<OstModelSurface_t>& surfaces = model->GetData().surfaces;
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (platform::EqualNoCase(surfaces[i].name.c_str(), name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool OstBaseEntity_cl::AssignSurfaceEffect(const char* surfaceName, int effectId) {
  const int i = SurfaceIndex(m_pModel, surfaceName);
  if (i < 0) return false;
  m_SurfaceEffects[i] = effectId;
  return true;
}

int OstBaseEntity_cl::GetSurfaceEffect(const char* surfaceName) const {
  return GetSurfaceEffect(SurfaceIndex(m_pModel, surfaceName));
}

int OstBaseEntity_cl::GetSurfaceEffect(int surfaceIndex) const {
  return surfaceIndex >= 0 && static_cast<size_t>(surfaceIndex) < m_SurfaceEffects.size()
             ? m_SurfaceEffects[surfaceIndex]
             : 0;
}

void OstBaseEntity_cl::RemoveEffects() {
  AssignEffect(0);
}

OstAnimation_cl* OstBaseEntity_cl::CreateAnimComponent(int kind) {
  std::unique_ptr<OstAnimation_cl>* slot = kind == OST_ANIM_MUSCLE     ? &m_pMuscle
                                           : kind == OST_ANIM_SKELETAL ? &m_pSkeletal
                                                                       : nullptr;
  if (!slot) return nullptr;
  if (!*slot) slot->reset(new OstAnimation_cl(this, kind));
  return slot->get();
}

OstAnimation_cl* OstBaseEntity_cl::GetAnimComponent(int kind) const {
  return kind == OST_ANIM_MUSCLE     ? m_pMuscle.get()
         : kind == OST_ANIM_SKELETAL ? m_pSkeletal.get()
                                     : nullptr;
}

void OstBaseEntity_cl::ForceUpdateAnimation() {
  EvaluatePose();
}

void OstBaseEntity_cl::OnPoseChanged() {
  // World-space joint matrices depend on the entity's pose.
  for (const CustomJoint& c : m_CustomJoints)
    if (c.set && c.usage == 2) {
      MarkPoseChanged();
      break;
    }
}

OstMatrix4x4_cl OstBaseEntity_cl::GetWorldMatrix() const {
  return OstMatrix4x4_cl(GetRotationMatrix(), GetPosition());
}

void OstBaseEntity_cl::SetJointMatrix(int joint, int usage, const OstMatrix4x4_cl& matrix) {
  if (!m_pModel || joint < 0 || joint >= m_pModel->GetNumOfBones()) return;
  m_CustomJoints.resize(m_pModel->GetNumOfBones());
  m_CustomJoints[joint] = {true, usage, matrix};
  MarkPoseChanged();
}

namespace {

// The channel's value at timeSec: held before the first and after the last
// key, linear (rotations normalised) or stepped between.
void Sample(const OstModelChannel_t& c, float timeSec, float* out) {
  const int n = c.width;
  const size_t keys = c.times.size();
  if (keys == 0) return;
  size_t k = 0;
  while (k + 1 < keys && c.times[k + 1] <= timeSec) ++k;
  const float* a = &c.values[k * n];
  if (c.step || k + 1 >= keys || timeSec <= c.times[k]) {
    std::memcpy(out, a, n * sizeof(float));
    return;
  }
  const float* b = &c.values[(k + 1) * n];
  const float span = c.times[k + 1] - c.times[k];
  const float f = span > 0 ? (timeSec - c.times[k]) / span : 0.0f;
  float sign = 1.0f;
  const bool rotation = c.path == OST_CHANNEL_ROTATION;
  if (rotation && a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0) sign = -1.0f;
  for (int i = 0; i < n; ++i) out[i] = a[i] + (sign * b[i] - a[i]) * f;
  if (rotation) {
    const float len =
        std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
    if (len > 0)
      for (int i = 0; i < 4; ++i) out[i] /= len;
  }
}

}  // namespace

void OstBaseEntity_cl::EvaluatePose() {
  m_bPoseValid = true;
  m_bPoseVerticesValid = false;
  if (!m_pModel) {
    m_PoseNodes.clear();
    return;
  }
  const OstModelData_t& d = m_pModel->GetData();
  const size_t n = d.nodes.size();
  std::vector<float> trs(n * 10);
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(&trs[i * 10], d.nodes[i].t, 12);
    std::memcpy(&trs[i * 10 + 3], d.nodes[i].r, 16);
    std::memcpy(&trs[i * 10 + 7], d.nodes[i].s, 12);
  }
  // Morph weights start from each node's own; either component's sequence
  // may weigh them, the skeletal one also moves nodes.
  m_PoseWeights.resize(d.morphs.size());
  for (size_t k = 0; k < d.morphs.size(); ++k) m_PoseWeights[k] = d.morphs[k].weights;
  for (const OstAnimation_cl* anim : {m_pMuscle.get(), m_pSkeletal.get()}) {
    if (!anim || !anim->GetPlayingSequence()) continue;
    const float t = anim->GetPoseTime();
    for (const OstModelChannel_t& c : anim->GetPlayingSequence()->channels) {
      if (c.path == OST_CHANNEL_WEIGHTS) {
        Sample(c, t, m_PoseWeights[c.node].data());
      } else if (anim == m_pSkeletal.get()) {
        const int offset = c.path == OST_CHANNEL_TRANSLATION ? 0
                           : c.path == OST_CHANNEL_ROTATION  ? 3
                                                             : 7;
        Sample(c, t, &trs[c.node * 10 + offset]);
      }
    }
  }
  // Custom joint matrices by node.
  std::vector<const CustomJoint*> custom(n, nullptr);
  for (size_t j = 0; j < m_CustomJoints.size() && j < d.joints.size(); ++j)
    if (m_CustomJoints[j].set) custom[d.joints[j]] = &m_CustomJoints[j];
  const OstMatrix4x4_cl worldInverse = GetWorldMatrix().GetInverse();
  m_PoseNodes.assign(n, OstMatrix4x4_cl());
  for (int i : d.nodeOrder) {
    const OstModelNode_t& node = d.nodes[i];
    OstMatrix4x4_cl local =
        node.hasMatrix ? node.matrix
                       : OstComposeMatrix(&trs[i * 10], &trs[i * 10 + 3], &trs[i * 10 + 7]);
    if (custom[i] && custom[i]->usage != 2) local = local * custom[i]->matrix;
    m_PoseNodes[i] = node.parent < 0 ? local : m_PoseNodes[node.parent] * local;
    if (custom[i] && custom[i]->usage == 2) m_PoseNodes[i] = worldInverse * custom[i]->matrix;
  }
}

const std::vector<OstMatrix4x4_cl>& OstBaseEntity_cl::GetPoseNodeMatrices() {
  if (!m_bPoseValid) EvaluatePose();
  return m_PoseNodes;
}

const std::vector<float>& OstBaseEntity_cl::GetPoseVertices() {
  if (m_bPoseVerticesValid && m_bPoseValid) return m_PoseVertices;
  const std::vector<OstMatrix4x4_cl>& nodes = GetPoseNodeMatrices();
  m_bPoseVerticesValid = true;
  m_PoseVertices.clear();
  if (!m_pModel) return m_PoseVertices;
  const OstModelData_t& d = m_pModel->GetData();
  std::vector<OstMatrix4x4_cl> skin(d.joints.size());
  for (size_t j = 0; j < d.joints.size(); ++j) skin[j] = nodes[d.joints[j]] * d.inverseBind[j];
  // The morphed positions first, then the skin moves them.
  std::vector<float> morphed;
  for (size_t k = 0; k < d.morphs.size(); ++k) {
    const OstModelMorph_t& morph = d.morphs[k];
    for (int t = 0; t < morph.numTargets; ++t) {
      const float w = m_PoseWeights[k][t];
      if (w == 0.0f) continue;
      if (morphed.empty()) {
        morphed.resize(d.vertices.size() * 3);
        for (size_t i = 0; i < d.vertices.size(); ++i)
          std::memcpy(&morphed[i * 3], d.vertices[i].pos, 12);
      }
      const float* off = &morph.offsets[static_cast<size_t>(t) * morph.numVertices * 3];
      float* out = &morphed[static_cast<size_t>(morph.firstVertex) * 3];
      for (int i = 0; i < morph.numVertices * 3; ++i) out[i] += w * off[i];
    }
  }
  m_PoseVertices.reserve(d.vertices.size() * 3);
  for (size_t i = 0; i < d.vertices.size(); ++i) {
    const OstModelVertex_t& v = d.vertices[i];
    const OstVector_cl p =
        morphed.empty() ? OstVector_cl(v.pos[0], v.pos[1], v.pos[2])
                        : OstVector_cl(morphed[i * 3], morphed[i * 3 + 1], morphed[i * 3 + 2]);
    OstVector_cl out;
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
      if (v.weights[k] == 0.0f || skin.empty()) continue;
      out += skin[v.joints[k]].TransformPoint(p) * v.weights[k];
      total += v.weights[k];
    }
    if (total == 0.0f) out = p;
    m_PoseVertices.insert(m_PoseVertices.end(), {out.x, out.y, out.z});
  }
  return m_PoseVertices;
}

OstBoundingBox_cl OstBaseEntity_cl::GetCurrentPoseBoundingBox() {
  if (!m_pModel) return OstBoundingBox_cl();
  if (!m_pModel->GetData().skinned && m_pModel->GetData().morphs.empty())
    return m_pModel->GetModelBoundingBox();
  const std::vector<float>& v = GetPoseVertices();
  if (v.empty()) return OstBoundingBox_cl();
  OstBoundingBox_cl box(v[0], v[1], v[2], v[0], v[1], v[2]);
  for (size_t i = 0; i < v.size(); i += 3) {
    box.minX = std::fmin(box.minX, v[i]), box.maxX = std::fmax(box.maxX, v[i]);
    box.minY = std::fmin(box.minY, v[i + 1]), box.maxY = std::fmax(box.maxY, v[i + 1]);
    box.minZ = std::fmin(box.minZ, v[i + 2]), box.maxZ = std::fmax(box.maxZ, v[i + 2]);
  }
  return box;
}

void OstBaseEntity_cl::SetCustomTraceBBox(const OstBoundingBox_cl& box) {
  m_CustomTraceBox = box, m_bCustomTraceBox = true;
  OstEntityTableAccess::BoundsMoved(this);
}

void OstBaseEntity_cl::SetVisibilityBoundingBox(const OstBoundingBox_cl& box) {
  m_VisBox = box, m_bVisBox = true;
  OstEntityTableAccess::BoundsMoved(this);
}

void OstBaseEntity_cl::MarkPoseChanged() {
  m_bPoseValid = false, m_bPoseVerticesValid = false;
  OstEntityTableAccess::BoundsMoved(this);
}

OstBoundingBox_cl OstBaseEntity_cl::GetCurrentVisBoundingBox() {
  return m_bVisBox ? m_VisBox : GetCurrentPoseBoundingBox();
}
