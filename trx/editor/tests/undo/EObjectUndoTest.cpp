// The undo steps of game objects: moves and turns exchange the transform,
// placements and deletions take the object out of the scene and bring it
// back with its lights, children and animation; the scene, never the step,
// frees a removed object.
#include "editor/undo/EObjectUndo.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/EditorTest.h"
#include "objects/children/ELight.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A game object whose current animation the test sets and whose animation
// calls it records.
class AnimatedObject : public EGenericObject {
 public:
  // The counter belongs to the fixture and is only borrowed here; it must outlive the object,
  // because the destructor writes through the pointer.
  AnimatedObject(EPrototype* prototype, int* deleted)
      : EGenericObject(ACTOR_OBJECT, prototype), m_deleted(deleted) {}
  ~AnimatedObject() override { ++*m_deleted; }
  // The base method is not called, so m_currentAnimation keeps what SetCurrent put there. The call
  // is logged as its name plus flags: ("idle", true, false) becomes "idle once".
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    animations.push_back(std::string(name.GetText()) + (oneShot ? " once" : "") +
                         (forceUpdate ? " forced" : ""));
  }
  // Sets what a step reads as the running animation without logging a call; the record is borrowed
  // and must outlive its use.
  void SetCurrent(const EAnimationInfo* info) { m_currentAnimation = info; }
  std::vector<std::string> animations;

 private:
  int* m_deleted;
};

class ObjectUndo : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Three lights let a mixed pattern such as on, off, on show that each state returns to its own
    // index.
    for (int i = 0; i < 3; ++i) prototype.AddLight(nullptr);
    files->files["mod:Models/part.o3o"] = editor_test::TriangleModel();
    part.modelName = "mod:Models/part.o3o";
    // Both children share one prototype, so only their ids tell them apart.
    firstChild = prototype.AddChild(&part)->id;
    secondChild = prototype.AddChild(&part)->id;
    idle.name = "idle";
  }
  // The scene owns the object from AddActor on; the returned pointer is borrowed, and the count in
  // deleted tells when the scene has freed it.
  AnimatedObject* Place(const OstVector_cl& at) {
    auto* object = new AnimatedObject(&prototype, &deleted);
    scene->AddActor(object, false);
    object->SetPosition(at);
    return object;
  }
  // Reads the lights by index; an empty slot counts as off, so the result has as many entries as
  // the object has light slots.
  static std::vector<bool> LightsOn(const EGenericObject& object) {
    std::vector<bool> on;
    for (int i = 0; i < object.GetLights().GetSize(); ++i)
      on.push_back(object.GetLights()[i] != nullptr && object.GetLights()[i]->IsEnabled());
    return on;
  }

  // The child prototype before the prototype whose children refer to it.
  EPrototype part{0, "Objects", "lamp", "mod:Prototypes/Objects/lamp.txp"};
  // Members are destroyed in reverse order, so this prototype goes while part still exists.
  EPrototype prototype{0, "Objects", "lamp post", "mod:Prototypes/Objects/lamppost.txp"};
  int firstChild = 0, secondChild = 0;
  EAnimationInfo idle;
  int deleted = 0;
};

// Kinds 0 to 3 have names of their own; a value on either side of that range must still give a
// usable step called "unknown".
TEST_F(ObjectUndo, StepsAreNamedByKindAndChargeAFixedSize) {
  AnimatedObject* object = Place(OstVector_cl(0, 0, 0));
  struct Case {
    int kind;
    const char* name;
  };
  for (const Case& c : {Case{0, "Place object"}, Case{1, "Move object"}, Case{2, "Rotate object"},
                        Case{3, "Delete object"}, Case{4, "unknown"}, Case{-1, "unknown"}}) {
    SCOPED_TRACE(c.name);
    EObjectUndo step(object, static_cast<EObjectUndoKind>(c.kind));
    EXPECT_STREQ(step.GetName().GetText(), c.name);
    EXPECT_EQ(step.GetMemorySize(), 1244);
    EXPECT_EQ(step.GetObjectId(), object->GetID());
    // A delete step counts its object as removed from construction on, although the object is
    // still in the scene here: the step is made before the deletion.
    EXPECT_EQ(step.IsObjectRemoved(), c.kind == 3);
    EXPECT_EQ(step.GetAnimation(), "none");
  }
  // Another kind changes nothing.
  EObjectUndo odd(object, static_cast<EObjectUndoKind>(9));
  // Undo reports success even for a kind it does not know, and the object stays in the scene.
  EXPECT_TRUE(odd.Undo());
  EXPECT_EQ(scene->GetActor(object->GetID()), object);
}

