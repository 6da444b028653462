// The editor's object commands: deleting the selection as one undo group
// whose objects the scene keeps, and the placement preview, which the scene
// never keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/toolbar/EToolbar.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"

namespace {

// A plain game object that counts its deletions.
class CountedObject : public EGenericObject {
 public:
  CountedObject(EPrototype* prototype, int* deleted)
      : EGenericObject(ACTOR_OBJECT, prototype), m_deleted(deleted) {}
  ~CountedObject() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class EditorObjects : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    m_previousCreator = EScene::RegisterObjectCreator(0, [this](EPrototype* prototype) {
      auto* object = new CountedObject(prototype, &deleted);
      EScene::GetInstance()->AddActor(object, false);
      return object;
    });
  }
  void TearDown() override {
    main.reset();
    EScene::RegisterObjectCreator(0, m_previousCreator);
    RunningEditorTest::TearDown();
  }
  CountedObject* Place(float x) {
    auto* object = new CountedObject(&crate, &deleted);
    scene->AddActor(object, false);
    object->SetPosition(OstVector_cl(x, 0.0f, 0.0f));
    return object;
  }
  EUndoManager& Undo() const { return *main->GetUndoManager(); }

  EPrototype crate{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EPrototype barrel{0, "Objects", "barrel", "mod:Prototypes/Objects/barrel.txp"};
  int deleted = 0;

 private:
  EObjectCreator m_previousCreator;
};

TEST_F(EditorObjects, DeletingThreeRecordsOneGroupAndTheUndoBringsThemBackWithTheirIds) {
  std::vector<CountedObject*> objects = {Place(0), Place(50), Place(100)};
  CountedObject* other = Place(200);
  std::vector<int> ids;
  for (CountedObject* object : objects) {
    ids.push_back(object->GetID());
    scene->Select(object);
  }
  const size_t before = Undo().GetUndoList().size();
  // The Delete key of the 3D view.
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kKeyDown, desktop, 46, 0)));
  ASSERT_EQ(Undo().GetUndoList().size(), before + 1);
  EXPECT_STREQ(Undo().GetUndoList().back()->GetName().GetText(), "Delete object");
  EXPECT_TRUE(scene->GetSelection().empty());
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(scene->GetActor(ids[i]), nullptr);
    EXPECT_EQ(scene->FindRemovedActor(ids[i]), objects[i]);
  }
  EXPECT_EQ(scene->GetActor(other->GetID()), other);
  EXPECT_EQ(deleted, 0);

  Undo().UndoTo(Undo().GetUndoList().back());
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(scene->GetActor(ids[i]), objects[i]);
    EXPECT_EQ(objects[i]->GetID(), ids[i]);
    EXPECT_EQ(scene->FindRemovedActor(ids[i]), nullptr);
  }
  // Redone, they are out again; the history's clear leaves them kept and
  // the scene's clear frees them.
  ASSERT_TRUE(Undo().RedoOne());
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(scene->FindRemovedActor(ids[i]), objects[i]);
  main->GetUndoHistory()->ClearHistory();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(scene->FindRemovedActor(ids[1]), objects[1]);
  scene->Clear();
  EXPECT_EQ(deleted, 4);
}

TEST_F(EditorObjects, TheToolbarsDeleteRunsItAndWithoutASelectionNothingIsRecorded) {
  const size_t before = Undo().GetUndoList().size();
  XButton* button = nullptr;
  EToolbar* toolbar = main->GetToolbar();
  for (int i = 0; i < toolbar->GetItemCount(); ++i) {
    auto* candidate = dynamic_cast<XButton*>(toolbar->GetItem(i));
    if (candidate != nullptr && std::string(candidate->GetCaption().GetText()) == "Delete")
      button = candidate;
  }
  ASSERT_NE(button, nullptr);
  main->OnEvent(XEvent(editor_event::kClicked, button, 0, 0));
  EXPECT_EQ(Undo().GetUndoList().size(), before);

  CountedObject* object = Place(0);
  scene->Select(object);
  main->OnEvent(XEvent(editor_event::kClicked, button, 0, 0));
  EXPECT_EQ(Undo().GetUndoList().size(), before + 1);
  EXPECT_EQ(scene->FindRemovedActor(object->GetID()), object);
}

TEST_F(EditorObjects, AHundredPrototypeChangesLeaveOnePreviewAndNoneKept) {
  for (int i = 0; i < 100; ++i) main->SetPlacementPrototype(i % 2 == 0 ? &crate : &barrel);
  EActor* preview = main->GetPlacementPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(main->GetPlacementPrototype(), &barrel);
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_EQ(deleted, 99);
  EXPECT_EQ(scene->GetActor(preview->GetID()), preview);
  EXPECT_EQ(scene->GetGameObjects().GetCount(), 1);
  // The same prototype again changes nothing.
  main->SetPlacementPrototype(&barrel);
  EXPECT_EQ(main->GetPlacementPreview(), preview);
  // The heading of the placement turns it (0: unturned).
  const OstMatrix3x3_cl turn = static_cast<EGenericObject*>(preview)->GetObjectRotation();
  EXPECT_NEAR(turn.m[0], std::cos(main->GetPlacementYaw() * 3.14159265f / 180.0f), 1e-5f);
  // Null ends the placement: the preview goes at once, the selection is
  // cleared and the prototype let go.
  scene->Select(Place(10));
  main->SetPlacementPrototype(nullptr);
  EXPECT_EQ(main->GetPlacementPreview(), nullptr);
  EXPECT_EQ(main->GetPlacementPrototype(), nullptr);
  EXPECT_EQ(deleted, 100);
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_TRUE(scene->GetSelection().empty());
  EXPECT_EQ(crate.GetRefCount(), 0);
  EXPECT_EQ(barrel.GetRefCount(), 0);
}

TEST_F(EditorObjects, ThePreviewIsNeverDeletedAsPartOfTheSelection) {
  main->SetPlacementPrototype(&crate);
  EActor* preview = main->GetPlacementPreview();
  ASSERT_NE(preview, nullptr);
  scene->Select(preview);
  main->DeleteSelection();
  EXPECT_EQ(scene->GetActor(preview->GetID()), preview);
  main->SetPlacementPrototype(nullptr);
}

}  // namespace
