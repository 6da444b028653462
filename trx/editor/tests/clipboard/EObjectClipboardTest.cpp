// The object clipboard in a running editor: copies of plain objects and
// persons pasted around the floor point at the screen's centre, as one undo
// group; the persons' injuries, paths and role settings kept; the
// clipboard's counted hold on its prototypes; and the selection's poses
// taken from physics before a turn.
#include "editor/clipboard/EObjectClipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/toolbar/EToolbar.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EObjectFireServices.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"

namespace {

// Drives a running editor through copy and paste and reads the result from the scene's selection,
// where a paste leaves the new objects. The fixture answers the editor's floor pick with a hook
// that notes the asked screen point and gives back floor, or a miss when floorHit is false. Tests
// fill the scene through Add, select objects in the order they later index, copy, paste and
// compare. A second fixture gives the crate prototype a fire child and registers its own fire
// service before objects are made. The hook captures the fixture, so the editor goes first in
// TearDown.
class ObjectClipboard : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    // The tests cast created persons to EPerson without a check, so the creators have to be
    // registered before Add is first called.
    EObject::RegisterObjectCreators();
    EPerson::RegisterPersonCreators();
    civilian.role = ROLE_CIVILIAN;
    squad.role = ROLE_SQUAD;
    gangster.role = ROLE_GANGSTER;
    // The pick is noted before the answer is chosen, so a miss is counted too. On a miss the point
    // is left as the editor passed it.
    main->GetCommandHooks().pickFloorPoint = [this](float x, float y, OstVector_cl& point) {
      picks.emplace_back(x, y);
      if (!floorHit) return false;
      point = floor;
      return true;
    };
  }
  void TearDown() override {
    // The editor holds a hook that points into this fixture, so it is destroyed before the base
    // class takes down the rest.
    main.reset();
    RunningEditorTest::TearDown();
  }
  // Places a new object in the scene without selecting it. The cast is unchecked: the prototype
  // must be one whose creator makes an EGenericObject.
  EGenericObject* Add(EPrototype& prototype, const OstVector_cl& at) {
    auto* object = static_cast<EGenericObject*>(scene->CreateObject(&prototype));
    object->SetPosition(at);
    return object;
  }
  // The toolbar's button of the caption clicked.
  void ClickToolbar(const char* caption) {
    // Finds the first button whose caption matches exactly and hands its click event straight to
    // the editor, with no mouse involved. Without a match the test is marked failed but runs on.
    EToolbar* toolbar = main->GetToolbar();
    for (int i = 0; i < toolbar->GetItemCount(); ++i) {
      auto* button = dynamic_cast<XButton*>(toolbar->GetItem(i));
      // The toolbar may hold controls that are not buttons; the cast gives null for them and they
      // are skipped.
      if (button != nullptr && std::string(button->GetCaption().GetText()) == caption) {
        main->OnEvent(XEvent(editor_event::kClicked, button, 0, 0));
        return;
      }
    }
    ADD_FAILURE() << "no button " << caption;
  }
  // Keeps the order of the scene's selection. The tests rely on it to match pasted[0], pasted[1]
  // and so on with the objects in the order they were selected for the copy.
  std::vector<EGenericObject*> Selected() const {
    std::vector<EGenericObject*> out;
    for (EActor* actor : scene->GetSelection()) out.push_back(static_cast<EGenericObject*>(actor));
    return out;
  }
  EUndoManager& Undo() const { return *main->GetUndoManager(); }

  EPrototype crate{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EPersonPrototype civilian{"Persons", "walker", "mod:Prototypes/Persons/walker.txp"};
  EPersonPrototype squad{"Persons", "medic", "mod:Prototypes/Persons/medic.txp"};
  EPersonPrototype gangster{"Persons", "thief", "mod:Prototypes/Persons/thief.txp"};
  bool floorHit = true;
  OstVector_cl floor{500.0f, 200.0f, 10.0f};
  // One entry for each floor pick, so the size tells how often a paste asked for the floor.
  std::vector<std::pair<float, float>> picks;
};

