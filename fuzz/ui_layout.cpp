// Reads arbitrary bytes as a game UI layout, four times: as the layout
// itself (which may include the style sheet "fixed.xml", held in memory), as
// the style-sheet file "input.xml" that a fixed layout includes, and as the
// file of a page and of a modal dialog, which check their root and version.
// The first two go through UIBase::Load of a container; every loaded tree is
// then updated, drawn, picked, typed into and cleared. The game's widgets
// (game buttons, scroll texts, credits boxes, window backgrounds) are
// registered with the base and control types, and a list ("FuzzList") over
// a fixed source of 37 items whose rows ("FuzzRow") come from the input's
// templates; every list is scrolled, selected in and refreshed.
//
// XML files come from memory through the XML file access; pictures (pick
// masks, button and slider images) from an in-memory stream manager that
// holds one 8 x 8 picture, "mask.tga", so no host file is ever read. Nothing may crash, leak or
// recurse without bound.
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIList.h"
#include "Gui/controls/UISlider.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/controls/UIWindow.h"
#include "Gui/element/UIContainer.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIStyleSheet.h"
#include "Gui/widgets/UITrxButton.h"
#include "Gui/widgets/UITrxCreditsBox.h"
#include "Gui/widgets/UITrxScrollText.h"
#include "Gui/widgets/UITrxWindowBG.h"
#include "QuietConsole.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/text/TextManager.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostbase71_test/ImageTestStreams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A leaf that accepts "state" sub-nodes, as the buttons do.
class FuzzItem : public UIElement {
 public:
  const char* GetClassName() const override { return "UIItem"; }
  bool CheckSubNode(NodePath& path) override {
    if (path.GetDepth() == 1 && BLWcsICmp(path.GetLast(), u"state") == 0) return true;
    return UIElement::CheckSubNode(path);
  }
  int Draw(const UIPlacement& parent, int order) override {
    UIPlacement p = GetPlacement();
    p.Combine(parent);
    return order + (p.IsEmpty() ? 0 : 1);
  }
};

class FuzzPanel : public UIContainer {
 public:
  const char* GetClassName() const override { return "UIPanel"; }
};

// The rows are plain list rows; the list has a fixed number of items.
class FuzzRow : public UIListElement {};

class FuzzList : public UIList {
 public:
  const char* GetElementTypeName() const override { return "UIFuzzRow"; }
  int GetItemCount() override { return 37; }
};

const std::string kFixedSheet =
    "<stylesheet version='1'><Define id='wide' width='500' call='high'/>"
    "<Define id='high' height='40'/><StyleSheet file='fixed.xml'/></stylesheet>";
const std::string kIncluding =
    "<Panel id='root' width='1024' height='768'><StyleSheet file='input.xml'/>"
    "<Item id='a' call='wide'/><Panel id='p'><Item id='b' call='a;b;wide'/></Panel></Panel>";

class MemoryXml : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    std::string name = path != nullptr ? path : "";
    const std::string* text = name == "fixed.xml" ? &kFixedSheet
                              : (name == "input.xml" || name == "page.xml" || name == "dialog.xml")
                                  ? &input
                                  : nullptr;
    if (text == nullptr) return ReadResult::kCannotOpen;
    if (text->size() > maxBytes) return ReadResult::kTooLarge;
    bytes->assign(text->begin(), text->end());
    return ReadResult::kRead;
  }
  bool WriteFile(const char*, const void*, size_t) override { return false; }
  std::string input;
};

MemoryXml* g_xml = nullptr;

class FuzzPage : public UIPage {
 public:
  bool LoadLayout() override { return LoadFile("page.xml"); }
};

class FuzzDialog : public UIModalDialog {
 public:
  bool LoadLayout() override { return LoadFile("dialog.xml"); }
};

