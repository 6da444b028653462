// The message editor in a running editor over a scene with two message
// pools: the run's pool counter, the messages' order, pools sharing a name,
// the default pool, and a map load handing its pools over through the map
// file's editor seam.
#include "editor/mapsettings/EMessageEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "baselib/text/BLWString.h"
#include "editor/core/EEditor.h"
#include "editor_test/RunningEditor.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/ESceneRegistries.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// The map file's editor seam as the program answers it.
class EditorMapFiles : public EMapFileServices {
 public:
  // The object's lifetime is the registration: it installs itself here and the destructor clears
  // the slot. A second instance would replace the first, and either one's end would leave none
  // registered.
  EditorMapFiles() { Set(this); }
  ~EditorMapFiles() override { Set(nullptr); }
  // Copying is ruled out because a copy's destructor would clear the registration while the first
  // object is still in use.
  EditorMapFiles(const EditorMapFiles&) = delete;
  EditorMapFiles& operator=(const EditorMapFiles&) = delete;
  // Both calls look up the running editor each time, so a map may be loaded through this seam just
  // while an editor exists.
  void ResetEditorMessageList() override { EEditor::Get()->ResetEditorMessageList(); }
  void AddEditorMessageGroup(EMessageGroup* group) override {
    EEditor::Get()->AddEditorMessageGroup(group);
  }
};

// Holds two pools, `alerts` with three messages and `news` with none. The two pointers refer to
// the pools made here, so the tests that load a map look the pools up by name afterwards.
class MessageEditorTest : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    if (HasFatalFailure()) return;
    editorFiles = std::make_unique<EditorMapFiles>();
    alerts = scene->AddMessageGroup("Alerts");
    scene->AddMessage(alerts, BLWString(u"Fire in the hall"));
    // The accented letter tests the conversion from wide to narrow text: it is expected as the
    // single byte `\xe9` in the list.
    scene->AddMessage(alerts, BLWString(u"Caf\u00e9 closed"));
    scene->AddMessage(alerts, BLWString(u"Road blocked"));
    news = scene->AddMessageGroup("News");
    editor = main->GetMessageEditor();
    ASSERT_NE(editor, nullptr);
    pools = editor->GetDialog().GetControlOf<XListbox>("Pools");
    messages = editor->GetDialog().GetControlOf<XListbox>("Messages");
    ASSERT_TRUE(pools != nullptr && messages != nullptr);
    // Pools added straight to the scene do not reach the editor's list by themselves, so they are
    // entered here. The order matters: it makes Alerts row 0 and News row 1, and the pool entered
    // last becomes the current one.
    editor->AddPoolEntry(alerts);
    editor->AddPoolEntry(news);
  }
  // The seam goes first because it forwards to the editor, which is destroyed next.
  void TearDown() override {
    editorFiles.reset();
    main.reset();
    RunningEditorTest::TearDown();
  }
  XControl* Control(const char* name) const { return editor->GetDialog().GetControl(name); }
  bool Click(const char* name) { return editor->OnEvent(XEvent(XN_CLICKED, Control(name), 0, 0)); }
  // The text is put into the control before the event is sent, because the event names the control
  // and not its new text.
  bool Type(const char* name, const char* text) {
    Control(name)->SetCaption(text);
    return editor->OnEvent(XEvent(XN_CHANGED, Control(name), 0, 0));
  }
  // The entry of the row selected and its change handed on.
  void ChooseRow(XListbox* list, int row) {
    // Selecting the row comes first, since the event passes on the entry that `GetSelected()` then
    // returns.
    list->SetSelectedRow(row);
    editor->OnEvent(XEvent(XN_CHANGED, list, list->GetSelected(), 0));
  }
  static std::vector<std::string> Entries(const XListbox* list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  // The pool's own order, narrowed through `%S` so that it can be compared directly with what
  // `Entries` reads from the list. The two can differ after an edit.
  static std::vector<std::string> Texts(const EMessageGroup* group) {
    std::vector<std::string> texts;
    for (const BLWString& text : group->messages)
      texts.emplace_back(BLString("%S", text.GetText()).GetText());
    return texts;
  }
  static std::string Unnamed(int number) { return "Unnamed" + std::to_string(number); }

  std::unique_ptr<EditorMapFiles> editorFiles;
  EMessageGroup* alerts = nullptr;
  EMessageGroup* news = nullptr;
  EMessageEditor* editor = nullptr;
  XListbox* pools = nullptr;
  XListbox* messages = nullptr;
};