// Compares each component with EXPECT_FLOAT_EQ, which allows four units in the last place. Against
// an expected 0 that is practically an exact match.
void ExpectNear(const OstVector_cl& got, const OstVector_cl& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST_F(ObjectClipboard, APasteCentresTheGroupOnTheViewsFloorPointAndOneUndoTakesItBack) {
  // The mean of the three positions is ((0+30+60)/3, (0+60+0)/3, (0+0+30)/3) = (30, 20, 10). With
  // the floor at (500, 200, 10) the whole group shifts by (470, 180, 0), which keeps the distances
  // between the objects.
  EGenericObject* a = Add(crate, OstVector_cl(0, 0, 0));
  EGenericObject* b = Add(crate, OstVector_cl(30, 60, 0));
  EGenericObject* c = Add(crate, OstVector_cl(60, 0, 30));
  a->SetName("first");
  c->SetCommandable(true);
  for (EGenericObject* object : {a, b, c}) scene->Select(object);
  ClickToolbar("Copy");
  ASSERT_EQ(main->GetClipboard()->GetCount(), 3);
  // The clipboard holds settings, not the objects: they may go.
  scene->ClearSelection();
  scene->DeleteActor(b);

  // Read after the copy and the deletion, so that the growth by one further down belongs to the
  // paste alone.
  const size_t before = Undo().GetUndoList().size();
  const int index = main->PasteClipboard();
  EXPECT_GE(index, 0);
  ASSERT_EQ(picks.size(), 1u);
  // The pick is asked for in pixels at half the renderer's resolution, not at the mouse position.
  EXPECT_FLOAT_EQ(picks[0].first, 0.5f * static_cast<float>(r_xres.GetInt()));
  EXPECT_FLOAT_EQ(picks[0].second, 0.5f * static_cast<float>(r_yres.GetInt()));
  const std::vector<EGenericObject*> pasted = Selected();
  ASSERT_EQ(pasted.size(), 3u);
  // The mean (30, 20, 10) moves onto the floor point.
  ExpectNear(pasted[0]->GetObjectPosition(), OstVector_cl(470, 180, 0));
  // The copy of b, from (30, 60, 0) plus the shift (470, 180, 0). It appears although b itself was
  // deleted before the paste.
  ExpectNear(pasted[1]->GetObjectPosition(), OstVector_cl(500, 240, 0));
  ExpectNear(pasted[2]->GetObjectPosition(), OstVector_cl(530, 180, 30));
  EXPECT_EQ(pasted[0]->GetName(), BLString("first"));
  EXPECT_TRUE(pasted[2]->IsCommandable());
  EXPECT_FALSE(pasted[1]->IsCommandable());
  for (EGenericObject* object : pasted) EXPECT_NE(object, a);

  ASSERT_EQ(Undo().GetUndoList().size(), before + 1);
  const auto* group = dynamic_cast<const EUndoGroup*>(Undo().GetUndoList().back());
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetName().GetText(), "Paste Objects");
  EXPECT_EQ(group->GetCount(), 3);
  // IDs are kept instead of pointers because the undo takes the objects out of the scene. The redo
  // must bring them back under the same IDs.
  std::vector<int> ids;
  for (EGenericObject* object : pasted) ids.push_back(object->GetID());
  Undo().UndoTo(Undo().GetUndoList().back());
  for (int id : ids) EXPECT_EQ(scene->GetActor(id), nullptr);
  // The originals that were still in the scene must survive the undo; it takes back the pasted
  // objects and nothing else.
  EXPECT_EQ(scene->GetActor(a->GetID()), a);
  EXPECT_EQ(scene->GetActor(c->GetID()), c);
  ASSERT_TRUE(Undo().RedoOne());
  for (int id : ids) EXPECT_NE(scene->GetActor(id), nullptr);
  // The contents stay for the next paste.
  EXPECT_EQ(main->GetClipboard()->GetCount(), 3);
}

TEST_F(ObjectClipboard, OneObjectLandsOnTheTargetAndOverNothingTheGroupCentresOnTheOrigin) {
  // The mean of a single object is its own position, so the shift cancels it: (-40, 7, 3) becomes
  // exactly the floor point (500, 200, 10).
  scene->Select(Add(crate, OstVector_cl(-40, 7, 3)));
  main->CopySelection();
  main->PasteClipboard();
  ASSERT_EQ(Selected().size(), 1u);
  ExpectNear(Selected()[0]->GetObjectPosition(), floor);

  // The paste left its copy selected. Without this it would be copied again with the two new
  // objects and move their mean.
  scene->ClearSelection();
  scene->Select(Add(crate, OstVector_cl(10, 10, 0)));
  scene->Select(Add(crate, OstVector_cl(30, 50, 20)));
  main->CopySelection();
  // With the pick missing, the target is the origin. The mean of the two is (20, 30, 10), so (10,
  // 10, 0) lands at (-10, -20, -10) and (30, 50, 20) at (10, 20, 10).
  floorHit = false;
  main->PasteClipboard();
  ASSERT_EQ(Selected().size(), 2u);
  ExpectNear(Selected()[0]->GetObjectPosition(), OstVector_cl(-10, -20, -10));
  ExpectNear(Selected()[1]->GetObjectPosition(), OstVector_cl(10, 20, 10));
}

