// What a fire object shows: its two flame lists, the point units aim their
// water at, the smut patch and the editor's radius marker.
#include "environment/fire/EFireObject.h"

#include "environment/draw/EMeshBuffer.h"
#include "gfx/draw/ERadiusMarker.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EShaderCache.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Texture names are stored without this folder, which is put in front at loading.
constexpr const char* kSmutTextureFolder = "mod:/Textures/Smut/";
// A patch whose strip would have more vertices than this builds no mesh.
constexpr long long kMaxSmutVertices = 1 << 20;

static_assert(sizeof(EFireObject::SmutVertex) == 36, "a smut vertex is 36 bytes");

const OstMBVertexDescriptor_t& SmutVertexDescriptor() {
  // Built once; the offsets come from the struct itself, so a changed member order stays in step
  // with the buffer.
  static const OstMBVertexDescriptor_t descriptor = [] {
    OstMBVertexDescriptor_t d;
    d.stride = sizeof(EFireObject::SmutVertex);
    d.posOffset = offsetof(EFireObject::SmutVertex, position);
    d.normalOffset = offsetof(EFireObject::SmutVertex, normal);
    d.texCoordOffset = offsetof(EFireObject::SmutVertex, uv);
    d.colorOffset = offsetof(EFireObject::SmutVertex, colour);
    return d;
  }();
  return descriptor;
}

// The live particles of an effect: the alive slots of its layers that have
// not run out.
int FireEffectLiveParticles(const ParticleEffect& effect) {
  int live = 0;
  for (int i = 0; i < effect.GetLayerCount(); ++i) {
    const ParticleLayer* layer = effect.GetLayer(i);
    if (layer == nullptr || layer->IsTerminated()) continue;
    const ParticleSlot* slots = layer->GetSlots();
    for (int k = 0; k < layer->GetNumSlots(); ++k) live += slots[k].alive != 0 ? 1 : 0;
  }
  return live;
}

// Takes the pointer by reference and clears it, so the record cannot keep an instance that is gone
// and a second call does nothing.
void DestroyFireEffect(ParticleEffect*& effect) {
  if (effect == nullptr) return;
  ParticleManager::GetInstance()->DestroyEffect(effect);
  effect = nullptr;
}

// The instance of the list still emitting that is nearest the unit (its 2D
// distance to the unit's edge); null for none.
const ParticleEffect* NearestEmittingFlame(const EFireObject::EffectList& list,
                                           const EActor& unit) {
  const ParticleEffect* nearest = nullptr;
  float best = 1e30f;
  for (const auto& record : list) {
    const ParticleEffect* effect = record->instance;
    if (effect == nullptr || effect->IsStopped()) continue;
    const float distance = unit.GetDistanceToPoint(effect->GetPosition());
    if (distance < best) {
      best = distance;
      nearest = effect;
    }
  }
  return nearest;
}

// Expects 0..1, since a larger value would not fit the byte. The fraction is cut off: 0.5 gives
// 127, and anything below 1/255 gives 0, which the callers treat as no soot.
uint8_t SmutAlpha(float intensity) {
  return static_cast<uint8_t>(intensity * 255.0f);
}

}  // namespace

// --- The flame lists ---

void EFireObject::StartSmall() {
  StartList(m_smallEffects, m_smallState);
}
void EFireObject::StartLarge() {
  StartList(m_largeEffects, m_largeState);
}
void EFireObject::FadeSmall() {
  FadeList(m_smallEffects, m_smallState);
}
void EFireObject::FadeLarge() {
  FadeList(m_largeEffects, m_largeState);
}
void EFireObject::StopSmall() {
  StopList(m_smallEffects, m_smallState);
}
void EFireObject::StopLarge() {
  StopList(m_largeEffects, m_largeState);
}

// Brings a list that is off or fading to running. If an instance cannot be made, its record stays
// null and the list still counts as running; the next start from another state tries again.
void EFireObject::StartList(EffectList& list, int& state) {
  if (state == kEffectsRunning) return;
  // Instances are reused: a fading flame emits again instead of a new one
  // being made.
  for (auto& record : list) {
    if (record->instance != nullptr) {
      record->instance->ResumeEmitting();
      record->instance->SetVisible(true);
      continue;
    }
    record->instance = ParticleManager::GetInstance()->CreateEffect(record->name.GetText());
    if (record->instance != nullptr) PlaceInstance(*record);
  }
  // New flames mean an inactive fire has particles to wait for again, so Update must not report it
  // as done.
  m_finished = false;
  state = kEffectsRunning;
}

