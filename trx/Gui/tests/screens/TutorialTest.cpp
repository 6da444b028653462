// The tutorial's screens from the game's layouts through the real UI
// manager, on stepped UI time and an audio fake whose voices last a given
// time: the message staying while its voice speaks (or is paused), fading
// and closing, its box laid out around the text, the abort button passing
// its click on, the instruction placed, the overlay's picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UIWindow.h"
#include "Gui/screens/CTrxTutorial.h"
#include "Gui/services/UIAudioServices.h"
#include "gui_test/GuiFixture.h"

namespace {

// A voice of a given length on the test's clock.
class FakeVoice : public UISound {
 public:
  FakeVoice(const double& now, double length, std::vector<std::string>& log)
      : m_now(now), m_length(length), m_log(log) {}
  void PlayOnce() override {
    m_start = m_now, m_playing = true;
    m_log.emplace_back("play");
  }
  bool IsPlaying() const override { return m_playing && m_now - m_start < m_length; }
  void Stop() override {
    if (m_playing) m_position = m_now - m_start;
    m_playing = false;
    m_log.emplace_back("stop");
  }
  void Resume() override {
    m_start = m_now - m_position, m_playing = true;
    m_log.emplace_back("resume");
  }
  void SetVolume(int decibels) override { m_log.push_back("volume " + std::to_string(decibels)); }

 private:
  const double& m_now;
  double m_length;
  std::vector<std::string>& m_log;
  double m_start = 0, m_position = 0;
  bool m_playing = false;
};

// "voice3.wav" lasts three seconds; other names do not load.
class VoiceAudio : public UIAudioServices {
 public:
  std::unique_ptr<UISound> LoadSound(const char* file) override {
    log.push_back(std::string("load ") + file);
    if (std::string(file) != "voice3.wav") return nullptr;
    return std::make_unique<FakeVoice>(now, 3.0, log);
  }
  int GetEffectsVolumeDecibels() override { return -600; }
  double now = 0;
  std::vector<std::string> log;
};

class PageBeneath : public UIPage {
 public:
  bool LoadLayout() override { return LoadFile("base:UI/behind.xml"); }
  bool HandleEvent(const UIEvent& event) override {
    if (event.GetType() == 0 && event.GetSender() != nullptr)
      presses.emplace_back(event.GetSender()->GetId().GetText());
    return UIPage::HandleEvent(event);
  }
  std::vector<std::string> presses;
};

class Tutorial : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UseGameData({"UI/Game/Tutorial/TutorialInstruction.xml", "UI/Game/Tutorial/tutorialmessage.xml",
                 "UI/Game/Tutorial/tutorialoverlay.xml", "UI/Game/styles/common.xml"});
    WriteBase("Specs/test.xml",
              "<strings><string name='HELLO'>Select the fire engine.</string>"
              "<string name='LONG'>A message long enough to need several lines in the "
              "tutorial's box, which grows down to hold it, however many lines it takes "
              "to say what the instructor has to say about the fire engine.</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/test.xml");
    // A button over the whole UI behind the screens.
    WriteBase("UI/behind.xml",
              "<page version='1' id='behind'><Button id='pageButton' x='0' y='0' width='1024' "
              "height='768'/></page>");
    UIAudioServices::Set(&voices);
    // The UI timer on stepped time.
    timers = std::make_unique<gui_test::SteppedTimers>();
    manager->Shutdown(nullptr);
    ASSERT_TRUE(UIManager::InitSystem());
    manager->Init();
    auto pointer = std::make_unique<gui_test::PointCursor>();
    cursor = pointer.get();
    manager->SetCursor(std::move(pointer));
    page.Open();
    console.lines.clear();
  }
  void TearDown() override {
    CloseTutorialScreens();
    page.Close();
    manager->SetRestricted(false);
    manager->GetRoot().Clear();
    manager->Shutdown(nullptr);
    UIManager::ShutdownSystem();
    timers.reset();
    UIAudioServices::Set(nullptr);
    GuiManagerTest::TearDown();
  }
  // One UI frame of the seconds, the voices' clock moving along.
  void Frame(double seconds) {
    voices.now += seconds;
    timers->Frame(seconds);
  }
  CTrxTutorialMessage& Message() { return TheTutorialMessage(); }
  int Alpha() { return Message().GetPlacement().GetColor().a; }

  VoiceAudio voices;
  std::unique_ptr<gui_test::SteppedTimers> timers;
  PageBeneath page;
};

