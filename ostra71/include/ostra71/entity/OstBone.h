// OstBone_cl: one skin joint of an entity's model, by name.
#pragma once

#include <string>

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstMatrix4x4.h"

class OstBaseEntity_cl;

// Custom matrix usage.
constexpr int OST_BONE_CUSTOM_LOCAL = 0;  // SetJointMatrix modifies the animated local transform
constexpr int OST_BONE_CUSTOM_WORLD = 2;  // SetJointMatrix replaces the world transform

// A bone object does not own its entity and must not outlive it. A name the
// model does not have makes an invalid bone: every query gives the identity,
// empty names or 0.
class OSTRA_API OstBone_cl {
 public:
  OstBone_cl(OstBaseEntity_cl* entity, const char* boneName);

  bool IsValid() const { return m_iJoint >= 0; }
  const char* GetName() const;
  // "" for the root.
  const char* GetParentName() const;
  int GetNumOfChildren() const;
  // Children in joint order; null out of range.
  const char* GetChildBoneName(int index) const;

  // The bone's world matrix at the entity's current pose, including the
  // entity's transform, with an orthonormal upper 3x3 and the bone origin as
  // translation.
  OstMatrix4x4_cl GetNormalizedGlobalBoneMatrix() const;
  void SetCustomMatrixUsage(int usage);
  // See the usages above; a local modifier of the identity changes nothing.
  void SetJointMatrix(const OstMatrix4x4_cl& matrix);

 private:
  OstBaseEntity_cl* m_pEntity;
  int m_iJoint = -1;
  int m_iUsage = OST_BONE_CUSTOM_LOCAL;
};
