/*
 * Gives access to one bone of an entity's model by name. The constructor turns the name into a
 * joint number, and the queries go from that number through the model's joint list to a node,
 * which holds the name and the parent link. Matrices are read from the entity's current pose and
 * written back through the entity, so the bone itself keeps no pose.
 */
#include "ostra71/entity/OstBone.h"

#include "model/OstModelData.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"

OstBone_cl::OstBone_cl(OstBaseEntity_cl* entity, const char* boneName) : m_pEntity(entity) {
  if (entity && entity->GetModel()) m_iJoint = entity->GetModel()->GetBoneIndex(boneName);
}

namespace {

int JointOfNode(const OstModelData_t& d, int node) {
  for (size_t j = 0; j < d.joints.size(); ++j)
    if (d.joints[j] == node) return static_cast<int>(j);
  return -1;
}

}  // namespace

const char* OstBone_cl::GetName() const {
  if (!IsValid()) return "";
  const OstModelData_t& d = m_pEntity->GetModel()->GetData();
  return d.nodes[d.joints[m_iJoint]].name.c_str();
}

const char* OstBone_cl::GetParentName() const {
  if (!IsValid()) return "";
  const OstModelData_t& d = m_pEntity->GetModel()->GetData();
  const int parent = d.nodes[d.joints[m_iJoint]].parent;
  // A parent node outside the joint list is no bone, so its child reports an empty parent name, as
  // a root does.
  return parent >= 0 && JointOfNode(d, parent) >= 0 ? d.nodes[parent].name.c_str() : "";
}

int OstBone_cl::GetNumOfChildren() const {
  // Probes indices 0, 1, 2 and on until the null that ends the children; an invalid bone gives 0.
  int n = 0;
  while (GetChildBoneName(n)) ++n;
  return n;
}

const char* OstBone_cl::GetChildBoneName(int index) const {
  if (!IsValid() || index < 0) return nullptr;
  const OstModelData_t& d = m_pEntity->GetModel()->GetData();
  const int node = d.joints[m_iJoint];
  // The index drops on matching children alone, as && stops early: index 1 passes the first child
  // and returns the second.
  for (int joint : d.joints)
    if (d.nodes[joint].parent == node && index-- == 0) return d.nodes[joint].name.c_str();
  return nullptr;
}

OstMatrix4x4_cl OstBone_cl::GetNormalizedGlobalBoneMatrix() const {
  if (!IsValid()) return OstMatrix4x4_cl();
  const OstModelData_t& d = m_pEntity->GetModel()->GetData();
  const OstMatrix4x4_cl world =
      m_pEntity->GetWorldMatrix() * m_pEntity->GetPoseNodeMatrices()[d.joints[m_iJoint]];
  // Gram-Schmidt on the columns: forward keeps its direction, left loses its
  // share of forward, up follows from both.
  const OstMatrix3x3_cl r = world.GetRotation();
  OstVector_cl f = r.GetColumn(0), l = r.GetColumn(1);
  f.Normalize();
  l = l - f * f.Dot(l);
  l.Normalize();
  OstMatrix3x3_cl n;
  n.SetColumn(0, f);
  n.SetColumn(1, l);
  n.SetColumn(2, f.Cross(l));
  return OstMatrix4x4_cl(n, world.GetTranslation());
}

// The usage is kept here and read by SetJointMatrix, so set it first; a matrix already handed over
// is not sent again.
void OstBone_cl::SetCustomMatrixUsage(int usage) {
  m_iUsage = usage;
}

void OstBone_cl::SetJointMatrix(const OstMatrix4x4_cl& matrix) {
  if (IsValid()) m_pEntity->SetJointMatrix(m_iJoint, m_iUsage, matrix);
}
