// OstObject3D_cl: an engine object with a pose in the world.
#pragma once

#include "ostra71/entity/OstBase.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

// The pose is a world position and a rotation whose columns are the local
// axes. The engine draws and traces from the pose set last.
class OSTRA_API OstObject3D_cl : public OstBase_cl {
  V_DECLARE_DYNAMIC(OstObject3D_cl)
 public:
  const OstVector_cl& GetPosition() const { return m_Position; }
  void SetPosition(const OstVector_cl& position);
  void SetPosition(float x, float y, float z) { SetPosition(OstVector_cl(x, y, z)); }
  const OstMatrix3x3_cl& GetRotationMatrix() const { return m_Rotation; }
  void SetRotationMatrix(const OstMatrix3x3_cl& rotation);
  // The last triple given to SetOrientation, until a SetRotationMatrix
  // replaces it; then MatrixToEuler of that matrix. Degrees.
  OstVector_cl GetOrientation() const;
  void SetOrientation(const OstVector_cl& yawPitchRoll);
  void SetOrientation(float yaw, float pitch, float roll) {
    SetOrientation(OstVector_cl(yaw, pitch, roll));
  }
  // Column 0 of the rotation.
  OstVector_cl GetDirectionVector() const { return m_Rotation.GetColumn(0); }

  // One opaque word of the program's; the engine never reads it.
  void SetUserData(void* data) { m_pUserData = data; }
  void* GetUserData() const { return m_pUserData; }

 protected:
  OstObject3D_cl() = default;
  // Called after every pose change.
  virtual void OnPoseChanged() {}

 private:
  OstVector_cl m_Position;
  OstMatrix3x3_cl m_Rotation;
  OstVector_cl m_Orientation;
  bool m_bOrientationGiven = false;
  void* m_pUserData = nullptr;
};
