/*
 * Tracks an object's contact partners and works out the push of a force field. AddContact files a
 * partner once, TouchContact marks it, and KeepTouchedContacts carries the marked entries into the
 * previous list that HadContact reads. Both vectors are pools: the two counts say how many entries
 * are live, and the vectors grow together so that the current entries fit when they are carried
 * over.
 */
#include "physics/PHObject.h"

namespace {

// One matching side is enough, and a null partner matches nothing.
bool SamePartner(const PHContactEntry& entry, const PHObject* a, const PHObject* b) {
  return (a != nullptr && entry.partnerA == a) || (b != nullptr && entry.partnerB == b);
}

// Removes the first entry naming partner, moving the later ones down.
void RemoveFirst(std::vector<PHContactEntry>& list, unsigned& count, const PHObject* partner) {
  for (unsigned i = 0; i < count; ++i) {
    if (list[i].partnerA != partner && list[i].partnerB != partner) continue;
    for (unsigned j = i + 1; j < count; ++j) list[j - 1] = list[j];
    --count;
    return;
  }
}

}  // namespace

void PHObject::AddContact(PHObject* partnerA, PHObject* partnerB, void* data) {
  if (IsStatic()) return;
  if (m_contactCount + 1 > m_contacts.size()) {
    m_contacts.emplace_back();
    m_previousContacts.emplace_back();
  }
  for (unsigned i = 0; i < m_contactCount; ++i) {
    if (SamePartner(m_contacts[i], partnerA, partnerB)) return;
  }
  PHContactEntry& entry = m_contacts[m_contactCount++];
  // Slots are reused, so whatever the last contact left in this one is cleared first.
  entry = PHContactEntry();
  entry.partnerA = partnerA;
  entry.partnerB = partnerB;
  entry.data = data;
}

void PHObject::RemoveContactsWith(const PHObject* partner) {
  if (partner == nullptr) return;
  RemoveFirst(m_contacts, m_contactCount, partner);
  RemoveFirst(m_previousContacts, m_previousCount, partner);
}

bool PHObject::HasContact(const PHObject* partnerA, const PHObject* partnerB) const {
  for (unsigned i = 0; i < m_contactCount; ++i) {
    if (SamePartner(m_contacts[i], partnerA, partnerB)) return m_contacts[i].touched;
  }
  return false;
}

bool PHObject::HadContact(const PHObject* partnerA, const PHObject* partnerB) const {
  for (unsigned i = 0; i < m_previousCount; ++i) {
    if (SamePartner(m_previousContacts[i], partnerA, partnerB))
      return m_previousContacts[i].touched;
  }
  return false;
}

bool PHObject::TouchContact(const PHObject* partnerA, const PHObject* partnerB) {
  for (unsigned i = 0; i < m_contactCount; ++i) {
    if (!SamePartner(m_contacts[i], partnerA, partnerB)) continue;
    m_contacts[i].touched = true;
    return true;
  }
  return false;
}

void PHObject::KeepTouchedContacts() {
  m_previousCount = 0;
  for (unsigned i = 0; i < m_contactCount; ++i) {
    const PHContactEntry& entry = m_contacts[i];
    if (!entry.touched || (entry.partnerA == nullptr && entry.partnerB == nullptr)) continue;
    PHContactEntry& kept = m_previousContacts[m_previousCount++];
    kept = entry;
    kept.second = false;
  }
}

// For strength 10, radius 4, distance 2 and edgeFactor 0.5, t is 0.5 and edge 0.75: falloff 1
// gives 3.75, falloff 2 gives 1.875 and other kinds the full 10. Without a direction the force
// points away from the centre.
OstVector_cl PHObject::ComputeFieldForce(const OstVector_cl& centre, const OstVector_cl& point,
                                         float radiusUnits, float strength, int falloffKind,
                                         float edgeFactor, const OstVector_cl* direction) {
  OstVector_cl away = point - centre;
  const float distance = away.GetLength();
  // Written as a negation so that a NaN radius also gives no force.
  if (!(radiusUnits > 0.0f) || distance > radiusUnits) return OstVector_cl();
  const float t = distance / radiusUnits;
  const float edge = 1.0f - t * (1.0f - edgeFactor);
  float scale = strength;
  if (falloffKind == 1) {
    scale *= (1.0f - t) * edge;
  } else if (falloffKind == 2) {
    scale *= (1.0f - t) * (1.0f - t) * edge;
  }
  OstVector_cl along = direction != nullptr ? *direction : away;
  along.Normalize();
  return along * scale;
}
