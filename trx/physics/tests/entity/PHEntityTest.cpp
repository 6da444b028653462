// Engine entities in the physics: collision objects and their shared
// meshes, physics objects and ragdolls, the entity following the bodies,
// and the level's static mesh, on the models and worlds the tools write,
// in the headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib_test/RecordingConsole.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/WorldFixture.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/control/PHControl.h"
#include "physics/entity/PHEntityCollision.h"
#include "physics/entity/PHEntityRagdoll.h"
#include "physics/entity/PHStaticPrimitives.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"
#include "physics/xml/PHXmlSerializer.h"

namespace {

// The descriptions the tests give entities.
std::map<const OstBaseEntity_cl*, PHEntityDescription> g_descriptions;

// Looks the entity up by its address. With no entry it returns false and leaves out untouched, so
// an entity that was not passed to Describe counts as one without a description.
bool ReadTestDescription(OstBaseEntity_cl* entity, PHEntityDescription& out) {
  auto it = g_descriptions.find(entity);
  if (it == g_descriptions.end()) return false;
  out = it->second;
  return true;
}

// Each test gets a running engine from WorldTest, a fresh physics world, the description reader
// above and a console that records what is reported. Entities come from Entity, and Describe is
// only needed where the collision mode matters.
class EntityPhysics : public ostra_test::WorldTest {
 protected:
  // The chain model goes into the file table before the base set-up runs. If it could not be read,
  // the ASSERT ends SetUp early and gtest skips the test body.
  void SetUp() override {
    files_->files["mod:Models/chain.o3o"] = ostra_test::ReadBuiltModel("chain.o3o");
    ASSERT_FALSE(files_->files["mod:Models/chain.o3o"].empty());
    WorldTest::SetUp();
    // The keys are raw addresses. An entity made in this test could get the address of one freed
    // earlier and would then inherit its mode if the map were not emptied.
    g_descriptions.clear();
    PHSetEntityDescriptionReader(&ReadTestDescription);
    BLSetConsole(&console);
  }
  // Undone in the reverse direction: the global console and reader pointers are cleared while the
  // fixture still exists, and the physics world goes while the engine its objects refer to is
  // still up. The base tear-down therefore comes last.
  void TearDown() override {
    BLSetConsole(nullptr);
    PHSetEntityDescriptionReader(nullptr);
    world.reset();
    WorldTest::TearDown();
  }

  OstBaseEntity_cl* Entity(const char* model, const OstVector_cl& at = OstVector_cl()) {
    const std::string file = std::string("mod:Models/") + model;
    OstBaseEntity_cl* entity =
        Ostra::Game.CreateEntity("OstBaseEntity_cl", at, nullptr, file.c_str());
    EXPECT_NE(entity, nullptr) << model;
    return entity;
  }
  // Replaces an earlier entry for the same entity, so one entity can be tried in several modes.
  // The friction of 120 differs from the 300 an undescribed box gets, which shows whether the
  // description's values were taken.
  void Describe(OstBaseEntity_cl* entity, int mode) {
    PHEntityDescription d;
    d.collisionMode = mode;
    d.friction = 120.0f;
    g_descriptions[entity] = d;
  }

