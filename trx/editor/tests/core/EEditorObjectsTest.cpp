// The editor's object commands: deleting the selection as one undo group
// whose objects the scene keeps, the placement preview, which the scene
// never keeps, and the 3D view's gestures (picking, the band, placing,
// moving and turning) over a fake view: the screen point (x, y) looks
// straight down on the world point (x, y), whose floor is at height 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/toolbar/EToolbar.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"

namespace {

// A plain game object that counts its deletions.
class CountedObject : public EGenericObject {
 public:
  // The counter belongs to the fixture and is shared by all objects of a test, so it has to
  // outlive them.
  CountedObject(EPrototype* prototype, int* deleted)
      : EGenericObject(ACTOR_OBJECT, prototype), m_deleted(deleted) {}
  // Counting in the destructor tells an object that the scene has removed but kept from one that
  // is really freed.
  ~CountedObject() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class EditorObjects : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    // crate and barrel are made with 0, the type registered here, so the objects the editor makes
    // from them, previews included, are counted too.
    m_previousCreator = EScene::RegisterObjectCreator(0, [this](EPrototype* prototype) {
      auto* object = new CountedObject(prototype, &deleted);
      EScene::GetInstance()->AddActor(object, false);
      return object;
    });
  }
  void TearDown() override {
    // The editor goes while the counting creator is still registered. The creator captures this
    // fixture, so it must not stay registered after the test.
    main.reset();
    EScene::RegisterObjectCreator(0, m_previousCreator);
    RunningEditorTest::TearDown();
  }
  // Adds the object straight to the scene, without the editor, so no undo step is recorded for it.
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
  // Not selected: it must survive the delete, and it makes the fourth object that the scene's
  // clear frees at the end.
  CountedObject* other = Place(200);
  std::vector<int> ids;
  for (CountedObject* object : objects) {
    // The ids are noted before the delete, because afterwards the objects are looked up by them.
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
    // The very same object, not a copy, is found among the removed ones, which is what lets the
    // undo bring it back with its id.
    EXPECT_EQ(scene->FindRemovedActor(ids[i]), objects[i]);
  }
  EXPECT_EQ(scene->GetActor(other->GetID()), other);
  // Nothing is freed yet, so the pointers in objects stay valid for the checks after the undo.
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
  // The redo takes out the same objects again and does not make new ones.
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(scene->FindRemovedActor(ids[i]), objects[i]);
  // The scene owns the removed objects and not the history, so dropping the undo steps must not
  // free them.
  main->GetUndoHistory()->ClearHistory();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(scene->FindRemovedActor(ids[1]), objects[1]);
  scene->Clear();
  // The three removed objects and the one that was still in the scene.
  EXPECT_EQ(deleted, 4);
}

TEST_F(EditorObjects, TheToolbarsDeleteRunsItAndWithoutASelectionNothingIsRecorded) {
  const size_t before = Undo().GetUndoList().size();
  XButton* button = nullptr;
  EToolbar* toolbar = main->GetToolbar();
  // The button is found by its caption; items that are not buttons give null in the cast and are
  // passed over.
  for (int i = 0; i < toolbar->GetItemCount(); ++i) {
    auto* candidate = dynamic_cast<XButton*>(toolbar->GetItem(i));
    if (candidate != nullptr && std::string(candidate->GetCaption().GetText()) == "Delete")
      button = candidate;
  }
  ASSERT_NE(button, nullptr);
  // With nothing selected the click must not leave an empty group in the history.
  main->OnEvent(XEvent(editor_event::kClicked, button, 0, 0));
  EXPECT_EQ(Undo().GetUndoList().size(), before);

  CountedObject* object = Place(0);
  scene->Select(object);
  main->OnEvent(XEvent(editor_event::kClicked, button, 0, 0));
  EXPECT_EQ(Undo().GetUndoList().size(), before + 1);
  EXPECT_EQ(scene->FindRemovedActor(object->GetID()), object);
}

