// EFireChildView: the fire child editor's 3D view of its prototype, shown at
// the preview origin (50000, 50000, 0) away from the map. It shows a radius
// marker per fire child, runs the emitters of the effects being edited and
// offers one set of mouse tools per edit mode: 0 moves the fire child and
// drags its radii, 1 and 2 move and turn the small or large fire effects,
// 3 moves the smut centre and target and drags the ray radius. In modes 1
// to 3 each frame scans how the smut rays meet the model; "Ok" of the
// dialog computes the smut patches from that scan. Points of the prototype
// are relative to it; the view adds the origin. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstVector.h"

class EFireChildInfo;
class EPrototype;
class EPrototypeFireChildSlot;
class ERadiusMarker;
class ParticleEffect;
class XEventHandler;
struct EFireEffectEntry;

// The rays of one fire child's smut patch: they run from behind the smut
// centre to beyond the smut target, one line every 64 units across a square
// spanned by s1 and s2.
struct EFireChildSmutRays {
  // False when the centre lies on the target: no direction, no rays.
  bool valid = false;
  OstVector_cl f{0.0f, 0.0f, 0.0f};
  OstVector_cl p1{0.0f, 0.0f, 0.0f};
  OstVector_cl p2{0.0f, 0.0f, 0.0f};
  OstVector_cl s1{0.0f, 0.0f, 0.0f};
  OstVector_cl s2{0.0f, 0.0f, 0.0f};
  int n = 0;
  float h = 0.0f;
};

class EFireChildView : public EPreviewView {
 public:
  static constexpr const char* kTexture = "base:/textures/previews/FireChildEditorView_512_RGB.tga";
  static constexpr int kChildMode = 0;
  static constexpr int kSmallEffectMode = 1;
  static constexpr int kLargeEffectMode = 2;
  static constexpr int kSmutMode = 3;
  static constexpr int kShiftKey = 16;
  static constexpr int kCtrlKey = 17;
  static constexpr int kAltKey = 18;
  static constexpr int kOpenHouseKind = 5;
  static constexpr int kMarkerSegments = 10;
  // The ray spacing, the largest line count and the smallest ray radius.
  static constexpr float kRaySpacing = 64.0f;
  static constexpr int kMaxLines = 31;
  static constexpr float kMinRayRadius = 10.0f;

  EFireChildView(int x, int y, int width, int height, const char* caption);
  ~EFireChildView() override;

  static const OstVector_cl& Origin();

  void SetPrototype(EPrototype* prototype);
  void SetCurrentChild(EPrototypeFireChildSlot* slot);
  void SetCurrentEffect(EFireEffectEntry* effect) { m_currentEffect = effect; }
  void SetEditMode(int mode);
  void SetBurnState(int state);
  void SetChildrenVisible(bool visible);
  // The dialog's ray-radius box and the handler its reports go to.
  void SetRadiusReceiver(XControl* box, XEventHandler* receiver) {
    m_radiusBox = box;
    m_radiusReceiver = receiver;
  }

  void RebuildRadiusMarkers();
  void PlaceEmitters(EPrototypeFireChildSlot* slot);
  void RefreshEffects();
  void DestroyCurrentEmitters();
  void DestroyAllEmitters();

  // Once a frame while shown: the preview set, the markers, the effect
  // gizmo, the smut scan, the emitters, the picture.
  void Render();
  // The smut patch of every fire child from the scan over the model.
  void ComputeSmutPatches();
  // The scan of every fire child's smut rays: the lines of the diagonal
  // that first and last hit the model (drawn for the current child).
  void UpdateSmutExtents();
  // The rays of a fire child (relative points made world points).
  static EFireChildSmutRays SmutRaysOf(const EFireChildInfo& child);

  void Draw() override;
  bool HandleEvent(const XEvent& event) override;

  EPrototype* GetPrototype() const { return m_prototype; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  EPrototypeFireChildSlot* GetCurrentChild() const { return m_current; }
  EFireEffectEntry* GetCurrentEffect() const { return m_currentEffect; }
  int GetEditMode() const { return m_editMode; }
  const std::vector<std::unique_ptr<ERadiusMarker>>& GetMarkers() const { return m_markers; }
  const std::vector<ParticleEffect*>& GetAllEmitters() const { return m_allEmitters; }
  const std::vector<ParticleEffect*>& GetCurrentEmitters() const { return m_currentEmitters; }
  const std::vector<int>& GetLowerBounds() const { return m_lower; }
  const std::vector<int>& GetUpperBounds() const { return m_upper; }
  // The world point of an effect of the child: origin + offset when the
  // child is unlinked, else origin + position + offset.
  static OstVector_cl EffectPoint(const EFireChildInfo& child, const EFireEffectEntry& effect);

 private:
  EFireChildInfo* CurrentInfo() const;
  std::vector<EFireEffectEntry>* ModeEffects(EFireChildInfo& child) const;
  void StartCurrentEffects();
  void StartAllEffects();
  void StartEffects(EFireChildInfo& child, std::vector<ParticleEffect*>& out);
  void DestroyRadiusMarkers();
  void SetMarkersVisible(bool visible);
  void DrawEffectGizmo() const;
  bool Pick(float mx, float my, const OstVector_cl& handle);
  OstVector_cl HorizontalStep(const OstVector_cl& hit);
  bool MovePoint(float mx, float my, OstVector_cl& point, bool vertical);
  bool OnLeftDown(float mx, float my);
  bool OnMove(float mx, float my, float sx, float sy, bool left, bool right);
  bool OnRightDown(float mx, float my, float sx, float sy);
  int TurnAxis() const;
  bool TurnCrossing(float mx, float my, int axis, OstVector_cl& out) const;
  void TurnEffect(float mx, float my, int axis);
  void DragRadius(float sx, float sy);
  void DragRayRadius(float sx, float sy);

  EPrototype* m_prototype = nullptr;
  EPrototypePreviewSet m_set;
  std::vector<std::unique_ptr<ERadiusMarker>> m_markers;
  std::vector<ParticleEffect*> m_allEmitters;
  std::vector<ParticleEffect*> m_currentEmitters;
  EPrototypeFireChildSlot* m_current = nullptr;
  EFireEffectEntry* m_currentEffect = nullptr;
  XControl* m_radiusBox = nullptr;
  XEventHandler* m_radiusReceiver = nullptr;
  OstVector_cl m_lastPick{0.0f, 0.0f, 0.0f};
  float m_lastMouse[2] = {0.0f, 0.0f};
  OstVector_cl m_turnStart{0.0f, 0.0f, 0.0f};
  bool m_turnStarted = false;
  std::vector<int> m_lower;
  std::vector<int> m_upper;
  int m_editMode = kChildMode;
};
