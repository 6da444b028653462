/*
 * Edits game, graphics and sound options on three pages. For most options a pair of fields holds
 * the value at loading in [0] and the current choice in [1]; the setters write [1] and the
 * buttons, and Apply writes changed choices to the console variables on OK. The three sliders
 * differ: they act on the variables while they move, and Cancel puts back the values read at
 * loading. HasChanges compares both kinds and decides in Update whether OK is enabled.
 */
#include "Gui/screens/CTrxOptionsMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISlider.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIDefine.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/element/UIVars.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxNoticeBox.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIAudioServices.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLWString.h"
#include "gfx/draw/GammaRamp.h"
#include "gfx/engine/RendererVars.h"
#include "world/scene/ESceneVars.h"

extern BLConsoleVar tx_highlightnewvehicles;

namespace {

// Sliders count as changed beyond this.
constexpr float kSliderTolerance = 0.001f;

// Indexed by the scroll speed choice 0 to 2. ReadInitialValues maps the variable back with the
// limits 0.5 and 1.0, so these values survive a round trip.
const float kScrollSpeeds[3] = {0.5f, 1.0f, 2.0f};

// A variable of a subsystem beside or above the UI; null when it is not
// registered.
BLConsoleVar* Named(const char* name) {
  return BLConsoleVarRegistry::GetInstance()->Find(name);
}

// The fallback keeps the menu usable when the subsystem that owns the variable hasn't registered
// it.
int NamedInt(const char* name, int fallback) {
  const BLConsoleVar* var = Named(name);
  return var != nullptr ? var->GetInt() : fallback;
}

float NamedFloat(const char* name, float fallback) {
  const BLConsoleVar* var = Named(name);
  return var != nullptr ? var->m_floatValue : fallback;
}

void SetNamedInt(const char* name, int value) {
  if (BLConsoleVar* var = Named(name)) var->SetInt(value);
}

void SetNamedFloat(const char* name, float value) {
  if (BLConsoleVar* var = Named(name)) var->SetFloat(value);
}

void SetNamedBool(const char* name, bool value) {
  if (BLConsoleVar* var = Named(name)) var->SetBool(value);
}

// 0 and 2 as they are, anything else the middle.
int ThreeLevels(int value) {
  // So 1, 3 and -1 all give 1, and the result is always a valid index for three buttons.
  return value == 0 || value == 2 ? value : 1;
}

BLColor DefineColor(UIBase& owner, const char* name, const BLColor& fallback) {
  // The fallback remains when the define or its colour attribute is missing.
  BLColor color = fallback;
  if (const UIDefine* define = owner.FindDefine(name, true))
    if (const char16_t* text = define->GetAttributeValue(u"color")) color.SetFromString(text);
  return color;
}

void SetEnabled(UISelectable* selectable, bool enabled) {
  if (selectable == nullptr) return;
  if (enabled)
    selectable->Enable();
  else
    selectable->Disable();
}

bool SliderMoved(const UISlider* slider, float initial) {
  // The tolerance absorbs rounding in the slider, which need not return exactly the value it was
  // given. A missing slider counts as unmoved, so callers may use the slider when this is true.
  return slider != nullptr && std::fabs(slider->GetValue() - initial) > kSliderTolerance;
}

// The index of the sender among the buttons, or -1.
template <int N>
int IndexOf(const UIElement* sender, UIToggleButton* const (&buttons)[N]) {
  for (int i = 0; i < N; ++i)
    if (sender != nullptr && sender == buttons[i]) return i;
  return -1;
}

}  // namespace

// Ordered by rising number of pixels, so the previous and next buttons step to smaller and larger
// modes.
const CTrxOptionsMenu::Resolution CTrxOptionsMenu::kResolutionTable[kResolutions] = {
    {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}};

CTrxOptionsMenu::CTrxOptionsMenu()
    : m_testSample(UIAudioServices::Get()->LoadSound(kTestSampleFile)) {}

CTrxOptionsMenu::~CTrxOptionsMenu() = default;

