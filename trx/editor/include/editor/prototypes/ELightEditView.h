// ELightEditView: the lights dialog's 3D view of its prototype, shown at the
// light preview origin far below the map. Besides the preview view's orbit,
// zoom and pan, the mouse edits the light the dialog gives it: in light mode
// a left drag moves the light, its corona point or its four corner points;
// in polygon mode a left press adds, picks or (with the left Ctrl key)
// removes lit-polygon points, a left drag moves them and a right drag turns
// the polygon about its mean point. The light's points are relative to the
// prototype; the view adds the origin before any projection or pick. The
// dialog renders the view each frame. Main thread only.
#pragma once

#include "editor/preview/EPreviewView.h"

class ELightInfo;

class ELightEditView : public EPreviewView {
 public:
  static constexpr const char* kTexture = "base:/textures/previews/ChildActivatorView_512_RGB.tga";
  static constexpr int kLightMode = 0;
  static constexpr int kPolygonMode = 1;
  // How near (pixels) the mouse must come to a corner or a polygon point.
  static constexpr float kCornerReach = 20.0f;
  static constexpr float kPointReach = 30.0f;
  // The factor of the screen-plane and vertical drag steps.
  static constexpr float kDragFactor = 0.60240966f;
  static constexpr unsigned int kHandleColour = 0xFF80FF80u;
  // The modifier keys the mouse gestures read (virtual-key codes).
  static constexpr int kShiftKey = 16;
  static constexpr int kCtrlKey = 17;
  static constexpr int kAltKey = 18;
  static constexpr int kLeftCtrlKey = 162;

  // x, y relative to the client origin of the window it is added to.
  ELightEditView(int x, int y, int width, int height, const char* caption);
  ~ELightEditView() override;

  // The light edited (not owned; null for none); no handle, no drag.
  void SetLight(ELightInfo* light);
  ELightInfo* GetLight() const { return m_light; }
  void SetEditMode(int mode) { m_editMode = mode; }
  int GetEditMode() const { return m_editMode; }
  const OstVector_cl& GetOrigin() const { return m_origin; }
  int GetHandle() const { return m_handle; }
  bool IsMoving() const { return m_moving; }
  bool IsTurning() const { return m_turning; }

  // The pick point of a view-relative mouse position: the picture is a
  // crop of the square texture, so the horizontal offset from the centre
  // is scaled.
  void GetPickPoint(float mx, float my, float& px, float& py) const;
  // The far point of the ray through a pick point.
  OstVector_cl GetFarPoint(float px, float py) const;

  void Draw() override;
  bool HandleEvent(const XEvent& event) override;

 private:
  bool RadiatesOrBillboard() const;
  OstVector_cl ScreenPlaneStep(const OstVector_cl& d) const;
  // The polygon point (index) whose projection lies nearest to (mx, my)
  // within reach; -1 for none.
  int NearestPolygonPoint(float mx, float my) const;
  bool OnLeftPress(float mx, float my);
  void AddPolygonPoint(float mx, float my);
  bool OnMoveLight(float mx, float my);
  bool OnMovePolygon(float mx, float my);
  // The normal of the plane of the first three polygon points; zero when
  // there are fewer or they lie on one line.
  OstVector_cl PolygonNormal() const;
  void DrawHandle(float x, float y, int number) const;

  ELightInfo* m_light = nullptr;
  int m_handle = -1;
  bool m_turning = false;
  int m_lastMouse[2] = {0, 0};
  int m_editMode = kLightMode;
  OstVector_cl m_origin{30000.0f, 30000.0f, -30000.0f};
  float m_pickScale[2] = {0.75f, 1.0f};
  bool m_moving = false;
  OstVector_cl m_dragPoint{0.0f, 0.0f, 0.0f};
};
