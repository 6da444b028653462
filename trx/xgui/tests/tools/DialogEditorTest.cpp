// The dialog editor: the palette, selection frames, groups, the property
// commands, and saving and loading the dialog files XDialog reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/xml/XmlDocument.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XGroup.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/tools/DlgEdit.h"
#include "xgui/tools/XSelectionFrame.h"
#include "xgui_test/DialogFixture.h"

namespace {

// The editor is worked as a user would work it: palette and command clicks arrive as events,
// selection goes through SelectEntry, and the results are read from its entries, its boxes and the
// files it saves. An entry ties a control to its selection frame, and the frame's parent is the
// edited window or a group. Much depends on the current container, which receives new controls:
// adding or selecting a group makes it current, and activating the edited window switches back.
// Files are checked both as raw XML and through XDialog.
class DlgEditTest : public xgui_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    menu = new XMenu("&Tools");
    editor = new DlgEdit(menu);
  }
  void TearDown() override {
    // The editor goes first because its destructor takes its item out of the menu, which must
    // still exist then.
    delete editor;
    delete menu;
    DialogTest::TearDown();
  }
  // A new entry becomes the selected one, which is how it is found here. If the click added
  // nothing, the earlier selection comes back.
  DlgEditEntry* Add(int kind) {
    XButton* b = editor->GetPaletteButton(DlgEdit::PaletteIndexOf(kind));
    EXPECT_TRUE(editor->OnEvent(XEvent(XN_CLICKED, b)));
    return editor->GetSelected();
  }
  void Press(const char* command) {
    editor->OnEvent(XEvent(XN_CLICKED, editor->GetButton(command)));
  }
  // The control's place in its frame's container's client area.
  static XRect InContainer(const DlgEditEntry* e) {
    // Control rectangles are in screen coordinates, so the container's client origin is taken off.
    // The control is measured, not its frame, which is larger by 3 pixels on each side.
    const XRect client = e->frame->GetParent()->GetClientRect();
    const XRect r = e->control->GetRect();
    return XRect(r.x - client.x, r.y - client.y, r.w, r.h);
  }
  static std::string Attr(const XmlElement* e, const char* name) {
    return XDialog::TextAttribute(e, name).GetText();
  }
  std::string Saved(const char* name) {
    // The url is returned even when saving failed; the failure is recorded and the test goes on.
    const std::string url = std::string("base:UI/Dialogs/") + name;
    EXPECT_TRUE(editor->SaveDialog(url.c_str()));
    return url;
  }
  // The entries as "kind name caption active x,y,w,h", in name order.
  std::vector<std::string> Describe() const {
    std::vector<std::string> out;
    const auto& entries = editor->GetEntries();
    for (auto* n = entries.GetFirst(); n != nullptr; n = entries.GetNext(n)) {
      const DlgEditEntry* e = n->GetValue();
      const XRect r = InContainer(e);
      // Entries are described as text, not by pointer, so that a list taken before a clear can be
      // compared with one taken after a reload. Coordinates are cut to whole pixels.
      out.push_back(std::string(XDialog::KindName(e->kind)) + " " + e->name.GetText() + " " +
                    e->control->GetCaption().GetText() + " " +
                    (e->control->IsActive() ? "1" : "0") + " " + std::to_string(int(r.x)) + "," +
                    std::to_string(int(r.y)) + "," + std::to_string(int(r.w)) + "," +
                    std::to_string(int(r.h)));
    }
    return out;
  }

  XMenu* menu = nullptr;
  DlgEdit* editor = nullptr;
};

TEST_F(DlgEditTest, LayoutAndTheToolsItem) {
  EXPECT_EQ(editor->GetMainWindow()->GetRect(), XRect(5, 20, 600, 400));
  EXPECT_EQ(editor->GetMainWindow()->GetFlags(), 15);
  EXPECT_EQ(editor->GetEditedWindow()->GetFlags(), 7);
  EXPECT_FALSE(editor->GetMainWindow()->GetVisibleFlag());
  EXPECT_FALSE(editor->GetPaletteButton(DlgEdit::PaletteIndexOf(XDialog::kMenubar))->IsActive());
  // With nothing selected there is nothing to name.
  EXPECT_FALSE(editor->GetNameBox()->IsActive());
  EXPECT_STREQ(editor->GetMenuItem()->GetCaption().GetText(), "Show &Dialog Editor");
  editor->OnEvent(XEvent(XN_CLICKED, editor->GetMenuItem()));
  EXPECT_TRUE(editor->GetMainWindow()->GetVisibleFlag());
  EXPECT_STREQ(editor->GetMenuItem()->GetCaption().GetText(), "Hide &Dialog Editor");
  EXPECT_TRUE(editor->OnEvent(XEvent(XN_HIDE, editor->GetMainWindow())));
  EXPECT_FALSE(editor->GetMainWindow()->GetVisibleFlag());
  EXPECT_STREQ(editor->GetMenuItem()->GetCaption().GetText(), "Show &Dialog Editor");
  delete editor;
  // Keeps TearDown from deleting the editor a second time.
  editor = nullptr;
  EXPECT_EQ(menu->GetItem(0), nullptr);
}

