// PHObject: what physics objects, collision objects and rigid bodies have in
// common: the collision mode, and for the objects the world keeps, the owner
// actor, the engine entity, the name, the contact lists and callbacks.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHContact.h"

#include <vector>

class EActor;
class OstObject3D_cl;
class PHTriMesh;
class PHWorld;
struct dxSpace;

// Bits of an object's collision mode (the scripts' PhysicCollisionMode
// values, which the game objects name).
namespace PHCollision {
constexpr int kAll = 0;
constexpr int kNoWorld = 1;
constexpr int kNoExternalBodies = 2;
constexpr int kNoInternalBodies = 4;
constexpr int kUseCategories = 8;
constexpr int kNoTraceLine = 16;
constexpr int kNoResponse = 32;
constexpr int kNone = -9;
}  // namespace PHCollision

// One contact of an object in the current or the previous step.
struct PHContactEntry {
  PHObject* partnerA = nullptr;
  PHObject* partnerB = nullptr;
  void* data = nullptr;
  bool touched = false;
  bool second = false;
};

// Called by the physics control for a contact whose partner has the name id
// or is the object of the entry.
using PHContactFunction = void (*)(void* user, const PHContactEvent* event);
struct PHContactCallbackEntry {
  PHContactFunction function = nullptr;
  int nameId = 0;
  PHObject* object = nullptr;
  void* user = nullptr;
};

// The grid cells an object is listed in, end column and row exclusive;
// all -1 while it is in none.
struct PHCellRange {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  bool operator==(const PHCellRange& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
  bool operator!=(const PHCellRange& o) const { return !(*this == o); }
};

class PHObject {
 public:
  static constexpr int kCollisionKind = 0;
  static constexpr int kPhysicsKind = 1;
  static constexpr unsigned kInitialContactCapacity = 5;

  virtual ~PHObject() = default;

  // Which collision handling the object takes part in (PHCollision bits).
  int GetCollisionMode() const { return m_collisionMode; }
  void SetCollisionMode(int mode) { m_collisionMode = mode; }

  // The engine entity that shows the object; not owned. Null detaches it.
  virtual void SetEntity(OstObject3D_cl* entity) { m_entity = entity; }
  OstObject3D_cl* GetEntity() const { return m_entity; }
  // The game actor the object belongs to; not owned.
  void SetOwnerActor(EActor* owner) { m_owner = owner; }
  EActor* GetOwnerActor() const { return m_owner; }

  int GetCategoryBits() const { return m_categoryBits; }
  int GetCollideBits() const { return m_collideBits; }
  bool GetDrawBoundingBox() const { return m_drawBoundingBox; }
  void SetDrawBoundingBox(bool on) { m_drawBoundingBox = on; }

  // Set by the world while the object is in it.
  PHWorld* GetWorld() const { return m_world; }
  void SetWorld(PHWorld* world) { m_world = world; }
  dxSpace* GetSpace() const { return m_space; }
  void SetSpace(dxSpace* space) { m_space = space; }

  // The object's name id: 0 for none, else the 1-based number the world gave
  // the name (SetNameId).
  // The object's triangle mesh (not owned; the world counts its uses).
  PHTriMesh* GetTriMesh() const { return m_triMesh; }
  const PHCellRange& GetCellRange() const { return m_cellRange; }
  void SetCellRange(const PHCellRange& range) { m_cellRange = range; }
  void SetTriMesh(PHTriMesh* mesh) { m_triMesh = mesh; }
  // Where the bound mesh lies in the world: world = rotation x + position.
  // Unset (false from GetMeshTransform) until the first SetMeshTransform.
  void SetMeshTransform(const OstMatrix3x3_cl& rotation, const OstVector_cl& position) {
    m_meshRotation = rotation;
    m_meshPosition = position;
    m_meshTransformSet = true;
  }
  bool GetMeshTransform(OstMatrix3x3_cl& rotation, OstVector_cl& position) const {
    if (!m_meshTransformSet) return false;
    rotation = m_meshRotation;
    position = m_meshPosition;
    return true;
  }

