/*
 * Holds the data of one fire child: its position and radii, the smut patch, the lists of small and
 * large effects, and an optional marker that displays the radii. Write and Read handle the same
 * fields in the same order, so a change to one needs the same change in the other. New objects
 * draw ids from one shared counter, which Read also moves on. The object owns its smut cells and
 * its marker, and the position and radius setters pass their changes to the marker.
 */
#include "world/prototypes/EFireChildInfo.h"

#include "gfx/draw/ERadiusMarker.h"
#include "world/geometry/EditorServices.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cstring>

namespace {

// The smallest stored effect entry: an empty name (its length) and two
// vectors.
constexpr int kMinEffectBytes = 4 + 12 + 12;
constexpr int kFireChildMarkerSegments = 10;

bool WriteEffects(ESerializer& s, const std::vector<EFireEffectEntry>& effects) {
  s.WriteInt(static_cast<int32_t>(effects.size()));
  for (const EFireEffectEntry& e : effects) {
    s.WriteBLString(e.effect);
    s.WriteVector(e.position);
    s.WriteVector(e.rotation);
  }
  return !s.Failed();
}

bool ReadEffects(ESerializer& s, std::vector<EFireEffectEntry>* effects) {
  int32_t count = 0;
  s.ReadInt(&count);
  // The count is checked against the bytes left before memory is reserved for it. An entry takes
  // at least 28 bytes, so with 280 bytes left a count of 11 is refused.
  if (s.Failed() || count < 0 || count > s.GetBytesLeft() / kMinEffectBytes) return false;
  // Read into a local list first, so a failure halfway leaves the caller's list as it was.
  std::vector<EFireEffectEntry> read(static_cast<size_t>(count));
  for (EFireEffectEntry& e : read) {
    s.ReadBLString(&e.effect);
    s.ReadVector(&e.position);
    s.ReadVector(&e.rotation);
  }
  if (s.Failed()) return false;
  *effects = std::move(read);
  return true;
}

}  // namespace

// Returned by reference, so that the constructor, Read and the reset all change the same counter.
int& EFireChildInfo::NextId() {
  static int next = 1;
  return next;
}

// Objects that are still alive keep their ids, so new ones may repeat them after this call.
void EFireChildInfo::ResetIdCounter() {
  NextId() = 1;
}

EFireChildInfo::EFireChildInfo() = default;

// Null strings become empty ones. The smut centre starts at the position and the ray radius at the
// outer radius, but later changes to those two do not carry over.
EFireChildInfo::EFireChildInfo(const char* name_, const OstVector_cl& position_, float innerRadius_,
                               float outerRadius_, const char* material_)
    : name(name_ ? name_ : ""),
      position(position_),
      innerRadius(innerRadius_),
      outerRadius(outerRadius_),
      material(material_ ? material_ : ""),
      id(NextId()++),
      smutCentre(position_),
      rayRadius(outerRadius_) {}

// The assignment frees the cells held before, so smutCells must already be null when it runs.
EFireChildInfo::EFireChildInfo(const EFireChildInfo& other) {
  *this = other;
}

EFireChildInfo& EFireChildInfo::operator=(const EFireChildInfo& other) {
  if (this == &other) return *this;
  name = other.name;
  position = other.position;
  innerRadius = other.innerRadius;
  outerRadius = other.outerRadius;
  material = other.material;
  inHouse = other.inHouse;
  // A copy keeps the id of its source and takes none from the counter.
  id = other.id;
  SmutCell* cells = nullptr;
  // The cells are duplicated because each object deletes its own. A source with a size but no
  // cells, as Read leaves it, passes on the size alone.
  if (other.smutCells != nullptr && other.smutWidth > 0 && other.smutHeight > 0) {
    const size_t count = static_cast<size_t>(other.smutWidth) * other.smutHeight;
    cells = new SmutCell[count];
    std::memcpy(cells, other.smutCells, count * sizeof(SmutCell));
  }
  SetSmutData(cells, other.smutWidth, other.smutHeight);
  smutCentre = other.smutCentre;
  smutTexture = other.smutTexture;
  smutTarget = other.smutTarget;
  rayRadius = other.rayRadius;
  smallFires = other.smallFires;
  largeFires = other.largeFires;
  unlink = other.unlink;
  // The marker is built anew rather than shared, from the position and radii assigned above.
  // MakeMarker is used directly, so the editor is not asked again.
  if (other.m_marker != nullptr) {
    MakeMarker();
  } else {
    DestroyMarker();
  }
  return *this;
}

EFireChildInfo::~EFireChildInfo() {
  delete[] smutCells;
}

// Only the size of the smut patch is stored, not its cells.
bool EFireChildInfo::Write(ESerializer& s) const {
  s.WriteFloat(0.1f);
  s.WriteBLString(name);
  s.WriteVector(position);
  s.WriteFloat(innerRadius);
  s.WriteFloat(outerRadius);
  s.WriteBLString(material);
  s.WriteBool(inHouse);
  s.WriteInt(id);
  s.WriteInt(smutWidth);
  s.WriteInt(smutHeight);
  s.WriteVector(smutCentre);
  s.WriteVector(smutTarget);
  s.WriteFloat(rayRadius);
  s.WriteBLString(smutTexture);
  if (!WriteEffects(s, smallFires) || !WriteEffects(s, largeFires)) return false;
  s.WriteBool(unlink);
  return !s.Failed();
}