TEST_F(EditorObjects, AHundredPrototypeChangesLeaveOnePreviewAndNoneKept) {
  // The last index, 99, is odd, so barrel is left. Each change frees the preview before it: 100
  // previews made, 99 deleted.
  for (int i = 0; i < 100; ++i) main->SetPlacementPrototype(i % 2 == 0 ? &crate : &barrel);
  EActor* preview = main->GetPlacementPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(main->GetPlacementPrototype(), &barrel);
  // Previews are freed at once. If they went through the scene's removal like other objects, each
  // change of prototype would leave one behind.
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_EQ(deleted, 99);
  EXPECT_EQ(scene->GetActor(preview->GetID()), preview);
  EXPECT_EQ(scene->GetGameObjects().GetCount(), 1);
  // The same prototype again changes nothing.
  main->SetPlacementPrototype(&barrel);
  EXPECT_EQ(main->GetPlacementPreview(), preview);
  // The heading of the placement turns it (0: unturned).
  const OstMatrix3x3_cl turn = static_cast<EGenericObject*>(preview)->GetObjectRotation();
  // For a turn about the z axis the first matrix element is the cosine of the angle, here with the
  // yaw converted from degrees.
  EXPECT_NEAR(turn.m[0], std::cos(main->GetPlacementYaw() * 3.14159265f / 180.0f), 1e-5f);
  // Null ends the placement: the preview goes at once, the selection is
  // cleared and the prototype let go.
  scene->Select(Place(10));
  main->SetPlacementPrototype(nullptr);
  EXPECT_EQ(main->GetPlacementPreview(), nullptr);
  EXPECT_EQ(main->GetPlacementPrototype(), nullptr);
  // The last preview makes 100. The object placed just above is not among them: it lost its
  // selection but still exists.
  EXPECT_EQ(deleted, 100);
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_TRUE(scene->GetSelection().empty());
  // Zero even though that object is a crate: this count follows the editor's placement and not the
  // objects in the scene.
  EXPECT_EQ(crate.GetRefCount(), 0);
  EXPECT_EQ(barrel.GetRefCount(), 0);
}

TEST_F(EditorObjects, ThePreviewIsNeverDeletedAsPartOfTheSelection) {
  main->SetPlacementPrototype(&crate);
  EActor* preview = main->GetPlacementPreview();
  ASSERT_NE(preview, nullptr);
  // The preview is an actor of the scene and can be selected like one, so DeleteSelection has to
  // leave it out itself.
  scene->Select(preview);
  main->DeleteSelection();
  EXPECT_EQ(scene->GetActor(preview->GetID()), preview);
  main->SetPlacementPrototype(nullptr);
}