TEST_F(ObjectClipboard, AnEmptyClipboardClearsTheSelectionAndStillRecordsThePaste) {
  main->CopySelection();
  EXPECT_EQ(main->GetClipboard()->GetCount(), 0);
  // Selected after the empty copy, so the paste has a selection to clear and the object cannot
  // have come into the clipboard.
  scene->Select(Add(crate, OstVector_cl(0, 0, 0)));
  const size_t before = Undo().GetUndoList().size();
  ClickToolbar("Paste");
  EXPECT_TRUE(scene->GetSelection().empty());
  ASSERT_EQ(Undo().GetUndoList().size(), before + 1);
  EXPECT_STREQ(Undo().GetUndoList().back()->GetName().GetText(), "Paste Objects");
}

TEST_F(ObjectClipboard, PastedPersonsKeepTheirRolesInjuriesAndPaths) {
  auto* walker = static_cast<EPerson*>(Add(civilian, OstVector_cl(0, 0, 0)));
  auto* medic = static_cast<EPerson*>(Add(squad, OstVector_cl(10, 0, 0)));
  auto* thief = static_cast<EPerson*>(Add(gangster, OstVector_cl(20, 0, 0)));
  ASSERT_EQ(thief->GetRole(), ROLE_GANGSTER);
  auto* settings = dynamic_cast<GangsterRoleInfo*>(thief->GetRoleInfo());
  ASSERT_NE(settings, nullptr);
  // Values chosen by the test, so that finding them on the copy shows they were carried over.
  settings->SetReactionRange(321.0f);
  settings->SetShootRange(1234.0f);
  walker->SetState(PERSONSTATE_INJURED);
  walker->SetHealth(0.0f);
  walker->SetLife(42.0f);
  // This call is here for the injury reason. The copy is still expected to have life 42 and health
  // 0 afterwards.
  walker->Hurt(INJUREREASON_FIRE, 0.0f);
  walker->SetStandardPathName("stroll");
  walker->SetEscapePathName("run");
  walker->SetContaminated(CONTAMINATION_CHEMICAL, true);
  walker->SetContaminatedLifeDrain(2.5f);
  // Negative on purpose: the pasted medic must not carry this value on.
  medic->SetInjuredLifeDrain(-3.0f);
  medic->SetMedicalLifeGain(7.0f);
  for (EPerson* person : {walker, medic, thief}) scene->Select(person);
  main->CopySelection();
  // Counted with the three originals in place, so it serves both for the growth by three and for
  // the state after the undo.
  const size_t before = scene->GetGameObjects().GetCount();
  main->PasteClipboard();
  ASSERT_EQ(Selected().size(), 3u);
  EXPECT_EQ(scene->GetGameObjects().GetCount(), before + 3);
  auto* walker2 = dynamic_cast<EPerson*>(Selected()[0]);
  auto* medic2 = dynamic_cast<EPerson*>(Selected()[1]);
  auto* thief2 = dynamic_cast<EPerson*>(Selected()[2]);
  ASSERT_TRUE(walker2 != nullptr && medic2 != nullptr && thief2 != nullptr);
  EXPECT_EQ(walker2->GetRole(), ROLE_CIVILIAN);
  EXPECT_EQ(medic2->GetRole(), ROLE_SQUAD);
  EXPECT_EQ(thief2->GetRole(), ROLE_GANGSTER);
  EXPECT_EQ(walker2->GetState(), PERSONSTATE_INJURED);
  EXPECT_FLOAT_EQ(walker2->GetLife(), 42.0f);
  EXPECT_FLOAT_EQ(walker2->GetHealth(), 0.0f);
  EXPECT_EQ(walker2->GetInjuryReason(), INJUREREASON_FIRE);
  EXPECT_EQ(walker2->GetStandardPathName(), BLString("stroll"));
  EXPECT_EQ(walker2->GetEscapePathName(), BLString("run"));
  EXPECT_TRUE(walker2->IsContaminated(CONTAMINATION_CHEMICAL));
  // Only the chemical kind was set; a copy that lost track of which kind it was would fail here.
  EXPECT_FALSE(walker2->IsContaminated(CONTAMINATION_ATOMIC));
  EXPECT_FLOAT_EQ(walker2->GetContaminationLifeDrain(), 2.5f);
  // A rate below zero comes back as zero.
  EXPECT_FLOAT_EQ(medic2->GetInjuredLifeDrain(), 0.0f);
  EXPECT_FLOAT_EQ(medic2->GetMedicalLifeGain(), 7.0f);
  auto* settings2 = dynamic_cast<GangsterRoleInfo*>(thief2->GetRoleInfo());
  ASSERT_NE(settings2, nullptr);
  // The copy needs role settings of its own that point back at the new person. Shared settings
  // would let a change to one gangster reach the other.
  EXPECT_NE(settings2, settings);
  EXPECT_EQ(settings2->GetPerson(), thief2);
  EXPECT_FLOAT_EQ(settings2->GetReactionRange(), 321.0f);
  EXPECT_FLOAT_EQ(settings2->GetShootRange(), 1234.0f);
  // One undo takes exactly the three.
  Undo().UndoTo(Undo().GetUndoList().back());
  EXPECT_EQ(scene->GetGameObjects().GetCount(), before);
  EXPECT_EQ(scene->GetActor(thief->GetID()), thief);
}

