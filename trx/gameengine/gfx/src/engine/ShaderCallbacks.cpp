/*
 * Animates vegetation shaders through three callbacks that RegisterShaderCallbacks hands to the
 * engine by name. One draws a primitive several times with random scale and values, one writes
 * eight simulated oscillators into shader registers, and one turns camera distance into a fade
 * value. The first two keep state between calls, in a global instance counter and in a list of
 * blocks keyed by shader address; ResetShaderCallbacks clears both. Each callback sets the
 * shader's changed flag when it has written new values.
 */
#include "gfx/engine/ShaderCallbacks.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "baselib/core/BLError.h"
#include "baselib/math/BLRand.h"
#include "engine/ShaderCallbackCalls.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/render/OstShaders.h"
#include "platform/Random.h"

namespace {

constexpr int kCallEnd = 4;

// ---- CopseCallback

// The instance drawn last; one for the whole program, as the engine draws
// one primitive's instances one after the other.
int g_copseInstance = 0;

// The runtime's generator with a state of its own, so that seeding it per
// instance repeats instance k's values without restarting the sequence
// every other user of the shared generator draws from.
class CopseRandom {
 public:
  explicit CopseRandom(uint32_t seed) : m_state(seed) {}
  float Next() { return static_cast<float>(platform::NextRand(m_state)) / BL_RAND_MAX; }

 private:
  uint32_t m_state;
};

// ---- BreezeForTrees

constexpr int kOscillators = 8;
// Longer frames count as this much time, so after a hitch of 1.5 s the oscillators advance by only
// 0.2 s and the explicit integration in Step does not take one huge leap.
constexpr float kMaxStepSec = 0.2f;

float SharedRandom() {
  return static_cast<float>(BLRand()) / BL_RAND_MAX;
}

struct Oscillator {
  float value = 0.0f;
  float velocity = 0.0f;
  float timer = 0.0f;
  float force = 0.0f;
  float targetForce = 0.0f;
  bool active = true;
  float timerMinSec = 0.1f, timerMaxSec = 15.0f;
  float gustRange = 10.0f;
  float forceRate = 0.75f;
  float targetDecay = 0.6f;
  float restoringFactor = 20.0f;
  float damping = 0.2f;

  float DrawTimer() const { return timerMinSec + SharedRandom() * (timerMaxSec - timerMinSec); }

  // Velocity is updated before value, and the pull then uses the new value, so the order of the
  // lines matters. The pow terms turn per-second rates into rates for h: with forceRate 0.75, half
  // a second closes 1 - 0.25^0.5 = 50% of the gap to targetForce, and two such steps close the
  // same 75% as one full second.
  void Step(float h) {
    timer -= h;
    if (timer <= 0.0f) {
      timer = DrawTimer();
      targetForce += (SharedRandom() - 0.5f) * gustRange;
    }
    force += (1.0f - std::pow(1.0f - forceRate, h)) * (targetForce - force);
    targetForce *= std::pow(1.0f - targetDecay, h);
    velocity += h * force;
    value += h * velocity;
    // Squaring loses the sign, so the branch restores it and the pull points back to zero. With h
    // 0.1 and value -0.5 the pull is 0.1 * 0.25 * 20 = 0.5, added to the velocity.
    const float pull = h * value * value * restoringFactor;
    if (value >= 0.0f)
      velocity -= pull;
    else
      velocity += pull;
    velocity *= std::pow(1.0f - damping, h);
  }
};

struct OscillatorBlock {
  OscillatorBlock() {
    // Each oscillator starts with its own random wait; with equal timers all eight would get their
    // first gust in the same step.
    for (Oscillator& o : oscillators) o.timer = o.DrawTimer();
  }
  Oscillator oscillators[kOscillators];
};

// The (record, block) pairs. The engine calls the records of a frame in the
// same order every frame, so a search that starts after the last hit finds
// the next record at once.
struct BreezeBlocks {
  std::vector<std::pair<const OstShaderInstance_t*, std::unique_ptr<OscillatorBlock>>> pairs;
  size_t last = 0;

  OscillatorBlock* Find(const OstShaderInstance_t* shader) {
    const size_t n = pairs.size();
    // Starting at k = 1 tests the last hit at the very end: with three pairs and last = 2 the
    // order is 0, 1, 2. An empty list skips the loop, so the modulo by n is not reached with zero.
    for (size_t k = 1; k <= n; ++k) {
      const size_t i = (last + k) % n;
      if (pairs[i].first == shader) {
        last = i;
        return pairs[i].second.get();
      }
    }
    return nullptr;
  }

