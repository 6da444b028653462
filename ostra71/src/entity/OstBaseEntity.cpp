#include "ostra71/entity/OstBaseEntity.h"

#include "entity/OstEntityTable.h"

#include "platform/TextCase.h"

#include <algorithm>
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
      v.Apply(this, eq + 1);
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

// What a frame reads comes first and small counts live inside, so that the
// evaluation of a person touches a few cache lines of its own.
struct OstBaseEntity_cl::PoseState {
  static constexpr size_t kInlineCursors = 4;  // channels per component
  static constexpr size_t kInlineTrs = 24;     // two slots and some

  PoseState() = default;
  PoseState(const PoseState&) = delete;
  PoseState& operator=(const PoseState&) = delete;

  // Per component (muscle, skeletal): the sequence the cursors were made
  // for and the key each channel's last sample started from.
  const OstModelSequence_t* cursorSequence[2] = {nullptr, nullptr};
  uint32_t* cursors[2] = {inlineCursors[0], inlineCursors[1]};
  float* trs = inlineTrs;  // the slots of the plan in use
  // The plan whose constant nodes m_PoseNodes holds (its serial), 0 for none;
  // the plan whose slots trs holds; the model (its bind plan's serial) whose
  // own morph weights m_PoseWeights holds unless weightsMoved.
  uint64_t constantsOf = 0;
  uint64_t trsOf = 0;
  uint64_t weightsOf = 0;
  uint32_t numCursors[2] = {0, 0};
  bool weightsMoved = false;
  uint32_t inlineCursors[2][kInlineCursors] = {};
  float inlineTrs[kInlineTrs] = {};
  std::vector<uint32_t> moreCursors[2];
  std::vector<float> moreTrs;
  std::vector<const CustomJoint*> custom;  // by node, with joint matrices only

  uint32_t* CursorsFor(int component, const OstModelSequence_t* seq) {
    const size_t n = seq->channels.size();
    if (cursorSequence[component] != seq || numCursors[component] != n) {
      cursorSequence[component] = seq;
      numCursors[component] = static_cast<uint32_t>(n);
      if (n <= kInlineCursors) {
        cursors[component] = inlineCursors[component];
        std::fill(cursors[component], cursors[component] + kInlineCursors, 0u);
      } else {
        moreCursors[component].assign(n, 0);
        cursors[component] = moreCursors[component].data();
      }
    }
    return cursors[component];
  }

  // Every node in turn, each with its joint matrix. Entities with joint
  // matrices are few, so this stays out of the evaluation's own code.
  [[gnu::noinline]] static void PoseWithJoints(OstBaseEntity_cl& e, const OstModelData_t& d,
                                               const OstPosePlan_t& plan, bool anyWorldJoint);

  void FillSlots(const OstPosePlan_t& plan) {
    const size_t n = plan.bindTrs.size();
    if (n <= kInlineTrs) {
      trs = inlineTrs;
    } else {
      moreTrs.resize(n);
      trs = moreTrs.data();
    }
    std::copy(plan.bindTrs.begin(), plan.bindTrs.end(), trs);
    trsOf = plan.serial;
  }
};

namespace {

// Between two keys of n floats; translations, scales and rotations know n.
template <int n>
inline void Lerp(const float* a, const float* b, float sign, float f, float* out) {
  for (int i = 0; i < n; ++i) out[i] = a[i] + (sign * b[i] - a[i]) * f;
}

// The channel's value at timeSec: held before the first and after the last
// key, linear (rotations normalised) or stepped between. The key is the last
// one whose time is at or before timeSec (the key before the first greater
// time). The model reader refuses times that are not finite or run
// backwards, so the search may start anywhere: it starts at the cursor,
// walks back when the time went back, and leaves the key found there, so a
// clock that moves on by less than a key's span finds its key at once.
inline void Sample(const OstModelChannel_t& c, float timeSec, float* out, uint32_t& cursor) {
  const int n = c.width;
  const size_t keys = c.times.size();
  if (keys == 0) return;
  const float* times = c.times.data();
  size_t k = cursor < keys ? cursor : keys - 1;
  // The usual outcome is tested first: the time did not go back past the
  // key, whatever the key's index (which differs from entity to entity).
  while (!(times[k] <= timeSec) && k > 0) --k;
  while (k + 1 < keys && times[k + 1] <= timeSec) ++k;
  cursor = static_cast<uint32_t>(k);
  const float* a = &c.values[k * n];
  if (c.step || k + 1 >= keys || timeSec <= times[k]) {
    std::memcpy(out, a, n * sizeof(float));
    return;
  }
  const float* b = &c.values[(k + 1) * n];
  const float span = times[k + 1] - times[k];
  const float f = span > 0 ? (timeSec - times[k]) / span : 0.0f;
  float sign = 1.0f;
  const bool rotation = c.path == OST_CHANNEL_ROTATION;
  if (rotation && a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0) sign = -1.0f;
  if (n == 3)
    Lerp<3>(a, b, sign, f, out);
  else if (n == 4)
    Lerp<4>(a, b, sign, f, out);
  else
    for (int i = 0; i < n; ++i) out[i] = a[i] + (sign * b[i] - a[i]) * f;
  if (rotation) {
    const float len =
        std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
    if (len > 0)
      for (int i = 0; i < 4; ++i) out[i] /= len;
  }
}

// A slot's translation, rotation and scale as a matrix.
inline OstMatrix4x4_cl Compose(const float* slot) {
  return OstComposeMatrix(slot, slot + 3, slot + 7);
}

}  // namespace

