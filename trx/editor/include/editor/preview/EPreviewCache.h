// EPreviewCache: the small turning pictures of prototypes that the
// prototype tiles and image views show. One entry per prototype that some
// tile holds; a tile marks its entry wanted each time it draws, and once a
// frame the cache builds the wanted prototypes' entities far outside the
// map, at (50000, 30000, 0), and renders them into five shared preview
// textures, at most five a frame in the map's order. An entry's entities
// go when no tile has drawn it for ten seconds. The editor's main object
// owns the one cache; Get finds it. Main thread only.
//
// The tile protocol, each time a tile draws: without an entry, Acquire
// for its prototype; with the entry of another prototype, Release it and
// Acquire the new one; then SetWantsRender and Touch; when the entry has a
// target, draw its texture with (0, 1) at the top left and (1, 0) at the
// bottom right. A tile releases its entry when it is emptied or destroyed.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "ostra71/texture/OstTextureManager.h"

#include <cstdint>
#include <memory>
#include <vector>

class EPreviewCache;
class EPrototype;
class VTexture;

// One of the five preview textures with the engine's record of it.
struct EPreviewRenderTarget {
  VTexture* texture = nullptr;
  OstTextureManipulationData_t record;
  // False when the engine could not describe the texture (a missing file):
  // nothing is rendered into it.
  bool usable = false;
};

class EPreviewCacheEntry {
 public:
  // Last use = now, by the cache's clock.
  void Touch();

  EPrototype* GetPrototype() const { return m_prototype; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  const EPrototypePreviewSet& GetPreviewSet() const { return m_set; }
  // The target that holds this frame's picture; null for none.
  const EPreviewRenderTarget* GetTarget() const { return m_target; }
  bool WantsRender() const { return m_wantsRender; }
  void SetWantsRender(bool wants) { m_wantsRender = wants; }
  uint32_t GetLastUse() const { return m_lastUse; }
  int GetReferences() const { return m_references; }

 private:
  friend class EPreviewCache;
  // Holds a counted reference to the prototype.
  EPreviewCacheEntry(EPreviewCache& cache, EPrototype* prototype, uint32_t now);
  ~EPreviewCacheEntry();
  EPreviewCacheEntry(const EPreviewCacheEntry&) = delete;
  EPreviewCacheEntry& operator=(const EPreviewCacheEntry&) = delete;

  EPreviewCache& m_cache;
  EPrototype* m_prototype;
  EPrototypePreviewSet m_set;
  const EPreviewRenderTarget* m_target = nullptr;
  bool m_wantsRender = false;
  uint32_t m_lastUse;
  int m_references = 0;
};

class EPreviewCache {
 public:
  static constexpr int kNumTargets = 5;
  static constexpr const char* kTargetPathFormat = "base:/textures/previews/preview%i_nos3tc.tga";
  // Update's period and the time after the last draw at which an entry's
  // entities go, in milliseconds.
  static constexpr uint32_t kUpdatePeriodMs = 1000;
  static constexpr uint32_t kExpiryMs = 10000;
  // The render: lens and pass flags, and where the entities stand.
  static constexpr float kLens = 500.0f;
  static constexpr int kRenderFlags = 6;
  static constexpr float kOriginX = 50000.0f;
  static constexpr float kOriginY = 30000.0f;

  // The millisecond tick the cache reads (the platform's by default).
  using TickSource = uint32_t (*)();
  // The render into a target (the engine's RenderToTexture by default);
  // tests record it.
  using RenderCall = void (*)(OstTextureManipulationData_t& record, const OstVector_cl& position,
                              const OstMatrix3x3_cl& rotation, float lens, int flags);

  // Loads the five targets through the game's texture cache with their
  // records (mode words 2 and 1, the four further words cleared) and sizes
  // one pixel buffer from the largest of them, which every target renders
  // into. A target the engine cannot describe is left out with one "?"
  // line. The cache becomes Get's answer.
  explicit EPreviewCache(TickSource clock = nullptr);
  // Clear, then the textures go back to the texture cache.
  ~EPreviewCache();
  EPreviewCache(const EPreviewCache&) = delete;
  EPreviewCache& operator=(const EPreviewCache&) = delete;

  // The cache while one exists, else null.
  static EPreviewCache* Get();
  // Returns the render it replaces; null puts the engine's back.
  static RenderCall SetRenderCall(RenderCall render);

  // The prototype's entry with one more reference; a new one (last use
  // now, no target, not wanted) is announced as "cache: added %s" while
  // s_debug is on. Null for null.
  EPreviewCacheEntry* Acquire(EPrototype* prototype);
  // One reference less; at none the entry goes with its entities (during
  // Update's walk only marked, and deleted when the walk ends).
  void Release(EPreviewCacheEntry* entry);
  // Every entry goes, whatever its references.
  void Clear();
  // Each frame. At most once per second (the first call works): every
  // entry with entities that was last used more than ten seconds ago
  // loses them, with the debug line "Preview cache: Removed %s".
  void Update();
  // Each frame while the desktop shows: the wanted entries in map order
  // get the targets one by one, built without children, shown at the
  // origin, rendered from a camera turning about them (a particle
  // prototype's stays at half a turn) and hidden again. Wanted entries
  // beyond the fifth, and those whose target is left out, get no picture
  // this frame and stay wanted.
  void RenderPending();

  uint32_t Now() const;
  void SetClock(TickSource clock) { m_clock = clock; }
  // The entries in map order (the prototypes' addresses).
  void CollectEntries(std::vector<EPreviewCacheEntry*>& out) const;
  int GetNumEntries() const { return m_entries.GetCount(); }
  const EPreviewRenderTarget& GetTarget(int index) const { return m_targets[index]; }
  size_t GetBufferSize() const { return m_bufferBytes; }
  const uint8_t* GetBuffer() const { return m_buffer.get(); }
  // The camera angle about the look-at point for the tick: one full turn
  // every 12.96 s, and half a turn for particle prototypes.
  static float CameraAngle(uint32_t tick, bool particle);

 private:
  using EntryMap = BLMapTree<uintptr_t, EPreviewCacheEntry*>;

  void Render(EPreviewCacheEntry& entry, EPreviewRenderTarget& target);
  void DeleteEntry(EPreviewCacheEntry* entry);

  TickSource m_clock;
  EntryMap m_entries;
  // Entries released during a walk, deleted when it ends.
  std::vector<EPreviewCacheEntry*> m_released;
  EPreviewRenderTarget m_targets[kNumTargets];
  std::unique_ptr<uint8_t[]> m_buffer;
  size_t m_bufferBytes = 0;
  bool m_updated = false;
  uint32_t m_lastUpdate = 0;
};
