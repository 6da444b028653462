// CTrxOptionsMenu: the options screen of the main menu
// ("base:UI/Game/MainMenu/Optionsmenu.xml"). Three pages (game, graphics,
// sound) chosen by three tabs; every option is a console variable of the
// subsystem it belongs to, shown as a group of toggles of which exactly one
// is on, or as a slider. Opening reads each option's value; OK is enabled
// only while a chosen value differs from it and writes only what differs;
// Cancel puts the live previews (music, effects, brightness) back. A new
// resolution, colour depth, shadow or detail setting restarts the video
// mode; shadows and detail also tell the player to restart the game.
//
// The variables of the subsystems beside or above the UI (difficulty,
// scroll speed, volumes, detail, fake shadows) are reached by name; one that
// is not registered shows its usual default and is never written.
#pragma once

#include <memory>

#include "Gui/widgets/UISlidingDialog.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLString.h"

class UIButton;
class UISlider;
class UISound;
class UIStaticText;
class UIToggleButton;

class CTrxOptionsMenu : public UISlidingDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MainMenu/Optionsmenu.xml";
  static constexpr const char* kTestSampleFile = "mod:Audio/FX/sirens/velsiren01.wav";
  enum Page { kGamePage, kGfxPage, kSoundPage };
  static constexpr int kResolutions = 5;
  struct Resolution {
    int width, height;
  };
  static const Resolution kResolutionTable[kResolutions];

  // Loads the test siren once for the menu's life.
  CTrxOptionsMenu();
  ~CTrxOptionsMenu() override;

  bool LoadLayout() override;
  void Clear() override;
  void Update() override;
  bool HandleEvent(const UIEvent& event) override;

  void SelectPage(Page page);
  void SetDifficulty(int level);
  void SetTooltips(bool on);
  void SetHighlightNewVehicles(bool on);
  void SetScrollSpeed(int speed);
  void SetResolution(int index);
  void SetColorDepth(int bits);
  void SetDetail(int level);
  void SetObjectShadows(bool on);
  void SetFloorShadows(bool on);
  // The live previews: a_musicvolume (and the main menu's playing music),
  // a_3dvolume with a_2dvolume at half of it.
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  // Writes what was changed, the shader exclusion in any case, restarts the
  // video mode and shows the restart notice as the changes need.
  void Apply();
  bool HasChanges() const;

  // The table entry whose pixel count is nearest to width x height (the
  // first one on a tie).
  static int NearestResolution(int width, int height);
  // The shader exclusion text of the chosen shadows and detail level.
  static BLString ShaderExclusion(bool objectShadows, bool floorShadows, int detail);

  const BLColor& GetEnabledTextColor() const { return m_enabledColor; }
  const BLColor& GetDisabledTextColor() const { return m_disabledColor; }
  int GetChosenResolution() const { return m_resolution[1]; }
  int GetChosenDifficulty() const { return m_difficulty[1]; }
  int GetChosenScrollSpeed() const { return m_scrollSpeed[1]; }
  int GetChosenColorDepth() const { return m_colorBits[1]; }
  int GetChosenDetail() const { return m_detail[1]; }
  bool GetChosenObjectShadows() const { return m_objectShadows[1]; }
  bool GetChosenFloorShadows() const { return m_floorShadows[1]; }

 private:
  // Sets the toggles so that exactly the one of the index is on.
  static void SetRadio(UIToggleButton* const* buttons, int count, int chosen);
  void ReadInitialValues();
  bool IsPageAwake(Page page) const;

  UIButton* m_btnCancel = nullptr;
  UIButton* m_btnOk = nullptr;
  UIToggleButton* m_tabs[3] = {};
  UIElement* m_boxes[3] = {};
  BLColor m_enabledColor{255, 255, 255, 255};
  BLColor m_disabledColor{255, 255, 255, 255};
  // Each option's value when the menu opened ([0]) and the chosen one ([1]).
  UIToggleButton* m_btnDifficulty[3] = {};
  UIStaticText* m_textDifficulty[3] = {};
  int m_difficulty[2] = {};
  UIToggleButton* m_btnTooltips[2] = {};
  bool m_tooltips[2] = {};
  UIToggleButton* m_btnHighlight[2] = {};
  bool m_highlight[2] = {};
  UIToggleButton* m_btnScrollSpeed[3] = {};
  int m_scrollSpeed[2] = {};
  UISlider* m_sliderMusic = nullptr;
  float m_music = 0;
  UISlider* m_sliderEffects = nullptr;
  float m_effects = 0;
  UIButton* m_btnResolutionPrev = nullptr;
  UIButton* m_btnResolutionNext = nullptr;
  UIStaticText* m_textResolution = nullptr;
  int m_resolution[2] = {};
  UISlider* m_sliderBrightness = nullptr;
  float m_brightness = 0;
  UIToggleButton* m_btnColorDepth[2] = {};
  int m_colorBits[2] = {};
  UIToggleButton* m_btnDetail[3] = {};
  int m_detail[2] = {};
  UIToggleButton* m_btnObjectShadows[2] = {};
  bool m_objectShadows[2] = {};
  UIToggleButton* m_btnFloorShadows[2] = {};
  bool m_floorShadows[2] = {};
  std::unique_ptr<UISound> m_testSample;
  // While the layout sets the sliders their value changes are no previews.
  bool m_loading = false;
};
