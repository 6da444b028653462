// EBridgeInstallPointActor: the map actor (ACTOR_BRIDGEINSTALLPOINT) that
// marks where the pontoon bridge layer lays a bridge over water. It is an
// oriented box, the install box (length axis x, width axis y, up z), with
// two derived end points beside its ends:
//   near end = c + R (hx + 50, 400, 0), far end = c + R (-(hx + 50), 400, 0).
// The near end is the placing position: where the layer stands (its
// GetPosition, which the install action measures the layer's distance to).
//
// While no bridge lies here two barricade areas (virtual objects of the
// terrain class "Barricade") keep units out of the gap and off the strip
// beside it; once installed the scene grid lays a walkable deck over the
// box at GetDeckHeight above its bottom. A bridge light can be shown at it.
//
// Map block (little-endian): version (int32, written as 258; above 258
// refused), the actor's block, the box's map record, the length value
// (float32, from 257), the two option bytes (uint8 each, from 258).
// Save record after the actor's: box, installed, near end, gap barricade id
// (-1 none), spare flag, length value, far end, blocked, light on, the two
// option bytes, approach barricade id (-1 none).
//
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/EActor.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EOrientedBox.h"

#include <cstdint>

class EGenericObject;
class EVirtualObject;

class EBridgeInstallPointActor : public EActor, public EBridgeInstallPoint {
 public:
  static constexpr int32_t kMapVersion = 258;
  static constexpr float kDefaultLength = 200.0f;
  // The deck's height above the bottom of the install box.
  static constexpr float kDeckHeight = 39.0f;
  // The end points lie this far beyond the box's ends and beside its axis.
  static constexpr float kEndBeyond = 50.0f;
  static constexpr float kEndBeside = 400.0f;
  // The barricades: lowered this far, this wide (in hy), the approach strip
  // this deep.
  static constexpr float kBarricadeLowering = 256.0f;
  static constexpr float kBarricadeWidth = 1.3f;
  static constexpr float kApproachDepth = 650.0f;
  // The radius of the asker that GetApproachPoint assumes without one while
  // the editor runs.
  static constexpr float kEditorRadius = 200.0f;
  static constexpr const char* kBarricadeTerrain = "Barricade";
  static constexpr const char* kLightPrototype = "mod:Prototypes/Objects/Dummy/bridgelight.txp";

  // An empty box, both ends zero, every flag false, no barricades, no
  // light, length value 200.
  EBridgeInstallPointActor();
  // Deletes the bridge light; barricades stay with the scene.
  ~EBridgeInstallPointActor() override;
  EBridgeInstallPointActor(const EBridgeInstallPointActor&) = delete;
  EBridgeInstallPointActor& operator=(const EBridgeInstallPointActor&) = delete;

  // --- Records ---
  bool SerializeTo(ESerializer& serializer) override;
  // False, changing nothing, for a damaged record. A barricade id counts
  // only when it names a "Barricade" area no other install point (nor the
  // other barricade of this one) holds.
  bool SerializeFrom(ESerializer& serializer) override;
  bool Write(BLFile* file) override;
  // "?Invalid EBridgeInstallPoint version" and false above 258; false,
  // changing nothing, for a block cut short.
  bool Read(BLFile* file) override;

  // --- Positions ---
  // The placing position: the near end.
  OstVector_cl GetPosition() const override { return m_nearEnd; }
  // The approach point for the asker: its 2D radius r (without one, 200
  // while the editor runs, else 0); TARGET_INSTALL_FGRB near end + R (r, 0,
  // 0), TARGET_PONTON_BRIDGE near end + R (r, -400, 0),
  // TARGET_OPPOSITE_BRIDGE far end + R (-r, -400, 0), w 0; direction, when
  // given, receives R's first column for those three. Other kinds follow
  // the actor's rule.
  OstVector_cl GetApproachPoint(const EActor* asker, int targetPointKind,
                                OstVector_cl* direction) const;
  OstVector_cl GetApproachPoint(EActor* initiator, int targetPointKind, int, int) override;
  // The grid's question, without an asker.
  OstVector_cl GetApproachPoint(int targetPointKind) override;
  void ComputeEndPoints();
  const OstVector_cl& GetNearEnd() const { return m_nearEnd; }
  const OstVector_cl& GetFarEnd() const { return m_farEnd; }

