// The collision object on its own: box and corners, pose, the per-step
// update's gravity and bookkeeping, the tilt of a lying shape, sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "baselib/core/BLError.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "physics/PHCollisionObject.h"
#include "physics/colobj/PHMeshObjectCollider.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"

namespace {

// Exercises PHCollisionObject partly by itself on the stack and partly inside a PHSimWorld, where
// Mover supplies a non-static object already added to the world. The tests prepare contacts,
// displacement, push and previous position by hand and then call Update directly instead of
// stepping the world, so the expected values follow from that call and not from a collision
// response. Vectors are compared per component, and a tolerance of 0 demands exact equality. Other
// tests give the object a triangle mesh and check its box, its mesh transform and a trace against
// it.
void ExpectVector(const OstVector_cl& actual, const OstVector_cl& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A collision object the game moves, standing on nothing.
PHCollisionObject* Mover(PHSimWorld& world, const OstVector_cl& position) {
  PHCollisionObject* object = world.CreateCollisionObject();
  object->SetStatic(false);
  object->SetBoxSize(40.0f, 40.0f, 180.0f);
  object->SetPosition(position);
  world.AddCollisionObject(object);
  return object;
}

}  // namespace

TEST(PHCollisionObject, TheDefaultsAndTheLyingCorrectionAtConstruction) {
  PHCollisionObject object;
  EXPECT_TRUE(object.IsStatic());
  EXPECT_TRUE(object.WasMoved());
  EXPECT_TRUE(object.GetFalls());
  EXPECT_FALSE(object.HasMeshCollision());
  EXPECT_EQ(object.GetPushStrength(), 250.0f);
  EXPECT_EQ(object.GetGroundIndex(), -1);
  EXPECT_EQ(object.GetGroundValue(), -1.0f);
  ExpectVector(object.GetForward(), OstVector_cl(1, 0, 0), 0.0f);
  // Yaw 0, pitch a quarter turn, roll 0.
  const OstMatrix3x3_cl& m = object.GetLyingCorrection();
  // Read as rows, the matrix takes x to z and z to -x, so a shape built upright along z ends up
  // horizontal.
  const float rows[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], rows[i], 1e-6f) << i;
  OstVector_cl minimum, maximum;
  EXPECT_FALSE(object.GetSecondBox(minimum, maximum));
  EXPECT_FALSE(object.GetSecondBounds(minimum, maximum));
}

TEST(PHCollisionObject, TheEntityOffsetShiftsTheBoxAndTheSmallestSizeIsFound) {
  PHCollisionObject object;
  object.SetEntityOffset(OstVector_cl(0, 0, 50));
  object.SetBoxSize(2.0f, 2.0f, 10.0f);
  EXPECT_EQ(object.GetSmallestBoxSize(), 2.0f);
  // The half sizes are 1, 1 and 5 and the offset is subtracted: z runs from -5 - 50 = -55 to 5 -
  // 50 = -45. Corner 0 is the minimum, corner 6 the maximum.
  ExpectVector(object.GetLocalCorners()[0], OstVector_cl(-1, -1, -55), 0.0f);
  ExpectVector(object.GetLocalCorners()[6], OstVector_cl(1, 1, -45), 0.0f);
  // Turned a quarter about x: the box is centred on position + offset -
  // rotation x offset.
  const OstVector_cl position(100, 0, 0);
  object.SetPosition(position);
  OstMatrix3x3_cl quarter(1, 0, 0, 0, 0, -1, 0, 1, 0);
  object.SetRotation(quarter);
  OstVector_cl minimum, maximum;
  object.GetBounds(minimum, maximum);
  const OstVector_cl offset(0, 0, 50);
  // The quarter turn takes (0, 0, 50) to (0, -50, 0), so the expected centre is (100, 50, 50). The
  // sizes in y and z change places, which turns 2 x 2 x 10 into 2 x 10 x 2.
  ExpectVector((minimum + maximum) * 0.5f, position + offset - quarter * offset, 1e-4f);
  ExpectVector(maximum - minimum, OstVector_cl(2, 10, 2), 1e-4f);
}

