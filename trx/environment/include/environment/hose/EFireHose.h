// EFireHose: the hose a firefighter (its person) has coupled to a hydrant or
// a vehicle (its coupled object). Each frame it is laid from the coupled
// object's outlet down to the ground, along the ground behind the walking
// firefighter and up to the nozzle in the firefighter's hands: one straight
// stretch up to 500 units, then at most two bends, each joined by a
// coupling model, with a pair of crossing points around each bend that
// walkers are sent through instead of over the hose.
//
// Drawn as five camera-facing strips (the drop from the outlet, three
// sections on the ground, the rise to the nozzle) with the texture
// "mod:/Textures/firehose.dds", and three coupling entities: one at the
// coupled object, one at each bend.
//
// Both ends are kept by their scene ids and looked up at every update: a
// hose whose person or coupled object is gone shows nothing, and the ends
// point back to the hose (EGenericObject::SetFireHose) while it lives. Ids
// come from one process-wide counter (the first hose is 1); reading a save
// record moves the counter past the id read, so that a hose made after a
// load never takes the id of a loaded one. Main thread only.
#pragma once

#include "environment/draw/EMeshBuffer.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneObject.h"

#include <cstdint>

class EGenericObject;
class OstBaseEntity_cl;

class EFireHose final : public ESceneFireHose {
 public:
  static constexpr int kSagPoints = 7;
  static constexpr int kSectionPoints = 30;
  static constexpr int kSections = 3;
  // The longest straight stretch, and the shortest hose that lies on the
  // ground.
  static constexpr float kLegLength = 500.0f;
  static constexpr float kShortHose = 150.0f;
  // The hose's radius: points on the ground lie this high, the strips are
  // twice as wide.
  static constexpr float kRadius = 3.5f;
  // The stream version from which the record holds the turn-to-hose flag.
  static constexpr int kTurnToHoseVersion = 263;

  enum Strip { kSourceDrop, kSection1, kSection2, kSection3, kNozzleRise, kStripCount };
  // Joints: where the drop meets the ground, the two bends, where the rise
  // begins.
  enum Joint { kGroundContact, kBend1, kBend2, kRiseStart, kJointCount };

