// The tutorial's three screens, non-sliding non-modal dialogs
// the tutorial mission drives through the script API: the instruction, a
// line of text placed anywhere; the message, a centred box that plays its
// spoken voice, fades out once the voice has ended and can be dismissed with
// its abort button (the click going on to what lies beneath); the overlay,
// a layer over the whole UI whose picture is visible or not. Each layout is
// read anew at each showing and dropped at each close. One static object of
// each lives for the whole run; the GUI manager's DestroyIngameGui closes
// them (CloseTutorialScreens) and the main menu's Open closes the
// instruction.
#pragma once

#include <memory>

#include "Gui/controls/UIWindow.h"

class UIElement;
class UIGeneralButton;
class UISound;
class UIStaticBitmap;
class UIStaticText;

class CTrxTutorialInstruction : public UINonModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Tutorial/TutorialInstruction.xml";

  // The layout and "textInstruction" (kept while shown); false when the
  // file does not load.
  bool LoadLayout() override;
  // Forgets the text, then the dialog's Clear.
  void Clear() override;

  // Opens with the localised text of the key; x >= 0 moves the box's left
  // there, y >= 0 its top (UI units); otherwise the layout's place stays.
  void ShowInstruction(const char16_t* textKey, float x, float y);
  // Close when shown.
  void CloseIfShown();
  bool IsShown() const { return GetParent() != nullptr; }
  UIStaticText* GetText() const { return m_text; }

 private:
  UIStaticText* m_text = nullptr;
  bool m_loaded = false;
};

class CTrxTutorialMessage : public UINonModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Tutorial/tutorialmessage.xml";
  // The UI space the box is centred in.
  static constexpr float kUIWidth = 1024.0f;
  static constexpr float kUIHeight = 768.0f;

  CTrxTutorialMessage();
  ~CTrxTutorialMessage() override;

  // The layout and its four elements; false when the file does not load.
  bool LoadLayout() override;
  // Forgets the elements and releases the voice, then the dialog's Clear.
  void Clear() override;
  // After the children's: nothing while the voice plays (or is paused);
  // then the fade falls by twice the UI timer's frame time, the screen
  // drawn with it as alpha, and at 0 the message closes.
  void Update() override;
  // A press (0) or right press (6) of "btnAbort": Close, the UI manager
  // picks the element under the mouse again (Repick) and the element it
  // picked is pressed with the same button (0 left, 1 right).
  bool HandleEvent(const UIEvent& event) override;

  // Opens with the localised text of the key, the box sized to it and
  // centred (or its top at y >= 0), the abort button allowed in restricted
  // input; the voice file (none when empty) played once at the effects
  // volume; fully opaque.
  void ShowMessage(const char16_t* textKey, const char* voiceFile, float y);
  // Paused: the voice stops and counts as playing (the message stays up
  // while the game is paused); not paused: it plays on. Only with a voice.
  void PauseVoice(bool paused);
  void CloseIfShown();
  // The script API's IsTutorialMessageOpen.
  bool IsShown() const { return GetParent() != nullptr; }

  float GetFade() const { return m_fade; }
  bool HasVoice() const { return m_voice != nullptr; }
  bool IsVoicePaused() const { return m_voicePaused; }
  UIElement* GetContents() const { return m_contents; }
  UIStaticBitmap* GetBackground() const { return m_background; }
  UIStaticText* GetText() const { return m_text; }
  UIGeneralButton* GetAbortButton() const { return m_abort; }

 private:
  void ReleaseVoice();
  // Playing, or paused.
  bool IsVoiceRunning() const;
  void SetAlpha(float fade);

  UIElement* m_contents = nullptr;
  UIStaticBitmap* m_background = nullptr;
  UIStaticText* m_text = nullptr;
  UIGeneralButton* m_abort = nullptr;
  std::unique_ptr<UISound> m_voice;
  bool m_voicePaused = false;
  float m_fade = 0.0f;
  bool m_loaded = false;
};

class CTrxTutorialOverlay : public UINonModalDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/Tutorial/tutorialoverlay.xml";

  // The layout and "bmpVisibleOverlay"; false when the file does not load.
  bool LoadLayout() override;
  // Forgets the picture, then the dialog's Clear.
  void Clear() override;

  // Opens when not shown; the picture wakes.
  void ShowVisible();
  // Opens when not shown; the picture sleeps.
  void ShowInvisible();
  void CloseIfShown();
  bool IsShown() const { return GetParent() != nullptr; }
  UIStaticBitmap* GetPicture() const { return m_picture; }

 private:
  UIStaticBitmap* m_picture = nullptr;
  bool m_loaded = false;
};

// The program's three tutorial screens.
CTrxTutorialInstruction& TheTutorialInstruction();
CTrxTutorialMessage& TheTutorialMessage();
CTrxTutorialOverlay& TheTutorialOverlay();
// The GUI manager's DestroyIngameGui: the three closed when shown.
void CloseTutorialScreens();

// The script API's compound calls:
// ShowTutorialInstruction closes a shown instruction first;
void ScriptShowTutorialInstruction(const char16_t* textKey, float x, float y);
// ShowTutorialMessage closes the instruction and shows the visible overlay
// first.
void ScriptShowTutorialMessage(const char16_t* textKey, const char* voiceFile, float y);