// A script tool that answers as told and records what it was asked.
class FakeCallback : public EEditorPlacementCallback {
 public:
  FakeCallback(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
  int OnPlaceObject(float, float, float) override {
    m_log->push_back(m_name + " place");
    return placeAnswer;
  }
  void OnObjectPlaced() override { m_log->push_back(m_name + " placed"); }
  bool OnFloorClicked(float, float, float) override {
    m_log->push_back(m_name + " floor");
    return floorAnswer;
  }
  // 0 passes the question on to the next callback; any other answer ends the asking. With 1 the
  // object is placed, with 2 it is refused.
  int placeAnswer = 0;
  bool floorAnswer = false;

 private:
  std::string m_name;
  // All callbacks of a test write to one log, so it also shows the order in which they were asked.
  std::vector<std::string>* m_log;
};

class EditorGestures : public EditorObjects {
 protected:
  void SetUp() override {
    EditorObjects::SetUp();
    // The hooks belong to the editor, so they can be set only after the base SetUp has made it.
    EEditorPickHooks& hooks = main->GetPickHooks();
    // The normal ray runs 32000 straight down, from height 1000 to -31000. The parallel one runs
    // 32000 sideways at height 1000 and never meets the floor.
    hooks.screenRay = [this](float x, float y, OstVector_cl& start, OstVector_cl& end) {
      start = OstVector_cl(x, y, 1000.0f);
      end = parallelRay ? OstVector_cl(x + 32000.0f, y, 1000.0f) : OstVector_cl(x, y, -31000.0f);
    };
    // The object under the point (within 10), 100 below the camera.
    hooks.traceObjects = [this](const OstVector_cl& start, const OstVector_cl&, EActor*& object) {
      object = nullptr;
      // Only objects listed in traced are seen; if several are within reach, the last one in the
      // list wins.
      for (CountedObject* o : traced) {
        const OstVector_cl& p = o->GetObjectPosition();
        if (std::fabs(p.x - start.x) < 10.0f && std::fabs(p.y - start.y) < 10.0f) object = o;
      }
      // The result is a distance: 100 to an object, 1000 from the camera down to the ground, and
      // 32000, the whole length of the ray, when nothing is hit.
      return object != nullptr ? 100.0f : (groundHit ? 1000.0f : 32000.0f);
    };
    hooks.traceGround = [](const OstVector_cl& start, const OstVector_cl&, OstVector_cl& hit) {
      hit = OstVector_cl(start.x, start.y, 0.0f);
      return true;
    };
    // The list is built anew at each call, so callbacks that a test adds later are asked as well.
    hooks.placementCallbacks = [this] {
      std::vector<EEditorPlacementCallback*> list;
      for (auto& callback : callbacks) list.push_back(callback.get());
      return list;
    };
    main->GetCommandHooks().pickFloorPoint = [](float x, float y, OstVector_cl& point) {
      point = OstVector_cl(x, y, 0.0f);
      return true;
    };
  }
  // Place() alone makes an object that the trace cannot see; this one can also be picked.
  CountedObject* Traced(float x, float y = 0.0f) {
    CountedObject* object = Place(x);
    object->SetPosition(OstVector_cl(x, y, 0.0f));
    traced.push_back(object);
    return object;
  }
  bool Send(int type, float x, float y) { return SendFromDesktop(type, x, y); }
  // A turn about the z axis of the single object at the origin, from the
  // angle a0 to a1 (degrees) at 100 from it.
  void TurnAt(float degrees) {
    // 57.295776 is 180 / pi. An angle of 90 degrees gives the point (0, 100).
    const float r = degrees / 57.295776f;
    Send(editor_event::kRightDrag, 100.0f * std::cos(r), 100.0f * std::sin(r));
  }
  static float Yaw(const EGenericObject& object) {
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    Ostra::Math.MatrixToEuler(object.GetObjectRotation(), yaw, pitch, roll);
    return yaw;
  }
  std::vector<std::string> Selection() const {
    std::vector<std::string> ids;
    for (EActor* actor : scene->GetSelection()) ids.push_back(std::to_string(actor->GetID()));
    return ids;
  }
  void AddCallbacks(int count) {
    for (int i = 0; i < count; ++i)
      callbacks.push_back(std::make_unique<FakeCallback>(std::to_string(i).c_str(), &log));
  }

