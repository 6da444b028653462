/*
 * Mirrors the geometries of a physics object as a table of records, indexed by body and then by
 * geometry, and remembers which one is selected. Read or ReadAgain builds the table and Apply
 * writes it back. Adding, deleting and changing class alter the body and the table together,
 * because an index must name the same geometry in both.
 */
#include "editor/physicsedit/EPhysicsGeomRecords.h"

#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"

void EPhysicsGeomRecords::Clear() {
  m_records.clear();
  m_body = m_geom = 0;
}

void EPhysicsGeomRecords::Read(const PHPhysicsObject& object) {
  m_body = m_geom = 0;
  ReadAgain(object);
}

void EPhysicsGeomRecords::ReadAgain(const PHPhysicsObject& object) {
  // The table is built afresh, so edits not yet applied are lost and pointers from Get go stale.
  m_records.assign(static_cast<size_t>(object.GetBodyCount()), {});
  for (int b = 0; b < object.GetBodyCount(); ++b) {
    const PHRigidBody* body = object.GetBody(b);
    auto& records = m_records[static_cast<size_t>(b)];
    records.resize(static_cast<size_t>(body->GetGeomCount()));
    for (int g = 0; g < body->GetGeomCount(); ++g)
      records[static_cast<size_t>(g)].Read(*body->GetGeom(g));
  }
  // ReadAgain keeps the selection where it can: body 3 of an object that now has two becomes body
  // 1. The body is settled first because the geometry limit depends on it.
  if (m_body >= GetBodyCount()) m_body = GetBodyCount() > 0 ? GetBodyCount() - 1 : 0;
  if (m_geom >= GetGeomCount(m_body))
    m_geom = GetGeomCount(m_body) > 0 ? GetGeomCount(m_body) - 1 : 0;
}

void EPhysicsGeomRecords::Apply(PHPhysicsObject& object) {
  // Both counts are checked because the object may have changed since it was read; a surplus on
  // either side is left untouched.
  for (int b = 0; b < object.GetBodyCount() && b < GetBodyCount(); ++b) {
    PHRigidBody* body = object.GetBody(b);
    for (int g = 0; g < body->GetGeomCount() && g < GetGeomCount(b); ++g)
      Get(b, g)->Apply(*body->GetGeom(g));
  }
}

int EPhysicsGeomRecords::GetGeomCount(int body) const {
  // A bad body index counts as having no geometries, which also makes Get return null for it.
  if (body < 0 || body >= GetBodyCount()) return 0;
  return static_cast<int>(m_records[static_cast<size_t>(body)].size());
}

void EPhysicsGeomRecords::SelectBody(int body) {
  if (body < 0 || body >= GetBodyCount()) return;
  m_body = body;
  m_geom = 0;
}

void EPhysicsGeomRecords::SelectGeom(int geom) {
  // An index out of range selects geometry 0, whereas SelectBody ignores one.
  m_geom = geom >= 0 && geom < GetGeomCount(m_body) ? geom : 0;
}

EPhysicsGeomRecord* EPhysicsGeomRecords::Get(int body, int geom) {
  if (geom < 0 || geom >= GetGeomCount(body)) return nullptr;
  // Points into a vector, so it must not be kept across adding, deleting or reading again.
  return &m_records[static_cast<size_t>(body)][static_cast<size_t>(geom)];
}

EPhysicsGeomRecord* EPhysicsGeomRecords::GetCurrent() {
  return Get(m_body, m_geom);
}

PHRigidBody* EPhysicsGeomRecords::CurrentBody(const PHPhysicsObject& object) const {
  if (m_body >= GetBodyCount()) return nullptr;
  return object.GetBody(m_body);
}

bool EPhysicsGeomRecords::AddGeometry(PHPhysicsObject& object, const EPhysicsGeomRecord& values) {
  PHRigidBody* body = CurrentBody(object);
  if (body == nullptr) return false;
  auto* box = new PHGeomBox();
  box->SetSize(kNewBoxSize, kNewBoxSize, kNewBoxSize);
  body->AddGeom(box);
  // The new record takes everything but the sizes from the given values. The box itself has only
  // its size until Apply runs.
  EPhysicsGeomRecord record = values;
  record[EPhysicsGeomRecord::kWidth] = record[EPhysicsGeomRecord::kHeight] =
      record[EPhysicsGeomRecord::kLength] = kNewBoxSize;
  m_records[static_cast<size_t>(m_body)].push_back(record);
  m_geom = body->GetGeomCount() - 1;
  return true;
}

bool EPhysicsGeomRecords::DeleteGeometry(PHPhysicsObject& object) {
  PHRigidBody* body = CurrentBody(object);
  // The last geometry of a body cannot be deleted.
  if (body == nullptr || body->GetGeomCount() <= 1 || m_geom >= GetGeomCount(m_body)) return false;
  // The body goes first, so if it refuses, the records still match it.
  if (!body->RemoveGeom(body->GetGeom(m_geom))) return false;
  auto& records = m_records[static_cast<size_t>(m_body)];
  records.erase(records.begin() + m_geom);
  // Deleting the last of three (index 2) leaves two and selects 0; deleting index 1 keeps 1, now
  // the geometry that followed.
  if (m_geom == body->GetGeomCount()) m_geom = 0;
  return true;
}

bool EPhysicsGeomRecords::ChangeClass(PHPhysicsObject& object, int geomClass) {
  PHRigidBody* body = CurrentBody(object);
  EPhysicsGeomRecord* record = GetCurrent();
  if (body == nullptr || record == nullptr) return false;
  PHGeom* current = body->GetGeom(m_geom);
  if (current == nullptr) return false;
  PHGeom* made = record->ChangeClass(*current, geomClass);
  if (made == nullptr) return false;
  // Until the body accepts the new geometry it belongs to this method, which must delete it on
  // refusal.
  if (!body->ReplaceGeom(m_geom, made)) {
    delete made;
    return false;
  }
  // Comes after the swap, so that the refresh in Apply can find the geometry in its body.
  record->Apply(*made);
  return true;
}
