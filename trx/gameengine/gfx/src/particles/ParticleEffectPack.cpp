// The saved state of a particle effect (ParticleEffect.h): the layer count,
// one block per layer, then the effect's tail. Unpack reads and checks the
// whole block before it makes anything, so a damaged block changes nothing.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleLayer.h"
#include "particles/PackedState.h"

namespace {

using particles::PackReader;
using particles::PackWriter;

// The description block without its two names, and the rest of a layer
// block without the description and the slots.
constexpr size_t kDescriptionFixedBytes = 223;
// The terms follow the block's order: box 24, description 223, emission 4, slot count 4, four
// flags 4, three times 12, drawn count 4, position 12, orientation 12, rotation 36, together 335
// bytes. The 223 already holds the two 4-byte name lengths. A field added to the block must be
// counted here too, since PackedSize sizes the writer by this sum and Unpack limits the layer
// count by it.
constexpr size_t kLayerFixedBytes = 24 + kDescriptionFixedBytes + 4 + 4 + 4 + 12 + 4 + 12 + 12 + 36;
// Slots are saved as raw memory, so the layout of ParticleSlot is part of the saved format: a
// member added or moved there changes how existing blocks are read.
constexpr size_t kSlotBytes = sizeof(ParticleSlot);

void PutFloats(PackWriter& w, const float* values, int count) {
  for (int i = 0; i < count; ++i) w.F32(values[i]);
}

void GetFloats(PackReader& r, float* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = r.F32();
}

// The length goes first and no terminating zero follows: a name of 6 characters takes 4 + 6 bytes.
// PackedSize counts the 4 in the fixed part and the 6 through Length().
void PutName(PackWriter& w, const BLString& name) {
  const int length = name.Length();
  w.I32(length);
  w.Bytes(name.GetText(), static_cast<size_t>(length));
}

// A name of a stored length; false when the length is negative or runs past
// the block.
bool GetName(PackReader& r, BLString* name) {
  const int32_t length = r.I32();
  // The length is held against the bytes left before Take is called, so the string below is not
  // built from more bytes than the block has.
  if (r.Failed() || length < 0 || static_cast<size_t>(length) > r.Left()) return false;
  const unsigned char* text = r.Take(static_cast<size_t>(length));
  // A zero inside the stored name ends it, as it would end the string.
  *name = std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)).c_str();
  return true;
}

// Writes field by field, without tags, so the order and widths here must match GetDescription step
// for step; a field moved on one side alone misreads what follows it. The reserved and padding
// members are written as well, so a description comes back with them unchanged.
void PutDescription(PackWriter& w, const ParticleLayerDesc& d) {
  w.F32(d.birthrate);
  PutFloats(w, d.radius, 3);
  w.U8(d.enabled);
  w.I32(d.priority);
  w.F32(d.speedStart);
  w.F32(d.speedEnd);
  w.F32(d.speedVariation);
  w.U8(d.worldSpace);
  PutFloats(w, d.direction, 3);
  PutFloats(w, d.directionVariation, 3);
  PutFloats(w, d.gravity, 3);
  w.U8(d.rotation);
  w.F32(d.rotationStartSpeed);
  w.F32(d.rotationStartVariation);
  w.F32(d.rotationEndSpeed);
  w.F32(d.rotationEndVariation);
  w.U8(d.distort);
  PutFloats(w, d.distortionStart, 3);
  PutFloats(w, d.distortionEnd, 3);
  PutFloats(w, d.reserved3, 3);
  w.F32(d.sizeStart);
  w.F32(d.sizeStartVariation);
  w.F32(d.sizeEnd);
  w.F32(d.sizeEndVariation);
  w.F32(d.lifetime);
  w.F32(d.lifetimeVariation);
  w.F32(d.delay);
  w.F32(d.reserved);
  w.Bytes(d.startColor, 4);
  w.Bytes(d.endColor, 4);
  w.I32(d.type);
  w.I32(d.blendingMode);
  PutName(w, d.textureName);
  w.I32(d.maxParticles);
  w.I32(d.shape);
  w.I32(d.collision);
  w.U8(d.hasShader);
  w.Bytes(d.hasShaderPadding, 3);
  PutName(w, d.shaderName);
  w.U8(d.restart);
  w.F32(d.restartDelay);
  w.F32(d.restartDelayVariation);
  w.U8(d.fullInit);
  w.U8(d.computeAlways);
  w.F32(d.stayAlive);
  PutFloats(w, d.centre, 3);
}