// Works over several calls. The first stops the emitters and moves the list to fading; each later
// one checks for live particles and destroys the instances once there are none. Without repeated
// calls the faded instances would stay, which is why Update keeps calling.
void EFireObject::FadeList(EffectList& list, int& state) {
  if (state == kEffectsRunning) {
    for (auto& record : list) {
      if (record->instance != nullptr) record->instance->StopEmitting();
    }
    state = kEffectsFading;
    return;
  }
  if (state != kEffectsFading) return;
  for (const auto& record : list) {
    if (record->instance != nullptr && FireEffectLiveParticles(*record->instance) > 0) return;
  }
  StopList(list, state);
}

// Destroys the instances at once, with their live particles. The records stay, so StartList can
// build the flames again.
void EFireObject::StopList(EffectList& list, int& state) {
  if (state == kEffectsOff) return;
  for (auto& record : list) DestroyFireEffect(record->instance);
  state = kEffectsOff;
}

EFireEffect* EFireObject::AddSmallFireChild(const char* name, const OstVector_cl& offset,
                                            const OstVector_cl& angles) {
  return AddToList(m_smallEffects, m_smallState, name, offset, angles);
}

EFireEffect* EFireObject::AddLargeFireChild(const char* name, const OstVector_cl& offset,
                                            const OstVector_cl& angles) {
  return AddToList(m_largeEffects, m_largeState, name, offset, angles);
}

EFireEffect* EFireObject::AddToList(EffectList& list, int& state, const char* name,
                                    const OstVector_cl& offset, const OstVector_cl& angles) {
  auto record = std::make_unique<EFireEffect>();
  record->name = name != nullptr ? name : "";
  record->offset = offset;
  record->angles = angles;
  // The record lives on the heap, so this pointer stays good while the list grows, until the
  // record is removed.
  EFireEffect* added = record.get();
  list.push_back(std::move(record));
  // A running list gives the new flame its instance now; the others keep
  // emitting.
  if (state == kEffectsRunning) {
    // StartList ignores a running list, so the list is first moved to fading. That call only stops
    // the emitters, and the start resumes them straight away and makes the missing instance. A
    // list in another state gives the flame its instance at its next start.
    FadeList(list, state);
    StartList(list, state);
  }
  return added;
}

bool EFireObject::RemoveSmallFireChild(const EFireEffect* record) {
  return RemoveFromList(m_smallEffects, m_smallState, record);
}

bool EFireObject::RemoveLargeFireChild(const EFireEffect* record) {
  return RemoveFromList(m_largeEffects, m_largeState, record);
}

// The given pointer is compared but not read, so one that is not in the list simply answers false.
// On success the record is deleted, and the caller's pointer is void.
bool EFireObject::RemoveFromList(EffectList& list, int& state, const EFireEffect* record) {
  auto it = std::find_if(list.begin(), list.end(),
                         [record](const auto& entry) { return entry.get() == record; });
  if (it == list.end()) return false;
  DestroyFireEffect((*it)->instance);
  list.erase(it);
  // An empty list must not stay running, or StartList would return early and flames added later
  // would depend on the restart in AddToList.
  if (list.empty()) state = kEffectsOff;
  return true;
}

int EFireObject::GetLiveParticleCount() const {
  int live = 0;
  // Both lists count, whatever their state, since fading flames still have particles to play out.
  for (const EffectList* list : {&m_smallEffects, &m_largeEffects}) {
    for (const auto& record : *list) {
      if (record->instance != nullptr) live += FireEffectLiveParticles(*record->instance);
    }
  }
  return live;
}

// The offset is turned with the fire, and the flame's own angles apply before the fire's rotation.
// An unlinked fire with an owner places its flames from the owner's position instead of its own.
void EFireObject::PlaceInstance(const EFireEffect& effect) const {
  ParticleEffect* instance = effect.instance;
  if (instance == nullptr) return;
  const OstVector_cl base =
      m_unlinked && m_owner != nullptr ? m_owner->GetObjectPosition() : m_position;
  instance->SetPosition(base + m_rotation * effect.offset);
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(effect.angles.x, effect.angles.y, effect.angles.z, turn);
  instance->SetRotationMatrix(m_rotation * turn);
}

