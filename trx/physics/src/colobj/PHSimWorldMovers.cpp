// The collision response of the collision objects the game moves: after
// each sub-step a capsule or sphere is tested at its new pose; one that
// went too deep is searched back along its move for the first pose of
// contact, slid along what it hit, lifted over low steps, pushed out, kept
// on the ground, and a lying capsule is tilted to the ground or put back to
// its safe pose.
#include "ostra71/system/OstProfiling.h"
#include "physics/PHCollisionObject.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/debug/PHDebugDraw.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kProfileCollideCollisionObjects = 3909;
constexpr int kProfileCapsuleFirstContacts = 3914;
constexpr int kProfileCapsuleChecks = 3915;
constexpr float kSweepStep = 0.5f;
constexpr float kMaxSlide = 15.0f;
// Without bounds, the longest move that is still swept.
constexpr float kUnboundedSweep = 100000.0f;

// The test for kNone comes first, so a mode equal to kNone reports no bit set, whatever bits its
// value has.
bool MvHas(int mode, int bit) {
  return mode != PHCollision::kNone && (mode & bit) != 0;
}

float MvLength(const OstVector_cl& v) {
  return std::sqrt(v.Dot(v));
}

// The deepest record of a test, or a record of depth -1 for none.
PHContact DeepestOf(const PHContact* records, int count) {
  const int i = PHSimWorld::IndexOfDeepestContact(records, count);
  return i >= 0 ? records[i] : PHContact();
}

}  // namespace

// Projects the end of the remaining move along the normal onto the plane of the pushed-out contact
// and returns the way from the pushed-out point to it. With normal (0,0,1), point at the origin,
// depth 1, move (3,0,-4) and rest 5, the end is (3,0,-4), its projection (3,0,1), and the slide
// (3,0,0). With limit set, the move must also reach at least 1 along the slide, otherwise the
// result is zero.
OstVector_cl PHSimWorld::SlideAlong(const PHContact& v, const OstVector_cl& displacement,
                                    float rest, bool limit) {
  // Where the rest of the move would take the contact point, brought onto
  // the plane of the pushed-out contact.
  const OstVector_cl p0 = v.point + v.normal * v.depth;
  const PHPlane plane = PlaneFromPointNormal(p0, v.normal);
  OstVector_cl d;
  // A zero move leaves d zero, so q is the contact point itself and the slide comes out as zero.
  if (!NormalizeInto(displacement, d)) d = OstVector_cl();
  const OstVector_cl q = v.point + d * rest;
  OstVector_cl x;
  // Without an intersection the pushed-out point stands in, which again gives a zero slide.
  if (!IntersectLinePlane(q, q + v.normal, plane, x)) x = p0;
  const OstVector_cl slide = x - p0;
  if (!limit) return slide;
  OstVector_cl u;
  if (!NormalizeInto(slide, u)) return OstVector_cl();
  // No slide against the move; none longer than 15.
  if (displacement.Dot(u) < 1.0f) return OstVector_cl();
  // Only the length is cut and the direction stays: a slide of 40 becomes 15 along the same line.
  return MvLength(slide) > kMaxSlide ? u * kMaxSlide : slide;
}

// Rewrites the contact in place when it returns true and leaves it alone when it returns false, so
// the caller can go on using v either way.
bool PHSimWorld::LiftOverStep(PHContact& v, const OstVector_cl& up, float bottom,
                              int stepsWithoutSupport, float length) {
  const float share = v.normal.Dot(up);
  // Faces that are nearly vertical (share up to 0.05) or flat enough (0.7 and more) are not
  // treated as steps. The ranges are tested in negated form, so a NaN also ends in false.
  if (!(share > 0.05f && share < 0.7f) || stepsWithoutSupport >= 2 || !(bottom - v.point.z < 16.0f))
    return false;
  // The contact lifts the capsule by its upward share of the move.
  v.depth = v.normal.z * length;
  // The normal may be replaced only after the depth was taken from its old z. With normal.z 0.5
  // and a move of 10 the lift is 5; in the other order it would be the full 10.
  v.normal = OstVector_cl(0.0f, 0.0f, 1.0f);
  return true;
}

