/*
 * Turns mouse input over the preview pane into edits of the physics object. A left press starts a
 * drag, a right press starts a rotation, and the moves that follow feed whichever button is still
 * held. The base view gets each event first, and what it handles goes no further. Held keys are
 * polled anew on a right press and on each move, so the tool or axis can change in the middle of a
 * drag.
 */
#include "editor/physicsedit/EPhysicsEditorView.h"

#include "editor/physicsedit/EPhysicsEditTools.h"
#include "editor/physicsedit/EPhysicsEditor.h"
#include "xgui/core/XEvent.h"
#include "xgui/desktop/XInputSource.h"

// Named for this file alone: the editor is built in batches.
static bool IsPhysicsViewKeyHeld(int key) {
  XInputSource* source = XGetInputSource();
  // Without an input source each key counts as released.
  return source != nullptr && source->IsKeyDown(key);
}

static EPhysicsEditTools::Keys PhysicsViewKeys() {
  EPhysicsEditTools::Keys keys;
  keys.alt = IsPhysicsViewKeyHeld(EPhysicsEditorView::kAltKey);
  keys.space = IsPhysicsViewKeyHeld(EPhysicsEditorView::kSpaceKey);
  keys.shift = IsPhysicsViewKeyHeld(EPhysicsEditorView::kShiftKey);
  keys.leftCtrl = IsPhysicsViewKeyHeld(EPhysicsEditorView::kLeftCtrlKey);
  keys.ctrl = IsPhysicsViewKeyHeld(EPhysicsEditorView::kCtrlKey);
  return keys;
}

EPhysicsEditorView::EPhysicsEditorView(EPhysicsEditor& editor, int x, int y, int width, int height,
                                       const char* caption, const char* texturePath)
    : EPreviewView(x, y, width, height, caption, texturePath), m_editor(editor) {}

EPhysicsEditorView::~EPhysicsEditorView() = default;

void EPhysicsEditorView::Draw() {
  DrawCropped();
}

bool EPhysicsEditorView::HandleEvent(const XEvent& event) {
  if (EPreviewView::HandleEvent(event)) return true;
  // The editor gets positions relative to this view: with the view at x 200, an event at 250 gives
  // mx 50.
  const float mx = event.a.Float() - static_cast<float>(GetX());
  const float my = event.b.Float() - static_cast<float>(GetY());
  switch (event.type) {
    case XE_LBUTTONDOWN:
      m_editor.BeginDrag(mx, my);
      return true;
    case XE_RBUTTONDOWN:
      m_editor.BeginRotate(mx, my, EPhysicsEditTools::ChooseRotateAxis(PhysicsViewKeys()));
      return true;
    case XE_MOUSEMOVE: {
      const EPhysicsEditTools::Keys keys = PhysicsViewKeys();
      // Bit 1 is tested before bit 2, so with both buttons held the drag wins and no rotation
      // runs.
      if ((GetMouseButtons() & 1) != 0) {
        m_editor.DragCurrent(mx, my, static_cast<int>(EPhysicsEditTools::ChooseDragTool(keys)));
      } else if ((GetMouseButtons() & 2) != 0) {
        m_editor.Rotate(mx, my, EPhysicsEditTools::ChooseRotateAxis(keys));
      } else {
        // A move without a button is consumed, but skips Apply and the refresh of the controls.
        return true;
      }
      m_editor.Apply();
      m_editor.UpdateControls();
      return true;
    }
    case XE_LBUTTONUP:
    case XE_RBUTTONUP:
      return true;
    default:
      return false;
  }
}