TEST_F(Tutorial, AMessageStaysWhileItsVoiceSpeaksThenFadesOverHalfASecondAndCloses) {
  Message().ShowMessage(u"HELLO", "voice3.wav", -1);
  ASSERT_TRUE(Message().IsShown());
  EXPECT_EQ(voices.log, (std::vector<std::string>{"load voice3.wav", "play", "volume -600"}));
  // Frames of 1/16 s (the UI timer counts whole milliseconds). Until 3 s:
  // fully visible.
  const double kFrame = 0.0625;
  for (int i = 1; i < 48; ++i) {
    Frame(kFrame);
    ASSERT_TRUE(Message().IsShown()) << i;
    ASSERT_EQ(Message().GetFade(), 1.0f) << i;
    ASSERT_EQ(Alpha(), 255) << i;
  }
  // The voice has ended at 3 s: each frame takes twice its time off.
  for (int i = 0; i < 4; ++i) Frame(kFrame);
  EXPECT_TRUE(Message().IsShown());
  EXPECT_NEAR(Message().GetFade(), 0.5f, 2e-3f);
  EXPECT_NEAR(Alpha(), 128, 1);
  for (int i = 0; i < 3; ++i) Frame(kFrame);
  EXPECT_TRUE(Message().IsShown());
  EXPECT_NEAR(Message().GetFade(), 0.125f, 2e-3f);
  // At 3.4375 s the fade reaches 0: closed, its layout dropped and the
  // voice released.
  Frame(kFrame);
  EXPECT_FALSE(Message().IsShown());
  EXPECT_TRUE(Message().GetChildren().empty());
  EXPECT_FALSE(Message().HasVoice());
}

TEST_F(Tutorial, WithoutAVoiceTheMessageFadesWithinHalfASecond) {
  // No voice, and one that does not load.
  for (const char* voice : {"", "missing.wav"}) {
    Message().ShowMessage(u"HELLO", voice, -1);
    ASSERT_TRUE(Message().IsShown()) << voice;
    EXPECT_FALSE(Message().HasVoice());
    Frame(0.25);
    EXPECT_TRUE(Message().IsShown()) << voice;
    EXPECT_NEAR(Message().GetFade(), 0.5f, 1e-4f) << voice;
    EXPECT_NEAR(Alpha(), 128, 1);
    Frame(0.25);
    EXPECT_FALSE(Message().IsShown()) << voice;
  }
  EXPECT_EQ(voices.log, (std::vector<std::string>{"load missing.wav"}));
}

TEST_F(Tutorial, APausedVoiceKeepsTheMessageUpAndPlaysOnWhenResumed) {
  Message().ShowMessage(u"HELLO", "voice3.wav", -1);
  Frame(1.0);
  Message().PauseVoice(true);
  EXPECT_TRUE(Message().IsVoicePaused());
  // The UI timer runs on during the pause; the message waits.
  for (int i = 0; i < 10; ++i) Frame(1.0);
  EXPECT_TRUE(Message().IsShown());
  EXPECT_EQ(Message().GetFade(), 1.0f);
  Message().PauseVoice(false);
  EXPECT_FALSE(Message().IsVoicePaused());
  // Two seconds of the voice are left.
  Frame(1.9);
  EXPECT_EQ(Message().GetFade(), 1.0f);
  Frame(0.2);
  EXPECT_NEAR(Message().GetFade(), 0.6f, 1e-3f);
  EXPECT_EQ(voices.log,
            (std::vector<std::string>{"load voice3.wav", "play", "volume -600", "stop", "resume"}));
}