// The step is built before the change and is never told the new transform. Undo must therefore
// keep the object's present transform while it writes the old one: x goes 350.25 to 100, Redo
// brings 350.25 back, and the next Undo gives 100 again.
TEST_F(ObjectUndo, MoveUndoRedoGivesTheMovedTransformExactlyAndASecondUndoTheStart) {
  AnimatedObject* object = Place(OstVector_cl(100, 200, 0));
  object->SetPositionOffset(1.5f);
  const OstMatrix3x3_cl start = object->GetObjectRotation();
  EObjectUndo step(object, OBJECT_UNDO_MOVE);
  const OstMatrix3x3_cl quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
  object->SetPosition(OstVector_cl(350.25f, -75.5f, 0));
  object->SetPositionOffset(4.0f);
  object->SetRotation(quarter);
  // Read back after all the setters, so that any effect of the offset on z is already in the
  // expected value.
  const OstVector_cl moved = object->GetObjectPosition();

  step.Undo();
  EXPECT_EQ(object->GetObjectPosition().x, 100.0f);
  EXPECT_EQ(object->GetObjectPosition().y, 200.0f);
  EXPECT_EQ(object->GetPositionOffset(), 1.5f);
  step.Redo();
  EXPECT_EQ(object->GetObjectPosition().x, moved.x);
  EXPECT_EQ(object->GetObjectPosition().y, moved.y);
  EXPECT_EQ(object->GetObjectPosition().z, moved.z);
  EXPECT_EQ(object->GetPositionOffset(), 4.0f);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(object->GetObjectRotation().m[i], quarter.m[i]);
  // This passes only if Redo stored the start transform in the step again, which is what makes the
  // exchange work in both directions.
  step.Undo();
  EXPECT_EQ(object->GetObjectPosition().x, 100.0f);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(object->GetObjectRotation().m[i], start.m[i]);
  EXPECT_EQ(step.GetKind(), OBJECT_UNDO_MOVE);
}