  std::vector<CountedObject*> traced;
  std::vector<std::unique_ptr<FakeCallback>> callbacks;
  std::vector<std::string> log;
  bool parallelRay = false;
  bool groundHit = false;
};

TEST_F(EditorGestures, CtrlTogglesOnePlainPressKeepsTheSelectionAndADragIsOneMoveGroup) {
  std::vector<CountedObject*> objects = {Traced(0), Traced(100), Traced(200)};
  for (CountedObject* object : objects) scene->Select(object);
  const std::vector<std::string> all = Selection();
  HoldKey(kModifierCtrl);
  // With Ctrl the press takes the object under it out of the selection, which leaves the first and
  // the third.
  EXPECT_TRUE(Send(editor_event::kLeftPress, 100, 0));
  HoldKey(kModifierCtrl, false);
  EXPECT_EQ(Selection(), (std::vector<std::string>{all[0], all[2]}));
  Send(editor_event::kLeftRelease, 100, 0);
  // Selected again, so that the drag below moves three objects.
  scene->Select(objects[1]);

  const size_t before = Undo().GetUndoList().size();
  // The object under the press is already selected. A press that reduced the selection to it would
  // make it impossible to drag several objects together.
  EXPECT_TRUE(Send(editor_event::kLeftPress, 100, 0));
  EXPECT_EQ(scene->GetSelection().size(), 3u);
  for (float x : {110.0f, 120.0f, 130.0f}) Send(editor_event::kLeftDrag, x, 5.0f);
  Send(editor_event::kLeftRelease, 130, 5);
  // Three drags between press and release, but one step in the history, with one entry for each
  // object.
  ASSERT_EQ(Undo().GetUndoList().size(), before + 1);
  auto* group = dynamic_cast<EUndoGroup*>(Undo().GetUndoList().back());
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetName().GetText(), "Move Object");
  EXPECT_EQ(group->GetCount(), 3);
  for (size_t i = 0; i < objects.size(); ++i) {
    // The objects move by the way from the press to the last drag: 130 - 100 = 30 in x and 5 in y,
    // so the second one goes from 100 to 130.
    EXPECT_FLOAT_EQ(objects[i]->GetObjectPosition().x, 100.0f * i + 30.0f);
    EXPECT_FLOAT_EQ(objects[i]->GetObjectPosition().y, 5.0f);
  }
  Undo().UndoTo(group);
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_FLOAT_EQ(objects[i]->GetObjectPosition().x, 100.0f * i);
}

TEST_F(EditorGestures, AnEmitterNearTheRayWinsOverANearerTracedObject) {
  CountedObject* visible = Traced(100);
  EPrototype smoke{0, "Objects", "smoke", "mod:Prototypes/Objects/smoke.txp"};
  smoke.particle = true;
  auto* emitter = new CountedObject(&smoke, &deleted);
  // Not added to traced, so the trace cannot report the emitter: it is found by its distance from
  // the ray alone.
  scene->AddActor(emitter, false);
  // The ray goes down at x = 100, so the emitter is 20 beside it and 500 below the camera. It wins
  // although the traced object is reported at a distance of 100.
  emitter->SetPosition(OstVector_cl(120.0f, 0.0f, 500.0f));
  Send(editor_event::kLeftPress, 100, 0);
  ASSERT_EQ(scene->GetSelection().size(), 1u);
  EXPECT_EQ(scene->GetSelection().front(), emitter);
  Send(editor_event::kLeftRelease, 100, 0);
  // Beyond 35 of the ray the traced object is picked.
  emitter->SetPosition(OstVector_cl(140.0f, 0.0f, 500.0f));
  Send(editor_event::kLeftPress, 100, 0);
  ASSERT_EQ(scene->GetSelection().size(), 1u);
  EXPECT_EQ(scene->GetSelection().front(), visible);
  Send(editor_event::kLeftRelease, 100, 0);
  // smoke is a local and is destroyed before TearDown runs, so the object made from it must be
  // gone from the scene by then.
  scene->Clear();
}

