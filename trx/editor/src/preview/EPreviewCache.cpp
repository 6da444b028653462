/*
 * Renders turning pictures of prototypes into a small fixed set of textures. Acquire hands out one
 * counted entry per prototype; RenderPending gives targets to entries that want a picture, and
 * Render builds the entry's entities, shows them at a fixed spot, renders them and hides them
 * again. Update drops the entities of entries not touched for a while, though the entries
 * themselves live until their last Release or Clear. The targets share one pixel buffer, so they
 * are rendered one after another.
 */
#include "editor/preview/EPreviewCache.h"

#include "baselib/console/BLConsole.h"
#include "baselib/text/BLString.h"
#include "gfx/draw/VTexture.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "platform/Timer.h"
#include "world/prototypes/EPrototype.h"

#include <algorithm>
#include <cmath>

namespace {

EPreviewCache* g_previewCache = nullptr;

void EngineRender(OstTextureManipulationData_t& record, const OstVector_cl& position,
                  const OstMatrix3x3_cl& rotation, float lens, int flags) {
  Ostra::Renderer.RenderToTexture(record, position, rotation, lens, flags);
}

EPreviewCache::RenderCall g_previewRender = &EngineRender;

constexpr int kPreviewMode0 = 2;
constexpr int kPreviewMode1 = 1;
// One turn of the camera in ticks, and the angle of one tick.
constexpr uint32_t kTurnTicks = 12960;
// 12960 ticks of this size make 6.2832 radians, so tick 3240 is a quarter turn.
constexpr float kRadiansPerTick = 0.0004848137f;
constexpr float kHalfTurn = 3.14159265f;
constexpr float kSinQuarterPi = 0.70710677f;
constexpr float kCosQuarterPi = 0.70710677f;
// The distance is this share of the box diagonal; a smaller one than 1 is
// a set without size (a particle effect), seen from the fallback distance.
constexpr float kDistanceOverDiagonal = 1.7f;
constexpr float kFallbackDistance = 1000.0f;

// A negative bpp counts as zero, which makes the target unusable; 256 by 256 at 32 bits gives
// 262144 bytes.
size_t RecordBytes(const OstTextureManipulationData_t& record) {
  return static_cast<size_t>(record.width) * record.height *
         static_cast<size_t>(std::max(record.bpp, 0)) / 8;
}

void SetModeWords(OstTextureManipulationData_t& record) {
  record.mode0 = kPreviewMode0;
  record.mode1 = kPreviewMode1;
}

const char* NameOf(const EPrototype* prototype) {
  return prototype != nullptr ? prototype->name.GetText() : "";
}

}  // namespace

EPreviewCacheEntry::EPreviewCacheEntry(EPreviewCache& cache, EPrototype* prototype, uint32_t now)
    : m_cache(cache), m_prototype(prototype), m_lastUse(now) {
  // The reference keeps the prototype's address, which is the map key, from being reused while the
  // entry exists.
  m_prototype->AddRef();
}

EPreviewCacheEntry::~EPreviewCacheEntry() {
  m_set.Clear();
  m_prototype->Release();
}

void EPreviewCacheEntry::Touch() {
  m_lastUse = m_cache.Now();
}

// An unusable target keeps its slot, so slot numbers and texture paths stay matched. A cache
// becomes the one Get returns only if none is registered yet.
EPreviewCache::EPreviewCache(TickSource clock) : m_clock(clock) {
  size_t largest = 0;
  for (int i = 0; i < kNumTargets; ++i) {
    EPreviewRenderTarget& target = m_targets[i];
    const BLString path(kTargetPathFormat, i);
    target.texture = ETextureCache::GetInstance()->GetTexture(path.GetText());
    target.usable = target.texture != nullptr &&
                    Ostra::TextureManager.GetColorMapDataByTextureName(
                        target.texture->GetName().GetText(), target.record) &&
                    RecordBytes(target.record) > 0;
    SetModeWords(target.record);
    std::fill(std::begin(target.record.reserved), std::end(target.record.reserved), 0);
    if (!target.usable) {
      BLGetConsole()->PrintLog("?Preview cache: no preview texture %s", path.GetText());
      continue;
    }
    largest = std::max(largest, RecordBytes(target.record));
  }
  // One buffer for all five, as large as the largest of them needs.
  m_bufferBytes = largest;
  if (largest > 0) m_buffer.reset(new uint8_t[largest]());
  for (EPreviewRenderTarget& target : m_targets) target.record.data = m_buffer.get();
  if (g_previewCache == nullptr) g_previewCache = this;
}