  // --- The grid's interface ---
  uint8_t& FirstArea() override { return m_firstArea; }
  uint8_t& SecondArea() override { return m_secondArea; }
  const EOrientedBox* GetOrientedBox() const override { return &m_box; }
  bool IsInstalled() const override { return m_installed; }

  // --- The game ---
  // While a game runs and nothing is installed: the gap barricade over the
  // box and the approach barricade beside it, each a permanent actor of the
  // scene with the terrain class "Barricade", built and entered.
  void CreateBarricades();
  // True makes the barricades (none when they are there already); false
  // removes the approach barricade from the scene.
  void SetBlocked(bool blocked);
  bool IsBlocked() const { return m_blocked; }
  // Installed; the gap barricade is forgotten (its remover is the
  // installing code), and the point enters the grid again with its deck.
  void SetInstalled();
  // The approach area (the approach strip at the box's centre height, half
  // extents hx, 1.3 hy + 325, 2 hz) holds no obstacle for the route finder
  // (column 10, obstacle flags 8).
  bool IsInstallAreaFree() const;
  // The bridge light, made on first need from kLightPrototype, shown at the
  // box centre (installed) or the near end on the ground, or hidden.
  void SetLightOn(bool on);
  bool IsLightOn() const { return m_lightOn; }
  EGenericObject* GetLight() const { return m_light; }
  float GetDeckHeight() const { return kDeckHeight; }
  EVirtualObject* GetGapBarricade() const { return m_gapBarricade; }
  EVirtualObject* GetApproachBarricade() const { return m_approachBarricade; }
  // Takes the gap barricade out of the scene (deleting it) and forgets it.
  void RemoveGapBarricade();
  // The install action's occupied mark (the record's spare flag) and the
  // crossing units' in-use mark (not saved).
  bool IsOccupied() const { return m_occupied; }
  void SetOccupied(bool occupied) { m_occupied = occupied; }
  bool IsInUse() const { return m_inUse; }
  void SetInUse(bool inUse) { m_inUse = inUse; }
  float GetLengthValue() const { return m_length; }
  void SetLengthValue(float length) { m_length = length; }

  // --- The editor: each leaves the grid, changes the box, recomputes the
  // ends and enters the grid again ---
  void SetBox(const EOrientedBox& box);
  void Move(const OstVector_cl& delta);
  // hx += delta, at least 1.
  void GrowLength(float delta);
  // Rotation := EulerToMatrix(angle, 0, 0) x rotation.
  void Rotate(float angle);

  // The scene's install point of the actor; null for any other actor.
  static EBridgeInstallPointActor* Of(EActor* actor);
  static const EBridgeInstallPointActor* Of(const EActor* actor);

 private:
  // The bounds follow the box; the grid entry is made anew.
  void LeaveGrid();
  void EnterGrid();
  // The gap barricade's four corners (lowered) into corners.
  void GapCorners(OstVector_cl corners[4], float lowering) const;
  // The scene's barricade area of the id for this point: null unless it is
  // a "Barricade" virtual object no other install point holds.
  EVirtualObject* ResolveBarricade(int id) const;

  EOrientedBox m_box;
  bool m_installed = false;
  OstVector_cl m_nearEnd{0.0f, 0.0f, 0.0f};
  OstVector_cl m_farEnd{0.0f, 0.0f, 0.0f};
  uint8_t m_firstArea = 0;
  uint8_t m_secondArea = 0;
  EVirtualObject* m_gapBarricade = nullptr;
  EVirtualObject* m_approachBarricade = nullptr;
  bool m_occupied = false;
  float m_length = kDefaultLength;
  bool m_blocked = false;
  EGenericObject* m_light = nullptr;
  bool m_lightOn = false;
  bool m_inUse = false;
};