TEST(PHCollisionObject, APoseWithOrWithoutKeptMotion) {
  PHCollisionObject object;
  object.SetStatic(false);
  object.SetPosition(OstVector_cl(0, 0, 0));
  // Displacement and previous position are set after the first SetPosition, since that call
  // without kept motion resets both.
  object.SetDisplacement(OstVector_cl(1, 0, 0));
  object.SetPreviousPosition(OstVector_cl(-4, 0, 0));
  object.SetInterpolationAlpha(0.5f);
  // Kept motion: the interpolation segment moves along.
  object.SetPosition(OstVector_cl(10, 0, 0), true);
  // The move from 0 to 10 shifts the previous position by the same 10, from -4 to 6. Alpha 0.5
  // then gives the midpoint of 6 and 10, which is 8; a previous position left at -4 would give 3.
  ExpectVector(object.GetPreviousPosition(), OstVector_cl(6, 0, 0), 0.0f);
  ExpectVector(object.GetInterpolatedPosition(), OstVector_cl(8, 0, 0), 0.0f);
  ExpectVector(object.GetDisplacement(), OstVector_cl(1, 0, 0), 0.0f);
  // Without: the motion stops and the pose is the safe pose.
  object.SetPosition(OstVector_cl(20, 0, 0));
  ExpectVector(object.GetPreviousPosition(), OstVector_cl(20, 0, 0), 0.0f);
  ExpectVector(object.GetSafePosition(), OstVector_cl(20, 0, 0), 0.0f);
  ExpectVector(object.GetDisplacement(), OstVector_cl(), 0.0f);
}