TEST_F(ObjectUndo, AnUndoneDeletionKeepsTheIdLightsChildrenAndAnimation) {
  AnimatedObject* object = Place(OstVector_cl(0, 0, 0));
  const int id = object->GetID();
  object->GetLights()[1]->SetEnabled(false);
  object->SetChildEnabled(firstChild, true);
  object->SetChildEnabled(secondChild, false);
  object->SetCurrent(&idle);

  // The delete gesture: the step first, then the object goes.
  auto* step = new EObjectUndo(object, OBJECT_UNDO_DELETE);
  // One byte for each light, in index order; light 1 was switched off above.
  EXPECT_EQ(step->GetLightStates(), (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(step->GetChildStates(),
            (std::map<int, bool>{{firstChild, true}, {secondChild, false}}));
  EXPECT_EQ(step->GetAnimation(), "idle");
  // The step has to exist before this point, since it reads lights, children and animation from
  // the object as it stands.
  object->ReleaseEntity();
  scene->DeleteActor(object);
  // DeleteActor only moves the object to the removed ones. The test goes on using the pointer, so
  // it stops here if that does not hold.
  ASSERT_EQ(scene->FindRemovedActor(id), object);
  // Changed while the object is out of the scene, so that Undo must write the stored "false" back
  // and cannot pass by leaving the child alone.
  object->SetChildEnabled(secondChild, true);

  object->animations.clear();
  step->Undo();
  EXPECT_EQ(scene->GetActor(id), object);
  EXPECT_EQ(object->GetID(), id);
  EXPECT_EQ(LightsOn(*object), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(object->GetChildren().Find(firstChild)->GetValue().enabled);
  EXPECT_FALSE(object->GetChildren().Find(secondChild)->GetValue().enabled);
  // (Entering the scene plays "none" first.)
  ASSERT_FALSE(object->animations.empty());
  // The stored animation has to be started after the object enters the scene; in the other order
  // "none" would be the last call.
  EXPECT_EQ(object->animations.back(), "idle once");
  // An undone deletion turns into a placement, which tells the step that its object is now in the
  // scene.
  EXPECT_EQ(step->GetKind(), OBJECT_UNDO_PLACE);
  EXPECT_FALSE(step->IsObjectRemoved());

  // Redone, the object is out again; the step frees it never.
  step->Redo();
  EXPECT_EQ(scene->GetActor(id), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(id), object);
  delete step;
  // Deleting the step while its object is out of the scene must not free the object.
  EXPECT_EQ(deleted, 0);
}

TEST_F(ObjectUndo, UndoingAndRedoingAPlacementRestoresTheLightsOfPlacementTime) {
  AnimatedObject* object = Place(OstVector_cl(0, 0, 0));
  const int id = object->GetID();
  object->GetLights()[2]->SetEnabled(false);
  EObjectUndo step(object, OBJECT_UNDO_PLACE);
  // Both lights now differ from the state the step stored (on, on, off), so the result after Redo
  // can only come from the step.
  object->GetLights()[0]->SetEnabled(false);
  object->GetLights()[2]->SetEnabled(true);
  step.Undo();
  EXPECT_EQ(scene->FindRemovedActor(id), object);
  EXPECT_TRUE(step.IsObjectRemoved());
  step.Redo();
  EXPECT_EQ(scene->GetActor(id), object);
  EXPECT_EQ(LightsOn(*object), (std::vector<bool>{true, true, false}));
}

TEST_F(ObjectUndo, AStepWhoseObjectIsGoneChangesNothing) {
  AnimatedObject* object = Place(OstVector_cl(10, 10, 0));
  EObjectUndo move(object, OBJECT_UNDO_MOVE);
  EObjectUndo place(object, OBJECT_UNDO_PLACE);
  // A removed object is still alive; the Clear that follows frees it, and the count of 1 proves
  // that both steps now refer to an object that no longer exists.
  scene->RemoveActor(object);
  scene->Clear();
  EXPECT_EQ(deleted, 1);
  AnimatedObject* other = Place(OstVector_cl(50, 50, 0));
  EXPECT_TRUE(move.Undo());
  EXPECT_TRUE(place.Undo());
  // The move step holds x = 10, so a transform written to the wrong object would show here.
  EXPECT_EQ(other->GetObjectPosition().x, 50.0f);
  EXPECT_EQ(scene->GetActor(other->GetID()), other);
  // The kind changes only when the object was really taken out or brought back; here it was not
  // found.
  EXPECT_EQ(place.GetKind(), OBJECT_UNDO_PLACE);
}

TEST_F(ObjectUndo, ADeletedObjectOutlivesTheHistoryAndGoesWithTheScenesClear) {
  EUndoManager manager;
  // The dialog is made without menu, toolbar and terrain, which this test does not need. It is
  // declared after the manager it uses, so it is destroyed first.
  EUndoHistoryDialog history(&manager, nullptr, nullptr, nullptr);
  editor->history = &history;
  AnimatedObject* kept = Place(OstVector_cl(0, 0, 0));
  AnimatedObject* live = Place(OstVector_cl(5, 0, 0));
  // Recorded through the editor services, which reach the dialog by way of editor->history.
  EEditorServices::Get()->AddCommand(new EObjectUndo(kept, OBJECT_UNDO_DELETE), 1);
  kept->ReleaseEntity();
  scene->DeleteActor(kept);
  history.ClearHistory();
  // Clearing the history drops the step, yet the removed object stays with the scene.
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(scene->FindRemovedActor(kept->GetID()), kept);
  EXPECT_EQ(scene->GetActor(live->GetID()), live);
  scene->Clear();
  // Clear frees both the removed object and the one still in the scene.
  EXPECT_EQ(deleted, 2);
  // The dialog is a local variable, so the editor must let go of it before the test returns.
  editor->history = nullptr;
}

}  // namespace
