/*
 * Shows tutorial texts in three non-modal dialogs: a placed instruction, a message with an
 * optional voice, and an overlay picture. The script functions choose which dialogs give way to
 * which, and CloseTutorialScreens shuts whichever are shown. Each dialog loads its layout once,
 * guarded by m_loaded, until Clear resets it. A message stays at full strength while its voice
 * runs or is paused, then Update fades it out and closes it.
 */
#include "Gui/screens/CTrxTutorial.h"

#include <algorithm>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIAudioServices.h"

namespace {

CTrxTutorialInstruction g_instruction;
CTrxTutorialMessage g_message;
CTrxTutorialOverlay g_overlay;

}  // namespace

CTrxTutorialInstruction& TheTutorialInstruction() {
  return g_instruction;
}

CTrxTutorialMessage& TheTutorialMessage() {
  return g_message;
}

CTrxTutorialOverlay& TheTutorialOverlay() {
  return g_overlay;
}

void CloseTutorialScreens() {
  g_message.CloseIfShown();
  g_instruction.CloseIfShown();
  g_overlay.CloseIfShown();
}

void ScriptShowTutorialInstruction(const char16_t* textKey, float x, float y) {
  g_instruction.CloseIfShown();
  g_instruction.ShowInstruction(textKey, x, y);
}

void ScriptShowTutorialMessage(const char16_t* textKey, const char* voiceFile, float y) {
  g_instruction.CloseIfShown();
  // The message's own code does not close this overlay when it fades; CloseTutorialScreens does.
  g_overlay.ShowVisible();
  g_message.ShowMessage(textKey, voiceFile, y);
}

// --- The instruction ---

bool CTrxTutorialInstruction::LoadLayout() {
  // Shown already: the layout is there (a second load would double it).
  if (m_loaded) return true;
  if (!LoadFile(kLayoutFile)) return false;
  // Set only after a successful load, so a failed one is tried again on the next call.
  m_loaded = true;
  m_text = FindElement<UIStaticText>(*this, "textInstruction");
  return true;
}

void CTrxTutorialInstruction::Clear() {
  m_text = nullptr;
  // Left true, this would make the next LoadLayout return early with m_text still null.
  m_loaded = false;
  UINonModalDialog::Clear();
}

void CTrxTutorialInstruction::ShowInstruction(const char16_t* textKey, float x, float y) {
  Open();
  // If opening did not show the dialog, text and position are left untouched.
  if (!IsShown()) return;
  if (m_text != nullptr) m_text->SetTextKey(textKey != nullptr ? textKey : u"");
  // A negative coordinate leaves that axis alone: x = -1, y = 200 sets only the vertical position.
  if (x >= 0) SetPosX(x);
  if (y >= 0) SetPosY(y);
}

void CTrxTutorialInstruction::CloseIfShown() {
  if (IsShown()) Close();
}

// --- The message ---

CTrxTutorialMessage::CTrxTutorialMessage() = default;

CTrxTutorialMessage::~CTrxTutorialMessage() {
  ReleaseVoice();
}

bool CTrxTutorialMessage::LoadLayout() {
  // Shown already: the layout is there (a second load would double it).
  if (m_loaded) return true;
  if (!LoadFile(kLayoutFile)) return false;
  m_loaded = true;
  m_contents = FindElement<UIElement>(*this, "boxContents");
  m_background = FindElement<UIStaticBitmap>(*this, "bmpBackground");
  m_text = FindElement<UIStaticText>(*this, "textMessage");
  m_abort = FindElement<UIGeneralButton>(*this, "btnAbort");
  return true;
}

void CTrxTutorialMessage::Clear() {
  m_contents = nullptr;
  m_background = nullptr;
  m_text = nullptr;
  m_abort = nullptr;
  m_loaded = false;
  ReleaseVoice();
  UINonModalDialog::Clear();
}

// Stops the sound before dropping it. The paused flag is reset too, or the next voice would count
// as paused and hold its message open after it ended.
void CTrxTutorialMessage::ReleaseVoice() {
  if (m_voice != nullptr) m_voice->Stop();
  m_voice.reset();
  m_voicePaused = false;
}

bool CTrxTutorialMessage::IsVoiceRunning() const {
  // PauseVoice stops the sound, so the flag has to keep a paused voice counted as running;
  // otherwise pausing would start the fade.
  return m_voice != nullptr && (m_voicePaused || m_voice->IsPlaying());
}

void CTrxTutorialMessage::SetAlpha(float fade) {
  const float clamped = std::clamp(fade, 0.0f, 1.0f);
  // Clamping keeps the cast within 0 to 255, and adding 0.5 rounds: a fade of 0.5 gives 128.
  SetModulationColor(BLColor(255, 255, 255, static_cast<uint8_t>(clamped * 255.0f + 0.5f)));
}