// Also caps the work of the sweeps: at half a unit per step, a world without extent still allows
// up to 200000 tests for one move.
float PHSimWorld::LongestSweptMove() const {
  const OstVector_cl diagonal = m_worldMax - m_worldMin;
  const float length = MvLength(diagonal);
  return length > 0.0f ? length : kUnboundedSweep;
}

void PHSimWorld::CollideCollisionObjects(bool firstPass) {
  OstProfilingScope scope(kProfileCollideCollisionObjects);
  for (size_t i = 0; i < m_awakeCollisionObjectList.size(); ++i) {
    PHCollisionObject* object = m_awakeCollisionObjectList[i];
    if (object->WasMoved() && !object->IsStatic()) MoveCollisionObject(object, firstPass);
    // Cleared after the response, since MoveCapsule and MoveSphere read the counter to decide
    // whether there is anything to do. Objects that did not move are cleared too, so old counts do
    // not reach the next pass.
    object->ResetContactCounter();
  }
}

// Writes the mesh contacts first and then, if asked, those with neighbouring objects behind them.
// The class 5 attribute and the step height are written for capsules alone, so callers must set
// them beforehand; shrink and pierce likewise have no effect on spheres. Any other shape yields a
// count of 0.
void PHSimWorld::CollideMovingObject(PHCollisionObject* object, PHContact* records, int room,
                                     int* count, int* class5Attribute, float* stepHeight,
                                     float shrink, bool withNeighbours, bool pierce) {
  int written = 0;
  ++m_movingTests;
  const PHCollisionShape& shape = *object->GetCurrentShape();
  if (shape.kind == PHCollisionShape::kCapsule || shape.kind == PHCollisionShape::kSphere) {
    const int infos = GatherCollisionInfos(*object, m_staticMesh != nullptr);
    OstVector_cl low, high;
    object->GetBounds(low, high);
    if (shape.kind == PHCollisionShape::kCapsule) {
      const float radius = object->GetBoxSizeY() * 0.5f - shrink;
      // The length is that of the straight part between the caps: a box 40 wide and 180 high gives
      // radius 20 and length 140 when shrink is 0.
      const float length = object->GetBoxSizeZ() - object->GetBoxSizeY() - shrink;
      int class5 = -1;
      float step = 0.0f;
      {
        OstProfilingScope scope(kProfileCapsuleChecks);
        m_collisionManager->CollideCapsule(m_infoPointers.data(), infos, object->GetPosition(),
                                           object->GetRotation(), radius, length, records, written,
                                           class5, low, high, step, pierce);
      }
      if (class5Attribute) *class5Attribute = class5;
      if (stepHeight) *stepHeight = step;
    } else {
      m_collisionManager->CollideSphere(m_infoPointers.data(), infos, object->GetPosition(),
                                        object->GetBoxSizeY() * 0.5f, records, written, low, high);
    }
    KeepInfoMarks(*object, infos);
    written = std::min(written, room);
    // Neighbours get only the room the meshes left: with room for 64 and 60 mesh contacts, 4
    // places remain.
    if (withNeighbours && written < room)
      written +=
          CollideWithNeighbours(object, records + written, room - written, false, false, true);
  }
  if (count) *count = written;
}

void PHSimWorld::MoveCollisionObject(PHCollisionObject* object, bool firstPass) {
  if (object == nullptr) return;
  const int mode = object->GetCollisionMode();
  // Only an object that ignores both the world and external bodies is skipped; with one of the two
  // bits it is still tested.
  if (MvHas(mode, PHCollision::kNoWorld) && MvHas(mode, PHCollision::kNoExternalBodies)) return;
  m_objectContacts = 0;
  m_movingTests = 0;
  const int kind = object->GetCurrentShape()->kind;
  if (kind == PHCollisionShape::kCapsule)
    MoveCapsule(object, firstPass);
  else if (kind == PHCollisionShape::kSphere)
    MoveSphere(object);
}