int CTrxOptionsMenu::NearestResolution(int width, int height) {
  // Compares pixel counts, not the sides, in 64 bits so that the product can't overflow an int.
  // For 1366 x 768 the count is 1049088, closest to 995328, so the result is index 2, 1152 x 864.
  const int64_t pixels = static_cast<int64_t>(width) * height;
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < kResolutions; ++i) {
    const int64_t entry =
        static_cast<int64_t>(kResolutionTable[i].width) * kResolutionTable[i].height;
    const int64_t distance = entry > pixels ? entry - pixels : pixels - entry;
    // Strictly less, so on a tie the earlier, smaller mode wins.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

BLString CTrxOptionsMenu::ShaderExclusion(bool objectShadows, bool floorShadows, int detail) {
  BLString text;
  // Each option that is off adds a name to a list separated by semicolons. With object shadows on,
  // floor shadows off and detail 1 the result is ";tx_noshadow;tx_lowdetail", leading semicolon
  // included; ReadInitialValues searches for the names as substrings, so the separators don't
  // matter to it.
  if (!objectShadows) text = "tx_nomodelshadow";
  if (!floorShadows) text += ";tx_noshadow";
  if (detail < 2) text += ";tx_lowdetail";
  return text;
}

bool CTrxOptionsMenu::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_btnCancel = FindElement<UIButton>(*this, "btnCancel");
  m_btnOk = FindElement<UIButton>(*this, "btnOk");
  static const char* const kTabs[3] = {"btnSelectGameOptions", "btnSelectGfxOptions",
                                       "btnSelectSoundOptions"};
  static const char* const kBoxes[3] = {"boxGameOptions", "boxGfxOptions", "boxSoundOptions"};
  // The index here is the Page value that SelectPage and IsPageAwake use.
  for (int i = 0; i < 3; ++i) {
    m_tabs[i] = FindElement<UIToggleButton>(*this, kTabs[i]);
    m_boxes[i] = FindElement<UIElement>(*this, kBoxes[i]);
  }
  const BLColor white(255, 255, 255, 255);
  m_enabledColor = DefineColor(*this, "defRadioBtnTextColorEnabled", white);
  m_disabledColor = DefineColor(*this, "defRadioBtnTextColorDisabled", white);

  // Completes the ids, as in "btnCampaignEasy", and fixes the order: level 0 is easy, 2 is hard.
  static const char* const kLevels[3] = {"Easy", "Medium", "Hard"};
  for (int i = 0; i < 3; ++i) {
    m_btnDifficulty[i] =
        FindElement<UIToggleButton>(*this, BLString("btnCampaign%s", kLevels[i]).GetText());
    m_textDifficulty[i] =
        FindElement<UIStaticText>(*this, BLString("textCampaign%s", kLevels[i]).GetText());
  }
  // In the on/off pairs, here and below, index 0 is "on". The setters pass on ? 0 : 1 to SetRadio,
  // and HandleEvent tests index == 0.
  m_btnTooltips[0] = FindElement<UIToggleButton>(*this, "btnTooltipsOn");
  m_btnTooltips[1] = FindElement<UIToggleButton>(*this, "btnTooltipsOff");
  m_btnHighlight[0] = FindElement<UIToggleButton>(*this, "btnHighlightNewVehiclesOn");
  m_btnHighlight[1] = FindElement<UIToggleButton>(*this, "btnHighlightNewVehiclesOff");
  m_btnScrollSpeed[0] = FindElement<UIToggleButton>(*this, "btnScrollSpeedSlow");
  m_btnScrollSpeed[1] = FindElement<UIToggleButton>(*this, "btnScrollSpeedMedium");
  m_btnScrollSpeed[2] = FindElement<UIToggleButton>(*this, "btnScrollSpeedFast");
  m_sliderMusic = FindElement<UISlider>(*this, "sliderVolumeMusic");
  m_sliderEffects = FindElement<UISlider>(*this, "sliderVolumeFX");
  m_sliderBrightness = FindElement<UISlider>(*this, "sliderBrightness");
  m_btnResolutionPrev = FindElement<UIButton>(*this, "btnScreenResolutionPrev");
  m_btnResolutionNext = FindElement<UIButton>(*this, "btnScreenResolutionNext");
  m_textResolution = FindElement<UIStaticText>(*this, "textScreenResolution");
  m_btnColorDepth[0] = FindElement<UIToggleButton>(*this, "btnColorDepth16");
  m_btnColorDepth[1] = FindElement<UIToggleButton>(*this, "btnColorDepth24");
  m_btnDetail[0] = FindElement<UIToggleButton>(*this, "btnGfxDetailsLow");
  m_btnDetail[1] = FindElement<UIToggleButton>(*this, "btnGfxDetailsMedium");
  m_btnDetail[2] = FindElement<UIToggleButton>(*this, "btnGfxDetailsHigh");
  m_btnObjectShadows[0] = FindElement<UIToggleButton>(*this, "btnObjectShadowsOn");
  m_btnObjectShadows[1] = FindElement<UIToggleButton>(*this, "btnObjectShadowsOff");
  m_btnFloorShadows[0] = FindElement<UIToggleButton>(*this, "btnFloorShadowsOn");
  m_btnFloorShadows[1] = FindElement<UIToggleButton>(*this, "btnFloorShadowsOff");

  // The difficulty of a running mission stays as it is.
  UIGameServices* game = UIGameServices::Get();
  const bool missionRunning = game->GameExists() && game->EMissionGetState() == 0;
  for (int i = 0; i < 3; ++i) {
    SetEnabled(m_btnDifficulty[i], !missionRunning);
    if (m_textDifficulty[i] != nullptr)
      m_textDifficulty[i]->SetColor(missionRunning ? m_disabledColor : m_enabledColor);
  }

  // Setting the sliders can raise change events. HandleEvent swallows them while this flag is set,
  // so that loading doesn't write volumes or gamma back or play the test sound.
  m_loading = true;
  ReadInitialValues();
  m_loading = false;
  // Without shadow support ReadInitialValues has set both options to off, and the disabled buttons
  // keep them there.
  if (!game->AppShadowsSupported())
    for (UIToggleButton* button :
         {m_btnObjectShadows[0], m_btnObjectShadows[1], m_btnFloorShadows[0], m_btnFloorShadows[1]})
      SetEnabled(button, false);
  SelectPage(kGamePage);
  return true;
}