TEST_F(MessageEditorTest, TheItemShowsTheHiddenDialogAndTheListsFollowTheCurrentPool) {
  XWindow* window = editor->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "Message Editor");
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_TRUE(editor->OnEvent(XEvent(XN_CLICKED, editor->GetMenuItem(), 0, 0)));
  EXPECT_TRUE(window->GetVisibleFlag());
  // News was entered last and so is current without a click. It has no messages, which is why the
  // list is empty.
  EXPECT_EQ(editor->GetCurrentPool(), news);
  EXPECT_TRUE(Entries(messages).empty());

  ChooseRow(pools, 0);
  EXPECT_EQ(editor->GetCurrentPool(), alerts);
  // Narrow on the screen: the wide texts through Windows-1252.
  EXPECT_EQ(Entries(messages),
            (std::vector<std::string>{"Fire in the hall", "Caf\xe9 closed", "Road blocked"}));
  EXPECT_STREQ(Control("Poolname")->GetCaption().GetText(), "Alerts");
  auto* byDefault = editor->GetDialog().GetControlOf<XCheckbox>("DefaultPool");
  ASSERT_NE(byDefault, nullptr);
  EXPECT_FALSE(byDefault->IsChecked());
  // The box is set by hand and the click then hands its state on, as the event itself carries
  // none.
  byDefault->SetChecked(true);
  EXPECT_TRUE(Click("DefaultPool"));
  EXPECT_STREQ(scene->GetDefaultMessageGroup().GetText(), "Alerts");
  EXPECT_TRUE(byDefault->IsChecked());
  ChooseRow(pools, 1);
  // The box follows the current pool: News is not the default, so it clears, and switching pools
  // is not taken for a click on it.
  EXPECT_FALSE(byDefault->IsChecked());

  EXPECT_TRUE(Click("Close"));
  EXPECT_FALSE(window->GetVisibleFlag());
}

TEST_F(MessageEditorTest, NewPoolsCountOnThroughTheRunAndSkipTakenNames) {
  // The counter belongs to the class and lasts through the process, so tests run earlier may have
  // raised it. The expected names are therefore reckoned from its present value and not from zero.
  const int start = EMessageEditor::GetPoolCounter();
  EXPECT_TRUE(Click("AddPool"));
  EXPECT_TRUE(Click("AddPool"));
  EXPECT_NE(scene->FindMessageGroup(Unnamed(start + 1).c_str()), nullptr);
  EXPECT_NE(scene->FindMessageGroup(Unnamed(start + 2).c_str()), nullptr);
  EXPECT_STREQ(editor->GetCurrentPool()->name.GetText(), Unnamed(start + 2).c_str());

  // A map that brings the next name: the click after its load skips it.
  scene->AddMessageGroup(Unnamed(start + 3).c_str());
  const std::string path = "local:" + folder + "/messages.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  ASSERT_TRUE(main->LoadMap(path.c_str()));
  ASSERT_NE(scene->FindMessageGroup(Unnamed(start + 3).c_str()), nullptr);
  EXPECT_TRUE(Click("AddPool"));
  EXPECT_STREQ(editor->GetCurrentPool()->name.GetText(), Unnamed(start + 4).c_str());
  // The counter ends on the number used, with the skipped one counted in, and the map load did not
  // set it back.
  EXPECT_EQ(EMessageEditor::GetPoolCounter(), start + 4);
}

