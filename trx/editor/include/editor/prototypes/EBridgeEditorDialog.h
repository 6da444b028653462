#pragma once

#include <memory>

#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EBridgeEditorDialog;
class EOrientedBox;
class EPrototype;
class XButton;
class XControl;
class XEditbox;
class XWindow;

// The bridge editor's preview: a left drag on the look-at plane moves the
// box's centre in x and y, or in z with Alt.
class EBridgeView : public EPreviewView {
 public:
  static constexpr int kAltKey = 18;
  static constexpr float kMoveScale = 0.60240966f;

  EBridgeView(EBridgeEditorDialog& dialog, int x, int y, int width, int height, const char* caption,
              const char* texturePath);

  void SetBox(EOrientedBox* box);
  EOrientedBox* GetBox() const { return m_box; }
  bool IsDragging() const { return m_dragging; }

  void Draw() override;
  bool HandleEvent(const XEvent& event) override;

 private:
  EBridgeEditorDialog& m_dialog;
  EOrientedBox* m_box = nullptr;
  OstVector_cl m_dragPoint{0.0f, 0.0f, 0.0f};
  bool m_dragging = false;
};

// "Edit Bridge": a prototype's bridge box, its centre, rotation and size
// edited with boxes, step buttons and drags in the preview. "Ok" gives the
// box to the prototype, "Cancel" drops the edit.
class EBridgeEditorDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/bridgeedit.xml";
  static constexpr const char* kCaption = "Edit Bridge";
  static constexpr const char* kTexture = "base:/textures/previews/ChildActivatorView_512_RGB.tga";
  static constexpr int kWindowFlags = 3;
  static constexpr int kViewX = 5;
  static constexpr int kViewY = 5;
  static constexpr int kViewW = 420;
  static constexpr int kViewH = 315;
  static constexpr float kMaxAngle = 360.0f;
  static constexpr float kMaxSize = 16384.0f;

  EBridgeEditorDialog();
  ~EBridgeEditorDialog() override;
  EBridgeEditorDialog(const EBridgeEditorDialog&) = delete;
  EBridgeEditorDialog& operator=(const EBridgeEditorDialog&) = delete;

  void SetPrototype(EPrototype* prototype);
  void Show(bool show);
  bool IsShown() const;
  void ShowBox();
  void ApplyEdits();
  // Once per frame while shown: RenderPreview.
  void Update();
  // The set at the bridge preview origin with the box's outline and its two
  // x-face slabs, framed and rendered into the view.
  void RenderPreview();
  bool OnEvent(const XEvent& event) override;

  static OstVector_cl Origin() { return OstVector_cl(30000.0f, 30000.0f, -30000.0f); }
  EPrototype* GetPrototype() const { return m_prototype; }
  EOrientedBox* GetBox() const { return m_box.get(); }
  float GetRotationStep() const { return m_rotationStep; }
  EBridgeView* GetView() const { return m_view; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }

 private:
  // One value: its edit box and step buttons, the step kind and the clamp.
  struct Field {
    XButton* minus = nullptr;
    XButton* plus = nullptr;
    XEditbox* box = nullptr;
    bool rotation = false;
    bool size = false;
  };
  static constexpr int kFieldCount = 9;

  void FindControls();
  void DropBox();
  bool Step(XControl* sender, float step);
  static float ReadValue(const XEditbox* box);

  XDialog m_dialog;
  EPrototype* m_prototype = nullptr;
  EPrototypePreviewSet m_set;
  std::unique_ptr<EOrientedBox> m_box;
  float m_rotationStep = 5.0f;
  EBridgeView* m_view = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  // Centre x, y, z; angles 1 to 3; width, length, height.
  Field m_fields[kFieldCount];
};