void EFireObject::PlaceRunningInstances() {
  // A list that is off has no instances to move; StartList places new ones from the current
  // position.
  if (m_smallState != kEffectsOff) {
    for (const auto& record : m_smallEffects) PlaceInstance(*record);
  }
  if (m_largeState != kEffectsOff) {
    for (const auto& record : m_largeEffects) PlaceInstance(*record);
  }
}

void EFireObject::SetInstancesVisible(bool visible) {
  for (EffectList* list : {&m_smallEffects, &m_largeEffects}) {
    for (auto& record : *list) {
      if (record->instance != nullptr) record->instance->SetVisible(visible);
    }
  }
}

void EFireObject::Hide() {
  EActor::Hide();
  SetInstancesVisible(false);
  // This also hides the smut patch, not just the radius marker.
  ShowRadii(false);
}

void EFireObject::Show() {
  EActor::Show();
  SetInstancesVisible(true);
  ShowRadii(true);
}

// --- The extinguish point ---

OstVector_cl EFireObject::GetExtinguishPoint(const EActor* unit, int targetKind,
                                             OstVector_cl* direction) const {
  const OstVector_cl centre = GetPosition();
  // Without a unit the direction is left unwritten.
  if (unit == nullptr) return centre;
  const OstVector_cl unitPosition = unit->GetPosition();
  OstVector_cl towards = unitPosition - centre;
  towards.Normalize();
  // A unit standing on the centre gives no direction, so the x axis is used and the point still
  // lies on the edge.
  if (towards.GetLength() < 0.01f) towards.x = 1.0f;
  if (direction != nullptr) *direction = towards;
  // The default aim is the edge of the fire facing the unit: centre x = 10, unit x = 20 and radius
  // 2 give x = 12.
  OstVector_cl point = centre + towards * GetRadius2D();
  if (targetKind != TARGET_FLAME_EFFECT) return point;
  const ParticleEffect* flame = nullptr;
  // Large flames are preferred, and small ones serve only if no large one is emitting. Fading
  // lists are not considered; without a flame the edge point stands.
  if (m_largeState == kEffectsRunning) flame = NearestEmittingFlame(m_largeEffects, *unit);
  if (flame == nullptr && m_smallState == kEffectsRunning)
    flame = NearestEmittingFlame(m_smallEffects, *unit);
  if (flame != nullptr) {
    point = flame->GetPosition();
    // The aim has moved from the edge to the flame, so the direction is worked out again from
    // there.
    if (direction != nullptr) {
      *direction = unitPosition - point;
      direction->Normalize();
    }
  }
  return point;
}

// --- Smut ---

void EFireObject::SetSmutPatch(const SmutCell* cells, int columns, int rows) {
  // The product is taken in long long, because two large int sizes could overflow before the
  // comparison.
  const bool usable = cells != nullptr && columns > 0 && rows > 0 &&
                      static_cast<long long>(columns) * rows <= kMaxSmutVertices;
  if (usable) {
    m_smutCells.assign(cells, cells + static_cast<size_t>(columns) * static_cast<size_t>(rows));
  } else {
    m_smutCells.clear();
  }
  // The sizes are stored even for a refused patch. BuildSmutMesh then sees the empty cell list and
  // leaves the fire without a mesh.
  m_smutColumns = columns;
  m_smutRows = rows;
  BuildSmutMesh();
  // In the editor a new patch is shown at the origin even when it has no soot yet.
  if (m_smutMesh != nullptr && EEditorServices::Get()->IsEditorPresent()) {
    OstMeshBufferObject_cl* object = m_smutMesh->GetObject();
    object->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
    object->SetVisible(true);
  }
}