TEST_F(MessageEditorTest, AnEditedMessageKeepsItsRowButGoesToThePoolsEnd) {
  ChooseRow(pools, 0);
  ChooseRow(messages, 0);
  EXPECT_STREQ(Control("Message")->GetCaption().GetText(), "Fire in the hall");
  EXPECT_TRUE(Type("Message", "Fire on the roof"));
  EXPECT_EQ(Entries(messages),
            (std::vector<std::string>{"Fire on the roof", "Caf\xe9 closed", "Road blocked"}));
  // The edited text has left the front of the pool for its end, while the list above still shows
  // it in row 0. Until the list is refilled, a row number is not an index into the pool.
  EXPECT_EQ(Texts(alerts),
            (std::vector<std::string>{"Caf\xe9 closed", "Road blocked", "Fire on the roof"}));
  // Choosing the pool again refills the list from it, which brings the two orders back together.
  ChooseRow(pools, 0);
  EXPECT_EQ(Entries(messages), Texts(alerts));

  EXPECT_TRUE(Click("AddMsg"));
  // A new message is appended with the text "Unnamed", and the edit box shows it straight away,
  // ready to be changed.
  EXPECT_EQ(Texts(alerts).back(), "Unnamed");
  EXPECT_STREQ(Control("Message")->GetCaption().GetText(), "Unnamed");
  // Row 0 is now the text with the accented letter, as the edited message moved to the end. That
  // is the one missing from the list below.
  ChooseRow(messages, 0);
  EXPECT_TRUE(Click("DeleteMsg"));
  EXPECT_EQ(Texts(alerts),
            (std::vector<std::string>{"Road blocked", "Fire on the roof", "Unnamed"}));
  EXPECT_EQ(Entries(messages), Texts(alerts));
}

TEST_F(MessageEditorTest, PoolsSharingANameStayApart) {
  // "News" renamed to "Alerts": both pools stay.
  ChooseRow(pools, 1);
  EXPECT_TRUE(Type("Poolname", "Alerts"));
  EXPECT_EQ(Entries(pools), (std::vector<std::string>{"Alerts", "Alerts"}));
  EXPECT_EQ(scene->GetMessageGroups().size(), 2u);
  // Compared by pointer, since the name no longer tells the two pools apart.
  EXPECT_EQ(editor->GetCurrentPool(), news);
  // A message goes into the renamed pool, not the first of its name.
  EXPECT_TRUE(Click("AddMsg"));
  EXPECT_EQ(news->messages.size(), 1u);
  EXPECT_EQ(alerts->messages.size(), 3u);
  // Deleting it frees this pool and removes its own entry.
  EXPECT_TRUE(Click("DeletePool"));
  // No other pool is chosen in place of the deleted one. `news` points to a freed pool from here
  // on and is not used again.
  EXPECT_EQ(editor->GetCurrentPool(), nullptr);
  EXPECT_EQ(scene->GetMessageGroups().size(), 1u);
  EXPECT_TRUE(scene->HoldsMessageGroup(alerts));
  EXPECT_EQ(Entries(pools), std::vector<std::string>{"Alerts"});
  // The other is reselected and answers as itself.
  ChooseRow(pools, 0);
  EXPECT_EQ(editor->GetCurrentPool(), alerts);
  EXPECT_EQ(Entries(messages).size(), 3u);
  EXPECT_TRUE(Click("AddMsg"));
  EXPECT_EQ(alerts->messages.size(), 4u);
  // Without a current pool the buttons change nothing.
  EXPECT_TRUE(Click("DeletePool"));
  EXPECT_EQ(scene->GetMessageGroups().size(), 0u);
  // With no current pool the three buttons still answer the click as handled, so a true result
  // does not mean that something changed.
  EXPECT_TRUE(Click("DeletePool"));
  EXPECT_TRUE(Click("AddMsg"));
  EXPECT_TRUE(Click("DeleteMsg"));
  EXPECT_TRUE(Entries(pools).empty());
}

TEST_F(MessageEditorTest, AMapLoadRefillsThePoolsAndSelectsTheLastRead) {
  const std::string path = "local:" + folder + "/pools.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  // A third pool that is not in the saved file. If the load added to the list without emptying it
  // first, this entry would remain.
  Click("AddPool");
  ASSERT_EQ(pools->GetItemCount(), 3);
  ASSERT_TRUE(main->LoadMap(path.c_str()));
  // The refill runs through `editorFiles`: the load resets the editor's list and then hands over
  // each pool it has read, in file order.
  EXPECT_EQ(Entries(pools), (std::vector<std::string>{"Alerts", "News"}));
  ASSERT_NE(editor->GetCurrentPool(), nullptr);
  // Checked by name, because the load made the pools anew and the fixture's `news` does not stand
  // for this one.
  EXPECT_STREQ(editor->GetCurrentPool()->name.GetText(), "News");
  EXPECT_EQ(pools->GetSelectedRow(), 1);
  ChooseRow(pools, 0);
  // The three messages of Alerts came back from the file along with the pool.
  EXPECT_EQ(Entries(messages).size(), 3u);
}

}  // namespace