TEST_F(ObjectClipboard, TheRecordsHoldTheirPrototypesUntilTheClipboardLetsGo) {
  // The baseline, read before any object of this prototype exists, so the later counts are
  // compared with the fixture's own state.
  const int references = crate.GetRefCount();
  EGenericObject* object = Add(crate, OstVector_cl(0, 0, 0));
  scene->Select(object);
  main->CopySelection();
  scene->ClearSelection();
  // The object, the scene's contents and the undo history are cleared in turn, so that the one
  // reference left above the baseline is the clipboard's.
  scene->DeleteActor(object);
  scene->Clear();
  main->GetUndoHistory()->ClearHistory();
  // The map gone, the copy still holds its prototype and pastes it.
  EXPECT_EQ(crate.GetRefCount(), references + 1);
  main->PasteClipboard();
  ASSERT_EQ(Selected().size(), 1u);
  EXPECT_EQ(Selected()[0]->GetPrototype(), &crate);
  scene->Clear();
  // The pasted object went with the scene one line above; now the clipboard drops its record and
  // the count has to return to the baseline.
  main->GetClipboard()->Clear();
  EXPECT_EQ(crate.GetRefCount(), references);
}

TEST_F(ObjectClipboard, ARightPressTakesTheSelectionsPosesFromTheirPhysicsBodies) {
  objects_test::FakeObjectPhysicsServices physics;
  // Both boxes come from this prototype, but simulation is switched on for only one of them, which
  // separates the two cases below.
  crate.physicsObject = std::make_unique<EPhysicsObject>();
  EGenericObject* box = Add(crate, OstVector_cl(0, 0, 0));
  EGenericObject* plain = Add(crate, OstVector_cl(5, 0, 0));
  ASSERT_TRUE(box->EnablePhysicsSimulation(false, false));
  ASSERT_NE(box->GetPhysicsObject(), nullptr);
  objects_test::FakeObjectPhysicsServices::Entry* body = physics.Find(box->GetPhysicsObject());
  ASSERT_NE(body, nullptr);
  // The body is moved directly in the fake, behind the object's back, so the object's own position
  // is still the origin until the right press.
  body->position = OstVector_cl(100, 50, 3);
  OstMatrix3x3_cl turned;
  // A quarter turn about the z axis: the x axis goes to y and the y axis to -x. It is easy to
  // recognise by its first column.
  turned.SetColumn(0, OstVector_cl(0, 1, 0));
  turned.SetColumn(1, OstVector_cl(-1, 0, 0));
  turned.SetColumn(2, OstVector_cl(0, 0, 1));
  body->rotation = turned;
  scene->Select(box);
  scene->Select(plain);
  main->GetPickHooks().screenRay = [](float, float, OstVector_cl& start, OstVector_cl& end) {
    start = OstVector_cl(0, 0, 1000);
    end = OstVector_cl(0, 0, -1000);
  };
  // The object trace and the ground trace below both report a miss, so the press works on the
  // selection alone and depends on no real geometry.
  main->GetPickHooks().traceObjects = [](const OstVector_cl&, const OstVector_cl&, EActor*& hit) {
    hit = nullptr;
    return 32000.0f;
  };
  main->GetPickHooks().traceGround = [](const OstVector_cl&, const OstVector_cl&, OstVector_cl&) {
    return false;
  };
  main->OnEvent(FromDesktop(editor_event::kRightPress));
  ExpectNear(box->GetObjectPosition(), OstVector_cl(100, 50, 3));
  ExpectNear(box->GetObjectRotation().GetColumn(0), OstVector_cl(0, 1, 0));
  // This one has no simulated body, so its pose must stay as it was placed.
  ExpectNear(plain->GetObjectPosition(), OstVector_cl(5, 0, 0));
  main->OnEvent(FromDesktop(editor_event::kRightRelease));
  // The objects have to go while the local physics fake and the prototype's physics data still
  // exist; the fake is destroyed when this body ends, before TearDown.
  scene->Clear();
  crate.physicsObject.reset();
}

