// A page of the element types drawn by the engine's OpenGL back end on an
// 800 x 600 window, compared with tests/golden/ui_elements.png
// (TARVEX_UPDATE_GOLDEN=1 writes it): a stretched picture, a full-size one
// in a larger box, a child clipped by its box, a wrapped text of three lines,
// a rotated label and a text edit with its caret on. The text is the build's
// "mainfont".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/controls/UIWindow.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71_test/GoldenImage.h"

namespace {

constexpr int kElementsW = 800, kElementsH = 600;

class ElementsPage : public UIPage {
 public:
  // Reads the file that the test writes through WriteBase, so it must be written before the page
  // is opened.
  bool LoadLayout() override { return LoadFile("base:UI/elements.xml"); }
};

// 16 x 16 texels in checks of 4: red and yellow.
image_test::Bytes Checker() {
  image_test::Bytes b = image_test::TgaHeader(16, 16);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // Adding the two check numbers makes neighbours differ: texel (4, 0) gives 1 + 0, odd and
      // yellow, while (4, 4) gives 1 + 1, even and red.
      bool odd = ((i / 4) + (j / 4)) % 2 != 0;
      // TGA stores blue, green, red. Red is 230 in both kinds of check, and green alone decides:
      // 220 gives yellow, 40 gives red.
      b.insert(b.end(), {0, static_cast<unsigned char>(odd ? 220 : 40), 230});
    }
  return b;
}

// A file that cannot be opened yields an empty result and no error, so the caller has to check for
// that.
image_test::Bytes BuildFile(const std::string& name) {
  std::ifstream in(std::string(TARVEX_BUILD_BASE_DIR "/") + name, std::ios::binary);
  return image_test::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ElementsPicture : public gui_test::GuiPictureTest {
 protected:
  ElementsPicture() : GuiPictureTest(kElementsW, kElementsH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    // A fatal failure or a skip in the base SetUp only leaves that function, so without this check
    // the code below would run on a half-built fixture.
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
  }
  void TearDown() override {
    // The page is a member and is destroyed after TearDown, so its elements have to be released by
    // hand before the base class shuts down.
    page.Clear();
    GuiPictureTest::TearDown();
  }
  ElementsPage page;
};

TEST_F(ElementsPicture, APageOfPicturesTextsAndATextEdit) {
  image_test::Bytes def = BuildFile("Fonts/mainfont.def");
  ASSERT_FALSE(def.empty()) << "the build writes Fonts/mainfont.def";
  WriteBase("Fonts/mainfont.def", std::string(def.begin(), def.end()));
  pictures->files["base:Fonts/mainfont.dds"] = BuildFile("Fonts/mainfont.dds");
  pictures->files["UI/checker.tga"] = Checker();
  pictures->files["UI/white.dds"] = gfx_test::Dds24(4, 4, 255);
  pictures->files["UI/field.dds"] = gfx_test::Dds24(4, 4, 70);
  // Positions are in layout units, not window pixels: the edit ends at x = 900 on a window 800
  // wide. The clipped picture starts at 150, 50 in a box of 200 x 100, so only 50 x 50 of its 100
  // x 100 shows.
  WriteBase("UI/elements.xml",
            "<page version='1' id='elements'>"
            "<StaticBitmap id='stretched' x='40' y='40' width='300' height='150' "
            "image='UI/checker.tga'/>"
            "<Box id='large' x='400' y='40' width='300' height='200'>"
            "<StaticBitmap id='full' width='300' height='200' image='UI/checker.tga' "
            "fullsize='true'/></Box>"
            "<Box id='clip' x='40' y='260' width='200' height='100'>"
            "<StaticBitmap id='clipped' x='150' y='50' width='100' height='100' "
            "image='UI/checker.tga'/></Box>"
            "<StaticText id='wrapped' x='400' y='300' width='260' height='120' "
            "font='base:Fonts/mainfont' textheight='30' color='c0e0ff' "
            "text='Three lines of text wrapped inside the box'/>"
            "<StaticText id='rotated' x='100' y='460' rotation='30' singleLine='true' "
            "font='base:Fonts/mainfont' textheight='40' text='Rotated'/>"
            "<TextEdit id='edit' x='500' y='560' width='400' height='60' "
            "font='base:Fonts/mainfont' textHeight='32' textColor='ffffff' textMarginX='12' "
            "cursorimage='UI/white.dds' cursorwidth='2' cursorheight='16' cursorcolor='ff2020'>"
            "<normal image='UI/field.dds'/><pressed imagecolor='e0e0e0'/></TextEdit>"
            "</page>");
  page.Open();
  ASSERT_EQ(page.GetId(), "elements");
  auto* edit = static_cast<UITextEdit*>(page.FindById("edit"));
  ASSERT_NE(edit, nullptr);
  edit->SetText(u"Edit me");
  edit->Press(0);
  ASSERT_TRUE(edit->IsEditing());
  // Set by hand once the press has started the editing, with the same text as above, so the caret
  // in the picture does not depend on typed input.
  edit->SetEditState({u"Edit me", 4, false, true});
  auto* wrapped = static_cast<UIStaticText*>(page.FindById("wrapped"));
  // Three lines at a text height of 30 make 90, which fits the box height of 120. If the text
  // wrapped differently, this would fail before the pictures are compared.
  EXPECT_FLOAT_EQ(wrapped->GetWrappedHeight(), 90);

  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  page.Draw(top, -30000);
  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_elements", rgb.data(), kElementsW, kElementsH,
                                        TARVEX_GUI_GOLDEN_DIR));
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
