// A frame of a layer allocates nothing: the slots and the mesh buffer are
// made once by Init. The test binary counts every allocation through the
// global operator new (which this file replaces for the whole binary).
#include "gfx/particles/ParticleLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "baselib/math/BLRand.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71_test/EngineFixture.h"

namespace {
std::atomic<long> g_numNews{0};
}  // namespace

void* operator new(std::size_t size) {
  g_numNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
// The non-throwing forms too, so that every allocation the binary makes is
// given back by the matching operator delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_numNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// These replacements give back with free what their operator new took with
// malloc; g++ judges the free against the operator new the pointer came from
// and calls it mismatched, which for the replacement itself it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

class ParticleFrames : public ostra_test::EngineTest {};

TEST_F(ParticleFrames, UpdatingAndBuildingALayerAllocatesNothing) {
  BLSrand(99);
  ParticleLayerDesc d;
  d.maxParticles = 40;
  d.rotation = 1;
  d.rotationStartSpeed = 1.0f;
  d.collision = 3;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetVisibilityCulling(false);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  for (int frame = 0; frame < 100; ++frame) layer.Update(0.05f);  // up to full, some reborn

  const long before = g_numNews.load();
  for (int frame = 0; frame < 200; ++frame) layer.Update(0.05f);
  const long after = g_numNews.load();
  EXPECT_EQ(after - before, 0);
  EXPECT_GT(layer.GetMeshBuffer()->GetPrimitiveCount(), 0);
}

}  // namespace