void SetUp() {
  fuzz_files::StartQuietly();
  static MemoryXml xml;
  g_xml = &xml;
  XmlSetFileAccess(&xml);
  static image_test::MemoryStreamManager* pictures = [] {
    auto* manager = new image_test::MemoryStreamManager;
    image_test::Bytes mask = image_test::TgaHeader(8, 8);
    for (int i = 0; i < 64; ++i) mask.insert(mask.end(), {0, 0, static_cast<unsigned char>(i * 4)});
    manager->files["mask.tga"] = mask;
    manager->AddRef();
    Ostbase_SetFileStreamManager(manager);
    return manager;
  }();
  (void)pictures;
  UIRegisterBaseElementTypes();
  UIRegisterControlTypes();
  // The game's widgets, as the GUI manager registers them (a credits file
  // that does not open fails its box).
  BLRegisterClass<UITrxButton>(UITrxButton::kClassName);
  BLRegisterClass<UITrxSimpleButton>(UITrxSimpleButton::kClassName);
  BLRegisterClass<UITrxScrollText>(UITrxScrollText::kClassName);
  BLRegisterClass<UITrxCreditsBox>(UITrxCreditsBox::kClassName);
  BLRegisterClass<UITrxWindowBG>(UITrxWindowBG::kClassName);
  BLRegisterClass<UITrxWindowBgBitmap>(UITrxWindowBgBitmap::kClassName);
  BLRegisterClass<UITrxWindowBgCenterBitmap>(UITrxWindowBgCenterBitmap::kClassName);
  BLRegisterClass<UITrxWindowBgContents>(UITrxWindowBgContents::kClassName);
  BLRegisterClass<FuzzItem>("UIItem");
  BLRegisterClass<FuzzPanel>("UIPanel");
  BLRegisterClass<FuzzList>("UIFuzzList");
  BLRegisterClass<FuzzRow>("UIFuzzRow");
}

void ExerciseList(UIList& list) {
  list.Refresh(true);
  list.ScrollBy(5);
  list.Select(30);
  list.SetFirstVisible(-3);
  list.HandleEvent(UIEvent(0, list.GetNextButton()));
  list.HandleEvent(UIEvent(0, list.GetPrevButton()));
  list.RefreshItem(2);
  list.ClearSelection();
  list.Refresh(false);
}

void Exercise(UIContainer& panel) {
  panel.Update();
  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  panel.Draw(top, -30000);
  UIElement* hit = nullptr;
  panel.HitTest(512, 384, top, &hit);
  panel.PickHover(100, 100, top, false, &hit);
  // The controls' mouse handling, on every selectable of the tree.
  std::vector<UIElement*> stack(panel.GetChildren().begin(), panel.GetChildren().end());
  for (size_t i = 0; i < stack.size() && i < 256; ++i) {
    if (auto* container = dynamic_cast<UIContainer*>(stack[i]))
      stack.insert(stack.end(), container->GetChildren().begin(), container->GetChildren().end());
    if (auto* list = dynamic_cast<UIList*>(stack[i])) ExerciseList(*list);
    if (UISelectable* selectable = stack[i]->AsSelectable()) {
      selectable->OnLeftDown(10, 10);
      selectable->OnDrag(200, 30);
      selectable->OnLeftUp(200, 30);
      selectable->OnRightDown(5, 5);
      // A text edit pressed above is editing: characters and every key it
      // knows, with a length limit or without.
      for (char16_t c : {u'a', u'\t', u'Z', u'\u00e9'}) selectable->OnCharacter(c);
      for (int key : {UITextEdit::kKeyEnd, UITextEdit::kKeyLeft, UITextEdit::kKeyBackspace,
                      UITextEdit::kKeyHome, UITextEdit::kKeyDelete, UITextEdit::kKeyRight,
                      UITextEdit::kKeyEnter})
        selectable->OnKeyDown(key);
      selectable->Disable();
      selectable->Enable();
    }
  }
  panel.Draw(top, -30000);
  panel.FindById("a");
  float x = 0, y = 0, w = 0, h = 0;
  panel.GetChildBounds(x, y, w, h);
  panel.Clear();
}

void ExerciseRoot(const XmlElement* root) {
  if (root == nullptr) return;
  FuzzPanel panel;
  if (panel.Load(root)) Exercise(panel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  {
    XmlDocument document;
    if (document.LoadBytes(data, size)) ExerciseRoot(document.FirstChildElement());
  }
  {
    g_xml->input.assign(reinterpret_cast<const char*>(data), size);
    XmlDocument document;
    if (document.LoadBytes(kIncluding.data(), kIncluding.size()))
      ExerciseRoot(document.FirstChildElement());
    FuzzPage page;
    page.Open();
    Exercise(page);
    page.Close();
    FuzzDialog dialog;
    dialog.Open();
    Exercise(dialog);
    dialog.Close();
    g_xml->input.clear();
  }
  // The engine's screen masks of bitmaps and texts go with each input, so
  // none outlives the engine's own tables at exit.
  TextManager::DestroyInstance();
  BitmapManager::DestroyInstance();
  return 0;
}