TEST_F(DlgEditTest, PaletteNamesCountAndPlace) {
  const int kinds[] = {XDialog::kButton, XDialog::kCheckbox, XDialog::kButton};
  // One counter serves different kinds, so the checkbox between two buttons takes number 2.
  const char* names[] = {"Button1", "Checkbox2", "Button3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    DlgEditEntry* e = Add(kinds[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, names[i]);
    EXPECT_EQ(e->frame->GetParent(), editor->GetEditedWindow());
    // New controls start at 5, 5 of the container's client area, wherever the container is.
    EXPECT_EQ(InContainer(e).x, 5.0f);
    EXPECT_EQ(InContainer(e).y, 5.0f);
    EXPECT_EQ(desktop->GetFocusControl(), e->frame);
    EXPECT_STREQ(editor->GetNameBox()->GetCaption().GetText(), names[i]);
    EXPECT_EQ(editor->GetEntryList()->GetSelected(), e->listItem);
  }
  // Those without the counter leave it alone.
  EXPECT_EQ(Add(XDialog::kDropList)->name, "Option");
  EXPECT_EQ(Add(XDialog::kLabel)->name, "Label4");
}

TEST_F(DlgEditTest, AGroupHoldsTheNextControlAndSavesItNested) {
  DlgEditEntry* group = Add(XDialog::kGroup);
  // The new group is now the current container, so the button added next goes into it.
  EXPECT_EQ(editor->GetCurrentContainer(), group->control);
  DlgEditEntry* button = Add(XDialog::kButton);
  EXPECT_EQ(button->frame->GetParent(), group->control);
  EXPECT_EQ(InContainer(button).x, 5.0f);
  const std::string url = Saved("nested.xml");
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(url.c_str()));
  const XmlElement* root = doc.FirstChildElement();
  const XmlElement* g = root->FirstChildElement("group");
  ASSERT_NE(g, nullptr);
  const XmlElement* b = g->FirstChildElement("button");
  ASSERT_NE(b, nullptr);
  // The saved place is relative to the group, not to the window.
  EXPECT_EQ(XDialog::IntAttribute(b, "x"), 5);
  EXPECT_EQ(XDialog::IntAttribute(b, "y"), 5);
  // A nested button must not be written a second time under the root.
  EXPECT_EQ(root->FirstChildElement("button"), nullptr);
}

TEST_F(DlgEditTest, TopMiddleHandleResizesUpward) {
  DlgEditEntry* e = Add(XDialog::kButton);
  XSelectionFrame* f = e->frame;
  const XRect before = f->GetRect();
  const XRect handle = f->HandleRect(XSelectionFrame::kTopMiddle);
  // Two pixels inside the handle, so that the press hits it and not its edge.
  const float hx = handle.x + 2, hy = handle.y + 2;
  // The scripted button is held for the whole drag, in step with the events sent by hand.
  input.buttons[0] = true;
  EXPECT_TRUE(f->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, hx, hy)));
  EXPECT_EQ(f->GetGrabbed(), XSelectionFrame::kTopMiddle);
  EXPECT_TRUE(f->HandleEvent(XEvent(XE_MOUSEMOVE, desktop, hx + 7, hy - 10)));
  // The top handle ignores the 7 pixels sideways. Moving it up by 10 raises the top and adds 10 to
  // the height, so the bottom edge stays where it was.
  EXPECT_EQ(f->GetRect(), XRect(before.x, before.y - 10, before.w, before.h + 10));
  const XRect c = e->control->GetRect();
  // The control is its frame less 3 pixels on each side: the top moves by -10 + 3 = -7 and the
  // height changes by 10 - 6 = 4.
  EXPECT_EQ(c, XRect(before.x + 3, before.y - 7, before.w - 6, before.h + 4));
  // Far down: never below 6 x 6.
  f->HandleEvent(XEvent(XE_MOUSEMOVE, desktop, hx, hy + 500));
  EXPECT_EQ(f->GetRect().h, 6.0f);
  EXPECT_TRUE(f->HandleEvent(XEvent(XE_LBUTTONUP, desktop, hx, hy)));
  EXPECT_EQ(f->GetGrabbed(), XSelectionFrame::kNone);
  input.buttons[0] = false;
  // The arrows move by a pixel.
  const XRect r = f->GetRect();
  // 39 is the right arrow key.
  EXPECT_TRUE(f->HandleEvent(XEvent(XE_KEYDOWN, desktop, 39)));
  EXPECT_EQ(f->GetRect().x, r.x + 1);
}