void EFireObject::BuildSmutMesh() {
  m_smutMesh.reset();
  // No cells (a binary cache read keeps the sizes but not the cells), fewer
  // than two rows or no column: no strip can be built.
  const int columns = m_smutColumns;
  const int rows = m_smutRows;
  if (m_smutCells.empty() || rows < 2 || columns < 1) return;
  // Each pair of rows takes 2 * columns + 1 vertices, and each pair after the first one more. With
  // 3 rows and 4 columns that is 9 + 10 = 19, and the formula gives 4 * 5 - 1 = 19. It has to
  // match the loop below exactly, since the loop writes without a bounds check.
  const long long count = (2LL * rows - 2) * (columns + 1LL) - 1;
  // Needed besides the cell limit, because the strip repeats the inner rows: 1000 x 1000 cells are
  // accepted, but their strip would need 1999997 vertices.
  if (count > kMaxSmutVertices) return;
  auto mesh = std::make_unique<EMeshBuffer>();
  mesh->Create(SmutVertexDescriptor(), static_cast<int>(count), OST_MB_PRIMTYPE_TRISTRIP,
               kSmutEffectFamily, 0);
  mesh->GetBuffer()->SetPrimitiveCount(static_cast<int>(count) - 2);
  if (OstTextureObject_cl* texture = Ostra::Shaders.LoadShaderTexture(
          (BLString(kSmutTextureFolder) + m_smutTextureName).GetText())) {
    mesh->GetBuffer()->SetBaseTexture(texture);
  }
  OstMeshBufferObject_cl* object = mesh->GetObject(mesh->AddObject(kSmutOrder, kSmutSubOrder));
  object->SetEffect(EShaderCache::GetInstance()->GetEffect(kSmutEffectFamily, 0));

  auto* out = mesh->Lock<SmutVertex>();
  // Taken once for the whole patch, since all vertices share the same soot strength.
  const uint8_t alpha = SmutAlpha(m_smutIntensity);
  SmutVertex* at = out;
  auto put = [&at, alpha](const SmutCell& cell) {
    // A cell: position, normal, texture coordinates (32 of its 40 bytes).
    std::memcpy(static_cast<void*>(at), cell.bytes, 32);
    at->colour[0] = at->colour[1] = at->colour[2] = 255;
    at->colour[3] = alpha;
    ++at;
  };
  auto cell = [this, columns](int row, int column) -> const SmutCell& {
    return m_smutCells[static_cast<size_t>(row) * columns + column];
  };
  for (int i = 0; i + 1 < rows; ++i) {
    // The first vertex of a later row pair is written twice, as is the last one of each pair. The
    // repeats make triangles without area, which join the rows into one strip without visible
    // bridges.
    if (i > 0) put(cell(i, 0));
    for (int j = 0; j < columns; ++j) {
      put(cell(i, j));
      put(cell(i + 1, j));
    }
    *at = at[-1];
    ++at;
  }
  mesh->Unlock();
  // Must come before the box is fitted, because FitSmutVisibilityBox works on the member. The
  // object pointer stays valid, as only the ownership of the mesh moves.
  m_smutMesh = std::move(mesh);
  FitSmutVisibilityBox();
  object->SetVisible(alpha > 0);
}

void EFireObject::FitSmutVisibilityBox() {
  if (m_smutMesh == nullptr) return;
  OstMeshBufferObject_cl* object = m_smutMesh->GetObject();
  const auto* vertices =
      reinterpret_cast<const SmutVertex*>(m_smutMesh->GetBuffer()->GetVertexMemory());
  const int count = m_smutMesh->GetVertexCount();
  if (vertices == nullptr || count <= 0) return;
  float low[3];
  float high[3];
  // Starting from the first vertex rather than 0 keeps the origin out of the box when the patch
  // lies elsewhere.
  for (int k = 0; k < 3; ++k) low[k] = high[k] = vertices[0].position[k];
  for (int i = 1; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], vertices[i].position[k]);
      high[k] = std::max(high[k], vertices[i].position[k]);
    }
  }
  // A cube around the turned centre, as large as the box's largest extent,
  // holds the patch however the object turns it.
  const float half = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  const OstVector_cl centre =
      object->GetRotationMatrix() *
      OstVector_cl((low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f, (low[2] + high[2]) * 0.5f);
  const OstVector_cl extent(half, half, half);
  object->SetVisibilityBoundingBox(centre - extent, centre + extent);
  object->GetVisibilityObject()->SetVisTestFlags(kSmutVisTestFlags);
}

// The mesh must exist; SetSmutIntensity checks that before calling. Only the alpha byte is
// written, so the lock is relied on to keep the other vertex data.
void EFireObject::WriteSmutAlpha() {
  auto* vertices = m_smutMesh->Lock<SmutVertex>();
  const uint8_t alpha = SmutAlpha(m_smutIntensity);
  const int count = m_smutMesh->GetVertexCount();
  for (int i = 0; i < count; ++i) vertices[i].colour[3] = alpha;
  m_smutMesh->Unlock();
}

