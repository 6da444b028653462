// XParticleEditor: the toolkit's particle effect editor, behind "Show
// Particle Editor" in the tools menu. Its dialog ("base:/UI/Dialogs/
// particle.xml") edits an effect template of one or more layers: a layer
// list with its commands, and a parameter panel of numeric fields (typed,
// or stepped with a "+" and a "-" button each), choice groups, switches and
// the texture and shader names. While a world is loaded and a camera is
// active, a preview made from the template by the particle manager runs in
// front of the camera; each change reaches it at once, either as new
// parameters of the current layer or, where a change needs new slots or
// another drawing set-up, as a preview made again at the same place. The
// particle manager owns the preview; the editor destroys it when hidden and
// checks that the manager still holds it before each use.
//
// The editor keeps no pointer to the layout's controls but the choice items
// it adds to the groups: every other control is looked up by name, of its
// kind, at each use, and a layout without one leaves that part out. Effects
// are saved and loaded with the file requester; a load that fails, or yields
// no layer, keeps the effect being edited. Main thread only.
#pragma once

#include <cstdint>

#include "xgui/core/XEvent.h"

class ParticleEffect;
class ParticleEffectTemplate;
class XDialog;
class XMenu;
class XMenuItem;
class XRadiobutton;
struct ParticleLayerDesc;

class XParticleEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/particle.xml";
  static constexpr const char* kShowItem = "Show Particle Editor";
  static constexpr const char* kHideItem = "Hide Particle Editor";
  // The step of the numeric buttons: kClickStep after a click, and
  // kClickStep + kRepeatStepPerMs x (milliseconds held) while one repeats.
  static constexpr float kClickStep = 0.2f;
  static constexpr float kRepeatStepPerMs = 0.0004f;
  // Where a preview goes when the editor is shown: the camera's position
  // plus this; "Repos" puts it kReposDistance along the camera's heading.
  static constexpr float kShowOffset[3] = {1000.0f, 0.0f, -1000.0f};
  static constexpr float kReposDistance = 1000.0f;

  // The items the editor adds to the five choice groups, in this order.
  enum Choice {
    kAdditive,
    kAlphablend,
    kSphere,
    kCube,
    kHollowSphere,
    kCollideNone,
    kCollideEntities,
    kCollideWorld,
    kCollideBoth,
    kLoop,
    kSingle,
    kEnabled,
    kDisabled,
    kNumChoices
  };

  // The dialog on the desktop, hidden; the item in menu (may be null).
  explicit XParticleEditor(XMenu* menu);
  // The template, a preview the manager still holds, the item (out of the
  // menu), then the dialog.
  ~XParticleEditor() override;
  XParticleEditor(const XParticleEditor&) = delete;
  XParticleEditor& operator=(const XParticleEditor&) = delete;

  // True when the event changed the effect, the selection or the window
  // (a held "+" or "-" button repeats at the fast rate then).
  bool OnEvent(const XEvent& event) override;
  // Hides the window and destroys the preview; the template stays.
  void Hide();
  // Makes layer index (within the template) current and shows it.
  void SelectLayer(int index);
  // "Layer 0" .. "Layer n-1" into "LayerList", the current one selected, and
  // layer i's priority -i; layer 0 becomes current when the current one is
  // gone.
  void FillLayerList();
  // Clamps the current description to its limits and shows it; nothing
  // without one.
  void RefreshPanel();
  // The file requester's path becomes the current layer's texture name.
  void TakeTexturePath();
  // The reset values into layer index, with priority 0; shape and emission
  // type stay.
  void ResetLayer(int index);

  XDialog* GetDialog() const { return m_dialog; }
  XMenuItem* GetMenuItem() const { return m_item; }
  ParticleEffectTemplate* GetTemplate() const { return m_template; }
  // The preview while the particle manager holds it, else null.
  ParticleEffect* GetPreview() const;
  ParticleLayerDesc* GetCurrentDescription() const { return m_currentDesc; }
  int GetCurrentLayer() const { return m_currentLayer; }
  bool IsClosing() const { return m_closing; }
  float GetStep() const { return m_step; }
  XRadiobutton* GetChoice(Choice choice) const { return m_choices[choice]; }

 private:
  // What a change of the panel asks of the apply step.
  enum class PanelChange { kNone, kApply, kRebuild, kStoredOnly };

  void ToggleWindow();
  void Show();
  void RequestClose();
  void ShowParticleCount();
  void DestroyPreview();
  // The preview again from the template (rebuild) or the current layer's new
  // parameters, then the panel.
  void Apply(bool rebuild);
  bool RunCommand(XControl* sender);
  bool OnFileAnswer(const XEvent& event);
  bool OnReturn(XControl* sender);
  bool IsControl(XControl* sender, const char* name) const;
  void OpenRequester(const char* title, const char* extension, const char* filter, int flags,
                     const char* tagName);
  bool Save(const char* path);
  bool Load(const char* path);
  bool Exchange(int a, int b);

  // The panel (XParticlePanel.cpp).
  void AddChoiceItems();
  void AllowAnyCharacters();
  PanelChange OnPanelClick(XControl* sender);
  PanelChange OnPanelTyped(XControl* sender);
  PanelChange OnChoice(XControl* sender);
  PanelChange OnSwitch(XControl* sender);
  void ShowNumbers(int from, int to);
  void ShowEnabling();
  void ShowChoices();
  void ShowSwitch(const char* name, uint8_t flag);

  XDialog* m_dialog = nullptr;
  XMenu* m_menu = nullptr;
  XMenuItem* m_item = nullptr;
  XRadiobutton* m_choices[kNumChoices] = {};
  ParticleEffectTemplate* m_template = nullptr;
  // Owned by the particle manager; see GetPreview.
  ParticleEffect* m_preview = nullptr;
  ParticleLayerDesc* m_currentDesc = nullptr;
  int m_currentLayer = 0;
  bool m_closing = false;
  float m_step = kClickStep;
};