  // Held by pointer so that a test can swap in an empty world between cases and TearDown can
  // destroy it ahead of the engine.
  std::unique_ptr<PHSimWorld> world = std::make_unique<PHSimWorld>();
  test_support::RecordingConsole console;
};

OstVector_cl Translation(const OstBone_cl& bone) {
  return bone.GetNormalizedGlobalBoneMatrix().GetTranslation();
}

// Allows a thousandth of a unit on each axis, since bone and body transforms go through several
// float multiplications. The label tells which point was off.
void ExpectNear(const OstVector_cl& a, const OstVector_cl& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Creates two objects for the same model in one world and watches the use count of their mesh go
// from 1 to 2. The entities stand at different places, so the mesh cannot depend on the position.
TEST_F(EntityPhysics, EntitiesOfOneModelShareOneMesh) {
  OstBaseEntity_cl* first = Entity("box.o3o", OstVector_cl(100, 0, 0));
  PHCollisionObject* a = CreateCollisionObjectForEntity(*world, first, false);
  ASSERT_NE(a, nullptr);
  PHTriMesh* mesh = a->GetTriMesh();
  ASSERT_NE(mesh, nullptr);
  // Six faces of two triangles each.
  EXPECT_EQ(mesh->GetTriangleCount(), 12);
  EXPECT_EQ(mesh->GetUseCount(), 1);
  EXPECT_TRUE(a->HasMeshCollision());
  EXPECT_EQ(a->GetEntity(), first);
  // The box stands on the origin: its centre 20 above the entity.
  EXPECT_EQ(a->GetPosition().x, 100.0f);
  EXPECT_EQ(a->GetPosition().z, 20.0f);
  // The offset leads from the object's centre back to the entity's origin: 20 + (-20) = 0, the
  // height the entity was created at.
  EXPECT_EQ(a->GetEntityOffset().z, -20.0f);
  EXPECT_EQ(a->GetBoxSizeX(), 100.0f);
  EXPECT_EQ(first->GetPosition().x, 100.0f);  // put back after measuring
  // The first object is handed to the world and not deleted here. The second is not added to a
  // world, so the test deletes it itself.
  world->AddCollisionObject(a);

  OstBaseEntity_cl* second = Entity("box.o3o", OstVector_cl(-300, 0, 0));
  PHCollisionObject* b = CreateCollisionObjectForEntity(*world, second, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetTriMesh(), mesh);
  EXPECT_EQ(mesh->GetUseCount(), 2);
  delete b;
}

// The matrix is a quarter turn about z, which exchanges the box's half sizes of 50 and 30 in x and
// y. The height stays 40, from the entity's 10 up to 50.
TEST_F(EntityPhysics, ATurnedEntitysBoxTurnsWithIt) {
  OstBaseEntity_cl* rock = Entity("box.o3o", OstVector_cl(0, 0, 10));
  rock->SetRotationMatrix(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
  std::unique_ptr<PHCollisionObject> object(CreateCollisionObjectForEntity(*world, rock, false));
  ASSERT_NE(object, nullptr);
  // The corners come in the object's own order, so the test reduces all eight to their lowest and
  // highest values and needs no assumption about which corner is which.
  OstVector_cl corners[8];
  object->GetWorldCorners(corners);
  OstVector_cl lo = corners[0], hi = corners[0];
  for (const OstVector_cl& c : corners) {
    lo = OstVector_cl(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
    hi = OstVector_cl(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
  }
  ExpectNear(lo, OstVector_cl(-30, -50, 10), "low corner");
  ExpectNear(hi, OstVector_cl(30, 50, 50), "high corner");
  // An unturned entity would have 0 here. The matrix set above must still be in place once the
  // object has been created.
  EXPECT_EQ(rock->GetRotationMatrix().m[1], -1.0f);
}

// Runs one entity through mode 2, then mode 0 without and with the fallback flag, and last an
// entity that has no model at all.
TEST_F(EntityPhysics, TheDescriptionChoosesBoxMeshOrNothing) {
  // Mode 2 on a boned model: a box of the entity's bounding box.
  OstBaseEntity_cl* person = Entity("person.o3o");
  Describe(person, 2);
  std::unique_ptr<PHCollisionObject> box(CreateCollisionObjectForEntity(*world, person, false));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetTriMesh(), nullptr);
  EXPECT_FALSE(box->HasMeshCollision());
  EXPECT_EQ(box->GetFriction(), 120.0f);
  OstBoundingBox_cl bounds;
  Ostra::Physics.GetEntityBoundingBox(person, bounds);
  EXPECT_EQ(box->GetBoxSizeZ(), bounds.maxZ - bounds.minZ);
  // Mode 0: nothing, or a box with the fallback (without the values).
  Describe(person, 0);
  // The last argument is the fallback: false lets mode 0 yield no object, true forces a plain box.
  EXPECT_EQ(CreateCollisionObjectForEntity(*world, person, false), nullptr);
  std::unique_ptr<PHCollisionObject> forced(CreateCollisionObjectForEntity(*world, person, true));
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(forced->GetTriMesh(), nullptr);
  EXPECT_EQ(forced->GetFriction(), 300.0f);
  // An entity without a model: nothing, also with the fallback.
  OstBaseEntity_cl* bare = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(CreateCollisionObjectForEntity(*world, bare, true), nullptr);
}

// Works out the expected counts from the flags of the engine's own collision mesh, so the test
// holds for whatever the vehicle model contains. A double-sided triangle that is kept is added
// once for each side.
TEST_F(EntityPhysics, DoubleSidedTrianglesComeTwiceUnlessTheModeLeavesThemOut) {
  OstBaseEntity_cl* vehicle = Entity("vehicle.o3o");
  const OstCollisionMesh_t* mesh = Ostra::Physics.GetCollisionMeshEntity(vehicle);
  ASSERT_NE(mesh, nullptr);
  // With 10 triangles, 4 double-sided, 3 of class 2 and 2 that are both, the cases below expect 14
  // in modes 1 and 6, 10 - 4 = 6 in mode 3, 10 - 3 + 2 = 9 in mode 4 and 10 - 2 + 2 = 10 in mode
  // 5.
  int all = 0, sides = 0, class2 = 0, both = 0;
  for (const OstCollisionTriangle_t& t : mesh->triangles) {
    const bool d = (t.flags & OST_TRIANGLE_DOUBLESIDED) != 0;
    const bool c = (t.flags & OST_TRIANGLE_CLASS2) != 0;
    ++all;
    sides += d;
    class2 += c;
    both += d && c;
  }
  // Without a triangle carrying both flags, mode 5 would expect the same count as mode 1 and the
  // case would prove nothing.
  ASSERT_GT(both, 0);  // the glass
  struct Case {
    int mode;
    int triangles;
  };
  // The model has bones: every mode but 2 takes the entity's collision mesh.
  const Case cases[] = {{1, all + sides},
                        {3, all - sides},
                        {4, all - class2 + (sides - both)},
                        {5, all - both + (sides - both)},
                        {6, all + sides}};
  for (const Case& c : cases) {
    // Entities of one model share a mesh within a world. A new world makes sure the mesh is built
    // for this mode and not taken over from the one before.
    world = std::make_unique<PHSimWorld>();
    Describe(vehicle, c.mode);
    std::unique_ptr<PHCollisionObject> object(
        CreateCollisionObjectForEntity(*world, vehicle, false));
    ASSERT_NE(object, nullptr) << c.mode;
    EXPECT_EQ(object->GetTriMesh()->GetTriangleCount(), c.triangles) << c.mode;
    object.reset();
  }
}

// Needs no engine, since the triangles and vertices are made by hand. It covers both builders: the
// one from collision triangles and the one from indexed vertex data.
TEST(EntityMeshes, AMisWoundTriangleIsTurnedAndABadIndexRefusesTheMesh) {
  PHSimWorld world;
  OstCollisionMesh_t triangles;
  OstCollisionTriangle_t t{};
  t.vertices[0] = OstVector_cl(0, 0, 0);
  t.vertices[1] = OstVector_cl(0, 10, 0);
  t.vertices[2] = OstVector_cl(10, 0, 0);
  t.normal = OstVector_cl(0, 0, 1);  // the order above faces down
  triangles.triangles.push_back(t);
  PHTriMesh* mesh = BuildTriMeshFromCollisionTriangles(world, "wound", triangles, nullptr);
  ASSERT_NE(mesh, nullptr);
  // The edges (0,10) and (10,0) have a cross product of -100 in z, against the given normal.
  // Exchanging the first and last corners gives (10,0) (0,10) (0,0), whose cross product is +100.
  OstVector_cl corners[3];
  ASSERT_TRUE(mesh->GetTriangle(0, corners));
  EXPECT_EQ(corners[0].x, 10.0f);
  EXPECT_EQ(corners[2].x, 0.0f);
  EXPECT_NE(mesh->GetSearchModel(), nullptr);

  test_support::RecordingConsole console;
  BLSetConsole(&console);
  // Eight floats per vertex with the position in the first three, giving (0,0,0), (1,0,0) and
  // (0,1,0). The floats not listed are zero.
  float vertices[3 * 8] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  const int good[3] = {0, 1, 2};
  // Three vertices allow the indices 0 to 2, so 3 is the first one past the end.
  const int bad[3] = {0, 1, 3};
  EXPECT_NE(BuildTriMeshFromCompactData(world, "fine", good, 1, vertices, 3), nullptr);
  EXPECT_EQ(BuildTriMeshFromCompactData(world, "broken.o3o", bad, 1, vertices, 3), nullptr);
  const int negative[3] = {0, -1, 2};
  EXPECT_EQ(BuildTriMeshFromCompactData(world, "broken.o3o", negative, 1, vertices, 3), nullptr);
  // The console is a local, so the global pointer is cleared before it goes out of scope, and
  // before the ASSERT below could leave the test early.
  BLSetConsole(nullptr);
  // One line for each refused mesh and none for the good one.
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_NE(console.lines[0].find("broken.o3o"), std::string::npos);
}

// No description is at hand, so the bodies are built from the bones. The root's box is 30 long
// with its centre at 15, and the tip's box of 10 follows on from 30 to 40 with its centre at 35.
TEST_F(EntityPhysics, ATwoBoneChainGivesTwoBoxBodiesAndNoJoint) {
  OstBaseEntity_cl* chain = Entity("chain.o3o", OstVector_cl(0, 100, 0));
  PHXmlSerializer serializer(*world);
  std::unique_ptr<PHPhysicsObject> object(
      CreatePhysicsObjectForEntity(*world, serializer, chain, "none.xml", true));
  ASSERT_EQ(object->GetBodyCount(), 2);
  const PHRigidBody* root = object->GetBody(0);
  const PHRigidBody* tip = object->GetBody(1);
  EXPECT_STREQ(root->GetName().GetText(), "base");
  float w = 0, h = 0, l = 0;
  static_cast<const PHGeomBox*>(root->GetGeom(0))->GetSize(w, h, l);
  EXPECT_NEAR(w, 30.0f, 1e-4f);
  EXPECT_EQ(h, 5.0f);
  static_cast<const PHGeomBox*>(tip->GetGeom(0))->GetSize(w, h, l);
  EXPECT_EQ(w, 10.0f);
  EXPECT_EQ(tip->GetGeom(0)->GetMass(), 1.0f);
  EXPECT_EQ(root->GetJointCount() + tip->GetJointCount(), 0);
  // Built at the origin, then moved to the entity.
  ExpectNear(root->GetPosition(), OstVector_cl(15, 100, 0), "root body");
  ExpectNear(tip->GetPosition(), OstVector_cl(35, 100, 0), "tip body");
  ExpectNear(root->GetBoneJointWorld(0), OstVector_cl(0, 100, 0), "root bone point");
  EXPECT_EQ(object->GetEntity(), chain);
}

// First builds a ragdoll from the bones, then writes it out and rebuilds it for a second entity
// from what was written, and last moves the bodies and lets that entity follow.
TEST_F(EntityPhysics, APersonsRagdollJoinsOnlyBelowTheRootsChildren) {
  OstBaseEntity_cl* person = Entity("person.o3o");
  PHXmlSerializer serializer(*world);
  std::unique_ptr<PHPhysicsObject> object(
      CreatePhysicsObjectForEntity(*world, serializer, person, "none.xml", true));
  ASSERT_EQ(object->GetBodyCount(), 5);
  const char* order[] = {"pelvis", "spine", "head", "hand_r", "hand_l"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(object->GetBody(i)->GetName().GetText(), order[i]);
  // spine to pelvis and head to spine; the hands are not first children.
  EXPECT_EQ(object->GetBody(1)->GetJointCount(), 2);
  EXPECT_EQ(object->GetBody(3)->GetJointCount(), 0);
  // The head's only tie leads to the spine: the parent is the joint's first body and the child its
  // second.
  const PHJoint* neck = object->GetBody(2)->GetJoint(0);
  EXPECT_EQ(neck->GetFirstBody(), object->GetBody(1));
  EXPECT_EQ(neck->GetSecondBody(), object->GetBody(2));

  // Rebuilt from that description, the bodies are taken in walk order.
  XmlElement holder("Prototype");
  ASSERT_TRUE(serializer.WritePhysicsObject(holder, *object));
  // With an element set, the serializer reads the object from there, so the file name passed below
  // plays no part.
  serializer.SetElement(holder.FirstChildElement("PhysicsObject"));
  OstBaseEntity_cl* other = Entity("person.o3o", OstVector_cl(500, 0, 0));
  std::unique_ptr<PHPhysicsObject> rebuilt(
      CreatePhysicsObjectForEntity(*world, serializer, other, "ignored.xml", true));
  // The serializer lets go of the element, which belongs to the local holder.
  serializer.SetElement(nullptr);
  ASSERT_EQ(rebuilt->GetBodyCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const OstVector_cl was = object->GetBody(i)->GetPosition();
    ExpectNear(rebuilt->GetBody(i)->GetPosition(), OstVector_cl(was.x + 500, was.y, was.z),
               order[i]);
  }
  EXPECT_EQ(rebuilt->GetBody(1)->GetJointCount(), 2);

  // The entity follows the bodies: the bones at the bodies' bone points.
  for (int i = 0; i < 5; ++i) {
    // Lifting all bodies by 50 takes them away from the entity's present pose, so the check on the
    // head can only pass if the bones were really moved.
    PHRigidBody* body = rebuilt->GetBody(i);
    body->SetPosition(body->GetPosition() + OstVector_cl(0, 0, 50));
  }
  AnimateEntityFromPhysicsObject(other, *rebuilt);
  OstBone_cl head(other, "head");
  ExpectNear(Translation(head), rebuilt->GetBody(2)->GetBoneJointWorldInterpolated(0), "head");
}

// The whole model becomes one box body, with the mesh of 12 triangles kept on the object as well.
// The body's height is the entity's 30 plus the model offset of 20, and placing the entity takes
// the 20 off again.
TEST_F(EntityPhysics, AnEntityWithoutBonesGetsOneBoxOfItsBounds) {
  OstBaseEntity_cl* crate = Entity("box.o3o", OstVector_cl(10, 20, 30));
  PHXmlSerializer serializer(*world);
  std::unique_ptr<PHPhysicsObject> object(
      CreatePhysicsObjectForEntity(*world, serializer, crate, "none.xml", true));
  ASSERT_EQ(object->GetBodyCount(), 1);
  const PHGeom* geom = object->GetBody(0)->GetGeom(0);
  float w = 0, h = 0, l = 0;
  static_cast<const PHGeomBox*>(geom)->GetSize(w, h, l);
  EXPECT_EQ(w, 100.0f);
  EXPECT_EQ(h, 60.0f);
  EXPECT_EQ(l, 40.0f);
  EXPECT_EQ(geom->GetMass(), 10.0f);
  EXPECT_EQ(object->GetModelOffset().z, 20.0f);
  ExpectNear(object->GetPosition(), OstVector_cl(10, 20, 50), "box");
  ASSERT_NE(object->GetTriMesh(), nullptr);
  EXPECT_EQ(object->GetTriMesh()->GetTriangleCount(), 12);
  // Placed from the object, the entity stands where it stood.
  PlaceEntityAtPhysicsObject(crate, *object);
  ExpectNear(crate->GetPosition(), OstVector_cl(10, 20, 30), "entity");
}

// Counts the level's triangles straight from the engine and compares that with the physics count
// and with the mesh the world builds through the control's callbacks.
TEST_F(EntityPhysics, TheLevelsTriangleArraysBecomeTheStaticMesh) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  int expected = 0;
  for (int i = 1; i <= Ostra::Physics.GetNumOfPrimitives(); ++i) {
    // Primitives are numbered from 1. Those without bit 0 in their collision flags are left out of
    // the expected count.
    if ((Ostra::World.GetPrimitiveCollisionFlags(i) & 1) == 0) continue;
    const OstCollisionMeshTriangleArray_t* array = Ostra::Physics.GetCollisionMeshTriangleArray(i);
    ASSERT_NE(array, nullptr);
    // Bit 0 of an array's flags means double-sided: 10 such triangles make 20 in the mesh.
    expected += (array->flags & 1) ? 2 * array->numTriangles : array->numTriangles;
  }
  ASSERT_GT(expected, 0);
  EXPECT_EQ(CountStaticWorldTriangles(), expected);
  world->SetStaticMeshCallback(&PHControl::CollectStaticGeometry, nullptr,
                               &PHControl::CountStaticGeometry);
  OstVector_cl lo, hi;
  Ostra::World.GetWorldExtensions(lo, hi);
  // The box spans the level's full extents, so the bounds should leave no primitive out and the
  // filled count can equal the counted one.
  const OstBoundingBox_cl bounds(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  world->BuildCollisionMesh(true, &bounds);
  ASSERT_NE(world->GetStaticMesh(), nullptr);
  EXPECT_EQ(world->GetStaticMesh()->GetTriangleCount(), expected);
  // The attribute is the number of the primitive a triangle came from, hence at least 1.
  EXPECT_GE(world->GetStaticMesh()->GetTriangleAttribute(0), 1);
  EXPECT_TRUE(console.lines.empty());
}

}  // namespace
