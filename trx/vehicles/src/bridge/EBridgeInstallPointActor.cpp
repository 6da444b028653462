/*
 * Keeps a place where a bridge can be laid: an oriented box, two end points derived from it, and
 * the grid entry, light and barricades that go with them. The editing calls take the actor out of
 * the grid, change the box, recompute the ends and enter again, so the grid follows the new
 * bounds. The map block carries the box and a few settings, while the save record also restores
 * the ends, state flags and barricade ids. Both readers gather values in locals and check them
 * before assigning the point's own fields.
 */
#include "vehicles/bridge/EBridgeInstallPointActor.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/math/OstMath.h"
#include "vehicles/bridge/BridgeRegistration.h"
#include "vehicles/bridge/EBridgeEditorList.h"
#include "world/geometry/EditorServices.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

namespace {

// Heights are searched from this far up.
constexpr float kLightSearchHeight = 32000.0f;

bool IsFiniteBridgeVector(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A box a record may hand over: finite, half extents not negative.
bool IsUsableInstallBox(const EOrientedBox& box) {
  const OstVector_cl& e = box.GetExtents();
  if (!IsFiniteBridgeVector(e) || e.x < 0.0f || e.y < 0.0f || e.z < 0.0f) return false;
  if (!IsFiniteBridgeVector(box.GetPosition())) return false;
  const OstMatrix3x3_cl& r = box.GetRotation();
  for (int i = 0; i < 3; ++i) {
    if (!IsFiniteBridgeVector(r.GetColumn(i))) return false;
  }
  return true;
}

EBridgeInstallPoint* CastToBridgeInstallPoint(EActor* actor) {
  return EBridgeInstallPointActor::Of(actor);
}

}  // namespace

EBridgeInstallPointActor::EBridgeInstallPointActor() : EActor(ACTOR_BRIDGEINSTALLPOINT) {}

EBridgeInstallPointActor::~EBridgeInstallPointActor() {
  // The point owns its light object; the barricades belong to the scene and are not deleted here.
  delete m_light;
  m_light = nullptr;
  // An actor deleted without the scene's removal must not stay listed.
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().RemoveActor(this, true);
}

EBridgeInstallPointActor* EBridgeInstallPointActor::Of(EActor* actor) {
  return actor != nullptr && actor->GetType() == ACTOR_BRIDGEINSTALLPOINT
             ? dynamic_cast<EBridgeInstallPointActor*>(actor)
             : nullptr;
}

const EBridgeInstallPointActor* EBridgeInstallPointActor::Of(const EActor* actor) {
  return Of(const_cast<EActor*>(actor));
}

// --- Positions ---

void EBridgeInstallPointActor::ComputeEndPoints() {
  const OstVector_cl& c = m_box.GetPosition();
  const OstMatrix3x3_cl& r = m_box.GetRotation();
  // The x extent is half the length, so with 10 the ends lie at plus and minus (10 + kEndBeyond)
  // on the box's x axis. Both are shifted to the same side by kEndBeside.
  const float along = m_box.GetExtents().x + kEndBeyond;
  m_nearEnd = c + r * OstVector_cl(along, kEndBeside, 0.0f);
  m_farEnd = c + r * OstVector_cl(-along, kEndBeside, 0.0f);
}

OstVector_cl EBridgeInstallPointActor::GetApproachPoint(const EActor* asker, int targetPointKind,
                                                        OstVector_cl* direction) const {
  // The radius pushes the target outward, away from the box, to leave room for the asker. Without
  // an asker it is kEditorRadius in the editor and 0 in the game.
  float radius = 0.0f;
  if (asker != nullptr)
    radius = asker->GetRadius2D();
  else if (EEditorServices::Get()->IsEditorPresent())
    radius = kEditorRadius;
  const OstMatrix3x3_cl& r = m_box.GetRotation();
  OstVector_cl point;
  switch (targetPointKind) {
    case TARGET_INSTALL_FGRB:
      point = m_nearEnd + r * OstVector_cl(radius, 0.0f, 0.0f);
      break;
    case TARGET_PONTON_BRIDGE:
      // Subtracting kEndBeside cancels the sideways shift of the stored end, so this point lies on
      // the box's centre line. With half length 10 and radius 3, its local x is 10 + kEndBeyond +
      // 3.
      point = m_nearEnd + r * OstVector_cl(radius, -kEndBeside, 0.0f);
      break;
    case TARGET_OPPOSITE_BRIDGE:
      point = m_farEnd + r * OstVector_cl(-radius, -kEndBeside, 0.0f);
      break;
    default:
      // The qualified call goes straight to the base class; a virtual call would reach the
      // override below and come back here without end. The direction is left untouched in this
      // case.
      return const_cast<EBridgeInstallPointActor*>(this)->EActor::GetApproachPoint(
          const_cast<EActor*>(asker), targetPointKind, 0, 0);
  }
  point.w = 0.0f;
  // The box's x axis is reported for both ends, so it points outward at the near end and inward at
  // the far one.
  if (direction != nullptr) *direction = r.GetColumn(0);
  return point;
}

OstVector_cl EBridgeInstallPointActor::GetApproachPoint(EActor* initiator, int targetPointKind, int,
                                                        int) {
  return GetApproachPoint(static_cast<const EActor*>(initiator), targetPointKind, nullptr);
}

OstVector_cl EBridgeInstallPointActor::GetApproachPoint(int targetPointKind) {
  return GetApproachPoint(static_cast<const EActor*>(nullptr), targetPointKind, nullptr);
}

// --- The grid ---

void EBridgeInstallPointActor::LeaveGrid() {
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().RemoveActor(this, true);
}

void EBridgeInstallPointActor::EnterGrid() {
  // Rebuilt from the box on each entry, so a moved or shortened box does not keep its former
  // reach.
  ResetBounds();
  AddVectorToBounds(m_box.GetBoundsMin());
  AddVectorToBounds(m_box.GetBoundsMax());
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().AddActor(this);
}

void EBridgeInstallPointActor::SetInstalled() {
  // Set before the grid is entered again, because the deck depends on it. From here on
  // CreateBarricades makes no new pair.
  m_installed = true;
  // Only forgets the area; RemoveGapBarricade is the call that takes it out of the scene.
  m_gapBarricade = nullptr;
  // The floor grid lays the deck as the point enters again.
  LeaveGrid();
  EnterGrid();
}

// --- The light ---

void EBridgeInstallPointActor::SetLightOn(bool on) {
  // Runs before the early return, so asking again for a light that is already on still refreshes
  // it.
  if (on && m_light != nullptr) m_light->UpdateLights(false);
  if (on == m_lightOn) return;
  m_lightOn = on;
  // The object is made on the first change of state. Without its prototype the flag has still
  // changed and is saved, but nothing is shown.
  if (m_light == nullptr) {
    EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(kLightPrototype);
    if (prototype == nullptr) return;
    m_light = new EGenericObject(ACTOR_OBJECT, prototype);
    m_light->OnAddedToScene();
  }
  if (!on) {
    m_light->Hide();
    return;
  }
  m_light->Show();
  // An installed bridge is lit at the middle of the box, an open point at its near end.
  const OstVector_cl& at = m_installed ? m_box.GetPosition() : m_nearEnd;
  OstVector_cl place(at.x, at.y, kLightSearchHeight);
  if (EScene* scene = EScene::GetInstance()) place.z = scene->GetGrid().GetGroundHeight(place);
  m_light->SetPosition(place);
  m_light->UpdateLights(true);
}

// --- The editor ---

void EBridgeInstallPointActor::SetBox(const EOrientedBox& box) {
  LeaveGrid();
  m_box = box;
  ComputeEndPoints();
  EnterGrid();
}

void EBridgeInstallPointActor::Move(const OstVector_cl& delta) {
  LeaveGrid();
  m_box.SetPosition(m_box.GetPosition() + delta);
  ComputeEndPoints();
  EnterGrid();
}

void EBridgeInstallPointActor::GrowLength(float delta) {
  LeaveGrid();
  OstVector_cl e = m_box.GetExtents();
  // The centre stays, so both ends move and the whole length changes by twice delta. The half
  // length stops at 1: 4 with a delta of -6 gives 1, not -2.
  e.x = std::fmax(1.0f, e.x + delta);
  m_box.SetExtents(e);
  ComputeEndPoints();
  EnterGrid();
}

void EBridgeInstallPointActor::Rotate(float angle) {
  LeaveGrid();
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(angle, 0.0f, 0.0f, turn);
  // Multiplying from the left turns the box about the world's axes, on top of the rotation it has;
  // the centre stays in place.
  m_box.SetRotation(turn * m_box.GetRotation());
  ComputeEndPoints();
  EnterGrid();
}

// --- Records ---

bool EBridgeInstallPointActor::Write(BLFile* file) {
  if (file == nullptr) return false;
  // The version leads the block, and the fields after it must keep the order in which Read takes
  // them.
  const int32_t version = kMapVersion;
  if (file->Write(&version, 4) != 4) return false;
  if (!EActor::Write(file)) return false;
  if (!m_box.Write(*file)) return false;
  if (file->Write(&m_length, 4) != 4) return false;
  if (file->Write(&m_firstArea, 1) != 1) return false;
  return file->Write(&m_secondArea, 1) == 1;
}

bool EBridgeInstallPointActor::Read(BLFile* file) {
  if (file == nullptr) return false;
  LeaveGrid();
  int32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  if (version > kMapVersion) {
    BLGetConsole()->PrintLog("?Invalid EBridgeInstallPoint version");
    return false;
  }
  // The actor's block names the type; another one is not this point's.
  if (!EActor::Read(file) || GetType() != ACTOR_BRIDGEINSTALLPOINT) return false;
  EOrientedBox box;
  if (!box.Read(*file) || !IsUsableInstallBox(box)) return false;
  float length = kDefaultLength;
  uint8_t first = 0, second = 0;
  // Older blocks are shorter: up to version 256 the length keeps its default and both area bytes
  // stay 0, version 257 adds the length, and later ones add the area bytes too.
  if (version > 256 && (file->Read(&length, 4) != 4 || !std::isfinite(length))) return false;
  if (version > 257 && (file->Read(&first, 1) != 1 || file->Read(&second, 1) != 1)) return false;
  // The bounds and radii follow from the box itself, not from the file.
  m_box = EOrientedBox(box.GetExtents(), box.GetPosition(), box.GetRotation());
  m_length = length;
  m_firstArea = first;
  m_secondArea = second;
  ComputeEndPoints();
  EnterGrid();
  // Listed only once the whole block has been accepted.
  if (EEditorServices::Get()->IsEditorPresent()) EBridgeEditorList::Get()->AddInstallPoint(this);
  return true;
}

bool EBridgeInstallPointActor::SerializeTo(ESerializer& s) {
  if (!EActor::SerializeTo(s)) return false;
  if (!m_box.SerializeTo(s)) return false;
  // SerializeFrom must read these fields in the same order and with the same types.
  s.WriteBool(m_installed);
  s.WriteVector(m_nearEnd);
  // Barricades are saved by id, with -1 for none, since pointers mean nothing in a later session.
  s.WriteInt(m_gapBarricade != nullptr ? m_gapBarricade->GetID() : -1);
  s.WriteBool(m_occupied);
  s.WriteFloat(m_length);
  s.WriteVector(m_farEnd);
  s.WriteBool(m_blocked);
  s.WriteBool(m_lightOn);
  s.WriteUChar(m_firstArea);
  s.WriteUChar(m_secondArea);
  s.WriteInt(m_approachBarricade != nullptr ? m_approachBarricade->GetID() : -1);
  return !s.Failed();
}

bool EBridgeInstallPointActor::SerializeFrom(ESerializer& s) {
  // The actor's record names the type: out of the grid first, so that an
  // actor a damaged record gave another type is never listed as one.
  LeaveGrid();
  if (!EActor::SerializeFrom(s) || GetType() != ACTOR_BRIDGEINSTALLPOINT) return false;
  EOrientedBox box;
  if (!box.SerializeFrom(s)) return false;
  bool installed = false, occupied = false, blocked = false, lightOn = false;
  OstVector_cl nearEnd, farEnd;
  int32_t gapId = -1, approachId = -1;
  float length = kDefaultLength;
  uint8_t first = 0, second = 0;
  // The reads are not checked one by one; Failed is asked once below, before any value is used.
  s.ReadBool(&installed);
  s.ReadVector(&nearEnd);
  s.ReadInt(&gapId);
  s.ReadBool(&occupied);
  s.ReadFloat(&length);
  s.ReadVector(&farEnd);
  s.ReadBool(&blocked);
  s.ReadBool(&lightOn);
  s.ReadUChar(&first);
  s.ReadUChar(&second);
  s.ReadInt(&approachId);
  if (s.Failed() || !IsUsableInstallBox(box) || !std::isfinite(length) ||
      !IsFiniteBridgeVector(nearEnd) || !IsFiniteBridgeVector(farEnd)) {
    BLGetConsole()->PrintLog("?EBridgeInstallPoint::SerializeFrom: damaged install point record");
    // The box has not been replaced yet, so the point is listed where it was before.
    EnterGrid();
    return false;
  }
  m_box = EOrientedBox(box.GetExtents(), box.GetPosition(), box.GetRotation());
  m_installed = installed;
  // The ends are taken from the record here, not recomputed from the box as in Read.
  m_nearEnd = nearEnd;
  m_farEnd = farEnd;
  m_occupied = occupied;
  m_length = length;
  m_blocked = blocked;
  m_firstArea = first;
  m_secondArea = second;
  // Resolved one after the other, so that one area named twice is held
  // once.
  m_gapBarricade = nullptr;
  m_approachBarricade = nullptr;
  // The ids are looked up in the scene, so the virtual objects must be there already.
  // ResolveBarricade refuses an area that a point holds: if both ids are 7, the gap takes it and
  // the approach gets null.
  m_gapBarricade = ResolveBarricade(gapId);
  m_approachBarricade = ResolveBarricade(approachId);
  EnterGrid();
  // Comes last because the light is placed by the restored installed flag and near end. The flag
  // is passed rather than assigned beforehand, since SetLightOn would otherwise see no change and
  // make no light.
  SetLightOn(lightOn);
  return true;
}

// --- Registration ---

void RegisterBridgeInstallPoints() {
  // Gives the scene a way to create these points and to cast actors to them, so this must run
  // before points are created by type.
  EScene::RegisterActorCreator(ACTOR_BRIDGEINSTALLPOINT,
                               []() -> EActor* { return new EBridgeInstallPointActor(); });
  EScene::RegisterBridgeInstallPointCast(&CastToBridgeInstallPoint);
}