void CTrxOptionsMenu::ReadInitialValues() {
  // The pattern for the paired options: [0] takes the value in force, and the setter copies it to
  // [1] and marks the buttons. Both halves are then equal, so a freshly loaded menu reports no
  // changes.
  m_difficulty[0] = ThreeLevels(NamedInt("tx_difficulty", 1));
  SetDifficulty(m_difficulty[0]);
  m_tooltips[0] = ui_tooltips.GetInt() != 0;
  SetTooltips(m_tooltips[0]);
  m_highlight[0] = tx_highlightnewvehicles.GetInt() != 0;
  SetHighlightNewVehicles(m_highlight[0]);
  const float scroll = NamedFloat("tx_scrollspeed", 1.0f);
  // Values between the three steps go up to the next one: 0.5 gives 0, 0.7 gives 1 and 1.5 gives
  // 2.
  m_scrollSpeed[0] = scroll <= 0.5f ? 0 : scroll <= 1.0f ? 1 : 2;
  SetScrollSpeed(m_scrollSpeed[0]);

  m_music = NamedFloat("a_musicvolume", 0.3f);
  if (m_sliderMusic != nullptr) m_sliderMusic->SetValue(m_music);
  m_effects = NamedFloat("a_3dvolume", 1.0f);
  if (m_sliderEffects != nullptr) m_sliderEffects->SetValue(m_effects);

  // A screen size outside the table is shown as its nearest entry. Since both halves hold that
  // entry, the size isn't changed unless the player picks another.
  m_resolution[0] = NearestResolution(r_xres.GetInt(), r_yres.GetInt());
  SetResolution(m_resolution[0]);
  // The slider runs 0.5 below the gamma value, so gamma 1.0 is slider 0.5. Each place that writes
  // tx_gamma from the slider or from m_brightness adds the 0.5 again.
  m_brightness = tx_gamma.m_floatValue - 0.5f;
  if (m_sliderBrightness != nullptr) m_sliderBrightness->SetValue(m_brightness);
  m_colorBits[0] = r_colorbits.GetInt();
  SetColorDepth(m_colorBits[0]);
  m_detail[0] = ThreeLevels(NamedInt("tx_detaillevel", 2));
  SetDetail(m_detail[0]);

  const bool supported = UIGameServices::Get()->AppShadowsSupported();
  const char* exclusion = r_shader_exclusion.GetString();
  const bool noShadow = std::strstr(exclusion, "tx_noshadow") != nullptr;
  const bool noModelShadow = std::strstr(exclusion, "tx_nomodelshadow") != nullptr;
  // "tx_noshadow" turns off both kinds, "tx_nomodelshadow" just the object shadows. Neither name
  // contains the other, so the substring searches can't confuse them.
  m_objectShadows[0] = supported && !noShadow && !noModelShadow;
  SetObjectShadows(m_objectShadows[0]);
  m_floorShadows[0] = supported && !noShadow;
  SetFloorShadows(m_floorShadows[0]);
}

