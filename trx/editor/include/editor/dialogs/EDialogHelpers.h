// What every editor dialog owner shares: the event codes its handler gets
// (named over the toolkit's own), its window made hidden from its layout,
// showing and hiding, modal windows, a window found by its caption, the
// lower-left placement, the modifier keys held at an event, and the numeric
// field (an edit box with a minus and a plus button). Main thread only.
#pragma once

#include <cstdint>

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/desktop/XDesktop.h"

class XButton;
class XControl;
class XDialog;
class XEditbox;
class XWindow;

// The codes of the events an editor handler receives.
namespace editor_event {
// From the desktop (the 3D view); a, b the mouse position.
constexpr int32_t kLeftRelease = XD_LBUTTONUP;
constexpr int32_t kRightRelease = XD_RBUTTONUP;
constexpr int32_t kMiddleRelease = XD_MBUTTONUP;
constexpr int32_t kWheel = XD_WHEEL;
constexpr int32_t kLeftPress = XD_LBUTTONDOWN;
constexpr int32_t kRightPress = XD_RBUTTONDOWN;
constexpr int32_t kMiddlePress = XD_MBUTTONDOWN;
constexpr int32_t kLeftDrag = XD_LDRAG;
constexpr int32_t kRightDrag = XD_RDRAG;
constexpr int32_t kMiddleDrag = XD_MDRAG;
// From the desktop or an edit box; a the virtual-key code.
constexpr int32_t kKeyDown = XN_KEYDOWN;
constexpr int32_t kKeyUp = XN_KEYUP;
// The virtual-key code of Enter in a kKeyDown event.
constexpr int32_t kEnterKey = 13;
// Every frame while the desktop shows, before its windows are drawn.
constexpr int32_t kPreDraw = XN_PREDRAW;
// From controls.
constexpr int32_t kClicked = XN_CLICKED;
constexpr int32_t kActivated = XN_DBLCLICKED;
constexpr int32_t kRepeat = XN_REPEAT;
constexpr int32_t kChanged = XN_CHANGED;
constexpr int32_t kHideClicked = XN_HIDE;
constexpr int32_t kFileChosen = XN_FILEOK;
constexpr int32_t kFirstButton = XN_MSGBUTTON1;
constexpr int32_t kSecondButton = XN_MSGBUTTON2;
}  // namespace editor_event

// The message box's buttons: one ("Ok"), or two ("Yes" and "No").
constexpr int kMessageOneButton = 0;
constexpr int kMessageTwoButtons = 1;

// The window flags editor dialogs pass: a title bar that moves, and with
// it a hide button.
constexpr int kEditorDialogFlags = 3;
constexpr int kEditorDialogHideFlags = 11;

// The dialog's window from the layout under "base:/UI/Dialogs/", hidden,
// the owner its handler; x = y = -1 centres it. A missing layout gives a
// window without controls.
void CreateEditorDialog(XDialog& dialog, const char* layout, const char* caption,
                        XEventHandler* owner, int flags, int x = -1, int y = -1);
// Shown in front, or hidden; nothing for a missing window.
void ShowEditorWindow(XWindow* window, bool show);
// A modal window over the desktop until EndModal takes it off.
void BeginModal(XWindow* window);
void EndModal(XWindow* window);
// The desktop's first top-level window with the caption (any case); null
// for none.
XWindow* FindEditorWindow(const char* caption);
// At the lower left of the screen: x 2, y = screen height - (height + 2).
void PlaceLowerLeft(XWindow* window);
// The control made active or inactive, shown or hidden; nothing for a
// missing control.
void SetControlActive(XControl* control, bool active);
void SetControlShown(XControl* control, bool shown);

// The scene camera to the position, keeping its orientation; nothing
// without a scene camera.
void MoveSceneCamera(const OstVector_cl& position);
// The scene camera distance units behind the point along the engine
// camera's viewing direction (the first column of its rotation), keeping
// its orientation: it looks at the point from that far away.
void ViewFromBehind(const OstVector_cl& point, float distance);

// The modifier keys as the toolkit's input source reports them at the
// event (16 Shift, 17 Ctrl, 18 Alt; 160 .. 165 their left and right keys);
// false without a source.
enum EditorModifierKey : int {
  kModifierShift = 16,
  kModifierCtrl = 17,
  kModifierAlt = 18,
  kModifierLeftShift = 160,
  kModifierRightShift = 161,
  kModifierLeftCtrl = 162,
  kModifierRightCtrl = 163,
  kModifierLeftAlt = 164,
  kModifierRightAlt = 165,
};
bool IsModifierHeld(EditorModifierKey key);

// A numeric field: its edit box, minus and plus buttons (any may be
// missing), its range, the step of a click and of a held button's repeat,
// and the printf format its value is written with (one conversion, fixed
// by the code: a float one, or an integer one ("%4i") for a field that
// reads and writes whole numbers).
class ENumericField {
 public:
  ENumericField(XEditbox* box, XButton* minus, XButton* plus, float minimum, float maximum,
                float clickStep, float repeatStep, const char* format);

  // A click (kClicked) or repeat (kRepeat) of one of its buttons steps the
  // value, clamps it and writes it back: true then. Any other event: false.
  bool OnEvent(const XEvent& event);
  // The box's text read as a decimal number (a text that is no finite
  // number reads 0), clamped to the range; 0 without a box.
  float GetValue() const;
  // Clamped, then written with the format.
  void SetValue(float value);
  // A range that depends on the edited object (a person's maximum health).
  void SetRange(float minimum, float maximum);
  // A text as the field reads it, without the clamp.
  static float ReadNumber(const char* text);

 private:
  float Clamp(float value) const;

  XEditbox* m_box;
  XButton* m_minus;
  XButton* m_plus;
  float m_minimum;
  float m_maximum;
  float m_clickStep;
  float m_repeatStep;
  BLString m_format;
  bool m_integer = false;
};