void EFireObject::SetSmutTexture(const char* name) {
  // Kept even without a mesh, since BuildSmutMesh loads the texture by this name later.
  m_smutTextureName = name != nullptr ? name : "";
  if (m_smutMesh == nullptr) return;
  OstTextureObject_cl* texture = Ostra::Shaders.LoadShaderTexture(
      (BLString(kSmutTextureFolder) + m_smutTextureName).GetText());
  m_smutMesh->GetBuffer()->SetBaseTexture(texture);
}

void EFireObject::SetSmutIntensity(float intensity) {
  // Not a number counts as none.
  const float kept = intensity > 1.0f ? 1.0f : (intensity > 0.0f ? intensity : 0.0f);
  // Read before the new intensity is stored, as the two bytes are compared below. Going from 0.500
  // to 0.501 gives 127 both times, so the many small additions of a burning fire rarely touch the
  // buffer.
  const uint8_t before = SmutAlpha(m_smutIntensity);
  m_smutIntensity = kept;
  if (m_smutMesh == nullptr) return;
  const uint8_t alpha = SmutAlpha(kept);
  OstMeshBufferObject_cl* object = m_smutMesh->GetObject();
  // Only the alpha depends on the intensity: an unchanged byte leaves the
  // vertices as they are.
  if (alpha != before) {
    WriteSmutAlpha();
    FitSmutVisibilityBox();
  }
  // Visibility follows the byte, not the intensity, so a trace too faint for alpha 1 stays hidden.
  if (alpha > 0 && !object->IsVisible()) object->SetVisible(true);
  if (alpha == 0 && object->IsVisible()) object->SetVisible(false);
}

void EFireObject::SetSmutPosition(const OstVector_cl& position) {
  if (m_smutMesh != nullptr) m_smutMesh->GetObject()->SetPosition(position);
}

void EFireObject::SetSmutRotation(const OstMatrix3x3_cl& rotation) {
  if (m_smutMesh == nullptr) return;
  m_smutMesh->GetObject()->SetRotationMatrix(rotation);
  // The box is computed from the rotated centre and goes out of date with each turn.
  // SetSmutPosition needs no refit, since the position does not enter the calculation.
  FitSmutVisibilityBox();
}

// --- The radius marker ---

void EFireObject::RecreateMarker() {
  m_marker = std::make_unique<ERadiusMarker>();
  // If the marker cannot be created it is dropped, and m_radiiShown then says that none is shown.
  if (!m_marker->Create(m_position, m_innerRadius, m_outerRadius, kMarkerSegments))
    m_marker.reset();
  m_radiiShown = m_marker != nullptr;
}

void EFireObject::ShowRadii(bool visible) {
  // m_showRadii holds the last request and m_radiiShown whether a marker really exists. Both must
  // match to skip the work, so a request whose marker was not made is tried again.
  if (m_showRadii == visible && m_radiiShown == visible) return;
  m_showRadii = visible;
  OstMeshBufferObject_cl* smut = m_smutMesh != nullptr ? m_smutMesh->GetObject() : nullptr;
  if (visible) {
    if (EEditorServices::Get()->IsEditorPresent()) RecreateMarker();
    // A patch without soot stays hidden.
    if (smut != nullptr) smut->SetVisible(SmutAlpha(m_smutIntensity) > 0);
    return;
  }
  m_marker.reset();
  m_radiiShown = false;
  if (smut != nullptr) smut->SetVisible(false);
}

// Switches the marker alone: the smut patch and the remembered request in m_showRadii stay as they
// are, unlike in ShowRadii. Outside the editor no marker is made.
void EFireObject::SetMarkerVisible(bool visible) {
  if (visible == m_radiiShown) return;
  m_marker.reset();
  m_radiiShown = false;
  if (visible && EEditorServices::Get()->IsEditorPresent()) RecreateMarker();
}

void EFireObject::UpdateRadiusMarker() {
  // An existing marker is adjusted in place; a missing one is not created here, so moving a fire
  // does not bring hidden radii back.
  if (m_marker == nullptr) return;
  m_marker->SetCenter(m_position);
  m_marker->SetInnerRadius(m_innerRadius);
  m_marker->SetOuterRadius(m_outerRadius);
}