TEST_F(EditorGestures, APressOnEmptyGroundStartsTheBandAndCtrlKeepsTheSelection) {
  CountedObject* object = Traced(100);
  scene->Select(object);
  HoldKey(kModifierCtrl);
  // No object is near (500, 500) and groundHit is false, so the trace reports that nothing was
  // hit, and this is where a band starts.
  Send(editor_event::kLeftPress, 500, 500);
  HoldKey(kModifierCtrl, false);
  EXPECT_TRUE(main->IsBandActive());
  EXPECT_EQ(scene->GetSelection().size(), 1u);
  Send(editor_event::kLeftDrag, 600, 600);
  Send(editor_event::kLeftRelease, 600, 600);
  EXPECT_FALSE(main->IsBandActive());
  // Without Ctrl the press lets the selection go.
  Send(editor_event::kLeftPress, 500, 500);
  EXPECT_TRUE(scene->GetSelection().empty());
  Send(editor_event::kLeftRelease, 500, 500);
  // Only ground under the cursor: the selection goes, no band.
  scene->Select(object);
  // The trace now reports the ground at 1000 and no object.
  groundHit = true;
  Send(editor_event::kLeftPress, 500, 500);
  EXPECT_TRUE(scene->GetSelection().empty());
  EXPECT_FALSE(main->IsBandActive());
}

TEST_F(EditorGestures, SmallTurnsNearTurnsAndParallelRaysChangeNothing) {
  CountedObject* object = Traced(0);
  scene->Select(object);
  EXPECT_FALSE(main->IsInputLocked());
  Send(editor_event::kRightPress, 100, 0);
  // The drag is at the angle of the press, 0 degrees, so it turns nothing, but the gesture holds
  // the input lock from here on.
  TurnAt(0.0f);
  EXPECT_TRUE(main->IsInputLocked());
  // 0.3 / 57.3 is about 0.005 rad.
  TurnAt(0.3f);  // below 0.01 rad
  EXPECT_NEAR(Yaw(*object), 0.0f, 1e-4f);
  // About 14 from the centre. So close in, a small movement is a large angle: this point alone
  // would mean 45 degrees.
  Send(editor_event::kRightDrag, 10, 10);  // within 20 of the centre
  EXPECT_NEAR(Yaw(*object), 0.0f, 1e-4f);
  parallelRay = true;
  // The ray does not meet the plane of the turn, so there is no point to take an angle from, and
  // the object must stay as it is.
  Send(editor_event::kRightDrag, 0, 100);
  parallelRay = false;
  EXPECT_NEAR(Yaw(*object), 0.0f, 1e-4f);
  // The previous hit stayed at 0 degrees: a drag to 10 turns by 10.
  TurnAt(10.0f);
  EXPECT_NEAR(Yaw(*object), 10.0f, 1e-3f);
  // The failed intersection must not have left a NaN in the position either.
  EXPECT_FALSE(std::isnan(object->GetObjectPosition().x));
  Send(editor_event::kRightRelease, 0, 0);
  EXPECT_FALSE(main->IsInputLocked());
  auto* group = dynamic_cast<EUndoGroup*>(Undo().GetUndoList().back());
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetName().GetText(), "Rotate Object");
}

TEST_F(EditorGestures, ARightClickWithoutATurnLeavesAnotherHoldersLock) {
  main->LockInput();  // an orbit's
  Send(editor_event::kRightPress, 100, 0);
  // No drag came in between, so this gesture took no lock, and its release must not open the one
  // that someone else holds.
  Send(editor_event::kRightRelease, 100, 0);
  EXPECT_TRUE(main->IsInputLocked());
  main->UnlockInput();
  EXPECT_FALSE(main->IsInputLocked());
}