EPreviewCache::~EPreviewCache() {
  Clear();
  for (EPreviewRenderTarget& target : m_targets) {
    target.record.data = nullptr;
    if (target.texture != nullptr) ETextureCache::GetInstance()->ReleaseTexture(target.texture);
  }
  if (g_previewCache == this) g_previewCache = nullptr;
}

EPreviewCache* EPreviewCache::Get() {
  return g_previewCache;
}

// Returns the previous call so that it can be put back; null restores the engine's own.
EPreviewCache::RenderCall EPreviewCache::SetRenderCall(RenderCall render) {
  RenderCall old = g_previewRender;
  g_previewRender = render != nullptr ? render : &EngineRender;
  return old;
}

uint32_t EPreviewCache::Now() const {
  return m_clock != nullptr ? m_clock() : platform::TickCountMilliseconds();
}

// Every successful Acquire needs one Release. Null comes back for a null prototype or when the map
// refuses the insert.
EPreviewCacheEntry* EPreviewCache::Acquire(EPrototype* prototype) {
  if (prototype == nullptr) return nullptr;
  const uintptr_t key = reinterpret_cast<uintptr_t>(prototype);
  EPreviewCacheEntry* entry = m_entries.Get(key);
  if (entry == nullptr) {
    entry = new EPreviewCacheEntry(*this, prototype, Now());
    if (m_entries.Insert(key, entry) == nullptr) {
      delete entry;
      return nullptr;
    }
    BLGetConsole()->DebugPrint("cache: added %s", NameOf(prototype));
  }
  ++entry->m_references;
  return entry;
}

void EPreviewCache::Release(EPreviewCacheEntry* entry) {
  if (entry == nullptr || entry->m_references <= 0) return;
  if (--entry->m_references > 0) return;
  // Taken out of the map at once, so a later Acquire of the prototype makes a new entry and cannot
  // revive this one.
  m_entries.Remove(m_entries.Find(reinterpret_cast<uintptr_t>(entry->m_prototype)));
  // Inside Update's walk the walker may still hold the entry.
  if (m_entries.IsLocked()) {
    m_released.push_back(entry);
  } else {
    DeleteEntry(entry);
  }
}

void EPreviewCache::DeleteEntry(EPreviewCacheEntry* entry) {
  delete entry;
}

// Deletes entries whatever their reference count, so pointers from Acquire must not be used
// afterwards, not even for Release.
void EPreviewCache::Clear() {
  for (EntryMap::Node* node = m_entries.GetFirst(); node != nullptr;
       node = m_entries.GetNext(node)) {
    DeleteEntry(node->GetValue());
  }
  m_entries.Clear();
  for (EPreviewCacheEntry* entry : m_released) DeleteEntry(entry);
  m_released.clear();
}

void EPreviewCache::Update() {
  const uint32_t now = Now();
  // The unsigned difference stays right when the tick counter wraps: from 4294967246 to 50 is 100.
  // The flag lets the first call through at any tick.
  if (m_updated && now - m_lastUpdate < kUpdatePeriodMs) return;
  m_updated = true;
  m_lastUpdate = now;
  m_entries.Lock(true);
  for (EntryMap::Node* node = m_entries.GetFirst(); node != nullptr;
       node = m_entries.GetNext(node)) {
    EPreviewCacheEntry* entry = node->GetValue();
    if (entry->m_set.GetPrototype() == nullptr) continue;
    if (now - entry->m_lastUse <= kExpiryMs) continue;
    // Only the set and the target go; the entry stays mapped because its holders still point to
    // it.
    entry->m_set.Clear();
    entry->m_target = nullptr;
    BLGetConsole()->DebugPrintLog("Preview cache: Removed %s", NameOf(entry->m_prototype));
  }
  m_entries.Lock(false);
  for (EPreviewCacheEntry* entry : m_released) DeleteEntry(entry);
  m_released.clear();
}