// Resolves one move of a capsule that already stands at its destination. The first pass tests
// neighbours alone and runs only if contacts were counted; the later pass tests meshes and
// neighbours and adds the pending displacement. Both test the destination, sweep from the start if
// that contact is too deep or too crowded, slide and push out, then settle the support. The passes
// are linked through the previous support contact, so the first must run before the later one.
void PHSimWorld::MoveCapsule(PHCollisionObject* object, bool firstPass) {
  const float r = object->GetBoxSizeY() * 0.5f;
  const float h = object->GetBoxSizeZ();
  const bool lying = object->IsLying();
  // The stuck flag is set by GroundLyingCapsule when it restores the safe pose; from then on the
  // capsule is left where it is.
  if (lying && object->IsStuck()) return;
  const int room = PHCollisionManager::kCapacity;
  // The first buffer keeps the contacts that the support and head checks read near the end, so
  // retests after the slide must go to the second. Both belong to the world and are shared with
  // the sphere and rigid body tests.
  PHContact* buffer1 = m_buffers->records;
  PHContact* buffer2 = m_buffers->secondRecords;

  OstVector_cl m = object->GetDisplacement();
  if (!firstPass) {
    m = m + object->GetPendingDisplacement();
    // The pending part is used up once; left in place, it would be added again in the next later
    // pass.
    object->SetPendingDisplacement(OstVector_cl());
  } else {
    object->SetPreviousSupportContact(false);
  }
  const float L = MvLength(m);
  OstVector_cl P = object->GetPosition();
  // De remembers the move as it came in, without the pending part. Ds is what the later pass
  // stores at its end, overwriting every displacement stored on the way.
  const OstVector_cl De = object->GetDisplacement();
  OstVector_cl Ds = De;
  int groundIndex = -1;
  float lastStep = 0.0f;
  PHContact v;
  OstVector_cl S;
  bool slid = false;
  bool untouched = false;
  int count1 = 0;

  // One test of the pass into a buffer, at the object's pose now.
  auto test = [&](PHContact* records) {
    // Corners and simulation body must follow the object before each test, because the sweep
    // changes its position between tests.
    object->UpdateCorners();
    SyncCollisionObjectBody(object);
    int n = 0;
    if (firstPass) {
      ++m_movingTests;
      n = CollideWithNeighbours(object, records, room, false, true, true);
    } else {
      int class5 = -1;
      float step = 0.0f;
      CollideMovingObject(object, records, room, &n, &class5, &step, 0.0f, true, lying);
      // Keeps the first attribute other than -1 found during the pass, whereas the step height is
      // that of the latest test.
      if (groundIndex == -1) groundIndex = class5;
      lastStep = step;
    }
    return n;
  };
  auto place = [&](const OstVector_cl& position) {
    object->PlaceAt(position);
    object->UpdateCorners();
  };

  bool testing;
  if (firstPass) {
    testing = object->GetContactCounter() != 0;
  } else {
    testing = true;
    // A short move of an object that has been moving freely gets a cheaper overlap test first, and
    // the full response is skipped if nothing is touched. With a smallest size of 40, a move of 30
    // qualifies, one of 39 or more does not.
    if (object->GetFreeMoveCounter() >= 2 && object->GetSmallestBoxSize() - 1.0f > L &&
        object->GetContactCounter() == 0) {
      const int infos = GatherCollisionInfos(*object, m_staticMesh != nullptr);
      OstVector_cl low, high;
      object->GetBounds(low, high);
      int class5 = -1;
      unsigned touched;
      {
        OstProfilingScope scope(kProfileCapsuleFirstContacts);
        touched = m_collisionManager->OverlapCapsuleMeshes(
            m_infoPointers.data(), infos, object->GetPosition(), object->GetRotation(), r, h,
            class5, low, high);
      }
      testing = touched != 0;
    }
  }
  if (testing) {
    // A zero move gets a zero direction instead of a division by zero.
    const OstVector_cl direction = L > 0.0f ? m * (1.0f / L) : OstVector_cl();
    // The object is already at the end of its move, so the start is found by going back.
    const OstVector_cl start = P - m;
    count1 = test(buffer1);
    // Without contacts the depth is -1, which keeps the depth condition of the sweep false.
    v = DeepestOf(buffer1, count1);
    // A move longer than the world is placed directly: its one test at the
    // destination stands.
    const bool huge = L > LongestSweptMove();
    const bool sweep =
        !huge && L > kSweepStep && (firstPass ? count1 > 8 : (v.depth > 2.0f || count1 > 8));
    if (sweep) {
      bool met = false;
      float s = kSweepStep;
      // The destination was tested above and is left out here: a move of 2 is tested at 0.5, 1.0
      // and 1.5.
      for (; s < L; s += kSweepStep) {
        place(start + direction * s);
        // The truncated distance picks the steps 0.5, 15, 15.5, 30, 30.5 and so on, so the grid is
        // refreshed now and then during a long sweep and not at each half unit.
        if (static_cast<int>(s) % 15 == 0) UpdateCollisionObjectGrid(object, true);
        count1 = test(buffer1);
        if (count1 > 0) {
          met = true;
          break;
        }
      }
      if (!met) {
        // The capsule stays at the last pose of the sweep, at most half a unit before the
        // destination, which was in contact. The support steps below are skipped.
        untouched = true;
      } else {
        const OstVector_cl C = object->GetPosition();
        v = DeepestOf(buffer1, count1);
        // Must run before the slide is computed, as it may turn v into an upward contact that
        // SlideAlong then uses. A contact within 0.9 of the radius around the axis, 18 for a
        // radius of 20, also counts as surface contact.
        if (!lying && LiftOverStep(v, m_up, C.z - h * 0.5f, object->GetStepsWithoutSupport(), L)) {
          const float dx = v.point.x - C.x, dy = v.point.y - C.y;
          if (std::sqrt(dx * dx + dy * dy) < 0.9f * r) object->SetSurfaceContact(true);
        }
        OstVector_cl displacement = object->GetDisplacement();
        S = SlideAlong(v, displacement, L - s, true);
        // The move is replaced by push-out plus slide only when it runs into the surface or is
        // shorter than the contact is deep.
        if (v.normal.Dot(displacement) < 0.0f || MvLength(displacement) < v.depth) {
          OstVector_cl pushed = v.normal * v.depth + S;
          // An upward move keeps its own rise, so touching a wall does not cut a jump short.
          if (displacement.z > 0.0f) pushed.z = displacement.z;
          displacement = pushed;
          object->StoreDisplacement(displacement);
        }
        place(C + displacement);
        slid = true;
        const int count2 = test(buffer2);
        if (count2 > 0) {
          const PHContact second = DeepestOf(buffer2, count2);
          place(object->GetPosition() + second.normal * second.depth);
          object->StoreDisplacement(object->GetDisplacement() + second.normal * second.depth);
          // A second contact deeper than 0.5 is checked once more after its push. If the third is
          // at most 0.5 and no deeper than the second, it is pushed out too: 2.0 then 0.4 is
          // accepted, 2.0 then 0.8 is not.
          if (second.depth > 0.5f) {
            const int count3 = test(buffer2);
            if (count3 > 0) {
              const PHContact third = DeepestOf(buffer2, count3);
              if (third.depth <= 0.5f && third.depth <= second.depth) {
                place(object->GetPosition() + third.normal * third.depth);
                object->StoreDisplacement(object->GetDisplacement() + third.normal * third.depth);
              } else {
                // The pushes did not settle, so the slide is given up: the capsule returns to the
                // first contact, pushed out of that one alone. The later pass then hands on the
                // slide as the displacement.
                place(C + v.normal * v.depth);
                OstVector_cl out = v.normal * v.depth;
                if (object->GetDisplacement().z > 0.0f) out.z = object->GetDisplacement().z;
                object->StoreDisplacement(out);
                Ds = S;
              }
            }
          }
        }
        P = object->GetPosition();
      }
    } else if (!huge) {
      count1 = test(buffer1);
      if (count1 > 0) v = DeepestOf(buffer1, count1);
    }
    // Only a shallow contact, less than 1 deep, makes the pose worth keeping; GroundLyingCapsule
    // returns to it when a contact is deeper than 4.
    if (lying && !firstPass && count1 > 0 && DeepestOf(buffer1, count1).depth < 1.0f)
      object->SetSafePose(object->GetPosition(), object->GetRotation());
    if (!untouched) {
      // A capsule that slid was pushed out on the way, and v belongs to its pose before the slide,
      // so a second push would move it too far.
      if (count1 > 0 && !slid) {
        P = P + v.normal * v.depth;
        place(P);
      }
      // The lowest point lies one radius below the centre when lying and half the height when
      // upright: 20 against 90 for radius 20 and height 180.
      const float bottom = lying ? P.z - r : P.z - h * 0.5f;
      object->SetStepContact(false);
      bool found = false;
      // Looks for a contact near the bottom that can carry the capsule. Points 16 or more above
      // the bottom are passed over, and those below 0.45 of the radius, 9 for a radius of 20, mark
      // a step contact. Planes whose upward share is from 0.05 to 0.7 are too steep to count.
      for (int i = 0; i < count1; ++i) {
        const PHContact& record = buffer1[i];
        const OstVector_cl p = record.point + record.normal * record.depth;
        if (!(p.z < bottom + 16.0f)) continue;
        if (p.z < bottom + 0.45f * r) object->SetStepContact(true);
        const OstVector_cl planeNormal(record.plane[0], record.plane[1], record.plane[2]);
        const float t = planeNormal.Dot(m_up);
        if (t < 0.05f || t > 0.7f) {
          found = true;
          object->SetSurfaceContact(true);
          break;
        }
      }
      object->SetCollided(true);
      // For an upright capsule in the later pass the trace below overwrites this result, so there
      // the contacts do not decide the support.
      if (firstPass)
        object->SetSupportContact(found);
      else
        object->SetSupportContact(found || object->HasPreviousSupportContact());
      if (lying) {
        GroundLyingCapsule(object, &v, v.depth);
        P = object->GetPosition();
      } else if (!firstPass) {
        // The line begins 1 above the bottom, so ground exactly at the bottom is still crossed,
        // and reaches 16 below it. Only ground with an upward share of at least 0.7, a slope of
        // about 45 degrees, is accepted.
        const OstVector_cl from(P.x, P.y, bottom + 1.0f), to(P.x, P.y, bottom - 16.0f);
        if (m_debug) AddDebugLine(from, to, 255, 0, 0, 2.0f);
        PHTraceResult hit;
        if (TraceLine(from, to, 0, &hit, object, nullptr, kTraceObjects | kTraceStaticMesh, true,
                      false, false) &&
            hit.triangle.plane.normal.Dot(m_up) >= 0.7f) {
          object->SetGroundContact(hit.surface, hit.collisionObject, hit.geom);
          object->SetSupportContact(true);
        } else {
          object->SetSupportContact(object->HasPreviousSupportContact());
        }
      }
      if (!lying && count1 > 0) {
        float highest = -1e38f;
        for (int i = 0; i < count1; ++i) highest = std::max(highest, buffer1[i].point.z);
        // A contact in the top part means the head was hit, and the rise ends. For height 180 and
        // radius 20 that part begins 80 above the centre. Ds is stored by the later pass alone, so
        // the first pass is not affected.
        if (highest > P.z + h * 0.5f - r * 0.5f && Ds.z > 0.0f) Ds.z = 0.0f;
      }
    }
  }
  // The end of the pass.
  if (!firstPass) {
    object->StoreDisplacement(Ds);
  } else {
    object->UpdateCorners();
    SyncCollisionObjectBody(object);
    int closing = 0;
    CollideMovingObject(object, buffer2, room, &closing, nullptr, nullptr, 0.0f, true, lying);
    // If the resolved pose touches something by less than 0.5, the original move is given back, so
    // that the later pass works with the whole of it.
    if (closing > 0 && DeepestOf(buffer2, closing).depth < 0.5f) object->StoreDisplacement(De);
  }
  OstVector_cl displacement = object->GetDisplacement();
  // Push-outs can add height to the move; a rise above 2 that the object did not bring along is
  // dropped so that it is not thrown upwards.
  if (slid && displacement.z > De.z && displacement.z > 2.0f) {
    displacement.z = 0.0f;
    object->StoreDisplacement(displacement);
  }
  // After the first pass this carries its support into the later pass, which falls back on it when
  // its own trace finds no ground.
  object->SetPreviousSupportContact(object->HasSupportContact());
  if (!firstPass) {
    object->SetGroundIndex(groundIndex);
    object->SetGroundValue(lastStep);
  }
  object->UpdateCorners();
}