TEST_F(EditorGestures, SnapAnglesRoundTheTurnToMultiplesOf45) {
  CountedObject* object = Traced(0);
  scene->Select(object);
  main->SetSnapAngles(true);
  struct Case {
    float drag;
    float yaw;
  };
  // The nearest multiple counts: 30 / 45 is 0.67 and goes up to 45, 20 / 45 is 0.44 and goes down
  // to 0.
  for (const Case& c : {Case{30.0f, 45.0f}, Case{20.0f, 0.0f}}) {
    // Each case starts unturned, because the rotation of the case before stays on the object.
    object->SetRotation(OstMatrix3x3_cl());
    Send(editor_event::kRightPress, 100, 0);
    TurnAt(0.0f);
    TurnAt(c.drag);
    Send(editor_event::kRightRelease, 0, 0);
    EXPECT_NEAR(Yaw(*object), c.yaw, 1e-3f) << c.drag;
  }
  // A slow turn, also about the other axes.
  object->SetRotation(OstMatrix3x3_cl());
  Send(editor_event::kRightPress, 100, 0);
  TurnAt(0.0f);
  // 100 steps of 1.7 degrees, 170 in all. Each step is above the limit of 0.01 rad but far below
  // half of 45, so the snapping has to hold over many small drags.
  for (int step = 1; step <= 100; ++step) TurnAt(static_cast<float>(step) * 1.7f);
  Send(editor_event::kRightRelease, 0, 0);
  float angles[3] = {};
  Ostra::Math.MatrixToEuler(object->GetObjectRotation(), angles[0], angles[1], angles[2]);
  for (float angle : angles) {
    // The check is that yaw, pitch and roll are each a whole number of 45 degree steps, not which
    // multiple they reach.
    const float steps = angle / 45.0f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f) << angle;
  }
  EXPECT_FALSE(main->IsInputLocked());
}

TEST_F(EditorGestures, ARefusedPlacementCreatesNothingAndStillNotifiesAtTheRelease) {
  AddCallbacks(3);
  // The second of three refuses, so the third must not be asked.
  callbacks[1]->placeAnswer = 2;
  main->SetPlacementPrototype(&crate);
  // Taken after the prototype is set, so the preview is already in the count.
  const int objects = scene->GetGameObjects().GetCount();
  const size_t before = Undo().GetUndoList().size();
  Send(editor_event::kLeftPress, 0, 0);
  EXPECT_EQ(scene->GetGameObjects().GetCount(), objects);
  EXPECT_EQ(Undo().GetUndoList().size(), before);
  EXPECT_EQ(log, (std::vector<std::string>{"0 place", "1 place"}));
  log.clear();
  Send(editor_event::kLeftRelease, 0, 0);
  // The release tells every callback, including the third one that was not asked at the press.
  EXPECT_EQ(log, (std::vector<std::string>{"0 placed", "1 placed", "2 placed"}));

  // The first non-zero answer ends the asking; the object is placed,
  // recorded and selected, and the held press turns it.
  log.clear();
  callbacks[0]->placeAnswer = 1;
  Send(editor_event::kLeftPress, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"0 place"}));
  // One more than before: the new object is added and the preview stays for the next placement.
  EXPECT_EQ(scene->GetGameObjects().GetCount(), objects + 1);
  ASSERT_EQ(Undo().GetUndoList().size(), before + 1);
  EXPECT_STREQ(Undo().GetUndoList().back()->GetName().GetText(), "Place object");
  ASSERT_EQ(scene->GetSelection().size(), 1u);
  // The selection holds the object just placed; with the preview in it, the turn of the held press
  // would act on the wrong one.
  EXPECT_NE(scene->GetSelection().front(), main->GetPlacementPreview());
  EXPECT_TRUE(main->IsPlacing());
  // While the press is held, the placed object is the one the editor works
  // on.
  const auto* placed = static_cast<const EGenericObject*>(scene->GetSelection().front());
  EXPECT_TRUE(EGenericObject::IsEditorCurrentObject(placed));
  Send(editor_event::kLeftRelease, 0, 0);
  EXPECT_FALSE(main->IsPlacing());
  EXPECT_FALSE(EGenericObject::IsEditorCurrentObject(placed));
  // A right press ends the placement.
  Send(editor_event::kRightPress, 0, 0);
  EXPECT_EQ(main->GetPlacementPreview(), nullptr);
  // The preview is freed and does not go to the removed objects that the scene keeps for the undo.
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
}