float EPreviewCache::CameraAngle(uint32_t tick, bool particle) {
  if (particle) return kHalfTurn;
  return static_cast<float>(tick % kTurnTicks) * kRadiansPerTick;
}

void EPreviewCache::RenderPending() {
  int counter = 0;
  for (EntryMap::Node* node = m_entries.GetFirst(); node != nullptr;
       node = m_entries.GetNext(node)) {
    EPreviewCacheEntry* entry = node->GetValue();
    if (!entry->m_wantsRender) continue;
    // Targets are handed out in map order from slot 0. With five of them and seven wishes, the
    // last two lose their target but keep their wish for the next call.
    if (counter >= kNumTargets) {
      entry->m_target = nullptr;
      continue;
    }
    EPreviewRenderTarget& target = m_targets[counter++];
    if (!target.usable) {
      entry->m_target = nullptr;
      continue;
    }
    Render(*entry, target);
  }
}

void EPreviewCache::Render(EPreviewCacheEntry& entry, EPreviewRenderTarget& target) {
  EPrototypePreviewSet& set = entry.m_set;
  set.Build(entry.m_prototype, false);
  // The box in the entities' own frames, before they move.
  const OstBoundingBox_cl box = set.GetBoundingBox();
  const OstVector_cl diagonal(box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ);
  // A box of 30 by 40 by 0 has a diagonal of 50 and is seen from 85.
  float distance = kDistanceOverDiagonal * diagonal.GetLength();
  if (distance < 1.0f) distance = kFallbackDistance;
  const OstVector_cl origin(kOriginX, kOriginY, 0.0f);
  set.Show(origin);
  const OstVector_cl lookAt(kOriginX, kOriginY, (box.minZ + box.maxZ) / 2.0f);
  const float angle = CameraAngle(Now(), entry.m_prototype->particle);
  // The direction has length 1 and rises at 45 degrees, so distance is the true distance to the
  // look-at point.
  const OstVector_cl camera =
      lookAt + OstVector_cl(std::cos(angle) * kSinQuarterPi, std::sin(angle) * kSinQuarterPi,
                            kCosQuarterPi) *
                   distance;
  OstMatrix3x3_cl rotation;
  Ostra::Math.MatrixLookAt(camera, lookAt, rotation);

  // Switched off for this render alone; the old setting is put back below.
  const bool occlusion = Ostra::Renderer.GetUseHardwareOcclusion();
  Ostra::Renderer.SetUseHardwareOcclusion(false);
  // The record is read again: the texture may have been loaded anew.
  const bool described = Ostra::TextureManager.GetColorMapDataByTextureName(
      target.texture->GetName().GetText(), target.record);
  target.record.data = m_buffer.get();
  SetModeWords(target.record);
  // A texture grown past the shared buffer is not rendered into it.
  const bool fits = described && RecordBytes(target.record) <= m_bufferBytes;
  if (fits) g_previewRender(target.record, camera, rotation, kLens, kRenderFlags);
  Ostra::Renderer.SetUseHardwareOcclusion(occlusion);

  // Runs even when the render was skipped, or the entities would stay shown in the world.
  set.Hide();
  entry.m_target = fits ? &target : nullptr;
  // Cleared when the texture did not fit too, so a new picture has to be asked for again.
  entry.m_wantsRender = false;
}

// The pointers are borrowed and end with the entry's last Release or with Clear.
void EPreviewCache::CollectEntries(std::vector<EPreviewCacheEntry*>& out) const {
  out.clear();
  for (EntryMap::Node* node = m_entries.GetFirst(); node != nullptr;
       node = m_entries.GetNext(node)) {
    out.push_back(node->GetValue());
  }
}