  OscillatorBlock* Add(const OstShaderInstance_t* shader) {
    std::unique_ptr<OscillatorBlock> block(new (std::nothrow) OscillatorBlock);
    if (!block) return nullptr;
    try {
      pairs.emplace_back(shader, std::move(block));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    last = pairs.size() - 1;
    return pairs.back().second.get();
  }
};

BreezeBlocks& Blocks() {
  static BreezeBlocks blocks;
  return blocks;
}

bool EngineRegisterPerPrimitive(const char* name, OstShaderCallbackPerPrimitive fn) {
  return Ostra::Shaders.RegisterShaderCallbackPerPrimitive(name, fn);
}

bool EngineRegisterPerFrame(const char* name, OstShaderCallbackPerFrame fn) {
  return Ostra::Shaders.RegisterShaderCallbackPerFrame(name, fn);
}

}  // namespace

// Instances are counted across calls: an instanceCount of 2.6 rounds to 3, so three calls ask to
// be called again and the fourth resets the counter and ends the primitive. A count of zero ends
// on the first call.
int CopseCallback(OstShaderInstance_t* shader) {
  const int count = static_cast<int>(std::floor(shader->instanceCount + 0.5f));
  if (g_copseInstance >= count) {
    g_copseInstance = 0;
    return kCallEnd;
  }
  ++g_copseInstance;
  // The seed is the instance number, so an instance looks the same in every frame. The draws below
  // share one sequence, so reordering them changes every plant's values.
  CopseRandom random(static_cast<uint32_t>(g_copseInstance));
  for (float& s : shader->scale) s = 1.0f + random.Next();
  for (float& s : shader->second) s = random.Next();
  shader->random[0] = random.Next();
  shader->random[1] = random.Next();
  shader->changed = true;
  return OST_SHADER_CALL_AGAIN;
}

void BreezeForTrees(OstShaderInstance_t* shader, float frameTimeSec) {
  BreezeBlocks& blocks = Blocks();
  OscillatorBlock* block = blocks.Find(shader);
  if (block == nullptr) block = blocks.Add(shader);
  // The registers keep their old values when memory runs out; nothing was added to the list, so
  // the next call tries again.
  if (block == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
    return;
  }
  const float h = std::fmin(frameTimeSec, kMaxStepSec);
  float w[kOscillators];
  for (int i = 0; i < kOscillators; ++i) {
    block->oscillators[i].Step(h);
    w[i] = block->oscillators[i].value;
  }
  // Registers 0 and 1 hold all eight values, even-numbered oscillators in the first and odd ones
  // in the second; registers 2 to 7 repeat oscillators 2 to 7 in their first component.
  for (int c = 0; c < 4; ++c) {
    shader->registers[0][c] = w[2 * c];
    shader->registers[1][c] = w[2 * c + 1];
  }
  for (int r = 2; r < kOscillators; ++r) shader->registers[r][0] = w[r];
  shader->changed = true;
}

void GrassLayerDistFade(OstShaderInstance_t* shader, float /*frameTimeSec*/) {
  const OstVector_cl camera = Ostra::Camera.GetPosition();
  const float dx = shader->position[0] - camera.x;
  const float dy = shader->position[1] - camera.y;
  const float dz = shader->position[2] - camera.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float n = shader->nearDistance, f = shader->farDistance;
  float t = 1.0f;
  // The near test comes first, so the division runs only when n < d < f and its divisor is
  // positive, even if the two distances are equal or swapped.
  if (d <= n)
    t = 0.0f;
  else if (d < f)
    t = (d - n) / (f - n);
  // The fade stays between 0.1 and 1: with near 10, far 30 and distance 20, t is 0.5 and the fade
  // 0.55.
  const float fade = 0.9f * t + 0.1f;
  if (fade != shader->fadeValue) {
    shader->fadeValue = fade;
    shader->changed = true;
  }
}

ShaderCallbackCalls DefaultShaderCallbackCalls() {
  return {&EngineRegisterPerPrimitive, &EngineRegisterPerFrame};
}

ShaderCallbackCalls& GetShaderCallbackCalls() {
  static ShaderCallbackCalls calls = DefaultShaderCallbackCalls();
  return calls;
}

bool RegisterShaderCallbacks() {
  const ShaderCallbackCalls& engine = GetShaderCallbackCalls();
  // The chain stops at the first refusal, and callbacks registered before it stay registered.
  return engine.registerPerPrimitive("CopseCallback", &CopseCallback) &&
         engine.registerPerFrame("BreezeForTrees", &BreezeForTrees) &&
         engine.registerPerFrame("GrassLayerDistFade", &GrassLayerDistFade);
}

void ResetShaderCallbacks() {
  g_copseInstance = 0;
  Blocks().pairs.clear();
  Blocks().last = 0;
}
