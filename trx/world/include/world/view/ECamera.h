// ECamera: the scene's game camera ("SceneCamera"). A VCamera whose height
// follows the ground: the height callers give is held relative to the
// ground 4500 units ahead in the view direction and kept within a band above
// it, from the minimum height up to the maximum height. The camera keeps x,
// y and that relative height as its stored position; GetPosition answers
// the absolute height. Main thread only.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "gfx/world/VCamera.h"
#include "world/scene/ESceneRegistries.h"

class ESerializer;

// The height band and the pitch limits new cameras start from (float,
// persistent): 2000, 4000, 40 and 70. The pitch limits serve the game's
// camera control.
extern BLConsoleVar tx_mincamz;
extern BLConsoleVar tx_maxcamz;
extern BLConsoleVar tx_mincampitch;
extern BLConsoleVar tx_maxcampitch;

// It is also the scene camera the scene's registries move.
class ECamera : public VCamera, public ESceneCamera {
 public:
  // Named "Camera%i"; flags and heights zero, the limits from the variables.
  ECamera();
  explicit ECamera(const char* name);

  // Does nothing.
  void Update() override {}
  ~ECamera() override = default;
  // Relative height h: limited below by 0 and, unless the absolute-height
  // flag is set, above by the band's width; the entity goes to the ground
  // plus the band's lower end plus the limited height.
  void SetPosition(const OstVector_cl& position) override;
  void SetPosition(float x, float y, float h) override;
  // (stored x, stored y, absolute height).
  OstVector_cl GetPosition() const override;
  // Adds the offset turned by the yaw alone to the stored position.
  virtual void MoveRelative(const OstVector_cl& delta);
  virtual void MoveRelative(float dx, float dy, float dz);
  // Adds to the angles; no limits.
  virtual void Turn(const OstVector_cl& delta);
  virtual void Turn(float da, float db, float dc);
  // A world height z, kept within the band as SetPosition keeps h.
  virtual void SetAbsolutePosition(float x, float y, float z);
  virtual void SetAbsolutePosition(const OstVector_cl& position);
  // The record: name, active, field of view, stored position, orientation,
  // absolute height, ground height, absolute-height flag, then the minimum
  // and maximum height and pitch. Streams below version 262 hold no limits;
  // the variables give them. False when the stream failed.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The stored position becomes (x, y, z) without limits and an active
  // camera's entity goes to (x, y, z); the absolute height then follows
  // from the ground ahead without moving the entity again.
  void SetPositionDirect(float x, float y, float z);
  // (x, y, relative height) as stored.
  OstVector_cl GetStoredPosition() const;

  // The scene's registries: the stored position and the angles; a camera
  // location through SetOrientation and SetPosition, a transition through
  // SetOrientation and SetPositionDirect. The angles are set first, so that
  // the ground is looked for in the new view direction.
  OstVector_cl GetSceneCameraPosition() const override { return GetStoredPosition(); }
  OstVector_cl GetSceneCameraOrientation() const override { return GetOrientation(); }
  void PlaceSceneCamera(const OstVector_cl& position, const OstVector_cl& orientation) override;
  void MoveSceneCameraDirect(const OstVector_cl& position,
                             const OstVector_cl& orientation) override;

  float GetAbsoluteHeight() const { return m_absoluteHeight; }
  float GetGroundHeight() const { return m_groundHeight; }
  // Set: the band's lower end is the ground itself and it has no upper end.
  void SetAbsoluteHeightFlag(bool on) { m_absoluteHeightFlag = on; }
  bool GetAbsoluteHeightFlag() const { return m_absoluteHeightFlag; }
  void SetHeightLimits(float minHeight, float maxHeight) {
    m_minHeight = minHeight;
    m_maxHeight = maxHeight;
  }
  float GetMinHeight() const { return m_minHeight; }
  float GetMaxHeight() const { return m_maxHeight; }
  void SetPitchLimits(float minPitch, float maxPitch) {
    m_minPitch = minPitch;
    m_maxPitch = maxPitch;
  }
  float GetMinPitch() const { return m_minPitch; }
  float GetMaxPitch() const { return m_maxPitch; }

  // How far ahead of the camera the ground is taken.
  static constexpr float kGroundAhead = 4500.0f;
  // The first stream version that holds the limits.
  static constexpr int kLimitsVersion = 262;

 private:
  // The ground height 4500 ahead of (x, y) in the entity's view direction:
  // the scene's top height, else a trace (the last height when it misses).
  // requested is only shown by the r_debug line.
  float FindGroundAhead(float x, float y, float requested);
  float LimitHeight(float h) const;
  void MoveEntityTo(float x, float y, float z);

  float m_absoluteHeight = 0.0f;
  float m_groundHeight = 0.0f;
  bool m_absoluteHeightFlag = false;
  float m_minHeight = 0.0f;
  float m_maxHeight = 0.0f;
  float m_minPitch = 0.0f;
  float m_maxPitch = 0.0f;
};
