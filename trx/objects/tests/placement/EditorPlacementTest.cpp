#include "PlacementTestSupport.h"

namespace {

using placement_test::PlacementTest;
using placement_test::TestObject;

// The map editor: no game, tx_ineditor on.
class EditorPlacement : public PlacementTest {
 protected:
  void SetUp() override {
    PlacementTest::SetUp();
    game.gameRunning = false;
    tx_ineditor.SetRawBool(true);
  }

  // An object of the box whose grid entry raises the grid's object tops.
  TestObject* AddBlock(const OstVector_cl& lo, const OstVector_cl& hi, const OstVector_cl& at) {
    TestObject* block = Add(ACTOR_OBJECT, Model(lo, hi), at);
    scene->GetGrid().AddActor(block);
    return block;
  }

  // An open house 600 x 600 x 300 around its position.
  TestObject* AddHouse(const OstVector_cl& at) {
    return Add(ACTOR_OPEN_HOUSE, Model(OstVector_cl(-300, -300, 0), OstVector_cl(300, 300, 300)),
               at);
  }

  // Places the object in the editor as a drag does.
  void Drag(TestObject* object, const OstVector_cl& to) {
    object->SetPosition(to);
    object->UpdatePlacement();
  }
};

TEST_F(EditorPlacement, AVehicleStandsOnALowPlatformButBesideAHouseOnTheTerrain) {
  AddBlock(OstVector_cl(0, 0, 0), OstVector_cl(400, 400, 20), OstVector_cl(1000, 1000, 0));
  AddBlock(OstVector_cl(0, 0, 0), OstVector_cl(400, 400, 300), OstVector_cl(3000, 1000, 0));
  TestObject* vehicle =
      Add(ACTOR_VEHICLE, Model(OstVector_cl(-50, -25, 0), OstVector_cl(50, 25, 40)),
          OstVector_cl(0, 0, 0), PLACEMENT_BOXALIGNED);

  Drag(vehicle, OstVector_cl(1200, 1200, 500));
  EXPECT_NEAR(vehicle->GetObjectPosition().z, 20.0f, 1e-3f);
  Drag(vehicle, OstVector_cl(3200, 1200, 500));
  EXPECT_NEAR(vehicle->GetObjectPosition().z, 0.0f, 1e-3f);

  // The same for the tilting rule.
  vehicle->m_placement = PLACEMENT_ALIGNED_CORNERS;
  Drag(vehicle, OstVector_cl(1200, 1200, 500));
  EXPECT_NEAR(vehicle->GetObjectPosition().z, 20.0f, 1e-3f);

  // Plain objects, and every object in a game, stand on the terrain.
  TestObject* crate = Add(ACTOR_OBJECT, Model(OstVector_cl(-10, -10, 0), OstVector_cl(10, 10, 10)),
                          OstVector_cl(0, 0, 0), PLACEMENT_BOXALIGNED);
  Drag(crate, OstVector_cl(1200, 1300, 500));
  EXPECT_NEAR(crate->GetObjectPosition().z, 0.0f, 1e-3f);
  game.gameRunning = true;
  vehicle->m_placement = PLACEMENT_BOXALIGNED;
  Drag(vehicle, OstVector_cl(1200, 1200, 500));
  EXPECT_NEAR(vehicle->GetObjectPosition().z, 0.0f, 1e-3f);
}

TEST_F(EditorPlacement, AnObjectWithin15OfAnOpenHousesWallIsOutsideIt) {
  TestObject* house = AddHouse(OstVector_cl(-2000, -2000, 0));
  TestObject* chair = Add(ACTOR_OBJECT, Model(OstVector_cl(-5, -5, 0), OstVector_cl(5, 5, 10)),
                          OstVector_cl(0, 0, 0));
  struct Case {
    float x;  // from the house's centre; the wall is at 300
    bool inside;
  };
  for (const Case& c : {Case{0, true}, Case{284, true}, Case{286, false}, Case{299, false},
                        Case{-290, false}, Case{320, false}}) {
    SCOPED_TRACE(c.x);
    Drag(chair, OstVector_cl(-2000 + c.x, -2000, 0));
    EXPECT_EQ(chair->FindEnclosingHouse(), c.inside ? house : nullptr);
    EXPECT_EQ(chair->GetParentHouseId(), c.inside ? house->GetID() : -1);
  }

  // A long house turned a quarter holds what lies along its turned length.
  TestObject* hall =
      Add(ACTOR_OPEN_HOUSE, Model(OstVector_cl(-300, -100, 0), OstVector_cl(300, 100, 300)),
          OstVector_cl(2000, 2000, 0));
  Drag(chair, OstVector_cl(2000, 2250, 0));
  EXPECT_EQ(chair->FindEnclosingHouse(), nullptr);
  hall->SetRotation(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
  Drag(chair, OstVector_cl(2000, 2250, 0));
  EXPECT_EQ(chair->FindEnclosingHouse(), hall);
  EXPECT_EQ(chair->GetParentHouseId(), hall->GetID());
}

TEST_F(EditorPlacement, ObjectsInsideAHouseMoveWithItOnceAndSelectedOnesAreLeftToTheEditor) {
  TestObject* house = AddHouse(OstVector_cl(-2000, -2000, 0));
  const std::string small = Model(OstVector_cl(-5, -5, 0), OstVector_cl(5, 5, 10));
  TestObject* chair = Add(ACTOR_OBJECT, small, OstVector_cl(0, 0, 0));
  TestObject* table = Add(ACTOR_OBJECT, small, OstVector_cl(0, 0, 0));
  Drag(chair, OstVector_cl(-2050, -2000, 0));
  Drag(table, OstVector_cl(-1950, -2000, 0));
  // Placing again keeps one entry per object.
  Drag(chair, OstVector_cl(-2050, -2000, 0));
  EXPECT_EQ(house->m_attachedObjects, (std::vector<int>{chair->GetID(), table->GetID()}));
  EXPECT_EQ(chair->GetParentHouseId(), house->GetID());

  // The house and the chair are selected and moved together: the editor
  // moves each of them; the house carries only the table.
  scene->Select(house);
  scene->Select(chair);
  ASSERT_TRUE(chair->IsSelected());
  const OstVector_cl step(100, 40, 0);
  for (TestObject* moved : {house, chair}) moved->SetPosition(moved->GetObjectPosition() + step);
  EXPECT_FLOAT_EQ(house->GetObjectPosition().x, -1900.0f);
  EXPECT_FLOAT_EQ(chair->GetObjectPosition().x, -1950.0f);
  EXPECT_FLOAT_EQ(chair->GetObjectPosition().y, -1960.0f);
  EXPECT_FLOAT_EQ(table->GetObjectPosition().x, -1850.0f);
  EXPECT_FLOAT_EQ(table->GetObjectPosition().y, -1960.0f);

  // A quarter turn of the house takes the table round its centre and turns it.
  scene->ClearSelection();
  OstMatrix3x3_cl quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
  house->SetRotation(quarter);
  EXPECT_NEAR(table->GetObjectPosition().x, -1900.0f, 1e-3f);
  EXPECT_NEAR(table->GetObjectPosition().y, -1960.0f + 50.0f, 1e-3f);
  EXPECT_NEAR(table->GetObjectRotation().m[3], 1.0f, 1e-5f);

  // A raised house raises what it holds by the same offset.
  house->SetPositionOffset(25.0f);
  EXPECT_FLOAT_EQ(table->GetPositionOffset(), 25.0f);
  EXPECT_FLOAT_EQ(table->GetObjectPosition().z, 25.0f);
  EXPECT_FLOAT_EQ(chair->GetPositionOffset(), 25.0f);

  // Outside a game only: in a game the house moves alone.
  game.gameRunning = true;
  house->SetPosition(house->GetObjectPosition() + step);
  EXPECT_NEAR(table->GetObjectPosition().x, -1900.0f, 1e-3f);
}

TEST_F(EditorPlacement, AnObjectLeavingItsHouseIsNoLongerCarried) {
  TestObject* house = AddHouse(OstVector_cl(-2000, -2000, 0));
  TestObject* chair = Add(ACTOR_OBJECT, Model(OstVector_cl(-5, -5, 0), OstVector_cl(5, 5, 10)),
                          OstVector_cl(0, 0, 0));
  Drag(chair, OstVector_cl(-2000, -2000, 0));
  ASSERT_EQ(chair->GetParentHouseId(), house->GetID());
  Drag(chair, OstVector_cl(0, 0, 0));
  EXPECT_EQ(chair->GetParentHouseId(), -1);
  EXPECT_TRUE(house->m_attachedObjects.empty());
  house->SetPosition(OstVector_cl(-1000, -2000, 0));
  EXPECT_FLOAT_EQ(chair->GetObjectPosition().x, 0.0f);
}

TEST_F(EditorPlacement, AnObjectTakenStraightIntoAnotherHouseIsCarriedOnlyByThatOne) {
  TestObject* first = AddHouse(OstVector_cl(-2000, -2000, 0));
  TestObject* second = AddHouse(OstVector_cl(-1300, -2000, 0));
  TestObject* chair = Add(ACTOR_OBJECT, Model(OstVector_cl(-5, -5, 0), OstVector_cl(5, 5, 10)),
                          OstVector_cl(0, 0, 0));
  Drag(chair, OstVector_cl(-2000, -2000, 0));
  ASSERT_EQ(chair->GetParentHouseId(), first->GetID());
  Drag(chair, OstVector_cl(-1300, -2000, 0));
  EXPECT_EQ(chair->GetParentHouseId(), second->GetID());
  EXPECT_TRUE(first->m_attachedObjects.empty());
  EXPECT_EQ(second->m_attachedObjects, std::vector<int>{chair->GetID()});
  first->SetPosition(OstVector_cl(-2000, -3000, 0));
  EXPECT_FLOAT_EQ(chair->GetObjectPosition().y, -2000.0f);
}

}  // namespace