void CTrxOptionsMenu::Clear() {
  m_btnCancel = m_btnOk = m_btnResolutionPrev = m_btnResolutionNext = nullptr;
  std::fill(std::begin(m_tabs), std::end(m_tabs), nullptr);
  std::fill(std::begin(m_boxes), std::end(m_boxes), nullptr);
  std::fill(std::begin(m_btnDifficulty), std::end(m_btnDifficulty), nullptr);
  std::fill(std::begin(m_textDifficulty), std::end(m_textDifficulty), nullptr);
  std::fill(std::begin(m_btnScrollSpeed), std::end(m_btnScrollSpeed), nullptr);
  std::fill(std::begin(m_btnDetail), std::end(m_btnDetail), nullptr);
  // The arrays decay to pointers here, so this loop suits arrays of exactly two elements; longer
  // ones are filled above.
  for (UIToggleButton** pair :
       {m_btnTooltips, m_btnHighlight, m_btnColorDepth, m_btnObjectShadows, m_btnFloorShadows})
    pair[0] = pair[1] = nullptr;
  m_sliderMusic = m_sliderEffects = m_sliderBrightness = nullptr;
  m_textResolution = nullptr;
  // Both halves are reset together, so HasChanges finds no difference in a cleared menu.
  for (int* pair : {m_difficulty, m_scrollSpeed, m_resolution, m_colorBits, m_detail})
    pair[0] = pair[1] = 0;
  for (bool* pair : {m_tooltips, m_highlight, m_objectShadows, m_floorShadows})
    pair[0] = pair[1] = false;
  m_music = m_effects = m_brightness = 0;
  UISlidingDialog::Clear();
}

void CTrxOptionsMenu::SetRadio(UIToggleButton* const* buttons, int count, int chosen) {
  for (int i = 0; i < count; ++i)
    if (buttons[i] != nullptr) buttons[i]->SetValue(i == chosen);
}

void CTrxOptionsMenu::SelectPage(Page page) {
  for (int i = 0; i < 3; ++i) {
    if (m_tabs[i] != nullptr) m_tabs[i]->SetValue(i == page);
    if (m_boxes[i] == nullptr) continue;
    // Exactly one page's box is awake, which IsPageAwake later uses to tell which page is showing.
    if (i == page)
      m_boxes[i]->WakeUp();
    else
      m_boxes[i]->Sleep();
  }
}

bool CTrxOptionsMenu::IsPageAwake(Page page) const {
  return m_boxes[page] != nullptr && !m_boxes[page]->IsSleeping();
}

void CTrxOptionsMenu::SetDifficulty(int level) {
  m_difficulty[1] = level;
  SetRadio(m_btnDifficulty, 3, level);
}

void CTrxOptionsMenu::SetTooltips(bool on) {
  m_tooltips[1] = on;
  SetRadio(m_btnTooltips, 2, on ? 0 : 1);
}

void CTrxOptionsMenu::SetHighlightNewVehicles(bool on) {
  m_highlight[1] = on;
  SetRadio(m_btnHighlight, 2, on ? 0 : 1);
}

void CTrxOptionsMenu::SetScrollSpeed(int speed) {
  m_scrollSpeed[1] = speed;
  SetRadio(m_btnScrollSpeed, 3, speed);
}

void CTrxOptionsMenu::SetResolution(int index) {
  // Clamping makes the previous and next buttons stop at the ends: from index 0, previous asks for
  // -1 and stays at 0.
  const int chosen = std::clamp(index, 0, kResolutions - 1);
  m_resolution[1] = chosen;
  if (m_textResolution != nullptr) {
    const BLWString text(u"%d x %d", kResolutionTable[chosen].width,
                         kResolutionTable[chosen].height);
    m_textResolution->SetText(text.GetText());
  }
}

void CTrxOptionsMenu::SetColorDepth(int bits) {
  m_colorBits[1] = bits;
  // Anything below 20 bits marks the first button, anything from 20 up the second, so 24 and 32
  // look alike. The exact number is kept in m_colorBits[1], and an untouched 24 isn't rewritten as
  // 32.
  if (m_btnColorDepth[0] != nullptr) m_btnColorDepth[0]->SetValue(bits < 20);
  if (m_btnColorDepth[1] != nullptr) m_btnColorDepth[1]->SetValue(bits > 19);
}