// Fields are overwritten as they arrive, so a false result can leave the object partly changed. An
// id of 41 read while the counter stands at 7 moves the counter to 42.
bool EFireChildInfo::Read(ESerializer& s) {
  float version = 0.0f;
  s.ReadFloat(&version);
  s.ReadBLString(&name);
  s.ReadVector(&position);
  s.ReadFloat(&innerRadius);
  s.ReadFloat(&outerRadius);
  s.ReadBLString(&material);
  s.ReadBool(&inHouse);
  s.ReadInt(&id);
  // Fire children made later (in the editor or in a game) take their ids
  // from the counter: it moves past every id read.
  if (!s.Failed() && id >= NextId()) NextId() = id + 1;
  int32_t width = 0;
  int32_t height = 0;
  s.ReadInt(&width);
  s.ReadInt(&height);
  // The cells come from the smut file; until then the patch has none.
  SetSmutData(nullptr, width, height);
  s.ReadVector(&smutCentre);
  s.ReadVector(&smutTarget);
  s.ReadFloat(&rayRadius);
  s.ReadBLString(&smutTexture);
  if (s.Failed()) return false;
  if (!ReadEffects(s, &smallFires) || !ReadEffects(s, &largeFires)) return false;
  s.ReadBool(&unlink);
  return !s.Failed();
}

void EFireChildInfo::AddSmallFire(const char* effect, const OstVector_cl& position_,
                                  const OstVector_cl& rotation) {
  smallFires.push_back({BLString(effect ? effect : ""), position_, rotation});
}

void EFireChildInfo::AddLargeFire(const char* effect, const OstVector_cl& position_,
                                  const OstVector_cl& rotation) {
  largeFires.push_back({BLString(effect ? effect : ""), position_, rotation});
}

// Takes ownership of cells, which must come from new[] or be null. Passing the array already held
// changes only the size and frees nothing.
void EFireChildInfo::SetSmutData(SmutCell* cells, int width, int height) {
  if (cells != smutCells) delete[] smutCells;
  smutCells = cells;
  smutWidth = width;
  smutHeight = height;
}

void EFireChildInfo::SetInnerRadius(float radius) {
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow. With an outer radius of 300, a request for 350 gives 300.
  innerRadius = std::clamp(radius, 0.0f, std::max(outerRadius, 0.0f));
  UpdateMarker();
}

void EFireChildInfo::SetOuterRadius(float radius) {
  // The outer radius cannot drop below the inner one: with an inner radius of 100, a request for
  // 50 gives 100.
  outerRadius = std::max(radius, innerRadius);
  UpdateMarker();
}

void EFireChildInfo::DoubleOuterRadius() {
  // Twice the inner radius, not twice the old outer one: inner 50 and outer 300 give an outer
  // radius of 100.
  outerRadius = 2.0f * innerRadius;
  UpdateMarker();
}

void EFireChildInfo::SetPosition(const OstVector_cl& where) {
  position = where;
  UpdateMarker();
}

namespace {

// Erases the entry when it is one of the list's own.
bool EraseFireEntry(std::vector<EFireEffectEntry>& list, const EFireEffectEntry* entry) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Compared by address, not by content, so an equal entry elsewhere in the list stays.
    if (&*it != entry) continue;
    // Later entries move down one place, so pointers held to them no longer point to the same
    // entries.
    list.erase(it);
    return true;
  }
  return false;
}

}  // namespace

bool EFireChildInfo::RemoveSmallFire(const EFireEffectEntry* entry) {
  return EraseFireEntry(smallFires, entry);
}

bool EFireChildInfo::RemoveLargeFire(const EFireEffectEntry* entry) {
  return EraseFireEntry(largeFires, entry);
}

bool EFireChildInfo::CreateMarker() {
  if (!EEditorServices::Get()->IsEditorPresent()) return false;
  return MakeMarker();
}

bool EFireChildInfo::MakeMarker() {
  m_marker = std::make_unique<ERadiusMarker>();
  if (m_marker->Create(position, innerRadius, outerRadius, kFireChildMarkerSegments)) return true;
  // Back to null after a failed Create, so that UpdateMarker and copying treat the object as
  // having no marker.
  m_marker.reset();
  return false;
}

void EFireChildInfo::DestroyMarker() {
  m_marker.reset();
}

void EFireChildInfo::UpdateMarker() {
  // Without a marker there is nothing to refresh, so the setters work outside the editor too.
  if (m_marker == nullptr) return;
  m_marker->SetCenter(position);
  m_marker->SetInnerRadius(innerRadius);
  m_marker->SetOuterRadius(outerRadius);
}

// The default outline is a square of 200 by 200 around the origin at z 0, in counter-clockwise
// order.
ELightInfo::ELightInfo() {
  points[0] = OstVector_cl(-100.0f, -100.0f, 0.0f);
  points[1] = OstVector_cl(100.0f, -100.0f, 0.0f);
  points[2] = OstVector_cl(100.0f, 100.0f, 0.0f);
  points[3] = OstVector_cl(-100.0f, 100.0f, 0.0f);
}