TEST_F(EditorGestures,
       AFreePrototypesPreviewStartsAtTheFloorsHeightAndAltAndShiftShowThePrototype) {
  // Raises the floor to 25, so that an offset taken from it differs from the default 0.
  main->GetCommandHooks().pickFloorPoint = [](float x, float y, OstVector_cl& point) {
    point = OstVector_cl(x, y, 25.0f);
    return true;
  };
  // A placement of 0 makes barrel the free kind, whose preview takes the floor's height as its
  // offset. crate keeps its default and stays at 0.
  barrel.placement = 0;
  main->SetPlacementPrototype(&barrel);
  auto* preview = dynamic_cast<EGenericObject*>(main->GetPlacementPreview());
  ASSERT_NE(preview, nullptr);
  EXPECT_FLOAT_EQ(preview->GetPositionOffset(), 25.0f);
  main->SetPlacementPrototype(&crate);
  preview = dynamic_cast<EGenericObject*>(main->GetPlacementPreview());
  ASSERT_NE(preview, nullptr);
  EXPECT_FLOAT_EQ(preview->GetPositionOffset(), 0.0f);
  // The placement has to end here, or the press below would place an object instead of picking
  // one.
  main->SetPlacementPrototype(nullptr);

  std::vector<const EPrototype*> shown;
  int refreshed = 0;
  main->GetPickHooks().showPrototype = [&](const EPrototype* p) { shown.push_back(p); };
  main->GetPickHooks().refreshResetTraits = [&] { ++refreshed; };
  Traced(100);
  HoldKey(kModifierLeftAlt);
  HoldKey(kModifierAlt);
  HoldKey(kModifierShift);
  // With Alt and Shift held, the press shows the prototype of the object under it, once, and
  // refreshes the reset traits once.
  Send(editor_event::kLeftPress, 100, 0);
  EXPECT_EQ(shown, (std::vector<const EPrototype*>{&crate}));
  EXPECT_EQ(refreshed, 1);
}

TEST_F(EditorGestures, AnAltDragMovesTheSelectionUpAndDown) {
  CountedObject* object = Traced(100);
  // Pressed without Alt, so that this is an ordinary pick; Alt is held only for the drag.
  Send(editor_event::kLeftPress, 100, 0);
  ASSERT_EQ(scene->GetSelection().size(), 1u);
  HoldKey(kModifierAlt);
  // The ray of (100, 0) is vertical: the reference point at the floor is
  // 1000 below the camera, so a ray tilted towards x gives a point less
  // deep.
  main->GetPickHooks().screenRay = [](float, float, OstVector_cl& start, OstVector_cl& end) {
    start = OstVector_cl(100.0f, 0.0f, 1000.0f);
    end = OstVector_cl(100.0f + 32000.0f * 0.6f, 0.0f, 1000.0f - 32000.0f * 0.8f);
  };
  Send(editor_event::kLeftDrag, 120, 0);
  HoldKey(kModifierAlt, false);
  // At the reference depth of 1000 along the tilted ray the height is 1000 - 0.8 * 1000 = 200, and
  // the object is lifted from the floor by that much.
  EXPECT_NEAR(object->GetPositionOffset(), 200.0f, 1e-2f);
  Send(editor_event::kLeftRelease, 120, 0);
  EXPECT_STREQ(Undo().GetUndoList().back()->GetName().GetText(), "Move Object");
}

TEST_F(EditorGestures, AFloorClickAnsweredTrueEndsTheAsking) {
  AddCallbacks(2);
  callbacks[0]->floorAnswer = true;
  Send(editor_event::kLeftPress, 500, 500);
  // The first callback claimed the click, so the second one is not asked.
  EXPECT_EQ(log, (std::vector<std::string>{"0 floor"}));
  callbacks[0]->floorAnswer = false;
  // Cleared before the release, so the list below also shows that releasing a press that placed
  // nothing sends no "placed" notice.
  log.clear();
  Send(editor_event::kLeftRelease, 500, 500);
  Send(editor_event::kLeftPress, 500, 500);
  EXPECT_EQ(log, (std::vector<std::string>{"0 floor", "1 floor"}));
}

}  // namespace
