/*
 * Holds the global Game object, which deals pseudo-random numbers from a prefilled table and
 * passes entity, model, projection and world queries on to the modules that own the data. A seed
 * fills the table and an index walks round it, so setting the same seed, or the same index in an
 * unchanged table, repeats the sequence.
 */
#include "ostra71/game/OstGame.h"

#include <algorithm>

#include "entity/OstEntityTable.h"
#include "ostra71/camera/OstCamera.h"
#include "platform/Random.h"
#include "model/OstModelManager.h"
#include "render/OstProjection.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstGame_cl Game;
}

OstGame_cl::OstGame_cl() : m_iRandSeed(1), m_iRandIndex(0) {
  FillRandTable();
}

void OstGame_cl::FillRandTable() {
  // The generator runs on a local copy, so m_iRandSeed stays as it was set.
  uint32_t x = m_iRandSeed;
  for (int i = 0; i < OST_RAND_TABLE_SIZE; ++i) {
    m_RandTable[i] = static_cast<int16_t>(platform::NextRand(x));
  }
  m_iRandIndex = 0;
}

int OstGame_cl::GetRand() {
  // The index moves before the read, so after a refill the first number is entry 1, and entry 0
  // comes last. The mask wraps correctly only while the table size is a power of two.
  m_iRandIndex = (m_iRandIndex + 1) & (OST_RAND_TABLE_SIZE - 1);
  return m_RandTable[m_iRandIndex];
}

void OstGame_cl::SetRandSeed(uint32_t seed) {
  m_iRandSeed = seed;
  FillRandTable();
}

void OstGame_cl::SetRandIndex(int index) {
  // Going through unsigned keeps a negative index in range: -1 becomes the last entry, and the
  // next GetRand then returns entry 0.
  m_iRandIndex = static_cast<int>(static_cast<unsigned>(index) & (OST_RAND_TABLE_SIZE - 1));
}

OstBaseEntity_cl* OstGame_cl::CreateEntity(const char* className, const OstVector_cl& position,
                                           OstBaseEntity_cl* parent, const char* modelFile,
                                           const char* parameters) {
  return OstEntityTableAccess::Create(className, position, parent, modelFile, parameters);
}

int OstGame_cl::GetNumEntities() const {
  return OstEntityTableAccess::Count();
}

OstBaseEntity_cl* OstGame_cl::GetEntity(int index) const {
  return OstEntityTableAccess::Get(index);
}

void OstGame_cl::RemoveEntity(OstBaseEntity_cl* entity) {
  OstEntityTableAccess::Remove(entity);
}

void OstGame_cl::RemoveEntityAndFreeModel(OstBaseEntity_cl* entity, int flag) {
  (void)flag;
  OstEntityTableAccess::Remove(entity);
}

int OstGame_cl::CountModelInterfaces() const {
  return OstModelAccess::NumLoaded();
}

int OstGame_cl::Project2D(const OstVector_cl& point, float& x, float& y) const {
  return OstProjectToScreen(point, x, y);
}

void OstGame_cl::ScreenToWorldRay(float x, float y, OstVector_cl& start,
                                  OstVector_cl& direction) const {
  start = Ostra::Camera.GetPosition();
  direction = OstPixelRay(x, y);
  direction.Normalize();
}

OstBaseEntity_cl* OstGame_cl::GetContainerEntity() const {
  return OstGetWorldState().container;
}

int OstGame_cl::GetWorldSurfaceNameList(const char** names, int* ids, int limit) const {
  const OstWorldState_t& w = OstGetWorldState();
  const int count = w.loaded ? static_cast<int>(w.surfaces.size()) : 0;
  // With neither array, or with a negative limit, the caller gets the full count to size its
  // arrays by. A limit of 0 with an array writes nothing and returns 0.
  if ((!names && !ids) || limit < 0) return count;
  const int n = std::min(count, limit);
  for (int i = 0; i < n; ++i) {
    if (names) names[i] = w.surfaces[i]->GetName();
    if (ids) ids[i] = w.surfaces[i]->GetSurfaceID();
  }
  return n;
}