void CTrxOptionsMenu::SetDetail(int level) {
  m_detail[1] = level;
  SetRadio(m_btnDetail, 3, level);
}

void CTrxOptionsMenu::SetObjectShadows(bool on) {
  m_objectShadows[1] = on;
  SetRadio(m_btnObjectShadows, 2, on ? 0 : 1);
}

void CTrxOptionsMenu::SetFloorShadows(bool on) {
  m_floorShadows[1] = on;
  SetRadio(m_btnFloorShadows, 2, on ? 0 : 1);
}

void CTrxOptionsMenu::SetMusicVolume(float volume) {
  // The variable is set first, then the main menu is told to update the volume of music that may
  // already be playing.
  SetNamedFloat("a_musicvolume", volume);
  if (CTrxMainMenu* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu))
    menu->UpdateBackgroundMusicVolume();
}

void CTrxOptionsMenu::SetEffectsVolume(float volume) {
  SetNamedFloat("a_3dvolume", volume);
  // Flat sounds follow at half the volume of the spatial ones: 0.8 gives 0.4.
  SetNamedFloat("a_2dvolume", volume * 0.5f);
}

bool CTrxOptionsMenu::HasChanges() const {
  return m_difficulty[0] != m_difficulty[1] || m_tooltips[0] != m_tooltips[1] ||
         m_highlight[0] != m_highlight[1] || m_scrollSpeed[0] != m_scrollSpeed[1] ||
         m_resolution[0] != m_resolution[1] || m_colorBits[0] != m_colorBits[1] ||
         m_detail[0] != m_detail[1] || m_objectShadows[0] != m_objectShadows[1] ||
         m_floorShadows[0] != m_floorShadows[1] || SliderMoved(m_sliderMusic, m_music) ||
         SliderMoved(m_sliderEffects, m_effects) || SliderMoved(m_sliderBrightness, m_brightness);
}

void CTrxOptionsMenu::Update() {
  UISlidingDialog::Update();
  // Checked on each update, so going back to the old choices disables OK again.
  SetEnabled(m_btnOk, HasChanges());
}

// Writes what differs from the values at loading, except for the shadow settings, which are
// written each time. The order matters in places: the detail level must be stored before the
// exclusion text is built, and the screen mode changes after its variables are set.
void CTrxOptionsMenu::Apply() {
  UIGameServices* game = UIGameServices::Get();
  if (m_difficulty[0] != m_difficulty[1]) SetNamedInt("tx_difficulty", m_difficulty[1]);
  if (m_tooltips[0] != m_tooltips[1]) ui_tooltips.SetBool(m_tooltips[1]);
  if (m_highlight[0] != m_highlight[1]) tx_highlightnewvehicles.SetBool(m_highlight[1]);
  if (m_scrollSpeed[0] != m_scrollSpeed[1])
    SetNamedFloat("tx_scrollspeed", kScrollSpeeds[std::clamp(m_scrollSpeed[1], 0, 2)]);
  if (SliderMoved(m_sliderMusic, m_music))
    SetNamedFloat("a_musicvolume", m_sliderMusic->GetValue());
  if (SliderMoved(m_sliderEffects, m_effects)) SetEffectsVolume(m_sliderEffects->GetValue());
  const bool resolution = m_resolution[0] != m_resolution[1];
  if (resolution) {
    r_xres.SetInt(kResolutionTable[m_resolution[1]].width);
    r_yres.SetInt(kResolutionTable[m_resolution[1]].height);
    // Needs both sides of the new size, so it follows the two assignments.
    game->GameUpdateScreenMaskSize();
  }
  if (SliderMoved(m_sliderBrightness, m_brightness))
    tx_gamma.SetFloat(m_sliderBrightness->GetValue() + 0.5f);
  const bool colorDepth = m_colorBits[0] != m_colorBits[1];
  if (colorDepth) {
    r_colorbits.SetInt(m_colorBits[1]);
    r_tex_bits.SetInt(m_colorBits[1]);
  }
  const bool detail = m_detail[0] != m_detail[1];
  // Stored before ShaderExclusion is called below, which reads the level back from the variable.
  if (detail) SetNamedInt("tx_detaillevel", m_detail[1]);

  // The exclusion follows the chosen shadows and the detail level in force,
  // whatever changed.
  const bool floor = m_floorShadows[1];
  tx_shadow.SetBool(floor);
  // The fake shadow stands in when the floor shadows are off, so the two variables are opposites.
  SetNamedBool("tx_fakeshadow", !floor);
  r_shader_exclusion.SetString(
      ShaderExclusion(m_objectShadows[1], floor, NamedInt("tx_detaillevel", 2)).GetText());

  const bool shadows =
      m_objectShadows[0] != m_objectShadows[1] || m_floorShadows[0] != m_floorShadows[1];
  // One mode change at the end covers all four kinds of change. Volumes, gamma and the game
  // options don't need it.
  if (resolution || colorDepth || shadows || detail) game->QuenvikWrapperChangeScreenMode();
  // For shadows and detail the player is also told that a restart is needed. The notice box is a
  // separate dialog, so it can stay open when HandleEvent closes this menu right after.
  if (shadows || detail) TheNoticeBox().ShowMessage(u"ID_RESTART_NEEDED", true);
}

