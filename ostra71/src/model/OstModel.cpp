#include "ostra71/model/OstModel.h"

#include <strings.h>

#include <cstring>

#include "model/OstModelData.h"
#include "model/OstModelManager.h"
#include "system/OstFileRead.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71/system/OstError.h"

namespace {

std::map<std::string, OstModelInterface_cl*>& Models() {
  static std::map<std::string, OstModelInterface_cl*> models;
  return models;
}

void ReportLoadFailure(const char* fileName, const char* why) {
  std::string line = "?Could not load model ";
  line += fileName;
  line += ": ";
  line += why;
  Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
}

// Reads the whole file, never more than the model size limit, whatever the
// stream claims its size is.
bool ReadLimited(const char* fileName, std::vector<unsigned char>& bytes, const char*& why) {
  return OstReadFileLimited(fileName, static_cast<size_t>(OST_MODEL_MAX_FILE_BYTES), bytes, why);
}

}  // namespace

OstMatrix4x4_cl OstComposeMatrix(const float* t, const float* q, const float* s) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const OstMatrix3x3_cl r(1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w),
                          2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                          2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y));
  OstMatrix4x4_cl m(r, OstVector_cl(t[0], t[1], t[2]));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) m.m[row * 4 + col] *= s[col];
  return m;
}

OstMatrix4x4_cl OstNodeBindMatrix(const OstModelNode_t& node) {
  return node.hasMatrix ? node.matrix : OstComposeMatrix(node.t, node.r, node.s);
}

OstModelInterface_cl::OstModelInterface_cl(const char* fileName, std::unique_ptr<OstModelData_t> data)
    : m_FileName(fileName), m_pData(std::move(data)) {
  for (const OstModelSurface_t& s : m_pData->surfaces) {
    OstSurfaceHandle_cl handle;
    handle.m_Name = s.name;
    handle.m_bDoubleSided = s.doubleSided;
    m_Surfaces.push_back(handle);
  }
}

OstModelInterface_cl::~OstModelInterface_cl() = default;

const OstBoundingBox_cl& OstModelInterface_cl::GetModelBoundingBox() const { return m_pData->bindBox; }
int OstModelInterface_cl::GetNumOfVertices() const { return static_cast<int>(m_pData->vertices.size()); }
int OstModelInterface_cl::GetNumOfTriangles() const { return static_cast<int>(m_pData->triangles.size()); }
int OstModelInterface_cl::GetNumOfBones() const { return static_cast<int>(m_pData->joints.size()); }

const char* OstModelInterface_cl::GetRootBoneName() const {
  for (int joint : m_pData->joints) {
    const int parent = m_pData->nodes[joint].parent;
    bool parentIsJoint = false;
    for (int other : m_pData->joints) parentIsJoint = parentIsJoint || other == parent;
    if (!parentIsJoint) return m_pData->nodes[joint].name.c_str();
  }
  return nullptr;
}

int OstModelInterface_cl::GetBoneIndex(const char* name) const {
  if (!name) return -1;
  for (size_t j = 0; j < m_pData->joints.size(); ++j)
    if (m_pData->nodes[m_pData->joints[j]].name == name) return static_cast<int>(j);
  return -1;
}

bool OstModelInterface_cl::DoesBoneExist(const char* name) const { return GetBoneIndex(name) >= 0; }

int OstModelInterface_cl::GetNumOfSequences(int kind) const {
  int n = 0;
  for (const OstModelSequence_t& s : m_pData->sequences) n += s.kind == kind;
  return n;
}

const char* OstModelInterface_cl::GetSequenceName(int kind, int index) const {
  for (const OstModelSequence_t& s : m_pData->sequences)
    if (s.kind == kind && index-- == 0) return s.name.c_str();
  return nullptr;
}

int OstModelInterface_cl::GetAvailableSequenceID() const {
  int id = 1;
  while (m_Sequences.count(id)) ++id;
  return id;
}

bool OstModelInterface_cl::GetSequence(int kind, const char* name, int id, float, int, float, float) {
  if (!name || id < 1 || m_Sequences.count(id)) return false;
  for (size_t i = 0; i < m_pData->sequences.size(); ++i) {
    const OstModelSequence_t& s = m_pData->sequences[i];
    if (s.kind == kind && strcasecmp(s.name.c_str(), name) == 0) {
      m_Sequences[id] = {static_cast<int>(i)};
      return true;
    }
  }
  return false;
}

void OstModelInterface_cl::ReleaseSequence(int id) { m_Sequences.erase(id); }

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
    if (strcasecmp(s.GetName(), name) == 0) return &s;
  return nullptr;
}

int OstModelInterface_cl::CopyCompactModelTriangles(int* buffer) const {
  if (buffer)
    for (const OstModelTriangle_t& t : m_pData->triangles) {
      std::memcpy(buffer, t.v, sizeof(t.v));
      buffer += 3;
    }
  return GetNumOfTriangles();
}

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

OstModelInterface_cl* OstModelAccess::Acquire(const char* fileName) {
  if (!fileName || !*fileName) return nullptr;
  auto& models = Models();
  auto it = models.find(fileName);
  if (it != models.end()) {
    ++it->second->m_iRefCount;
    return it->second;
  }
  std::vector<unsigned char> bytes;
  const char* why = nullptr;
  if (!ReadLimited(fileName, bytes, why)) {
    ReportLoadFailure(fileName, why);
    return nullptr;
  }
  auto data = std::make_unique<OstModelData_t>();
  std::string error;
  if (!OstReadGltfModel(bytes.data(), bytes.size(), *data, error)) {
    ReportLoadFailure(fileName, error.c_str());
    return nullptr;
  }
  auto* model = new OstModelInterface_cl(fileName, std::move(data));
  model->m_iRefCount = 1;
  models[fileName] = model;
  return model;
}

void OstModelAccess::Release(OstModelInterface_cl* model) {
  if (!model || --model->m_iRefCount > 0) return;
  Models().erase(model->m_FileName);
  delete model;
}

int OstModelAccess::FindSequence(const OstModelInterface_cl* model, int id) {
  auto it = model->m_Sequences.find(id);
  return it == model->m_Sequences.end() ? -1 : it->second.sequence;
}

int OstModelAccess::NumLoaded() { return static_cast<int>(Models().size()); }

void OstModelAccess::FreeAll() {
  for (auto& [name, model] : Models()) delete model;
  Models().clear();
}