// The mirror of PutDescription. A failed read among the plain fields is not noticed at once but at
// the next GetName or at the closing test, so d may be partly filled when this returns false.
bool GetDescription(PackReader& r, ParticleLayerDesc* d) {
  d->birthrate = r.F32();
  GetFloats(r, d->radius, 3);
  d->enabled = r.U8();
  d->priority = r.I32();
  d->speedStart = r.F32();
  d->speedEnd = r.F32();
  d->speedVariation = r.F32();
  d->worldSpace = r.U8();
  GetFloats(r, d->direction, 3);
  GetFloats(r, d->directionVariation, 3);
  GetFloats(r, d->gravity, 3);
  d->rotation = r.U8();
  d->rotationStartSpeed = r.F32();
  d->rotationStartVariation = r.F32();
  d->rotationEndSpeed = r.F32();
  d->rotationEndVariation = r.F32();
  d->distort = r.U8();
  GetFloats(r, d->distortionStart, 3);
  GetFloats(r, d->distortionEnd, 3);
  GetFloats(r, d->reserved3, 3);
  d->sizeStart = r.F32();
  d->sizeStartVariation = r.F32();
  d->sizeEnd = r.F32();
  d->sizeEndVariation = r.F32();
  d->lifetime = r.F32();
  d->lifetimeVariation = r.F32();
  d->delay = r.F32();
  d->reserved = r.F32();
  r.Bytes(d->startColor, 4);
  r.Bytes(d->endColor, 4);
  d->type = r.I32();
  d->blendingMode = r.I32();
  if (!GetName(r, &d->textureName)) return false;
  d->maxParticles = r.I32();
  d->shape = r.I32();
  d->collision = r.I32();
  d->hasShader = r.U8();
  r.Bytes(d->hasShaderPadding, 3);
  if (!GetName(r, &d->shaderName)) return false;
  d->restart = r.U8();
  d->restartDelay = r.F32();
  d->restartDelayVariation = r.F32();
  d->fullInit = r.U8();
  d->computeAlways = r.U8();
  d->stayAlive = r.F32();
  GetFloats(r, d->centre, 3);
  return !r.Failed();
}

// A layer block read and checked, waiting for the layer it will make.
struct PendingLayer {
  ParticleLayerDesc desc;
  ParticleLayerState state;
  int numSlots = 0;
  // Not owned: the pointer Take gave for the slot bytes, used by Unpack's copy while the caller's
  // buffer still stands.
  const unsigned char* slots = nullptr;
};

bool GetLayerBlock(PackReader& r, PendingLayer* layer) {
  ParticleLayerState& s = layer->state;
  GetFloats(r, s.boxMax, 3);
  GetFloats(r, s.boxMin, 3);
  if (!GetDescription(r, &layer->desc)) return false;
  s.emission = r.F32();
  const int32_t numSlots = r.I32();
  // A count of 0 is refused because Init raises it to 1, and the layer would not match its block.
  // Dividing the bytes left by the slot size, instead of multiplying the count, keeps a huge count
  // from overflowing the test.
  if (r.Failed() || numSlots < 1 || numSlots > ParticleEffect::kMaxPackedSlots ||
      static_cast<size_t>(numSlots) > r.Left() / kSlotBytes)
    return false;
  layer->numSlots = numSlots;
  layer->slots = r.Take(static_cast<size_t>(numSlots) * kSlotBytes);
  s.terminated = r.U8();
  s.stopped = r.U8();
  s.culling = r.U8();
  s.needsInit = r.U8();
  s.timeOutOfView = r.F32();
  s.startTime = r.F32();
  s.restartTimer = r.F32();
  s.drawnCount = r.I32();
  GetFloats(r, s.position, 3);
  GetFloats(r, s.orientation, 3);
  GetFloats(r, s.rotation, 9);
  return !r.Failed();
}

}  // namespace

// Adds up what Pack will write: the 4-byte layer count and the tail, then for each layer the fixed
// bytes, the characters of both names and the slots.
size_t ParticleEffect::PackedSize() const {
  size_t size = 4 + kPackedTailBytes;
  for (const auto& layer : m_layers) {
    const ParticleLayerDesc& d = layer->GetDescription();
    size += kLayerFixedBytes + static_cast<size_t>(d.textureName.Length()) +
            static_cast<size_t>(d.shaderName.Length()) +
            static_cast<size_t>(layer->GetNumSlots()) * kSlotBytes;
  }
  return size;
}