void CTrxTutorialMessage::ShowMessage(const char16_t* textKey, const char* voiceFile, float y) {
  Open();
  if (!IsShown()) return;
  if (m_text != nullptr) {
    m_text->SetTextKey(textKey != nullptr ? textKey : u"");
    const float w = m_text->GetWidth();
    const float h = m_text->GetWrappedHeight();
    float mx = 0, my = 0;
    m_text->GetPos(mx, my);
    // The text's offset serves as the margin on both sides: text of 300 by 60 at (20, 10) gives a
    // box of 340 by 80.
    const float boxHeight = h + 2 * my;
    const float boxWidth = w + 2 * mx;
    // A negative y centres the box vertically; zero or more is used as its top edge.
    const float top = y >= 0 ? y : (kUIHeight - boxHeight) / 2;
    if (m_contents != nullptr) m_contents->SetPos((kUIWidth - boxWidth) / 2, top);
    if (m_background != nullptr) m_background->SetSize(boxWidth, boxHeight);
  }
  if (m_abort != nullptr) m_abort->AllowWhenRestricted();
  // Ends the previous message's voice even when the new one has none. Without a voice, or if
  // loading gives null, the fade begins at the next Update.
  ReleaseVoice();
  if (voiceFile != nullptr && voiceFile[0] != '\0') {
    UIAudioServices* audio = UIAudioServices::Get();
    m_voice = audio->LoadSound(voiceFile);
    if (m_voice != nullptr) {
      m_voice->PlayOnce();
      m_voice->SetVolume(audio->GetEffectsVolumeDecibels());
    }
  }
  // A message shown again in mid-fade must start from full strength.
  m_fade = 1.0f;
  SetAlpha(1.0f);
}

void CTrxTutorialMessage::PauseVoice(bool paused) {
  // Without a voice the paused flag stays false, so pausing does not hold up a silent message.
  if (m_voice == nullptr) return;
  if (paused) {
    m_voice->Stop();
    m_voicePaused = true;
  } else {
    m_voice->Resume();
    m_voicePaused = false;
  }
}

void CTrxTutorialMessage::Update() {
  UINonModalDialog::Update();
  if (!IsShown() || IsVoiceRunning()) return;
  // The fade loses 2 per second, so it lasts half a second: frames of 0.05 s take off 0.1 each,
  // about ten frames in all.
  m_fade -= 2.0f * UIElementServices::Get()->GetFrameSeconds();
  if (m_fade > 0) {
    SetAlpha(m_fade);
  } else {
    Close();
  }
}

bool CTrxTutorialMessage::HandleEvent(const UIEvent& event) {
  const int type = event.GetType();
  // Both accepted event types close the message and are passed on to the element beneath, as
  // Press(0) for type 0 and Press(1) for type 6. Close runs before Repick, so the pick is made
  // with the message already closed.
  if ((type == 0 || type == 6) && m_abort != nullptr && event.GetSender() == m_abort) {
    Close();
    // The manager's pick under the mouse (Repick) is the element a click
    // there would press: in restricted input only an exempt or blinking
    // button.
    auto* manager = dynamic_cast<UIManager*>(UIElementServices::Get());
    // If the services object is not a UIManager, the click only closes the message.
    if (manager != nullptr) {
      manager->Repick();
      if (UISelectable* beneath = manager->GetFocused()) beneath->Press(type == 0 ? 0 : 1);
    }
    return true;
  }
  return UINonModalDialog::HandleEvent(event);
}

void CTrxTutorialMessage::CloseIfShown() {
  if (IsShown()) Close();
}

// --- The overlay ---

bool CTrxTutorialOverlay::LoadLayout() {
  // Shown already: the layout is there (a second load would double it).
  if (m_loaded) return true;
  if (!LoadFile(kLayoutFile)) return false;
  m_loaded = true;
  m_picture = FindElement<UIStaticBitmap>(*this, "bmpVisibleOverlay");
  return true;
}

void CTrxTutorialOverlay::Clear() {
  m_picture = nullptr;
  m_loaded = false;
  UINonModalDialog::Clear();
}

void CTrxTutorialOverlay::ShowVisible() {
  if (!IsShown()) Open();
  // Also brings the picture back after ShowInvisible has put it to sleep.
  if (m_picture != nullptr) m_picture->WakeUp();
}

// Opens the dialog if needed but puts only its picture to sleep, so the overlay itself is not
// closed.
void CTrxTutorialOverlay::ShowInvisible() {
  if (!IsShown()) Open();
  if (m_picture != nullptr) m_picture->Sleep();
}

void CTrxTutorialOverlay::CloseIfShown() {
  if (IsShown()) Close();
}