  // A strip vertex: position, texture coordinates, colour (R, G, B, A).
  struct Vertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
  };

  // The next id; the couplings (the two bend couplings invisible) and the
  // five hidden strips; reset and turn to hose set.
  EFireHose();
  // Hides everything, clears the ends' hose (where they still hold this
  // one) and removes the couplings from the engine.
  ~EFireHose() override;
  EFireHose(const EFireHose&) = delete;
  EFireHose& operator=(const EFireHose&) = delete;

  // A hose between the person and the target (a hydrant or a vehicle);
  // null unless both are game objects.
  static EFireHose* Connect(ESceneObject* person, ESceneObject* target);

  int GetID() const override { return m_id; }
  // The person as the scene holds it now; null when gone.
  ESceneObject* GetPerson() const override;
  EGenericObject* FindPerson() const;
  EGenericObject* FindCoupledObject() const;
  // Store the end (its scene id, -1 for null) and make it point back.
  void SetPerson(EGenericObject* person);
  void SetCoupledObject(EGenericObject* object);

  // Lays and draws the hose (the scene's frame).
  void Update() override;

  // A point farther than 500 from bend 2 once the hose has a bend.
  bool IsTooFar(const OstVector_cl& point) const;
  // Crossing pair 1 (around bend 1) or 2 (around bend 2): 100 back and 150
  // ahead along the bend's direction. False for another index.
  bool GetCrossingPair(int index, float& x1, float& y1, float& z1, float& x2, float& y2,
                       float& z2) const;
  // Which leg the point lies behind: 1 the first (outlet to bend 1), 2 the
  // second (bend 1 to bend 2, only with two bends), 0 none or no bend.
  int GetLegToCross(float x, float y) const;

  // id, reset, the joints, the coupled object's and the person's ids (-1:
  // none), outlet, drop points, the three sections, rise points, nozzle,
  // bend directions, crossing points, state, the couplings' positions and
  // rotations (zero for a missing entity), turn to hose (in streams from
  // version 263; reading an older one sets it). A damaged record (short, a
  // state outside 0..2) answers false.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The seams' questions about the hose an object holds or is coupled to:
  // bend 2 once the hose has a bend (EHoseReachServices::GetReachPoint),
  // the leg to cross (ECarryActionServices::GetHoseSegmentOfPoint) and the
  // crossing points of a bend the hose has (GetHoseCornerPoints).
  static EFireHose* OfObject(const EGenericObject* object);
  static bool GetReachPoint(const EGenericObject* object, OstVector_cl& point);
  static int GetHoseSegmentOfPoint(const EGenericObject* object, const OstVector_cl& point);
  static bool GetHoseCornerPoints(const EGenericObject* object, int bend, OstVector_cl& first,
                                  OstVector_cl& second);

  // The last id given (0 before the first hose); tests set it.
  static int GetLastId();
  static void SetLastId(int id);

  int GetState() const { return m_state; }
  bool IsReset() const { return m_reset; }
  bool TurnsToHose() const { return m_turnToHose; }
  void SetTurnToHose(bool turn) { m_turnToHose = turn; }
  int GetPersonId() const { return m_personId; }
  int GetCoupledId() const { return m_coupledId; }
  const OstVector_cl& GetOutlet() const { return m_outlet; }
  const OstVector_cl& GetNozzle() const { return m_nozzle; }
  const OstVector_cl& GetJoint(Joint joint) const { return m_joints[joint]; }
  const OstVector_cl& GetDropPoint(int i) const { return m_drop[i]; }
  const OstVector_cl& GetRisePoint(int i) const { return m_rise[i]; }
  const OstVector_cl& GetSectionPoint(int section, int i) const { return m_sections[section][i]; }
  const OstVector_cl& GetBendDirection(int i) const { return m_bendDirections[i]; }
  const EMeshBuffer& GetStrip(Strip strip) const { return m_strips[strip]; }
  bool IsStripVisible(Strip strip) const;
  // 0 the source coupling, 1 and 2 the bend couplings; null when the
  // engine could not make it.
  OstBaseEntity_cl* GetCoupling(int index) const { return m_couplings[index]; }

 private:
  // The points of every strip (at most a section and two joints).
  static constexpr int kMaxStripPoints = kSectionPoints + 1;

  void HideAll();
  // Steps 1 to 9 of the update: direction, outlet, nozzle, state, the
  // points and the couplings.
  void Lay(EGenericObject& person, EGenericObject& coupled);
  void LayShort(float length);
  void LayDrop(const OstVector_cl& toward);
  void LayRise(const OstVector_cl& direction);
  // A section from the bend (its direction given) toward the nozzle;
  // answers the new direction.
  OstVector_cl LayBendSection(OstVector_cl* section, const OstVector_cl& bend,
                              const OstVector_cl& bendDirection);
  void LayCrossingPair(int pair, const OstVector_cl& bend, const OstVector_cl& direction);
  void PlaceBendCouplings();
  // Step 10: the strips' vertices across the view from the camera.
  void WriteStrips(const OstVector_cl& camera);
  void WriteStrip(Strip strip, const OstVector_cl* points, int count, const OstVector_cl& camera,
                  bool nozzleEnd);
  void SetStripVisible(Strip strip, bool visible);

  int m_id = 0;
  int m_personId = -1;
  int m_coupledId = -1;
  // The source coupling, then the two bend couplings.
  OstBaseEntity_cl* m_couplings[3] = {nullptr, nullptr, nullptr};
  EMeshBuffer m_strips[kStripCount];
  OstVector_cl m_outlet;
  OstVector_cl m_drop[kSagPoints];
  OstVector_cl m_sections[kSections][kSectionPoints];
  OstVector_cl m_rise[kSagPoints];
  OstVector_cl m_nozzle;
  OstVector_cl m_joints[kJointCount];
  OstVector_cl m_bendDirections[3];
  OstVector_cl m_crossing[4];
  int m_state = 0;
  bool m_reset = true;
  bool m_turnToHose = true;
};