TEST_F(DlgEditTest, CtrlClickMovesIntoTheCurrentGroupButNeverIntoItself) {
  DlgEditEntry* a = Add(XDialog::kGroup);  // current: A
  // Moves A out of the corner, so that 5, 5 in the window and 5, 5 in B are different places on
  // the screen.
  a->frame->MoveBy(150, 100);
  DlgEditEntry* b = Add(XDialog::kGroup);  // B in A, current: B
  EXPECT_EQ(b->frame->GetParent(), a->control);
  // Makes the window current again; otherwise the button would be added to B.
  editor->OnEvent(XEvent(XN_ACTIVATED, editor->GetEditedWindow()));
  DlgEditEntry* button = Add(XDialog::kButton);  // in the window
  const XRect offset = InContainer(button);
  editor->SelectEntry(b);  // current: B
  console.lines.clear();
  // 17 is the Ctrl key. While it is held, selecting an entry also moves it into the current group.
  input.held.insert(17);
  editor->SelectEntry(button);
  EXPECT_EQ(button->frame->GetParent(), b->control);
  // The offset in the container is kept, so the button jumps on the screen. A capture does the
  // opposite and keeps the screen place.
  EXPECT_EQ(InContainer(button).x, offset.x);
  EXPECT_EQ(InContainer(button).y, offset.y);
  const XRect fr = button->frame->GetRect();
  char line[64];
  // The move prints the frame's new position as whole numbers.
  std::snprintf(line, sizeof line, "%.f %.f\n", fr.x, fr.y);
  EXPECT_EQ(console.Count(line), 1);
  // A while B (inside A) is current: refused, nothing printed.
  input.held.clear();
  editor->SelectEntry(b);
  input.held.insert(17);
  console.lines.clear();
  // B lies inside A, so putting A into B would make each the other's ancestor.
  editor->SelectEntry(a);
  EXPECT_EQ(a->frame->GetParent(), editor->GetEditedWindow());
  EXPECT_TRUE(console.lines.empty());
  input.held.clear();
  // A capture into B skips A, which holds B.
  editor->SelectEntry(b);
  Press("Capture2grp");
  EXPECT_EQ(a->frame->GetParent(), editor->GetEditedWindow());
}

TEST_F(DlgEditTest, CaptureTakesOverlappingFramesAtTheirPlace) {
  DlgEditEntry* button = Add(XDialog::kButton);
  // The button is already in the window. The group added next starts at the same corner, so the
  // two frames overlap.
  editor->OnEvent(XEvent(XN_ACTIVATED, editor->GetEditedWindow()));
  DlgEditEntry* group = Add(XDialog::kGroup);
  const XRect before = button->frame->GetRect();
  Press("Capture2grp");
  EXPECT_EQ(button->frame->GetParent(), group->control);
  // The parent changed but the screen rectangle did not.
  EXPECT_EQ(button->frame->GetRect(), before);
  // Deleting the group takes its members.
  Press("Delete");
  EXPECT_EQ(editor->GetEntries().GetCount(), 0);
  EXPECT_EQ(editor->GetEntryList()->GetItemCount(), 0);
  EXPECT_EQ(editor->GetSelected(), nullptr);
  // The deleted group was the current container, so the window has to take over that role.
  EXPECT_EQ(editor->GetCurrentContainer(), editor->GetEditedWindow());
}

TEST_F(DlgEditTest, AssignTurnsParenthesesIntoTheHotkey) {
  DlgEditEntry* e = Add(XDialog::kButton);
  editor->GetNameBox()->SetCaption("SaveButton");
  // The box takes the hotkey in parentheses; the dialog files write it in square brackets, as in
  // "Ok[Ctrl+O]".
  editor->GetCaptionBox()->SetCaption("Save (Ctrl+S)");
  Press("Assign");
  EXPECT_EQ(e->name, "SaveButton");
  EXPECT_NE(e->control->GetHotkey(), 0);
  // The low 16 bits hold the key itself.
  EXPECT_EQ(e->control->GetHotkey() & 0xffff, 'S');
  // Selecting again fills the caption box from the control, which shows that the hotkey is turned
  // back into text.
  editor->SelectEntry(e);
  const std::string shown = editor->GetCaptionBox()->GetCaption().GetText();
  EXPECT_EQ(shown.substr(shown.size() - 8), "(Ctrl+S)");
  // Active follows the box.
  editor->GetActiveBox()->SetChecked(false);
  // The click is sent by hand after the box is set, since the editor acts on that event.
  editor->OnEvent(XEvent(XN_CLICKED, editor->GetActiveBox()));
  EXPECT_FALSE(e->control->IsActive());
}