void OstBaseEntity_cl::PoseState::PoseWithJoints(OstBaseEntity_cl& e, const OstModelData_t& d,
                                                 const OstPosePlan_t& plan, bool anyWorldJoint) {
  PoseState& ps = *e.m_pPoseState;
  ps.constantsOf = 0;
  const size_t n = d.nodes.size();
  const float* trs = ps.trs;
  OstMatrix4x4_cl* pose = e.m_PoseNodes.data();
  // Custom joint matrices by node.
  ps.custom.assign(n, nullptr);
  for (size_t j = 0; j < e.m_CustomJoints.size() && j < d.joints.size(); ++j)
    if (e.m_CustomJoints[j].set) ps.custom[d.joints[j]] = &e.m_CustomJoints[j];
  const OstMatrix4x4_cl worldInverse =
      anyWorldJoint ? e.GetWorldMatrix().GetInverse() : OstMatrix4x4_cl();
  for (int i : d.nodeOrder) {
    const OstModelNode_t& node = d.nodes[i];
    const int slot = plan.slotOfNode[i];
    OstMatrix4x4_cl local = slot >= 0 ? Compose(trs + slot * 10) : d.bindLocal[i];
    const CustomJoint* custom = ps.custom[i];
    if (custom && custom->usage != 2) local = OstMatrix4x4_cl::Product(local, custom->matrix);
    pose[i] = node.parent < 0 ? local : OstMatrix4x4_cl::Product(pose[node.parent], local);
    if (custom && custom->usage == 2)
      pose[i] = OstMatrix4x4_cl::Product(worldInverse, custom->matrix);
  }
}

// The skeletal sequence's plan says which nodes move: only those are
// composed from samples, only they and the nodes below them are multiplied,
// and the others keep the bind pose, which stays in m_PoseNodes from one
// evaluation to the next. Joint matrices change which nodes move, so an
// entity with any set takes every node in turn; the world inverse only a
// world joint matrix needs is built only for one.
void OstBaseEntity_cl::EvaluatePose() {
  m_bPoseValid = true;
  m_bPoseVerticesValid = false;
  if (!m_pModel) {
    m_PoseNodes.clear();
    if (m_pPoseState) m_pPoseState->constantsOf = 0;
    return;
  }
  if (!m_pPoseState) m_pPoseState = std::make_unique<PoseState>();
  PoseState& ps = *m_pPoseState;
  const OstModelData_t& d = m_pModel->GetData();
  const size_t n = d.nodes.size();
  const OstModelSequence_t* moving = m_pSkeletal ? m_pSkeletal->GetPlayingSequence() : nullptr;
  const OstPosePlan_t& plan = moving ? moving->plan : d.bindPlan;
  // The slots start from the bind values. Every channel that has keys
  // writes its part in every evaluation, so the slots of the same plan need
  // no refill.
  if (ps.trsOf != plan.serial) ps.FillSlots(plan);
  // Morph weights start from each node's own (refilled only when the last
  // evaluation weighed them or the model changed); either component's
  // sequence may weigh them, the skeletal one also moves nodes.
  if (ps.weightsMoved || ps.weightsOf != d.bindPlan.serial) {
    m_PoseWeights.resize(d.morphs.size());
    for (size_t k = 0; k < d.morphs.size(); ++k) m_PoseWeights[k] = d.morphs[k].weights;
    ps.weightsOf = d.bindPlan.serial;
  }
  ps.weightsMoved = false;
  for (int component = 0; component < 2; ++component) {
    const OstAnimation_cl* anim = component == 0 ? m_pMuscle.get() : m_pSkeletal.get();
    const OstModelSequence_t* seq = anim ? anim->GetPlayingSequence() : nullptr;
    if (!seq) continue;
    const float t = anim->GetPoseTime();
    uint32_t* cursors = ps.CursorsFor(component, seq);
    const bool moves = seq == moving;
    for (size_t ci = 0; ci < seq->channels.size(); ++ci) {
      const OstModelChannel_t& c = seq->channels[ci];
      if (c.path == OST_CHANNEL_WEIGHTS) {
        Sample(c, t, m_PoseWeights[c.node].data(), cursors[ci]);
        ps.weightsMoved = true;
      } else if (moves && plan.target[ci] >= 0)
        Sample(c, t, ps.trs + plan.target[ci], cursors[ci]);
    }
  }
  if (m_PoseNodes.size() != n) {
    m_PoseNodes.assign(n, OstMatrix4x4_cl());
    ps.constantsOf = 0;
  }
  OstMatrix4x4_cl* pose = m_PoseNodes.data();
  const float* trs = ps.trs;
  bool anyJoint = false, anyWorldJoint = false;
  for (const CustomJoint& c : m_CustomJoints)
    if (c.set) anyJoint = true, anyWorldJoint = anyWorldJoint || c.usage == 2;
  if (!anyJoint) {
    if (ps.constantsOf != plan.serial) {
      for (int i : plan.constantNodes) pose[i] = d.bindGlobal[i];
      ps.constantsOf = plan.serial;
    }
    for (const OstPosePlan_t::Step& s : plan.steps) {
      if (s.slot < 0) {
        // Below a moved node: the parent is never a root.
        pose[s.node] = OstMatrix4x4_cl::Product(pose[s.parent], d.bindLocal[s.node]);
        continue;
      }
      const float* slot = trs + s.slot * 10;
      const OstMatrix4x4_cl local =
          s.translationOnly ? OstTranslatedMatrix(d.bindLocal[s.node], slot) : Compose(slot);
      pose[s.node] = s.parent < 0 ? local : OstMatrix4x4_cl::Product(pose[s.parent], local);
    }
    return;
  }
  PoseState::PoseWithJoints(*this, d, plan, anyWorldJoint);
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