size_t ParticleEffect::Pack(void* buffer, size_t bufferSize) const {
  const size_t size = PackedSize();
  // Nothing is written to a buffer that is missing or too small; the 0 tells the caller, who can
  // ask PackedSize for the size needed.
  if (buffer == nullptr || bufferSize < size) return 0;
  PackWriter w(static_cast<unsigned char*>(buffer), size);
  w.I32(GetLayerCount());
  for (const auto& layer : m_layers) {
    ParticleLayerState s;
    layer->GetState(s);
    PutFloats(w, s.boxMax, 3);
    PutFloats(w, s.boxMin, 3);
    PutDescription(w, layer->GetDescription());
    w.F32(s.emission);
    w.I32(layer->GetNumSlots());
    w.Bytes(layer->GetSlots(), static_cast<size_t>(layer->GetNumSlots()) * kSlotBytes);
    w.U8(s.terminated);
    w.U8(s.stopped);
    w.U8(s.culling);
    w.U8(s.needsInit);
    w.F32(s.timeOutOfView);
    w.F32(s.startTime);
    w.F32(s.restartTimer);
    w.I32(s.drawnCount);
    PutFloats(w, s.position, 3);
    PutFloats(w, s.orientation, 3);
    PutFloats(w, s.rotation, 9);
  }
  // The tail, which Unpack reads in this same order after the last layer.
  w.Vector(m_position);
  w.Vector(m_orientation);
  w.Matrix(m_rotation);
  w.Vector(m_boxMax);
  w.Vector(m_boxMin);
  w.Bool(m_culling);
  w.Bool(m_stopped);
  return w.Failed() ? 0 : size;
}

size_t ParticleEffect::Unpack(const void* buffer, size_t size) {
  // Each refusal logs and returns 0. That cannot be mistaken for success, since a good block has
  // at least its layer count to consume.
  auto damaged = [] {
    BLGetConsole()->PrintLog("?ParticleEffect::Unpack(): damaged effect state");
    return size_t{0};
  };
  if (buffer == nullptr) return damaged();
  PackReader r(static_cast<const unsigned char*>(buffer), size);
  // The bytes left are compared with the tail before it is subtracted, as the unsigned difference
  // would wrap otherwise. With 700 bytes beyond the tail, 700 / 335 lets at most 2 layers through.
  const int32_t numLayers = r.I32();
  // Every layer needs its fixed bytes: a count that cannot fit is refused
  // before anything is allocated for it.
  if (r.Failed() || numLayers < 0 || r.Left() < kPackedTailBytes ||
      static_cast<size_t>(numLayers) > (r.Left() - kPackedTailBytes) / kLayerFixedBytes)
    return damaged();
  std::vector<PendingLayer> pending(static_cast<size_t>(numLayers));
  for (PendingLayer& layer : pending) {
    if (!GetLayerBlock(r, &layer)) return damaged();
  }
  const OstVector_cl position = r.Vector();
  const OstVector_cl orientation = r.Vector();
  const OstMatrix3x3_cl rotation = r.Matrix();
  const OstVector_cl boxMax = r.Vector();
  const OstVector_cl boxMin = r.Vector();
  const bool culling = r.Bool();
  const bool stopped = r.Bool();
  if (r.Failed()) return damaged();

  // The layers are built aside; a failure in this loop destroys them with the vector, and the
  // effect keeps the ones it had.
  std::vector<std::unique_ptr<ParticleLayer>> layers;
  layers.reserve(pending.size());
  for (const PendingLayer& p : pending) {
    auto layer = std::make_unique<ParticleLayer>();
    // The layer is made with the stored number of slots (a layer's
    // description always names its slot count; the slots decide).
    ParticleLayerDesc initDesc = p.desc;
    initDesc.maxParticles = p.numSlots;
    layer->Init(initDesc);
    // Init limits the count to kMaxSlots, so the layer can end up with fewer slots than the block
    // holds. Copying p.numSlots of them would then write past its array.
    if (layer->GetNumSlots() != p.numSlots) return damaged();
    std::memcpy(static_cast<void*>(layer->GetSlots()), p.slots,
                static_cast<size_t>(p.numSlots) * kSlotBytes);
    // Comes after Init, which resets the emission, timers and flags that are restored here.
    layer->SetState(p.state);
    layers.push_back(std::move(layer));
  }

  // From here on nothing can be refused, so the effect changes as a whole.
  m_layers = std::move(layers);
  m_position = position;
  m_orientation = orientation;
  m_rotation = rotation;
  m_boxMax = boxMax;
  m_boxMin = boxMin;
  m_culling = culling;
  m_stopped = stopped;
  // Whether the effect has finished is not saved: its layers tell at the
  // next update.
  m_finished = false;
  // Init left the meshes hidden, and SetState does not touch visibility. A layer saved as
  // terminated is hidden again by its next Update.
  for (const auto& layer : m_layers) layer->Show();
  // The bytes used rather than size, so a caller can go on reading behind the effect's block.
  return r.Consumed();
}
