// OstMeshBufferObject_cl: a placed, ordered draw of a mesh buffer;
// OstVisibilityObject_cl: its visibility box and test state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostbase71/core/OstbaseMemory.h"
#include "ostra71/OstraBase.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class OstCamera_cl;
class OstMeshBuffer_cl;
struct OstRenderContextData_t;

// The render an object is drawn in, handed to OnRender.
class OSTRA_API OstRenderContext_cl {
 public:
  // 1 for the outermost render, more for nested ones.
  int GetDepth() const;

 private:
  friend struct OstMeshAccess;
  friend class OstMeshBufferObject_cl;
  explicit OstRenderContext_cl(OstRenderContextData_t* data) : m_pData(data) {}
  OstRenderContextData_t* m_pData;
};

// Visibility test state.
constexpr int OST_VIS_STATE_HIDDEN = 0;
constexpr int OST_VIS_STATE_VISIBLE = 1;
constexpr int OST_VIS_STATE_UNTESTED = 2;

// Made with a mesh object's visibility box. The flags and the activation are
// stored; every render culls with the box.
class OSTRA_API OstVisibilityObject_cl {
 public:
  // Relative to the owner's position, in world axes.
  const OstBoundingBox_cl& GetBoundingBox() const { return m_Box; }
  void SetVisTestFlags(uint32_t flags) { m_iFlags = flags; }
  uint32_t GetVisTestFlags() const { return m_iFlags; }
  void SetActivate(int on, int mode, int reserved) {
    m_iActivate[0] = on, m_iActivate[1] = mode, m_iActivate[2] = reserved;
  }
  int GetActivate() const { return m_iActivate[0]; }
  // OST_VIS_STATE_*: untested until a main render has tested the box.
  int GetVisibilityState() const { return m_iState; }
  // The next main render tests again; until then the state is untested.
  void ScheduleVisibilityTest() { m_iState = OST_VIS_STATE_UNTESTED; }
  bool WasVisibleLastFrame() const { return m_iState == OST_VIS_STATE_VISIBLE; }

 private:
  friend class OstMeshBufferObject_cl;
  friend struct OstMeshAccess;
  OstBoundingBox_cl m_Box;
  uint32_t m_iFlags = 0;
  int m_iActivate[3] = {0, 0, 0};
  int m_iState = OST_VIS_STATE_UNTESTED;
};

// Allocated from the base library's heap, so either side may delete it.
// Several objects may share one buffer. The draw transform is R * v + P.
// The order picks the pass (README "Mesh objects").
class OSTRA_API OstMeshBufferObject_cl : public OstbaseObject {
 public:
  explicit OstMeshBufferObject_cl(OstMeshBuffer_cl* buffer,
                                  const OstVector_cl& position = OstVector_cl());
  ~OstMeshBufferObject_cl() override;
  OstMeshBufferObject_cl(const OstMeshBufferObject_cl&) = delete;
  OstMeshBufferObject_cl& operator=(const OstMeshBufferObject_cl&) = delete;

  // Called for the object in every scene render that has it in view, nested
  // renders too, in draw order. An override may rewrite the buffer and then
  // calls the base, which submits the object as the buffer stands.
  virtual void OnRender(OstRenderContext_cl* context, OstCamera_cl* camera);

  // Null once the buffer is deleted.
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_pBuffer; }
  // 0 draws with the buffer's default effect.
  void SetEffect(int effectId) { m_iEffect = effectId; }
  int GetEffect() const { return m_iEffect; }
  void SetOrder(int order, int suborder = 0) { m_iOrder = order, m_iSubOrder = suborder; }
  int GetOrder() const { return m_iOrder; }
  int GetSubOrder() const { return m_iSubOrder; }

  void SetPosition(const OstVector_cl& position) { m_Position = position; }
  const OstVector_cl& GetPosition() const { return m_Position; }
  // Euler degrees (yaw, pitch, roll), as Ostra::Math.EulerToMatrix.
  void SetOrientation(const OstVector_cl& yawPitchRoll);
  void SetOrientation(float yaw, float pitch, float roll) {
    SetOrientation(OstVector_cl(yaw, pitch, roll));
  }
  const OstVector_cl& GetOrientation() const { return m_Orientation; }
  void SetRotationMatrix(const OstMatrix3x3_cl& rotation);
  const OstMatrix3x3_cl& GetRotationMatrix() const { return m_Rotation; }

  // A hidden object is not drawn and was not visible last frame.
  void SetVisible(bool on) { m_bVisible = on; }
  bool IsVisible() const { return m_bVisible; }
  // Relative to the position, in world axes. Without one the object counts
  // as in view wherever it is.
  void SetVisibilityBoundingBox(const OstVector_cl& min, const OstVector_cl& max);
  // Null until a visibility box is set.
  OstVisibilityObject_cl* GetVisibilityObject() { return m_bHasVisObject ? &m_Vis : nullptr; }
  // In view in the last outermost main render, while visible.
  bool WasVisibleLastFrame() const { return m_bVisibleLastFrame; }

  // Creation order, for ties in the draw order.
  uint64_t GetCreationNumber() const { return m_iCreation; }

 private:
  friend class OstMeshBuffer_cl;
  friend struct OstMeshAccess;

  OstMeshBuffer_cl* m_pBuffer;
  OstVector_cl m_Position;
  OstVector_cl m_Orientation;
  OstMatrix3x3_cl m_Rotation;
  int m_iEffect = 0;
  int m_iOrder = 0;
  int m_iSubOrder = 0;
  bool m_bVisible = true;
  bool m_bHasVisObject = false;
  OstVisibilityObject_cl m_Vis;
  bool m_bVisibleLastFrame = false;
  uint64_t m_iCreation;
  size_t m_iLiveIndex = 0;  // the object's place in the list of live objects
};