// Probes the ground under both ends of a lying capsule and tilts it by one step according to which
// end touches. The depth is that of the deepest contact, -1 for none.
void PHSimWorld::GroundLyingCapsule(PHCollisionObject* object, const PHContact* deepest,
                                    float depth) {
  const float r = object->GetBoxSizeY() * 0.5f;
  const float h = object->GetBoxSizeZ();
  const OstMatrix3x3_cl& rotation = object->GetRotation();
  const OstVector_cl P = object->GetPosition();
  bool hits[2] = {false, false};
  PHTraceResult result;
  const float ends[2] = {h * 0.5f - r, r - h * 0.5f};
  for (int k = 0; k < 2; ++k) {
    // Each probe is 4 long and crosses the surface on the local -x side. For height 180 and radius
    // 20 the probes sit at z 70 and -70 and run from x -18 to -22.
    const OstVector_cl from = rotation * OstVector_cl(2.0f - r, 0.0f, ends[k]) + P;
    const OstVector_cl to = rotation * OstVector_cl(-r - 2.0f, 0.0f, ends[k]) + P;
    result = PHTraceResult();
    hits[k] = TraceLine(from, to, 0, &result, object, nullptr, kTraceObjects | kTraceStaticMesh,
                        true, false, false);
  }
  if (hits[0] || hits[1]) {
    object->SetGroundContact(result.surface, result.collisionObject, result.geom);
    const OstVector_cl& d = object->GetDisplacement();
    // An object that is not moving sideways and lies shallow goes back to its previous x and y, so
    // that push-outs do not make it creep; its height is kept.
    if (NearlyEqual(d.x, 0.0f) && NearlyEqual(d.y, 0.0f) && depth < 0.5f) {
      const OstVector_cl& previous = object->GetPreviousPosition();
      object->PlaceAt(OstVector_cl(previous.x, previous.y, P.z));
      object->UpdateCorners();
    }
  }
  if (depth > 4.0f) {
    // Pushed deep into something: back to the last pose that was free.
    object->PlaceRotation(object->GetSafeRotation());
    object->PlaceAt(object->GetSafePosition());
    object->SetStuck(true);
    object->StoreDisplacement(OstVector_cl());
    object->UpdateCorners();
    return;
  }
  // With no contact there is no point to tilt about.
  if (!(depth > -1.0f) || deepest == nullptr) return;
  // Brings the contact into the capsule's own frame, where the sign of z tells the end it lies at.
  // The position is read again because it may have been changed above.
  const OstVector_cl c = rotation.GetTransposed() * (deepest->point - object->GetPosition());
  const auto byHeight = [&]() {
    if (c.z < 0.0f) object->AdjustTilt(+1);
    if (c.z > 0.0f) object->AdjustTilt(-1);
  };
  // A hit at the +z end alone tilts the same way as a contact on the +z side. With no hits the
  // contact decides; with both, it decides only if it lies more than 0.1 to the side.
  if (hits[0] && !hits[1]) {
    object->AdjustTilt(-1);
  } else if (!hits[0] && hits[1]) {
    object->AdjustTilt(+1);
  } else if (!hits[0] && !hits[1]) {
    byHeight();
  } else if (std::fabs(c.y) > 0.1f) {
    byHeight();
  }
  object->UpdateCorners();
}