TEST(PHCollisionObject, AStaticObjectIsNeverMovedAndItsPoseChangesCountDown) {
  PHCollisionObject object;
  object.SetPosition(OstVector_cl(5, 5, 5));
  object.ClearMovedCountdown();
  object.SetDisplacement(OstVector_cl(3, 0, -1));
  object.Update();
  ExpectVector(object.GetPosition(), OstVector_cl(5, 5, 5), 0.0f);
  EXPECT_EQ(object.GetMovedCountdown(), 0);
  object.SetPosition(OstVector_cl(5, 5, 5));
  EXPECT_EQ(object.GetMovedCountdown(), 0);
  object.SetPosition(OstVector_cl(6, 5, 5));
  EXPECT_EQ(object.GetMovedCountdown(), 2);
  object.ClearMovedCountdown();
  // A turn that keeps the heading does not count; one that changes it does.
  object.SetRotation(OstMatrix3x3_cl(1, 0, 0, 0, 0, -1, 0, 1, 0));
  EXPECT_EQ(object.GetMovedCountdown(), 0);
  object.SetRotation(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
  EXPECT_EQ(object.GetMovedCountdown(), 2);
}

TEST(PHCollisionObject, GravityActsAfterTheObjectLeftASurface) {
  PHSimWorld world;
  PHCollisionObject* object = Mover(world, OstVector_cl(0, 0, 100));
  const float g = world.GetGravityZ() / static_cast<float>(world.GetStepsPerSecond());
  // An upward displacement takes off at once.
  object->SetSupportContact(true);
  object->SetSurfaceContact(true);
  object->SetDisplacement(OstVector_cl(0, 0, 2));
  // Both contacts are gone before Update runs, because SetDisplacement itself drops them when
  // given this upward z.
  EXPECT_FALSE(object->HasSupportContact());
  EXPECT_FALSE(object->HasSurfaceContact());
  object->Update();
  EXPECT_FLOAT_EQ(object->GetDisplacement().z, 2.0f + g);
  EXPECT_NEAR(object->GetPosition().z, 100.0f + 2.0f + g, 1e-4f);
  // Falling faster than 1 a step just after leaving a surface: the fall
  // follows the last drop, (g + 0.5) times it.
  PHCollisionObject* faller = Mover(world, OstVector_cl(0, 0, 100));
  faller->SetSurfaceContact(true);
  // This Update uses up the surface contact, so that the next one sees an object that has just
  // left a surface.
  faller->Update();
  faller->SetDisplacement(OstVector_cl(0, 0, -3));
  // A previous position 4 above the current one makes the last drop -4. The expected fall is built
  // from that -4; the displacement of -3 merely has to be faster than 1.
  faller->SetPreviousPosition(faller->GetPosition() + OstVector_cl(0, 0, 4));
  faller->Update();
  EXPECT_FLOAT_EQ(faller->GetDisplacement().z, (g + 0.5f) * -4.0f);
  // Moving up meanwhile: the fall stops.
  PHCollisionObject* riser = Mover(world, OstVector_cl(0, 0, 100));
  riser->SetSurfaceContact(true);
  riser->Update();
  riser->SetDisplacement(OstVector_cl(0, 0, -3));
  riser->SetPreviousPosition(riser->GetPosition() - OstVector_cl(0, 0, 4));
  riser->Update();
  EXPECT_EQ(riser->GetDisplacement().z, 0.0f);
}

TEST(PHCollisionObject, TheUpdateAppliesThePushOnceAndKeepsItsCounters) {
  PHSimWorld world;
  PHCollisionObject* object = Mover(world, OstVector_cl(0, 0, 0));
  object->SetFalls(false);
  object->SetDisplacement(OstVector_cl(1, 0, 0));
  object->AddPush(OstVector_cl(0, 2, 0));
  object->Update();
  // The position takes displacement plus push, (1, 0, 0) + (0, 2, 0). The push is then emptied and
  // stays readable as the pending displacement, so the second Update moves by (1, 0, 0) alone.
  ExpectVector(object->GetPosition(), OstVector_cl(1, 2, 0), 0.0f);
  ExpectVector(object->GetPendingDisplacement(), OstVector_cl(0, 2, 0), 0.0f);
  ExpectVector(object->GetPush(), OstVector_cl(), 0.0f);
  EXPECT_EQ(object->GetFreeMoveCounter(), 1);
  EXPECT_EQ(object->GetStepsWithoutSupport(), 1);
  object->Update();
  ExpectVector(object->GetPosition(), OstVector_cl(2, 2, 0), 0.0f);
  // The last movement lags one step: after the second Update it holds (1, 2, 0), the way covered
  // by the first.
  ExpectVector(object->GetLastMovement(), OstVector_cl(1, 2, 0), 0.0f);
  // A collided object on support and surface lands.
  object->SetFalls(true);
  object->SetDisplacement(OstVector_cl(0, 0, -2));
  object->SetCollided(true);
  object->SetSupportContact(true);
  object->SetSurfaceContact(true);
  // The three flags are set by hand in place of a collision. Landing zeroes the fall and both
  // counters, and Update uses up the support contact.
  object->Update();
  EXPECT_EQ(object->GetFreeMoveCounter(), 0);
  EXPECT_TRUE(object->HasLanded());
  EXPECT_EQ(object->GetDisplacement().z, 0.0f);
  EXPECT_EQ(object->GetStepsWithoutSupport(), 0);
  EXPECT_FALSE(object->HasSupportContact());
}

TEST(PHCollisionObject, TheTiltGrowsRestartsOnAChangeOfSignAndIsClamped) {
  PHCollisionObject object;
  for (int i = 0; i < 3; ++i) object.AdjustTilt(+1);
  // The step grows by 0.002 with each call in the same direction: 0.002 + 0.004 + 0.006 = 0.012. A
  // change of sign starts again at 0.002, which gives 0.010 next.
  EXPECT_NEAR(object.GetTilt(), 0.012f, 1e-6f);
  object.AdjustTilt(-1);
  EXPECT_NEAR(object.GetTilt(), 0.010f, 1e-6f);
  // Direction 0 restarts and leaves one step below 0.
  object.AdjustTilt(0);
  EXPECT_NEAR(object.GetTilt(), -0.002f, 1e-7f);
  // At a constant 0.002 a hundred calls would add 0.2 and stay below the limit, so reaching it
  // also depends on the growing step.
  for (int i = 0; i < 100; ++i) object.AdjustTilt(+1);
  EXPECT_EQ(object.GetTilt(), PHCollisionObject::kMaxTilt);
  for (int i = 0; i < 100; ++i) object.AdjustTilt(-1);
  EXPECT_EQ(object.GetTilt(), -PHCollisionObject::kMaxTilt);
  // The correction's pitch is a quarter turn plus the tilt. At the lower limit that is 1.5707964 -
  // 0.5235988 = 1.0471976, or 60 degrees.
  const OstMatrix3x3_cl expected = EulerToMatrix(0.0f, 1.5707964f - 0.5235988f, 0.0f);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(object.GetLyingCorrection().m[i], expected.m[i], 1e-6f);
}

TEST(PHCollisionObject, ALyingShapeTurnsByItsCorrectionAndItsTilt) {
  PHCollisionObject object;
  object.SetStatic(false);
  PHCollisionShape lying;
  lying.kind = PHCollisionShape::kCapsule;
  lying.orientation = 1;
  object.SetShape(0, lying);
  const OstMatrix3x3_cl yaw(0, -1, 0, 1, 0, 0, 0, 0, 1);
  object.SetRotation(yaw);
  const OstMatrix3x3_cl expected = yaw * object.GetLyingCorrection();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(object.GetRotation().m[i], expected.m[i]);
  // The heading comes from the yaw without the correction; the x axis of the combined matrix would
  // point up along z.
  ExpectVector(object.GetForward(), OstVector_cl(0, 1, 0), 1e-6f);
  object.AdjustTilt(+1);
  const OstMatrix3x3_cl tilted = yaw * object.GetLyingCorrection();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(object.GetRotation().m[i], tilted.m[i]);
}

TEST(PHCollisionObject, MeshCollisionNeedsAFilledMesh) {
  PHCollisionObject object;
  object.SetMeshCollision(true);
  EXPECT_TRUE(object.HasMeshCollision());
  object.SetMeshCollision(false);
  PHTriMesh empty;
  empty.Init(0, "", false, nullptr);
  object.SetTriMesh(&empty);
  try {
    object.SetMeshCollision(true);
    ADD_FAILURE() << "no error";
  } catch (const BLError& error) {
    EXPECT_STREQ(error.GetMessage(), "You must populate the collision mesh with model data first.");
    EXPECT_EQ(error.GetCode(), 2);
  }
  EXPECT_FALSE(object.HasMeshCollision());
  // The mesh is declared after the object and therefore destroyed before it, so the object has to
  // let go of the pointer here.
  object.SetTriMesh(nullptr);
}

TEST(PHCollisionObject, ASurfaceOfTrianglesHasItsOwnMeshAndTheirBox) {
  // Four corners make one whole triangle. The fourth, (1, 1, 1), belongs to none and is left out
  // of the box as well, whose lower z stays 5.
  const std::vector<OstVector_cl> corners = {OstVector_cl(0, 0, 5), OstVector_cl(10, 0, 5),
                                             OstVector_cl(10, 20, 5), OstVector_cl(1, 1, 1)};
  PHCollisionObject surface(corners);
  EXPECT_EQ(surface.GetTriangleCount(), 1);
  ASSERT_NE(surface.GetTriMesh(), nullptr);
  EXPECT_EQ(surface.GetTriMesh()->GetTriangleCount(), 1);
  EXPECT_TRUE(surface.HasMeshCollision());
  EXPECT_TRUE(surface.IsStatic());
  OstVector_cl minimum, maximum;
  surface.GetBounds(minimum, maximum);
  ExpectVector(minimum, OstVector_cl(0, 0, 5), 1e-5f);
  ExpectVector(maximum, OstVector_cl(10, 20, 5), 1e-5f);
  // The mesh lies where its corners are.
  OstMatrix3x3_cl rotation;
  OstVector_cl position;
  ASSERT_TRUE(surface.GetMeshTransform(rotation, position));
  // Position 0 means that the mesh keeps the corners' own coordinates instead of being centred on
  // the box, whose middle is (5, 10, 5).
  ExpectVector(position, OstVector_cl(), 1e-5f);
}

TEST(PHCollisionObject, ASleepingObjectWokenTwiceIsListedOnce) {
  PHSimWorld world;
  PHCollisionObject* object = Mover(world, OstVector_cl(0, 0, 0));
  ASSERT_EQ(world.GetAwakeCollisionObjects().size(), 1u);
  object->SetSleeping(true);
  // Repeating a state must not touch the awake list again; a second entry after the two wake calls
  // would make its size 2.
  object->SetSleeping(true);
  EXPECT_TRUE(world.GetAwakeCollisionObjects().empty());
  object->SetSleeping(false);
  object->SetSleeping(false);
  EXPECT_EQ(world.GetAwakeCollisionObjects().size(), 1u);
  // A sleeping object that is moved wakes.
  object->SetSleeping(true);
  object->SetPosition(OstVector_cl(1, 0, 0));
  EXPECT_FALSE(object->IsSleeping());
  EXPECT_EQ(world.GetAwakeCollisionObjects().size(), 1u);
}

TEST(PHCollisionObject, AMeshObjectGivesItsTrianglesWhereItStands) {
  // An indexed list of two triangles of a quad 10 x 20 about (5, 0, 0) in
  // the mesh object's frame; the object stands at (100, 0, 0), turned a
  // quarter about z.
  OstMBVertexDescriptor_t layout;
  // Each vertex takes 16 bytes with the position 4 bytes in, so the corners come out right only if
  // both stride and offset are honoured.
  layout.stride = 16;
  layout.posOffset = 4;
  auto* buffer = new OstMeshBuffer_cl(layout, 4, OST_MB_PRIMTYPE_INDEXED_TRILIST, 6);
  const float corners[4][3] = {{0, -10, 0}, {10, -10, 0}, {10, 10, 0}, {0, 10, 0}};
  auto* v = static_cast<uint8_t*>(buffer->LockVertices());
  for (int i = 0; i < 4; ++i) std::memcpy(v + 16 * i + 4, corners[i], 12);
  buffer->UnLockVertices();
  uint16_t* indices = buffer->LockIndices();
  const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(indices, quad, sizeof(quad));
  buffer->UnLockIndices();
  OstMeshBufferObject_cl meshObject(buffer, OstVector_cl(100, 0, 0));
  const OstMatrix3x3_cl quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
  meshObject.SetRotationMatrix(quarter);
  PHSimWorld world;
  PHCollisionObject* object = CreateCollisionObjectForMeshObject(world, &meshObject, nullptr, 7);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetTriMesh(), nullptr);
  EXPECT_EQ(object->GetTriMesh()->GetTriangleCount(), 2);
  EXPECT_EQ(object->GetTriMesh()->GetTriangleAttribute(1), 7);
  EXPECT_TRUE(object->HasMeshCollision());
  // The box lies over the turned quad: x 90 .. 110, y 0 .. 10.
  OstVector_cl minimum, maximum;
  object->GetBounds(minimum, maximum);
  // The quarter turn takes (x, y) to (-y, x). The corner (10, -10) becomes (10, 10) and, with the
  // object's position added, (110, 10).
  ExpectVector(minimum, OstVector_cl(90, 0, 0), 1e-4f);
  ExpectVector(maximum, OstVector_cl(110, 10, 0), 1e-4f);
  OstMatrix3x3_cl rotation;
  OstVector_cl position;
  ASSERT_TRUE(object->GetMeshTransform(rotation, position));
  ExpectVector(position, OstVector_cl(100, 0, 0), 1e-5f);
  ExpectVector(object->GetPosition() + object->GetEntityOffset(), OstVector_cl(100, 0, 0), 1e-4f);
  world.AddCollisionObject(object);
  // A trace down through the quad meets its mesh.
  PHTraceResult hit;
  // The line at (100, 5) corresponds to (5, 0) in the quad's own frame, a point on the diagonal
  // shared by both triangles, so the trace must not slip between them.
  EXPECT_TRUE(
      world.TestObjectCollision(OstVector_cl(100, 5, 10), OstVector_cl(100, 5, -10), object, &hit));
  EXPECT_NEAR(hit.hitPoint.z, 0.0f, 1e-4f);
  delete buffer;
}