  int GetNameId() const { return m_nameId; }
  void SetNameId(int id) { m_nameId = id; }

  PHContactListener* GetContactListener() const { return m_listener; }
  void SetContactListener(PHContactListener* listener) { m_listener = listener; }
  void AddContactCallback(const PHContactCallbackEntry& entry) { m_callbacks.push_back(entry); }
  const std::vector<PHContactCallbackEntry>& GetContactCallbacks() const { return m_callbacks; }

  // The push of a force field at a point: zero farther than the radius from
  // the centre; otherwise, with t = distance / radius, the strength times
  // (1 - t)(1 - t(1 - edgeFactor)) for fall-off kind 1, times
  // (1 - t)^2 (1 - t(1 - edgeFactor)) for kind 2, unchanged for any other
  // kind; along direction when given, else away from the centre (zero at
  // the centre itself).
  static OstVector_cl ComputeFieldForce(const OstVector_cl& centre, const OstVector_cl& point,
                                        float radiusUnits, float strength, int falloffKind,
                                        float edgeFactor, const OstVector_cl* direction);

  // Whether the object is static: it records no contacts and the simulation
  // does not move it.
  virtual bool IsStatic() const { return false; }

  // The multi flag (clear by default), kept for the object's description.
  bool IsMulti() const { return m_multi; }
  void SetMulti(bool multi) { m_multi = multi; }

  // Contact entries. AddContact grows both lists by one entry when the
  // current one is full (even when the entry then turns out to be there
  // already) and adds nothing when an entry with the same non-null partner A
  // or B exists; a static object records nothing.
  void AddContact(PHObject* partnerA, PHObject* partnerB, void* data);
  // Removes the first entry naming partner from each list.
  void RemoveContactsWith(const PHObject* partner);
  const PHContactEntry* GetContacts() const { return m_contacts.data(); }
  PHContactEntry* GetContacts() { return m_contacts.data(); }
  unsigned GetContactCount() const { return m_contactCount; }
  const PHContactEntry* GetPreviousContacts() const { return m_previousContacts.data(); }
  unsigned GetPreviousContactCount() const { return m_previousCount; }
  unsigned GetContactCapacity() const { return static_cast<unsigned>(m_contacts.size()); }
  void ClearContacts() { m_contactCount = 0; }
  // Takes the last current entry off (nothing when there is none).
  void DropLastContact() {
    if (m_contactCount > 0) --m_contactCount;
  }
  void ClearPreviousContacts() { m_previousCount = 0; }
  // The touched flag of the first current (previous) entry with the same
  // non-null partner A or B; false when none.
  bool HasContact(const PHObject* partnerA, const PHObject* partnerB) const;
  bool HadContact(const PHObject* partnerA, const PHObject* partnerB) const;
  // Marks the entry of the partner touched; false when there is none.
  bool TouchContact(const PHObject* partnerA, const PHObject* partnerB);
  // The touched current entries become the previous list.
  void KeepTouchedContacts();

 protected:
  PHObject() : m_contacts(kInitialContactCapacity), m_previousContacts(kInitialContactCapacity) {}

 private:
  int m_collisionMode = PHCollision::kNoInternalBodies;
  OstObject3D_cl* m_entity = nullptr;
  EActor* m_owner = nullptr;
  int m_categoryBits = -1;
  int m_collideBits = -1;
  bool m_drawBoundingBox = false;
  bool m_multi = false;
  PHWorld* m_world = nullptr;
  dxSpace* m_space = nullptr;
  int m_nameId = 0;
  PHTriMesh* m_triMesh = nullptr;
  OstMatrix3x3_cl m_meshRotation;
  OstVector_cl m_meshPosition;
  bool m_meshTransformSet = false;
  PHCellRange m_cellRange;
  PHContactListener* m_listener = nullptr;
  std::vector<PHContactCallbackEntry> m_callbacks;
  std::vector<PHContactEntry> m_contacts;
  std::vector<PHContactEntry> m_previousContacts;
  unsigned m_contactCount = 0;
  unsigned m_previousCount = 0;
};