// Unlike the capsule, a sphere is swept without testing the destination first, behaves the same in
// both passes and is tested against meshes alone. Its slide has no length limit.
void PHSimWorld::MoveSphere(PHCollisionObject* object) {
  PHContact* buffer1 = m_buffers->records;
  PHContact* buffer2 = m_buffers->secondRecords;
  const int room = PHCollisionManager::kCapacity;
  const OstVector_cl entry = object->GetDisplacement();
  const OstVector_cl m = entry;
  const float L = MvLength(m);
  const OstVector_cl direction = L > 0.0f ? m * (1.0f / L) : OstVector_cl();
  OstVector_cl P = object->GetPosition();
  const OstVector_cl start = P - m;
  auto test = [&](PHContact* records) {
    object->UpdateCorners();
    SyncCollisionObjectBody(object);
    int n = 0;
    CollideMovingObject(object, records, room, &n, nullptr, nullptr, 0.0f, false, false);
    return n;
  };
  auto place = [&](const OstVector_cl& position) {
    object->PlaceAt(position);
    object->UpdateCorners();
  };
  bool slid = false;
  int count1 = 0;
  if (L > kSweepStep && L <= LongestSweptMove()) {
    bool met = false;
    float s = kSweepStep;
    for (; s < L; s += kSweepStep) {
      place(start + direction * s);
      count1 = test(buffer1);
      if (count1 > 0) {
        met = true;
        break;
      }
    }
    if (!met) {
      place(P);
      // A free sweep ends at the destination; contacts counted elsewhere still let the object be
      // marked as collided and supported below.
      if (object->GetContactCounter() == 0) return;
    } else {
      const OstVector_cl C = object->GetPosition();
      const PHContact v = DeepestOf(buffer1, count1);
      const OstVector_cl S = SlideAlong(v, object->GetDisplacement(), L - s, false);
      object->StoreDisplacement(v.normal * v.depth + S);
      place(C + object->GetDisplacement());
      slid = true;
      const int count2 = test(buffer2);
      if (count2 > 0) {
        const PHContact second = DeepestOf(buffer2, count2);
        // A second contact deeper than 3 cancels the slide and returns to the first contact,
        // pushed out; a shallower one is simply pushed out.
        if (second.depth > 3.0f) {
          place(C + v.normal * v.depth);
          object->StoreDisplacement(v.normal * v.depth);
        } else {
          place(object->GetPosition() + second.normal * second.depth);
          object->StoreDisplacement(object->GetDisplacement() + second.normal * second.depth);
        }
      }
      P = object->GetPosition();
    }
  } else {
    count1 = test(buffer1);
  }
  if (object->GetContactCounter() + count1 == 0) return;
  if (!slid && count1 > 0) {
    const PHContact v = DeepestOf(buffer1, count1);
    P = P + v.normal * v.depth;
    place(P);
  }
  object->SetCollided(true);
  object->SetSupportContact(true);
  // The sweep corrects the position only; the displacement goes back to what it was on entry.
  if (slid) object->StoreDisplacement(entry);
  object->UpdateCorners();
}