TEST_F(DlgEditTest, AnEmptyEditorSavesTheBareRoot) {
  const std::string url = Saved("empty.xml");
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(url.c_str()));
  const XmlElement* root = doc.FirstChildElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Value().ToNarrow(), "dialog");
  std::vector<std::string> names;
  for (const XmlAttribute* a = root->FirstAttribute(); a != nullptr; a = a->Next())
    names.emplace_back(a->Name().ToNarrow().GetText());
  // The whole list is compared, so an extra attribute or another order fails too.
  EXPECT_EQ(names, (std::vector<std::string>{"version", "w", "h"}));
  EXPECT_EQ(Attr(root, "version"), "0.1");
  EXPECT_EQ(root->FirstChildElement(), nullptr);
}

TEST_F(DlgEditTest, RoundTripThroughTheEditorAndXDialog) {
  // The source mixes a hotkey, a control without "active", a group with two members and a menu
  // bar, so that one trip covers them all.
  const std::string url = WriteDialog(
      "source.xml",
      "<dialog w=\"300\" h=\"200\"><Button name=\"Ok\" caption=\"Ok[Ctrl+O]\" active=\"1\" x=\"5\" "
      "y=\"150\" w=\"60\" h=\"20\"/><label name=\"Text\" caption=\"Hello\" x=\"5\" y=\"5\" "
      "w=\"100\" h=\"20\"/><group name=\"G\" x=\"120\" y=\"10\" w=\"150\" h=\"100\"><checkbox "
      "name=\"C\" caption=\"Check\" active=\"1\" x=\"4\" y=\"6\" w=\"60\" h=\"16\"/>"
      "<listbox name=\"L\" scrollbar=\"3\" active=\"1\" x=\"4\" y=\"30\" w=\"80\" "
      "h=\"40\"/></group>"
      "<menubar name=\"M\"/></dialog>");
  ASSERT_TRUE(editor->LoadDialog(url.c_str()));
  EXPECT_EQ(editor->GetEditedWindow()->GetRect().w, 300.0f);
  const std::vector<std::string> loaded = Describe();
  // Ok, Text, G, C and L; the menu bar does not become an entry.
  EXPECT_EQ(loaded.size(), 5u);
  const std::string saved = Saved("roundtrip.xml");
  // Cleared first, so that what is described next can only come from the saved file.
  editor->OnEvent(XEvent(XN_CLICKED, editor->GetEditItem("&Clear")));
  EXPECT_EQ(editor->GetEntries().GetCount(), 0);
  ASSERT_TRUE(editor->LoadDialog(saved.c_str()));
  EXPECT_EQ(Describe(), loaded);

  XDialog dialog;
  dialog.Create(saved.c_str(), "", nullptr, SDT_DEFAULT, 0, 0);
  EXPECT_EQ(dialog.GetControls().GetCount(), 4);  // a group is no control
  for (const char* name : {"Ok", "Text", "C", "L"}) EXPECT_TRUE(dialog.HasControl(name)) << name;
  ASSERT_NE(dialog.GetControlOf<XButton>("Ok"), nullptr);
  EXPECT_NE(dialog.GetControlOf<XButton>("Ok")->GetHotkey(), 0);
  const XRect client = dialog.GetWindow()->GetClientRect();
  const XRect c = dialog.GetControl("C")->GetRect();
  // The group's place is added to the member's own: 120 + 4 = 124 across and 10 + 6 = 16 down.
  EXPECT_EQ(c.x - client.x, 124.0f);
  EXPECT_EQ(c.y - client.y, 16.0f);
  // The source gave this label no "active", and it must still be inactive after the editor has
  // saved it.
  EXPECT_FALSE(dialog.GetControl("Text")->IsActive());
}

TEST_F(DlgEditTest, AWrongFileKeepsTheEntriesAndAFailedSaveSaysSo) {
  Add(XDialog::kButton);
  // Well-formed XML with the wrong root; the second file is cut off in the middle of a tag. Both
  // must be refused before the present entries are dropped.
  const std::string other = WriteDialog("other.xml", "<effect version=\"0.1\"/>");
  EXPECT_FALSE(editor->LoadDialog(other.c_str()));
  const std::string broken = WriteDialog("broken.xml", "<dialog><button");
  EXPECT_FALSE(editor->LoadDialog(broken.c_str()));
  EXPECT_EQ(editor->GetEntries().GetCount(), 1);
  console.lines.clear();
  // The path climbs out of the base folder, so the save fails.
  EXPECT_FALSE(editor->SaveDialog("base:../../outside.xml"));
  EXPECT_EQ(console.Count("?DlgEdit::SaveDialog(): could not save 'base:../../outside.xml'"), 1);
  // An entry must not count as written when its file was not saved.
  EXPECT_FALSE(editor->GetSelected()->written);
}

}  // namespace
