// EVehicleRoleDLK: the turntable ladder (VT_FIREFIGHTERS_DLK). The ladder
// is six parts the vehicle prototype names as children: the turntable
// ("base"), three telescopic segments ("l1", "l2", "l3"), the rescue basket
// ("basket") and the basket's water cannon ("cannon"). The role makes each
// an object of its own, keeps them in place on the vehicle every game step,
// raises, turns and extends the ladder when the actions ask, carries one
// person in the basket, sprays the basket cannon's water jet at its target
// and lets an idle person in a raised, free-standing basket extinguish
// burning objects nearby on its own.
//
// The actions decide when the ladder moves; each primitive (Extend,
// Elevate, Turn) moves one step and keeps no limits of its own.
//
// The install target, the cannon target and the basket person are held by
// scene id and resolved through the scene, so an actor the scene deleted is
// simply gone. A part the prototype lacks stays null; every use of a part
// checks it.
//
// Angles are degrees, lengths world units. Main thread only.
#pragma once

#include "vehicles/vehicle/EVehicleRole.h"

#include <memory>

class EFireObject;
class EPerson;
class EWaterJet;

class EVehicleRoleDLK : public EVehicleRole {
 public:
  // The parts, in the order the record and the lookups use.
  enum Part { kBasket, kL1, kL2, kL3, kBase, kCannon, kPartCount };
  // The child names, matched without case.
  static const char* const kPartNames[kPartCount];
  // The share of the first two segments the ladder extends to.
  static constexpr float kExtensionShare = 0.8f;
  // The basket person stands this far below the basket's origin.
  static constexpr float kPersonDrop = 130.0f;
  // A person falling out lands at a free spot within this radius.
  static constexpr float kFallOutRadius = 100.0f;
  static constexpr float kFallOutMargin = 0.5f;
  // The automatic extinguishing: the search square's half size (and the
  // farthest aim point), the nearest aim points it takes, low and high, and
  // what counts as high above the vehicle's height offset.
  static constexpr float kAutoRange = 750.0f;
  static constexpr float kAutoMinLow = 350.0f;
  static constexpr float kAutoMinHigh = 100.0f;
  static constexpr float kAutoHighAim = 150.0f;
  static constexpr float kAutoPower = 25.0f;
  // How far the lowered basket's trace box lies below its model box.
  static constexpr float kBasketTraceDrop = 110.0f;

  // Every value zero, false or null; a water jet for the vehicle (tracing
  // obstacles); auto-extinguish on.
  EVehicleRoleDLK(EVehicle& vehicle, int32_t type);
  // The parts and the jet go. A basket person the scene still holds is
  // taken out as OnDestroyed does, so that no person keeps a link to a
  // vehicle being deleted or switching its role.
  ~EVehicleRoleDLK() override;

  // The record: vectors, rotations, lengths and pose, flags, nozzle, the
  // three ids and, when installed and not a wreck, the basket's and the
  // cannon's animation times. A damaged record (short, or a value that is
  // not finite) is refused and changes nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Makes the parts from the prototype's children. Outside a save-game load
  // the pose and flags start at rest and the part geometry is taken from
  // the children. Nothing for a wreck. Always true.
  bool Start() override;
  // The part chain, the level basket, the basket person (who falls out when
  // injured), the cannon and its jet, and the automatic extinguishing.
  // Nothing for a wreck. Always true.
  bool Update() override;
  // The parts placed from the vehicle's engine entity (the drawn pose).
  bool UpdateAttachments(const OstVector_cl& movement) override;
  // The basket person is taken out, an enterable building set up at loses
  // its ladder marks, the parts and the jet go.
  void OnDestroyed() override;

  // --- The ladder's operations ---
  void SetInstalled(bool installed) { m_installed = installed; }
  bool IsInstalled() const { return m_installed; }
  // The object the ladder is set up at (null: free-standing). With one the
  // jet passes through obstacles to the target.
  void SetInstallTarget(EGenericObject* target);
  EGenericObject* GetInstallTarget() const;
  // Extends (delta > 0) or retracts: the l2 stage below 0.8 x l1, the l3
  // stage below the maximum; at or beyond the maximum a retracting step
  // only moves the counter.
  void Extend(float delta);
  float GetMaxExtension() const { return kExtensionShare * (m_lengthL1 + m_lengthL2); }
  // Pitch steps (negative raises) and turntable steps.
  void Elevate(float degrees);
  void Turn(float degrees);
  // Turns the basket cannon about the vertical towards the world direction,
  // in whole degrees relative to the turntable. A direction without
  // horizontal length keeps the cannon's rotation.
  void AimCannonAt(const OstVector_cl& direction);
  // The automatic target search: the nearest burning object whose aim
  // point lies within reach goes to the basket person.
  void AutoExtinguish();