bool CTrxOptionsMenu::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  if (event.GetType() == 3 && sender != nullptr) {
    // Events raised by ReadInitialValues, not by the player; they are consumed without effect.
    if (m_loading &&
        (sender == m_sliderMusic || sender == m_sliderEffects || sender == m_sliderBrightness))
      return true;
    if (sender == m_sliderMusic) {
      // Sliders take effect at once so the player can judge the result; nothing is committed until
      // OK, since Cancel restores the old values.
      SetMusicVolume(m_sliderMusic->GetValue());
      return true;
    }
    if (sender == m_sliderEffects) {
      SetEffectsVolume(m_sliderEffects->GetValue());
      if (m_testSample != nullptr) {
        // A sample already playing isn't restarted, so dragging doesn't stutter, and none starts
        // unless the sound page is showing. The volume is set afterwards in either case, so a
        // playing sample follows the slider.
        if (!m_testSample->IsPlaying() && IsPageAwake(kSoundPage)) m_testSample->PlayOnce();
        m_testSample->SetVolume(UIAudioServices::Get()->GetEffectsVolumeDecibels());
      }
      return true;
    }
    if (sender == m_sliderBrightness) {
      tx_gamma.SetFloat(m_sliderBrightness->GetValue() + 0.5f);
      return true;
    }
  }
  if (event.GetType() != 0 || sender == nullptr) return UISlidingDialog::HandleEvent(event);
  if (sender == m_btnCancel) {
    // Undoes the three settings that the sliders changed live. The other choices exist only in the
    // [1] halves and have not reached the variables, so they need no undoing.
    SetMusicVolume(m_music);
    SetEffectsVolume(m_effects);
    tx_gamma.SetFloat(m_brightness + 0.5f);
    Close();
    return true;
  }
  if (sender == m_btnOk) {
    // Apply reads the sliders and the choices, so it runs before the menu closes.
    Apply();
    Close();
    return true;
  }
  for (int i = 0; i < 3; ++i)
    if (sender == m_tabs[i]) {
      SelectPage(static_cast<Page>(i));
      return true;
    }
  int index = -1;
  // The first group that contains the sender wins. These branches change the choice and its
  // buttons and leave the console variables to Apply.
  if ((index = IndexOf(sender, m_btnDifficulty)) >= 0) {
    SetDifficulty(index);
  } else if ((index = IndexOf(sender, m_btnTooltips)) >= 0) {
    SetTooltips(index == 0);
  } else if ((index = IndexOf(sender, m_btnHighlight)) >= 0) {
    SetHighlightNewVehicles(index == 0);
  } else if ((index = IndexOf(sender, m_btnScrollSpeed)) >= 0) {
    SetScrollSpeed(index);
  } else if ((index = IndexOf(sender, m_btnColorDepth)) >= 0) {
    // The second button chooses 32 bits although its id says 24. With 24 in force, clicking it
    // therefore counts as a change.
    SetColorDepth(index == 0 ? 16 : 32);
  } else if ((index = IndexOf(sender, m_btnDetail)) >= 0) {
    SetDetail(index);
  } else if ((index = IndexOf(sender, m_btnObjectShadows)) >= 0) {
    SetObjectShadows(index == 0);
  } else if ((index = IndexOf(sender, m_btnFloorShadows)) >= 0) {
    SetFloorShadows(index == 0);
  } else if (sender == m_btnResolutionPrev) {
    // May pass an index outside the table, which SetResolution clamps.
    SetResolution(m_resolution[1] - 1);
  } else if (sender == m_btnResolutionNext) {
    SetResolution(m_resolution[1] + 1);
  } else {
    return UISlidingDialog::HandleEvent(event);
  }
  return true;
}
