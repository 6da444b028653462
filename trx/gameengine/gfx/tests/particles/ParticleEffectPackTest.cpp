// The saved effect state: packing and unpacking give back the running
// effect byte for byte, the layout keeps its offsets, and a damaged block is
// refused without changing the effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EffectFixture.h"
#include "ostra71/render/OstMeshBufferObject.h"

namespace {

using effect_test::EffectTest;
using effect_test::ExpectSameDesc;
using Bytes = std::vector<unsigned char>;

constexpr const char* kDamaged = "?ParticleEffect::Unpack(): damaged effect state";

int32_t Int32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
      (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}
float FloatAt(const Bytes& b, size_t at) {
  const int32_t bits = Int32At(b, at);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
void PutInt32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

Bytes PackOf(const ParticleEffect& effect) {
  Bytes b(effect.PackedSize());
  const size_t written = effect.Pack(b.data(), b.size());
  EXPECT_EQ(written, b.size());
  return b;
}

class EffectState : public EffectTest {
 protected:
  // Two layers: a running fountain with texture "ab" and shader "xyz", and
  // a one-shot burst of 8 slots that restarts.
  void MakeTemplate() {
    t_.AddLayer();
    ParticleLayerDesc* a = t_.GetLayerDescription(0);
    a->textureName = "ab";
    a->hasShader = 1;
    a->shaderName = "xyz";
    a->maxParticles = 20;
    a->birthrate = 40.0f;
    a->gravity[2] = -30.0f;
    a->rotation = 1;
    a->rotationStartSpeed = 2.0f;
    t_.AddLayer();
    ParticleLayerDesc* b = t_.GetLayerDescription(1);
    b->type = 0;
    b->maxParticles = 8;
    b->restart = 1;
    b->restartDelay = 0.25f;
    b->lifetime = 0.3f;
    b->lifetimeVariation = 0.0f;
  }
  // An effect made from the template, moved and turned, run for a few frames.
  ParticleEffect* Running() {
    MakeTemplate();
    ParticleEffect* e = ParticleManager::GetInstance()->CreateEffectFromTemplate(&t_);
    e->SetPosition(OstVector_cl(100.0f, 200.0f, 300.0f));
    e->SetOrientation(OstVector_cl(30.0f, 10.0f, 5.0f));
    for (int i = 0; i < 6; ++i) {
      Frame();
      e->Update();
    }
    return e;
  }

  ParticleEffectTemplate t_;
};

TEST_F(EffectState, PackThenUnpackIntoAFreshEffectGivesTheSameEffect) {
  ParticleEffect* e = Running();
  ASSERT_GT(e->GetDrawnCount(), 0);  // something is running
  const Bytes packed = PackOf(*e);

  ParticleEffect fresh;
  ASSERT_EQ(fresh.Unpack(packed.data(), packed.size()), packed.size());
  ASSERT_EQ(fresh.GetLayerCount(), e->GetLayerCount());
  for (int i = 0; i < e->GetLayerCount(); ++i) {
    SCOPED_TRACE(i);
    const ParticleLayer* a = e->GetLayer(i);
    const ParticleLayer* b = fresh.GetLayer(i);
    ExpectSameDesc(b->GetDescription(), a->GetDescription());
    ASSERT_EQ(b->GetNumSlots(), a->GetNumSlots());
    EXPECT_EQ(std::memcmp(b->GetSlots(), a->GetSlots(),
                          sizeof(ParticleSlot) * static_cast<size_t>(a->GetNumSlots())),
              0);
    ParticleLayerState sa, sb;
    a->GetState(sa);
    b->GetState(sb);
    EXPECT_EQ(std::memcmp(&sa, &sb, sizeof(sa)), 0);
    EXPECT_EQ(b->GetPosition().x, 100.0f);
    EXPECT_TRUE(b->GetMeshObject()->IsVisible());  // unpacked layers are shown
  }
  EXPECT_EQ(fresh.GetPosition().z, 300.0f);
  EXPECT_EQ(fresh.GetOrientation().x, e->GetOrientation().x);
  EXPECT_EQ(std::memcmp(fresh.GetRotationMatrix().m, e->GetRotationMatrix().m, 36), 0);
  EXPECT_EQ(fresh.GetBoundingBoxMax().z, e->GetBoundingBoxMax().z);
  // The unpacked effect packs into the same bytes, and runs on.
  EXPECT_EQ(PackOf(fresh), packed);
  Frame();
  EXPECT_FALSE(fresh.Update());
}

TEST_F(EffectState, TheDescriptionBlockKeepsItsOffsets) {
  ParticleEffect* e = Running();
  const Bytes b = PackOf(*e);
  // The layer count, then the first layer's two box corners (24 bytes), then
  // its description.
  ASSERT_EQ(Int32At(b, 0), 2);
  const size_t desc = 4 + 24;
  EXPECT_EQ(FloatAt(b, desc + 0), 40.0f);    // birthrate
  EXPECT_EQ(b[desc + 16], 1);                // enabled
  EXPECT_EQ(Int32At(b, desc + 17), 0);       // priority
  EXPECT_EQ(b[desc + 70], 1);                // rotation
  EXPECT_EQ(FloatAt(b, desc + 71), 2.0f);    // rotation start speed
  EXPECT_EQ(FloatAt(b, desc + 66), -30.0f);  // gravity z
  EXPECT_EQ(Int32At(b, desc + 164), 1);      // type
  EXPECT_EQ(Int32At(b, desc + 172), 2);      // n
  EXPECT_EQ(std::string(b.begin() + desc + 176, b.begin() + desc + 178), "ab");
  EXPECT_EQ(Int32At(b, desc + 178), 20);  // max particles
  EXPECT_EQ(b[desc + 190], 1);            // has shader
  EXPECT_EQ(Int32At(b, desc + 194), 3);   // e
  EXPECT_EQ(std::string(b.begin() + desc + 198, b.begin() + desc + 201), "xyz");
  EXPECT_EQ(b[desc + 201], 0);  // restart
  EXPECT_EQ(b[desc + 210], 0);  // full init
  EXPECT_EQ(b[desc + 211], 1);  // compute always
  // The emission account and the slot count follow the 228-byte block.
  EXPECT_EQ(Int32At(b, desc + 228 + 4), 20);
  // The tail: position, orientation, the matrix, the box, the two flags.
  const size_t tail = b.size() - ParticleEffect::kPackedTailBytes;
  EXPECT_EQ(FloatAt(b, tail), 100.0f);
  EXPECT_EQ(FloatAt(b, tail + 8), 300.0f);
  EXPECT_EQ(FloatAt(b, tail + 12), 30.0f);
  EXPECT_EQ(FloatAt(b, tail + 24), e->GetRotationMatrix().m[0]);
  EXPECT_EQ(b[tail + 84], 1);  // culling
  EXPECT_EQ(b[tail + 85], 0);  // stopped
}

TEST_F(EffectState, PackedSizeIsWhatPackWritesAndASmallerBufferGetsNothing) {
  ParticleEffect empty;
  EXPECT_EQ(empty.PackedSize(), 4u + ParticleEffect::kPackedTailBytes);
  ParticleEffect* e = Running();
  const size_t size = e->PackedSize();
  // The second layer keeps the default texture's name.
  const size_t defaultName = std::strlen(ParticleLayerDesc::kDefaultTexture);
  EXPECT_EQ(size, 4 + (335 + 2 + 3 + 20 * 112) + (335 + defaultName + 8 * 112) + 86u);
  Bytes b(size + 10, 0xAB);
  EXPECT_EQ(e->Pack(b.data(), size - 1), 0u);
  EXPECT_EQ(b[0], 0xAB);
  EXPECT_EQ(e->Pack(b.data(), b.size()), size);
  EXPECT_EQ(b[size], 0xAB);
}

// The effect a damaged block must leave as it was: one layer of its own.
class Target {
 public:
  Target() {
    t.AddLayer();
    t.GetLayerDescription(0)->maxParticles = 3;
    effect = ParticleManager::GetInstance()->CreateEffectFromTemplate(&t);
    effect->SetPosition(OstVector_cl(1.0f, 2.0f, 3.0f));
    layer = effect->GetLayer(0);
    before = PackOf(*effect);
  }
  void ExpectUnchanged() const {
    ASSERT_EQ(effect->GetLayerCount(), 1);
    EXPECT_EQ(effect->GetLayer(0), layer);
    EXPECT_EQ(PackOf(*effect), before);
  }

  ParticleEffectTemplate t;
  ParticleEffect* effect;
  const ParticleLayer* layer;
  Bytes before;
};

TEST_F(EffectState, ABlockCutAtAnyLengthIsRefusedAndChangesNothing) {
  const Bytes packed = PackOf(*Running());
  Target target;
  for (size_t length = 0; length < packed.size(); ++length) {
    effect_test::ConsoleLines().clear();
    ASSERT_EQ(target.effect->Unpack(packed.data(), length), 0u) << length;
    ASSERT_EQ(CountLines(kDamaged), 1) << length;
  }
  target.ExpectUnchanged();
  EXPECT_EQ(target.effect->Unpack(nullptr, 100), 0u);
  target.ExpectUnchanged();
}

TEST_F(EffectState, CountsAndLengthsBeyondTheBlockAreRefused) {
  const Bytes packed = PackOf(*Running());
  const size_t desc = 4 + 24;
  const size_t slotCount = desc + 228 + 4;
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  };
  const Case cases[] = {
      {"layer count huge", 0, 0x7FFFFFFF},
      {"layer count negative", 0, -1},
      {"one layer more than stored", 0, 3},
      {"texture name length huge", desc + 172, 0x7FFFFFF0},
      {"texture name length negative", desc + 172, -2},
      {"shader name length huge", desc + 194, 1 << 30},
      {"slot count 0", slotCount, 0},
      {"slot count negative", slotCount, -20},
      {"slot count beyond a layer's", slotCount, ParticleLayer::kMaxSlots + 1},
      {"slot count beyond the bytes", slotCount, 1000},
  };
  Target target;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = packed;
    PutInt32(damaged, c.at, c.value);
    effect_test::ConsoleLines().clear();
    EXPECT_EQ(target.effect->Unpack(damaged.data(), damaged.size()), 0u);
    EXPECT_EQ(CountLines(kDamaged), 1);
    target.ExpectUnchanged();
  }
}

// Unpacking replaces what the effect held and shows the layers, whatever
// the effect was before.
TEST_F(EffectState, UnpackReplacesTheLayersOfAnEffectInUse) {
  const Bytes packed = PackOf(*Running());
  Target target;
  target.effect->SetVisible(false);
  EXPECT_EQ(target.effect->Unpack(packed.data(), packed.size()), packed.size());
  ASSERT_EQ(target.effect->GetLayerCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(target.effect->GetLayer(i)->GetMeshObject()->IsVisible());
  EXPECT_EQ(PackOf(*target.effect), packed);
  // Bytes after the block are not the effect's: the count read says where it ends.
  Bytes longer = packed;
  longer.resize(packed.size() + 7, 0xEE);
  ParticleEffect fresh;
  EXPECT_EQ(fresh.Unpack(longer.data(), longer.size()), packed.size());
}

}  // namespace