  float GetElevation() const { return m_elevation; }
  float GetTurn() const { return m_turn; }
  float GetExtension() const { return m_extension; }
  float GetLength(int segment) const;
  bool IsUplifted() const { return m_uplifted; }
  void SetUplifted(bool uplifted) { m_uplifted = uplifted; }
  bool IsUplifting() const { return m_uplifting; }
  void SetUplifting(bool uplifting) { m_uplifting = uplifting; }
  bool IsCannonInUse() const { return m_cannonInUse; }
  void SetCannonInUse(bool inUse) { m_cannonInUse = inUse; }
  void SetCannonRotation(const OstMatrix3x3_cl& rotation) { m_cannonRotation = rotation; }
  const OstMatrix3x3_cl& GetCannonRotation() const { return m_cannonRotation; }
  // The fire object the cannon sprays (null: idle), held by its scene id.
  void SetCannonTarget(EFireObject* fire);
  EFireObject* GetCannonTarget() const;
  // The person standing in the basket; null for none.
  EPerson* GetBasketPerson() const;
  void SetBasketPerson(EPerson* person);
  bool IsAutoExtinguish() const { return m_autoExtinguish; }
  void EnableAutoExtinguish(bool on) { m_autoExtinguish = on; }
  void EnableAutoTarget(bool enable) override { EnableAutoExtinguish(enable); }

  EGenericObject* GetPart(Part part) const;
  // The part of the child name (without case); null for none.
  EGenericObject* GetPart(const char* name) const;
  const OstVector_cl& GetNozzle() const { return m_nozzle; }
  EWaterJet* GetWaterJet() const { return m_waterJet.get(); }

 private:
  // Positions along the chain for a vehicle pose and basket rotation H.
  struct Chain {
    OstVector_cl l1, l2, l3, basket, cannon, base;
  };
  Chain ComputeChain(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                     const OstMatrix3x3_cl& level) const;
  // Places the basket, segments and base of the chain (the cannon apart).
  void PlaceChain(const Chain& chain, const OstMatrix3x3_cl& rotation,
                  const OstMatrix3x3_cl& level);
  // The vehicle's rotation now: the entity's while it rocks.
  OstMatrix3x3_cl CurrentRotation() const;
  void UpdateBasketPerson(EPerson& person, const OstVector_cl& basket,
                          const OstMatrix3x3_cl& level);
  void UpdateCannonJet(const OstVector_cl& cannon);
  // The basket person out: put down at a free spot with the persons it
  // leads or carries, all injured, unlinked; the basket empty.
  void TakeOutBasketPerson(EPerson& person);
  // The x extent of a part's model box; 0 without one.
  float ModelLength(Part part) const;
  void ReleaseParts();

  Attachment m_parts[kPartCount];
  OstVector_cl m_basketOffset{0.0f, 0.0f, 0.0f};
  OstVector_cl m_basketLink{0.0f, 0.0f, 0.0f};
  OstVector_cl m_l1ToL2{0.0f, 0.0f, 0.0f};
  OstVector_cl m_l2ToL3{0.0f, 0.0f, 0.0f};
  OstVector_cl m_baseLink{0.0f, 0.0f, 0.0f};
  OstVector_cl m_basketToCannon{0.0f, 0.0f, 0.0f};
  OstVector_cl m_baseToL1{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_basketRotation;
  OstMatrix3x3_cl m_ladderRotation;
  OstMatrix3x3_cl m_turntableRotation;
  OstMatrix3x3_cl m_cannonRotation;
  float m_lengthL1 = 0.0f;
  float m_lengthL2 = 0.0f;
  float m_lengthL3 = 0.0f;
  float m_elevation = 0.0f;
  float m_turn = 0.0f;
  float m_extension = 0.0f;
  bool m_installed = false;
  bool m_uplifted = false;
  bool m_uplifting = false;
  bool m_cannonInUse = false;
  // Scene ids, -1 for none.
  int m_installTargetId = -1;
  int m_cannonTargetId = -1;
  int m_basketPersonId = -1;
  OstVector_cl m_nozzle{0.0f, 0.0f, 0.0f};
  std::unique_ptr<EWaterJet> m_waterJet;
  bool m_autoExtinguish = true;
};
