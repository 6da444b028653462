// The "layer" element of an effect file (ParticleEffectTemplate.h): reading
// one into a layer description and writing one from it.
#pragma once

struct ParticleLayerDesc;
class XmlElement;

namespace particles {

// Reads the groups of layer into desc, which holds the defaults of a new
// template layer; what the element lacks keeps them, except as the effect
// file's rules say (rotation, restart, shader and full init off without
// their elements; integer attributes 0 when their element is there but they
// are not).
void ReadLayerElement(const XmlElement& layer, ParticleLayerDesc* desc);
// Appends the groups of desc to layer, in the file's group order.
void WriteLayerElement(const ParticleLayerDesc& desc, XmlElement* layer);

}  // namespace particles
