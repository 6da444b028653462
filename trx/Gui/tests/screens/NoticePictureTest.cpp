// The game's notice box as the UI manager draws it on an 800 x 600 window:
// a modal question with a three-line message in its frame of bone and flesh
// pieces, over a page holding a scroll text at 0.5. Compared with the
// reference picture in tests/golden (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UISlider.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/screens/CTrxNoticeBox.h"
#include "Gui/widgets/UITrxScrollText.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

// Opens a page with a scroll text, lays the notice box over it, and compares the rendered frame
// with a stored picture. The strings and the page layout are written as files first, because
// opening the page and showing the question read them. The scroll text is then set and moved
// before the notice goes up, so the box covers a page already in its final state. Layout checks
// run ahead of the picture check, so a wrong line count or an unexpected console line is reported
// separately from a pixel difference.
constexpr int kNoticeW = 800, kNoticeH = 600;

class ScrollPage : public UIPage {
 public:
  bool LoadLayout() override { return LoadFile("base:UI/scrollpage.xml"); }
};

class NoticePicture : public gui_test::GuiScreenPictureTest {
 protected:
  NoticePicture()
      : GuiScreenPictureTest(kNoticeW, kNoticeH,
                             {"UI/Game/Notice/Notice.xml", "UI/Game/styles/common.xml"}) {}
  // A closed notice box has no children, so this test avoids closing a box that never opened. The
  // box is reached through a global accessor rather than owned by the fixture, which is why it has
  // to be closed here along with the page.
  void CloseScreens() override {
    if (!TheNoticeBox().GetChildren().empty()) TheNoticeBox().Close();
    page.Close();
  }
  ScrollPage page;
};

TEST_F(NoticePicture, AModalQuestionOverAPageWithAScrollText) {
  WriteBase(
      "Specs/picture.xml",
      "<strings><string name='PICTURE_QUESTION'>Leave the mission now? Your units stay "
      "where they are and the fire keeps burning until you come back. Nothing is saved "
      "unless you save it first.</string>"
      "<string name='PICTURE_SCROLL'>A scroll text shows a text longer than its window. "
      "The slider beside it decides how far the text has moved up: at the top the "
      "first lines show, at the bottom the last ones, and half way the middle of the "
      "text. The knob is as long as the window's share of the text, so a text twice "
      "the window's height has a knob half the slider's length. Dragging the knob or "
      "clicking beside it moves the text; the text itself is never clicked. This "
      "paragraph goes on a little longer so that there is something to scroll.</string></strings>");
  StringTableManager::GetInstance().LoadFile("base:Specs/picture.xml");
  WriteBase("UI/scrollpage.xml",
            "<page version='1' id='scrollpage'>"
            "<StyleSheet file='base:UI/Game/styles/common.xml'/>"
            "<TrxScrollText id='scroll' x='60' y='60' width='420' height='120'>"
            "<textwindow id='window' width='380' height='120'/>"
            "<text id='text' width='380' call='font_main;text_normal'/>"
            "<slider id='bar' x='392' width='16' height='120' orientation='Vert' "
            "knobHeight='40'><normal image='UI/Game/slider_knob.dds'>"
            "<middle image='UI/Game/slider_track.dds'/></normal></slider>"
            "</TrxScrollText>"
            "<StaticBitmap id='panel' x='0' y='0' width='1024' height='768' "
            "image='UI/Game/panel.dds'/>"
            "</page>");
  page.Open();
  // The cast yields null both for a missing id and for an element of another kind, so the
  // assertion below covers both.
  auto* scroll = dynamic_cast<UITrxScrollText*>(page.FindById("scroll"));
  ASSERT_NE(scroll, nullptr);
  const char16_t* text = StringTableManager::GetInstance().GetString(u"PICTURE_SCROLL");
  scroll->SetText(text);
  // With no range there would be nothing to move, and the slider value of 0.5 would leave the text
  // at its top.
  ASSERT_GT(scroll->GetScrollRange(), 0);
  scroll->GetSlider()->SetValue(0.5f);

  // The notice takes the string's key and looks the text up itself, whereas the scroll text above
  // was given the text already looked up.
  TheNoticeBox().ShowQuestion(u"PICTURE_QUESTION", true);
  auto* message = dynamic_cast<UIStaticText*>(TheNoticeBox().FindById("textMessage"));
  ASSERT_NE(message, nullptr);
  // At 18 units a line the message must be 54 high; another height means the text wrapped
  // differently, which would also change the frame around it.
  EXPECT_FLOAT_EQ(message->GetHeight(), 3 * 18.0f);  // three lines of the main font
  EXPECT_EQ(TakeLines(), std::vector<std::string>{});

  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_notice", rgb.data(), kNoticeW, kNoticeH,
                                        TARVEX_GUI_GOLDEN_DIR));
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
