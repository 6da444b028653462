/*
 * Loads models from files, shares them by file name with a reference count, and answers queries
 * about their bones, sequences, surfaces and geometry. Acquire reads and parses a file, and the
 * model constructor then computes bind matrices and a pose plan per sequence. Plans separate nodes
 * that a sequence can move from nodes that keep their bind pose. Skeletal animation sets add
 * remapped copies of their sequences, which shared pointers keep alive. The model table and the
 * lifetime listener are globals used without a lock.
 */
#include "ostra71/model/OstModel.h"

#include "platform/TextCase.h"

#include <cstring>

#include "model/OstModelData.h"
#include "model/OstModelManager.h"
#include "system/OstFileRead.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"
#include "ostra71/system/OstError.h"

namespace {

// Keys are the exact file name strings given to Acquire. The table holds plain pointers, and
// Release removes an entry before deleting its model.
std::map<std::string, OstModelInterface_cl*>& Models() {
  static std::map<std::string, OstModelInterface_cl*> models;
  return models;
}

void (*g_lifetimeListener)(const OstModelInterface_cl*, bool) = nullptr;

void ReportLoadFailure(const char* fileName, const char* why) {
  std::string line = "?Could not load model ";
  line += fileName;
  line += ": ";
  line += why;
  Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
}

}  // namespace

// A missing file is recognised by the reader's exact reason text, so rewording that message would
// break notFound. A file that was read but failed to parse leaves notFound false.
bool OstLoadModelFile(const char* fileName, OstModelData_t& out, std::string& why, bool& notFound) {
  std::vector<unsigned char> bytes;
  const char* reason = "";
  if (!OstReadFileLimited(fileName, static_cast<size_t>(OST_MODEL_MAX_FILE_BYTES), bytes, reason)) {
    why = reason;
    notFound = std::strcmp(reason, "file not found") == 0;
    return false;
  }
  notFound = false;
  return OstReadGltfModel(bytes.data(), bytes.size(), out, why);
}

OstMatrix4x4_cl OstNodeBindMatrix(const OstModelNode_t& node) {
  return node.hasMatrix ? node.matrix : OstComposeMatrix(node.t, node.r, node.s);
}

