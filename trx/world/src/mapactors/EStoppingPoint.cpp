/*
 * Describes a place where vehicles halt, as three bands side by side: a trigger area, the halt
 * area and a wait area. All of them are laid out from the position and two axes of the rotation,
 * column 0 along the bands and column 1 across them. RebuildArea derives the halt point and the
 * trigger polygon from these, and CreateWaitingPoint adds a waiting point on the opposite side.
 * Loading takes the stored halt point and polygon as they are and does not derive them again.
 */
#include "world/mapactors/EStoppingPoint.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "mapactors/SceneAccess.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/serializer/MapFileIO.h"

namespace {

// A rectangle of length along c0 and width along a, centred on m, in the
// stopping points' colour.
void DrawRectangle(const OstVector_cl& m, const OstVector_cl& c0, const OstVector_cl& a,
                   float length, float width) {
  const OstVector_cl l = c0 * (length * 0.5f);
  const OstVector_cl w = a * (width * 0.5f);
  // The corners go round the rectangle, so joining each to the next, and the last to the first,
  // draws its four sides.
  const OstVector_cl corners[4] = {m - l - w, m - l + w, m + l + w, m + l - w};
  for (int i = 0; i < 4; ++i) {
    Ostra::Game.DrawSingleLine(corners[i], corners[(i + 1) % 4], 10, 10, 255, 2.0f);
  }
}

}  // namespace

// The trigger area follows the point; its rebuilds are no editor steps.
EStoppingPoint::EStoppingPoint() : EActor(ACTOR_STOPPINGPOINT) {
  m_triggerArea.SetRecordUndo(false);
}

// Has to run again after a change of position or rotation, since the halt point and the polygon
// are stored and not worked out on use.
void EStoppingPoint::RebuildArea() {
  const OstVector_cl c0 = m_rotation.GetColumn(0);
  const OstVector_cl a = m_rotation.GetColumn(1);
  m_haltPoint = m_position - a * kHaltOffset;
  m_triggerArea.Clear();
  // The polygon is centred on the halt point and measures 1000 along c0 by 250 along a.
  m_triggerArea.AddPoint(m_haltPoint - c0 * 500.0f - a * 125.0f);
  m_triggerArea.AddPoint(m_haltPoint - c0 * 500.0f + a * 125.0f);
  m_triggerArea.AddPoint(m_haltPoint + c0 * 500.0f + a * 125.0f);
  m_triggerArea.AddPoint(m_haltPoint + c0 * 500.0f - a * 125.0f);
}

// Only x and y count; the height of the point is ignored.
bool EStoppingPoint::IsInTriggerArea(const OstVector_cl& p) const {
  return m_triggerArea.IsPointInside(p.x, p.y);
}

void EStoppingPoint::DrawAreas() {
  const OstVector_cl c0 = m_rotation.GetColumn(0);
  const OstVector_cl a = m_rotation.GetColumn(1);
  // The centres lie 250 apart and each band is 250 wide, so the three touch, covering -375 to 375
  // along a. The sizes are written out here apart from those in RebuildArea, so a change there
  // must be repeated here.
  DrawRectangle(m_position - a * 250.0f, c0, a, 1000.0f, 250.0f);
  Ostra::Message.DrawMessage3D(m_position - a * 500.0f, "Trigger area");
  DrawRectangle(m_position, c0, a, 600.0f, 250.0f);
  Ostra::Message.DrawMessage3D(m_position, "Halt area");
  DrawRectangle(m_position + a * 250.0f, c0, a, 600.0f, 250.0f);
  Ostra::Message.DrawMessage3D(m_position + a * 250.0f, "Wait area");
}

