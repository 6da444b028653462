// EPhysicsEditorView: the physics editor's preview of the prototype being
// edited, with the mouse tools on its current geometry. A left drag moves
// it in the plane that faces the camera (Alt: up and down) or sizes it
// (Space the third size, Shift the first, the left Ctrl the second); a
// right drag turns it about x (Shift), y (Ctrl) or z. Every step applies
// the records and updates the editor's controls.
#pragma once

#include "editor/preview/EPreviewView.h"

class EPhysicsEditor;

class EPhysicsEditorView : public EPreviewView {
 public:
  static constexpr int kShiftKey = 16;
  static constexpr int kCtrlKey = 17;
  static constexpr int kAltKey = 18;
  static constexpr int kSpaceKey = 32;
  static constexpr int kLeftCtrlKey = 162;

  EPhysicsEditorView(EPhysicsEditor& editor, int x, int y, int width, int height,
                     const char* caption, const char* texturePath);
  ~EPhysicsEditorView() override;

  void Draw() override;
  // The preview's own events first (orbit, zoom, arrow keys); then the
  // buttons and moves of the tools, which are used up.
  bool HandleEvent(const XEvent& event) override;

 private:
  EPhysicsEditor& m_editor;
};