namespace {

// The first serial is 1, and rebuilding a plan gives it a new one even when its contents are the
// same.
uint64_t NextPlanSerial() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

// Sorts nodes into constant ones and steps to evaluate, then maps each channel to an offset in the
// pose floats. Channels must already refer to nodes of data; weight channels and out-of-range
// nodes are tolerated and get no target.
void OstBuildPosePlan(const OstModelData_t& data, OstModelSequence_t& seq) {
  const size_t n = data.nodes.size();
  OstPosePlan_t plan;
  plan.serial = NextPlanSerial();
  // A channel moves its node unless the node is given as a matrix, which
  // the evaluation takes as it is.
  // Bit 1: a translation moves the node, bit 2: a rotation or a scale.
  std::vector<char> moved(n, 0);
  for (const OstModelChannel_t& c : seq.channels)
    if (c.path != OST_CHANNEL_WEIGHTS && c.node >= 0 && static_cast<size_t>(c.node) < n &&
        !data.nodes[c.node].hasMatrix)
      moved[c.node] |= c.path == OST_CHANNEL_TRANSLATION ? 1 : 2;
  plan.slotOfNode.assign(n, -1);
  std::vector<char> follows(n, 0);
  int numSlots = 0;
  // Parents must come before children in nodeOrder, because follows[node.parent] is read here. A
  // node with no channel of its own still needs a step when any ancestor moves.
  for (int i : data.nodeOrder) {
    const OstModelNode_t& node = data.nodes[i];
    follows[i] = moved[i] != 0 || (node.parent >= 0 && follows[node.parent]);
    if (!follows[i]) {
      plan.constantNodes.push_back(i);
      continue;
    }
    // Slot -1 marks a node that is carried along by its parent but keeps its own local bind
    // transform.
    int slot = -1;
    // Each slot appends ten floats to bindTrs: translation at 0, rotation at 3 and scale at 7. The
    // target offsets computed below rely on this layout.
    if (moved[i] != 0) {
      slot = numSlots++;
      plan.slotOfNode[i] = slot;
      plan.bindTrs.insert(plan.bindTrs.end(), node.t, node.t + 3);
      plan.bindTrs.insert(plan.bindTrs.end(), node.r, node.r + 4);
      plan.bindTrs.insert(plan.bindTrs.end(), node.s, node.s + 3);
    }
    // The last field is true only when translation alone moves the node. With a rotation channel
    // as well, moved is 3 and the field is false.
    plan.steps.push_back({i, node.parent, slot, moved[i] == 1});
  }
  // Every channel gets an entry, -1 if it drives no slot, so target stays parallel to
  // seq.channels. A rotation channel on slot 2 gets 2 * 10 + 3 = 23.
  for (const OstModelChannel_t& c : seq.channels) {
    int target = -1;
    if (c.path != OST_CHANNEL_WEIGHTS && c.node >= 0 && static_cast<size_t>(c.node) < n &&
        plan.slotOfNode[c.node] >= 0)
      target = plan.slotOfNode[c.node] * 10 + (c.path == OST_CHANNEL_TRANSLATION ? 0
                                               : c.path == OST_CHANNEL_ROTATION  ? 3
                                                                                 : 7);
    plan.target.push_back(target);
  }
  seq.plan = std::move(plan);
}

void OstPreparePose(OstModelData_t& data) {
  const size_t n = data.nodes.size();
  data.bindLocal.resize(n);
  data.bindGlobal.resize(n);
  // The same products as a pose without a sequence, so the bind pose has
  // the same bits either way.
  for (int i : data.nodeOrder) {
    const OstModelNode_t& node = data.nodes[i];
    data.bindLocal[i] = OstNodeBindMatrix(node);
    data.bindGlobal[i] =
        node.parent < 0 ? data.bindLocal[i]
                        : OstMatrix4x4_cl::Product(data.bindGlobal[node.parent], data.bindLocal[i]);
  }
  // With no channels nothing moves, so this plan lists every node in nodeOrder as constant and has
  // no steps.
  OstModelSequence_t still;
  OstBuildPosePlan(data, still);
  data.bindPlan = std::move(still.plan);
  for (OstModelSequence_t& seq : data.sequences) OstBuildPosePlan(data, seq);
}

OstModelInterface_cl::OstModelInterface_cl(const char* fileName,
                                           std::unique_ptr<OstModelData_t> data)
    : m_FileName(fileName), m_pData(std::move(data)) {
  OstPreparePose(*m_pData);
  for (const OstModelSurface_t& s : m_pData->surfaces) {
    OstSurfaceHandle_cl handle;
    handle.m_Name = s.name;
    handle.m_bDoubleSided = s.doubleSided;
    m_Surfaces.push_back(handle);
  }
  // These references point into m_pData->sequences, so that vector must not grow or be reordered
  // afterwards. The null owner marks them as the model's own and keeps set removal from matching
  // them.
  for (const OstModelSequence_t& seq : m_pData->sequences)
    m_AllSequences.push_back({&seq, nullptr});
}

OstModelInterface_cl::~OstModelInterface_cl() = default;

const OstBoundingBox_cl& OstModelInterface_cl::GetModelBoundingBox() const {
  return m_pData->bindBox;
}
int OstModelInterface_cl::GetNumOfVertices() const {
  return static_cast<int>(m_pData->vertices.size());
}
int OstModelInterface_cl::GetNumOfTriangles() const {
  return static_cast<int>(m_pData->triangles.size());
}
int OstModelInterface_cl::GetNumOfBones() const {
  return static_cast<int>(m_pData->joints.size());
}

// Returns the first joint whose parent is not itself a joint. The parent may still be an ordinary
// node, so the root bone need not be a root node.
const char* OstModelInterface_cl::GetRootBoneName() const {
  for (int joint : m_pData->joints) {
    const int parent = m_pData->nodes[joint].parent;
    bool parentIsJoint = false;
    for (int other : m_pData->joints) parentIsJoint = parentIsJoint || other == parent;
    if (!parentIsJoint) return m_pData->nodes[joint].name.c_str();
  }
  return nullptr;
}

// The result is a position in joints, not a node index. Matching is case-sensitive, unlike
// sequence and surface lookup, and the first of duplicate names wins.
int OstModelInterface_cl::GetBoneIndex(const char* name) const {
  if (!name) return -1;
  for (size_t j = 0; j < m_pData->joints.size(); ++j)
    if (m_pData->nodes[m_pData->joints[j]].name == name) return static_cast<int>(j);
  return -1;
}

bool OstModelInterface_cl::DoesBoneExist(const char* name) const {
  return GetBoneIndex(name) >= 0;
}

int OstModelInterface_cl::GetNumOfSequences(int kind) const {
  int n = 0;
  for (const SequenceRef& s : m_AllSequences) n += s.sequence->kind == kind;
  return n;
}

// The index counts only sequences of the given kind, since the decrement is skipped when the kind
// differs. With kinds A, B, A, index 1 of kind A finds the third entry.
const char* OstModelInterface_cl::GetSequenceName(int kind, int index) const {
  for (const SequenceRef& s : m_AllSequences)
    if (s.sequence->kind == kind && index-- == 0) return s.sequence->name.c_str();
  return nullptr;
}

// Finds the lowest free id, so 1, 2 and 4 in use gives 3. Nothing is reserved until GetSequence
// binds the id.
int OstModelInterface_cl::GetAvailableSequenceID() const {
  int id = 1;
  while (m_Sequences.count(id)) ++id;
  return id;
}

// An id already bound is refused, not replaced. The model's own sequences come first in the list,
// so they win over a set's sequence of the same kind and name.
bool OstModelInterface_cl::GetSequence(int kind, const char* name, int id, float, int, float,
                                       float) {
  if (!name || id < 1 || m_Sequences.count(id)) return false;
  for (const SequenceRef& s : m_AllSequences) {
    if (s.sequence->kind == kind && platform::EqualNoCase(s.sequence->name.c_str(), name)) {
      m_Sequences[id] = s;
      return true;
    }
  }
  return false;
}

void OstModelInterface_cl::ReleaseSequence(int id) {
  m_Sequences.erase(id);
}

bool OstModelInterface_cl::AddSkeletalAnimationSet(OstSkeletalAnimationSet_cl* set) {
  if (!set || !set->IsLoaded() || !set->IsCompatibleWith(this)) return false;
  const uint64_t serial = OstAnimationSetAccess::SerialOf(set);
  for (const AddedSet& added : m_AddedSets)
    if (added.serial == serial) return false;
  // Copies of the set's skeletal sequences whose channels drive this
  // model's bones; IsCompatibleWith made sure each one has its bone.
  const OstModelData_t& from = *set->GetData();
  auto copies = std::make_shared<std::vector<OstModelSequence_t>>();
  for (const OstModelSequence_t& seq : from.sequences) {
    if (seq.kind != OST_SEQUENCE_SKELETAL) continue;
    OstModelSequence_t copy = seq;
    // Morph weights belong to the set's own meshes.
    std::erase_if(copy.channels,
                  [](const OstModelChannel_t& c) { return c.path == OST_CHANNEL_WEIGHTS; });
    // Translates the set's node index through the bone name to this model's node. If set node 3 is
    // bone 1 here and joints[1] is 7, the channel ends up on node 7.
    for (OstModelChannel_t& c : copy.channels)
      c.node = m_pData->joints[GetBoneIndex(from.nodes[c.node].name.c_str())];
    // The copied plan describes the set's nodes, so it is rebuilt here, after channels were
    // removed and remapped.
    OstBuildPosePlan(*m_pData, copy);
    copies->push_back(std::move(copy));
  }
  // Pointers are taken only once copies is complete, because push_back could move its elements.
  // Each reference shares ownership of the whole vector.
  for (const OstModelSequence_t& seq : *copies) m_AllSequences.push_back({&seq, copies});
  m_AddedSets.push_back({serial, copies});
  return true;
}

void OstModelInterface_cl::RemoveSkeletalAnimationSet(OstSkeletalAnimationSet_cl* set) {
  const uint64_t serial = OstAnimationSetAccess::SerialOf(set);
  for (auto it = m_AddedSets.begin(); it != m_AddedSets.end(); ++it) {
    if (it->serial != serial) continue;
    // The address of the shared vector identifies everything that came from this set. Ids bound to
    // its sequences are released too and become free for reuse.
    const void* keep = it->keep.get();
    std::erase_if(m_AllSequences, [keep](const SequenceRef& s) { return s.keep.get() == keep; });
    std::erase_if(m_Sequences,
                  [keep](const auto& entry) { return entry.second.keep.get() == keep; });
    m_AddedSets.erase(it);
    return;
  }
}

bool OstModelInterface_cl::HasSkeletalAnimationSet(const OstSkeletalAnimationSet_cl* set) const {
  if (!set) return false;
  const uint64_t serial = OstAnimationSetAccess::SerialOf(set);
  for (const AddedSet& added : m_AddedSets)
    if (added.serial == serial) return true;
  return false;
}

// A null array returns 0, not the number of surfaces. At most maxNames entries are written.
int OstModelInterface_cl::GetSurfaceNameList(const char** names, int maxNames) const {
  int n = 0;
  for (const OstSurfaceHandle_cl& s : m_Surfaces) {
    if (n >= maxNames || !names) break;
    names[n++] = s.GetName();
  }
  return n;
}

OstSurfaceHandle_cl* OstModelInterface_cl::GetSurfaceHandle(const char* name) {
  if (!name) return nullptr;
  for (OstSurfaceHandle_cl& s : m_Surfaces)
    if (platform::EqualNoCase(s.GetName(), name)) return &s;
  return nullptr;
}

// A null buffer just asks for the triangle count. Otherwise the caller must provide three ints per
// triangle, so 30 for 10 triangles.
int OstModelInterface_cl::CopyCompactModelTriangles(int* buffer) const {
  if (buffer)
    for (const OstModelTriangle_t& t : m_pData->triangles) {
      std::memcpy(buffer, t.v, sizeof(t.v));
      buffer += 3;
    }
  return GetNumOfTriangles();
}

// Writes eight tightly packed floats, 32 bytes, per vertex: position, normal, then uv. The second
// argument does not change this layout, and a null buffer only returns the count.
int OstModelInterface_cl::CopyCompactModelVertices(void* buffer, int) const {
  if (buffer) {
    float* out = static_cast<float*>(buffer);
    for (const OstModelVertex_t& v : m_pData->vertices) {
      std::memcpy(out, v.pos, 12);
      std::memcpy(out + 3, v.normal, 12);
      std::memcpy(out + 6, v.uv, 8);
      out += 8;
    }
  }
  return GetNumOfVertices();
}

// Each successful call needs one matching Release. A failed load is reported but not remembered,
// so the next call tries the file again.
OstModelInterface_cl* OstModelAccess::Acquire(const char* fileName) {
  if (!fileName || !*fileName) return nullptr;
  auto& models = Models();
  auto it = models.find(fileName);
  if (it != models.end()) {
    ++it->second->m_iRefCount;
    return it->second;
  }
  auto data = std::make_unique<OstModelData_t>();
  std::string why;
  bool notFound;
  if (!OstLoadModelFile(fileName, *data, why, notFound)) {
    ReportLoadFailure(fileName, why.c_str());
    return nullptr;
  }
  auto* model = new OstModelInterface_cl(fileName, std::move(data));
  model->m_iRefCount = 1;
  models[fileName] = model;
  if (g_lifetimeListener) g_lifetimeListener(model, true);
  return model;
}

void OstModelAccess::Release(OstModelInterface_cl* model) {
  if (!model || --model->m_iRefCount > 0) return;
  // The listener runs while the model is still whole and in the table. The table entry goes next,
  // because its key is read from the model.
  if (g_lifetimeListener) g_lifetimeListener(model, false);
  Models().erase(model->m_FileName);
  delete model;
}

// There is one listener at a time, and null turns it off. It is not told about models that were
// loaded earlier.
void OstModelAccess::SetLifetimeListener(void (*listener)(const OstModelInterface_cl*, bool)) {
  g_lifetimeListener = listener;
}

// The caller should hold keep as long as it uses sequence, since removing a set drops the model's
// own references. For the model's own sequences keep is null, and they last only as long as the
// model.
bool OstModelAccess::FindSequence(const OstModelInterface_cl* model, int id,
                                  const OstModelSequence_t*& sequence,
                                  std::shared_ptr<const void>& keep) {
  auto it = model->m_Sequences.find(id);
  if (it == model->m_Sequences.end()) return false;
  sequence = it->second.sequence;
  keep = it->second.keep;
  return true;
}

int OstModelAccess::NumLoaded() {
  return static_cast<int>(Models().size());
}

void OstModelAccess::OnEngineDeInit() {
  OstAnimationSetAccess::UnloadAll();
}