TEST_F(Tutorial, TheBoxIsSizedToTheTextAndCentredOrPutAtTheAskedTop) {
  for (const char16_t* key : {u"HELLO", u"LONG"}) {
    for (float y : {-1.0f, 100.0f}) {
      Message().ShowMessage(key, "", y);
      UIStaticText* text = Message().GetText();
      ASSERT_NE(text, nullptr);
      float mx = 0, my = 0;
      text->GetPos(mx, my);
      const float width = text->GetWidth() + 2 * mx;
      const float height = text->GetWrappedHeight() + 2 * my;
      float x = 0, top = 0;
      Message().GetContents()->GetPos(x, top);
      EXPECT_FLOAT_EQ(x, (1024 - width) / 2);
      EXPECT_FLOAT_EQ(top, y >= 0 ? y : (768 - height) / 2);
      EXPECT_FLOAT_EQ(Message().GetBackground()->GetWidth(), width);
      EXPECT_FLOAT_EQ(Message().GetBackground()->GetHeight(), height);
      EXPECT_TRUE(Message().GetAbortButton()->IsAllowedWhenRestricted());
      Message().Close();
    }
  }
  // The long text wraps to several lines and the box grows with it.
  Message().ShowMessage(u"LONG", "", -1);
  const float longHeight = Message().GetBackground()->GetHeight();
  Message().Close();
  Message().ShowMessage(u"HELLO", "", -1);
  EXPECT_GT(longHeight, Message().GetBackground()->GetHeight() + 30);
}

TEST_F(Tutorial, TheAbortButtonClosesTheMessageAndPressesWhatLiesBeneath) {
  // In restricted input only the abort button works: the page's button
  // beneath is not exempt.
  struct Case {
    bool restricted;
    std::vector<std::string> presses;
  };
  for (const Case& c : {Case{false, {"pageButton"}}, Case{true, {}}}) {
    manager->SetRestricted(c.restricted);
    Message().ShowMessage(u"HELLO", "voice3.wav", -1);
    Frame(0.1);
    page.presses.clear();
    ClickOn(Message().GetAbortButton());
    EXPECT_FALSE(Message().IsShown()) << c.restricted;
    EXPECT_FALSE(Message().HasVoice());
    EXPECT_EQ(page.presses, c.presses) << c.restricted;
  }
}

TEST_F(Tutorial, ShowInstructionMovesOnlyTheGivenCoordinates) {
  // The layout puts the box at (312, 96).
  struct Case {
    float x, y, wantX, wantY;
  };
  for (const Case& c : {Case{300, 100, 300, 100}, Case{-1, 200, 312, 200}, Case{150, -1, 150, 96},
                        Case{-1, -1, 312, 96}}) {
    ScriptShowTutorialInstruction(u"HELLO", c.x, c.y);
    ASSERT_TRUE(TheTutorialInstruction().IsShown());
    float x = 0, y = 0;
    TheTutorialInstruction().GetPos(x, y);
    EXPECT_FLOAT_EQ(x, c.wantX) << c.x << " " << c.y;
    EXPECT_FLOAT_EQ(y, c.wantY) << c.x << " " << c.y;
    EXPECT_EQ(TheTutorialInstruction().GetText()->GetTextKey(), BLWString(u"HELLO"));
  }
  // Shown twice without closing, the layout is not doubled.
  const size_t children = TheTutorialInstruction().GetChildren().size();
  TheTutorialInstruction().ShowInstruction(u"LONG", -1, -1);
  EXPECT_EQ(TheTutorialInstruction().GetChildren().size(), children);
  TheTutorialInstruction().CloseIfShown();
  EXPECT_FALSE(TheTutorialInstruction().IsShown());
  TheTutorialInstruction().CloseIfShown();
}

TEST_F(Tutorial, TheScriptsMessageClosesTheInstructionAndShowsTheVisibleOverlay) {
  ScriptShowTutorialInstruction(u"HELLO", -1, -1);
  TheTutorialOverlay().ShowInvisible();
  ASSERT_TRUE(TheTutorialOverlay().GetPicture()->IsSleeping());
  ScriptShowTutorialMessage(u"HELLO", "voice3.wav", -1);
  EXPECT_FALSE(TheTutorialInstruction().IsShown());
  EXPECT_TRUE(TheTutorialOverlay().IsShown());
  EXPECT_FALSE(TheTutorialOverlay().GetPicture()->IsSleeping());
  EXPECT_TRUE(Message().IsShown());
  CloseTutorialScreens();
  EXPECT_FALSE(Message().IsShown());
  EXPECT_FALSE(TheTutorialOverlay().IsShown());
  EXPECT_FALSE(Message().HasVoice());
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