void EStoppingPoint::CreateWaitingPoint() {
  EWaitingPoint* point = mapactors::SceneCreateWaitingPoint();
  if (point == nullptr) return;
  const OstVector_cl a = m_rotation * OstVector_cl(0.0f, 1.0f, 0.0f);
  // The waiting point lies on the +a side and faces back along -a, towards the stopping point.
  point->SetDirection(a * -1.0f);
  point->SetPosition(m_position + a * kHaltOffset);
  point->SetActive(true);
  point->SetRadius(kWaitingRadius);
  // Any other kind leaves the waiting point with the kind it was created with.
  if (m_kind == SPK_BUS_STOP) {
    point->SetKind(WPK_BUS_STOP);
  } else if (m_kind == SPK_TAXI_STAND) {
    point->SetKind(WPK_TAXI_STATION);
  }
  m_waitingPoint = point;
}

bool EStoppingPoint::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  bool ok = true;
  const uint32_t version = kMapVersion;
  ok = file->Write(&version, 4) == 4;
  ok = WriteFileVector(file, m_position) && ok;
  ok = WriteFileVector(file, m_haltPoint) && ok;
  ok = WriteFileMatrix3(file, m_rotation) && ok;
  if (!m_triggerArea.Write(*file)) return false;
  // A missing path is stored as the word "none", which Read compares without regard to case. A
  // path must therefore not bear that name.
  ok = WriteString(file, m_path != nullptr ? m_path->GetName() : BLString("none")) && ok;
  ok = file->Write(&m_kind, 4) == 4 && ok;
  return ok;
}

bool EStoppingPoint::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  if (version > kMapVersion) {
    BLGetConsole()->PrintLog("?Invalid stopping point version");
    return false;
  }
  // These go straight into the members, so a read that fails further on leaves some of them
  // already changed.
  if (!ReadFileVector(file, m_position) || !ReadFileVector(file, m_haltPoint) ||
      !ReadFileMatrix3(file, m_rotation) || !m_triggerArea.Read(*file)) {
    return false;
  }
  BLString pathName;
  int32_t kind = 0;
  if (!ReadString(file, pathName) || file->Read(&kind, 4) != 4) return false;
  m_path = BLStrICmp(pathName, "none") == 0 ? nullptr : mapactors::SceneFindPath(pathName);
  m_kind = kind;
  if (EEditorServices::Get()->IsEditorPresent()) {
    EEditorToolServices::Get()->AddStoppingPoint(this);
  }
  // Waiting points are made only while the game runs, and not for SPK_CAR_HALT.
  if (ESceneNeighbours::Get()->IsGameRunning() && m_kind != SPK_CAR_HALT) CreateWaitingPoint();
  return true;
}

bool EStoppingPoint::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_position);
  serializer.WriteVector(m_haltPoint);
  serializer.WriteMatrix3(m_rotation);
  // The waiting point is saved by id, with -1 for none, and looked up again on loading instead of
  // being created anew.
  serializer.WriteInt(m_waitingPoint != nullptr ? m_waitingPoint->GetID() : -1);
  if (!m_triggerArea.SerializeTo(serializer)) return false;
  serializer.WriteBool(m_flag);
  serializer.WriteInt(m_path != nullptr ? m_path->GetID() : -1);
  serializer.WriteInt(m_kind);
  return !serializer.Failed();
}

bool EStoppingPoint::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  OstVector_cl position;
  OstVector_cl halt;
  OstMatrix3x3_cl rotation;
  int32_t waitingId = -1;
  serializer.ReadVector(&position);
  serializer.ReadVector(&halt);
  serializer.ReadMatrix3(&rotation);
  serializer.ReadInt(&waitingId);
  // The stream is checked before the polygon reads from it. The polygon is filled in place, while
  // the other fields wait in locals until all reads have succeeded.
  if (serializer.Failed() || !m_triggerArea.SerializeFrom(serializer)) return false;
  bool flag = true;
  int32_t pathId = -1;
  int32_t kind = 0;
  serializer.ReadBool(&flag);
  serializer.ReadInt(&pathId);
  serializer.ReadInt(&kind);
  if (serializer.Failed()) return false;
  m_position = position;
  m_haltPoint = halt;
  m_rotation = rotation;
  m_waitingPoint = mapactors::SceneGetWaitingPoint(waitingId);
  m_flag = flag;
  m_path = mapactors::SceneGetPath(pathId);
  m_kind = kind;
  return true;
}