// The fire subsystem as the objects see it: each fire child of a
// prototype becomes a fire object of the test's, answered as it is.
class OwnFires : public EObjectFireServices {
 public:
  // Registers itself as the service for its lifetime. Copying is ruled out because the destructor
  // of a copy would unregister the original.
  OwnFires() { Set(this); }
  ~OwnFires() override { Set(nullptr); }
  OwnFires(const OwnFires&) = delete;
  OwnFires& operator=(const OwnFires&) = delete;
  // The list owns the fire and the caller gets a plain pointer. Holding each by unique_ptr keeps
  // that pointer valid when the vector grows.
  EFireObject* CreateFireObject(EGenericObject&, const EFireChildInfo&) override {
    made.push_back(std::make_unique<EFireObject>(OstVector_cl(), 10.0f, 100.0f, "Wood"));
    return made.back().get();
  }
  bool IsBurning(const EFireObject* fire) const override { return fire->IsBurning(); }
  std::vector<std::unique_ptr<EFireObject>> made;
};

// Plain objects with one fire child each.
class BurningObjects : public ObjectClipboard {
 protected:
  void SetUp() override {
    crate.fireChildren.push_back(std::make_unique<EPrototypeFireChildSlot>(new EFireChildInfo()));
    ObjectClipboard::SetUp();
  }
  // The prototype's fire children are cleared only after the editor and its surroundings are down,
  // so nothing made from them outlives them.
  void TearDown() override {
    ObjectClipboard::TearDown();
    crate.fireChildren.clear();
  }
  // Expects exactly one fire on the object and gives null when there is none, without ending the
  // test by itself.
  static EFireObject* FireOf(EGenericObject* object) {
    EXPECT_EQ(object->GetFireObjects().GetSize(), 1);
    return object->GetFireObjects().GetSize() > 0 ? object->GetFireObjects()[0] : nullptr;
  }

  // Built before SetUp runs and destroyed after TearDown, so the service is registered for as long
  // as objects exist in a test.
  OwnFires fires;
};

TEST_F(BurningObjects, ABurningObjectBurnsAfterThePasteAndTheBurnStatusGivesTheSoot) {
  EGenericObject* burning = Add(crate, OstVector_cl(0, 0, 0));
  FireOf(burning)->Burn();
  EGenericObject* half = Add(crate, OstVector_cl(10, 0, 0));
  half->SetBurnStatus(OBS_HALFBURNED, false);
  EGenericObject* full = Add(crate, OstVector_cl(20, 0, 0));
  full->SetBurnStatus(OBS_FULLBURNED, false);
  EGenericObject* plain = Add(crate, OstVector_cl(30, 0, 0));
  // This soot has no burn status behind it. The last check shows that the paste does not carry it
  // over.
  FireOf(plain)->SetSmutIntensity(0.7f);
  for (EGenericObject* object : {burning, half, full, plain}) scene->Select(object);
  main->CopySelection();
  ASSERT_EQ(main->GetClipboard()->GetCount(), 4);
  EXPECT_TRUE(main->GetClipboard()->GetRecord(0)->burning);
  EXPECT_FALSE(main->GetClipboard()->GetRecord(1)->burning);
  main->PasteClipboard();
  const std::vector<EGenericObject*> pasted = Selected();
  ASSERT_EQ(pasted.size(), 4u);
  EXPECT_TRUE(FireOf(pasted[0])->IsBurning());
  // Burning with a normal burn status gives a soot of 0, while half burned gives 0.5 and fully
  // burned 1.
  EXPECT_FLOAT_EQ(FireOf(pasted[0])->GetSmutIntensity(), 0.0f);
  EXPECT_EQ(pasted[1]->GetBurnStatus(), OBS_HALFBURNED);
  EXPECT_FLOAT_EQ(FireOf(pasted[1])->GetSmutIntensity(), 0.5f);
  EXPECT_FALSE(FireOf(pasted[1])->IsBurning());
  EXPECT_EQ(pasted[2]->GetBurnStatus(), OBS_FULLBURNED);
  EXPECT_FLOAT_EQ(FireOf(pasted[2])->GetSmutIntensity(), 1.0f);
  // Normal and not burning: the new object's soot is left alone.
  EXPECT_FLOAT_EQ(FireOf(pasted[3])->GetSmutIntensity(),
                  FireOf(Add(crate, OstVector_cl()))->GetSmutIntensity());
  EXPECT_FALSE(FireOf(pasted[3])->IsBurning());
}

}  // namespace
