// EForceVolumeDialog: the editor's property dialog of one force volume
// ("Force-Volume", centred): its height (never below 0) and force, each
// with a minus and a plus button (0.1 per click; while held, the held
// milliseconds x 0.004 per repeat) and an edit box read on Enter. While it
// shows, the polygon editor edits the volume's outline with this dialog as
// its listener, and every outline edit rebuilds the volume's mesh. The
// volume is held by its actor id. Main thread only.
#pragma once

#include <cstdint>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EForceVolume;
class EPolygonEditor;
class XButton;
class XEditbox;
class XWindow;

class EForceVolumeDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/forcevolume.xml";
  static constexpr float kClickStep = 0.1f;
  static constexpr float kRepeatStepPerMs = 0.004f;

  explicit EForceVolumeDialog(EPolygonEditor* polygonEditor);
  ~EForceVolumeDialog() override;
  EForceVolumeDialog(const EForceVolumeDialog&) = delete;
  EForceVolumeDialog& operator=(const EForceVolumeDialog&) = delete;

  // The volume edited (null for none), its values in the boxes.
  void SetForceVolume(EForceVolume* volume);
  EForceVolume* GetForceVolume() const;
  void UpdateControls();

  // The window shown; with a volume, its outline in the polygon editor
  // (shown, this dialog its listener).
  void Show();
  // The window hidden; the polygon editor hidden, without listener and
  // polygon.
  void Hide();
  bool IsShown() const;
  // The polygon editor lets go of the volume's outline when it edits it.
  void ReleaseOutline();

  // Height + amount (not below 0), force + amount; each an undo step.
  void AddHeight(float amount);
  void AddForce(float amount);

  bool OnEvent(const XEvent& event) override;

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool Step(XControl* sender, float amount);

  EPolygonEditor* m_polygonEditor;
  XDialog m_dialog;
  XButton* m_heightPlus = nullptr;
  XButton* m_heightMinus = nullptr;
  XButton* m_forcePlus = nullptr;
  XButton* m_forceMinus = nullptr;
  XEditbox* m_height = nullptr;
  XEditbox* m_force = nullptr;
  int m_volumeId = -1;
};
