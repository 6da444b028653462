/*
 * Converts one particle layer between its XML element and a ParticleLayerDesc. Each group of
 * settings is a child element with attributes; the reader looks groups up by name, so their order
 * does not matter, and the writer appends them one by one. Most settings missing from the XML keep
 * what the descriptor already holds, so the caller fills in defaults before reading. For rotation,
 * shader, restart and fullinit the element itself is the switch, which is why the writer leaves
 * them out when they are off.
 */
#include "particles/ParticleEffectFile.h"

#include <cstdint>

#include "baselib/text/BLString.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleLayer.h"

namespace particles {
namespace {

const XmlElement* Group(const XmlElement& layer, const char* name) {
  return layer.FirstChildElement(name);
}

// A float attribute replaces the value only when it is there.
void ReadFloat(const XmlElement& group, const char16_t* name, float* value) {
  if (const XmlAttribute* attribute = group.FindAttribute(name))
    *value = static_cast<float>(attribute->DoubleValue());
}

// Each component is optional by itself: a group with only y changes value[1] and leaves the other
// two. The array must hold at least three floats.
void ReadVector(const XmlElement& group, const char16_t* x, const char16_t* y, const char16_t* z,
                float* value) {
  ReadFloat(group, x, &value[0]);
  ReadFloat(group, y, &value[1]);
  ReadFloat(group, z, &value[2]);
}

// An integer attribute of a group that is there reads as 0 when it is not.
int ReadInt(const XmlElement& group, const char* name) {
  int value = 0;
  group.Attribute(name, &value);
  return value;
}

// The cast keeps the low eight bits, so values outside 0 to 255 wrap instead of saturating: 300
// becomes 44 and -1 becomes 255.
uint8_t ReadChannel(const XmlElement& group, const char* name) {
  return static_cast<uint8_t>(ReadInt(group, name));
}

// The text attribute, cut at the names' limit; false when it is not there.
bool ReadName(const XmlElement& group, const char* name, BLString* value) {
  // A missing attribute leaves the caller's string untouched; one that is present but empty counts
  // as found.
  const char16_t* text = group.Attribute(name);
  if (text == nullptr) return false;
  *value = XmlString(text).ToNarrow().Left(ParticleEffectTemplate::kMaxNameLength);
  return true;
}

// "%f" keeps six decimals, so 0.1234567 is stored as 0.123457 and anything below half a millionth
// becomes zero.
void WriteFloat(XmlElement* group, const char* name, float value) {
  group->SetAttribute(name, BLString("%f", static_cast<double>(value)).GetText());
}

void WriteVector(XmlElement* group, const char* x, const char* y, const char* z,
                 const float* value) {
  WriteFloat(group, x, value[0]);
  WriteFloat(group, y, value[1]);
  WriteFloat(group, z, value[2]);
}

// Appends before returning, so callers set the attributes on a group that already has its place in
// the layer.
XmlElement* AddGroup(XmlElement* layer, const char* name) {
  auto* group = new XmlElement(name);
  layer->AppendChild(group);
  return group;
}

}  // namespace

// Updates the descriptor in place. Plain float attributes keep their old value when absent, while
// integers read through ReadInt fall to 0 once their group exists, unless the code checks for the
// attribute first.
void ReadLayerElement(const XmlElement& layer, ParticleLayerDesc* d) {
  if (const XmlElement* g = Group(layer, "birthrate")) ReadFloat(*g, u"value", &d->birthrate);
  if (const XmlElement* g = Group(layer, "priority")) {
    // Written as a float ("%f"), read as the integer it starts with.
    if (g->FindAttribute(u"value") != nullptr) d->priority = ReadInt(*g, "value");
  }
  if (const XmlElement* g = Group(layer, "radius")) ReadVector(*g, u"x", u"y", u"z", d->radius);
  if (const XmlElement* g = Group(layer, "speed")) {
    ReadFloat(*g, u"start", &d->speedStart);
    ReadFloat(*g, u"end", &d->speedEnd);
    ReadFloat(*g, u"variation", &d->speedVariation);
  }
  if (const XmlElement* g = Group(layer, "direction")) {
    d->worldSpace = ReadInt(*g, "worldspace") != 0 ? 1 : 0;
    ReadVector(*g, u"x", u"y", u"z", d->direction);
    ReadVector(*g, u"vx", u"vy", u"vz", d->directionVariation);
  }
  if (const XmlElement* g = Group(layer, "gravity")) ReadVector(*g, u"x", u"y", u"z", d->gravity);
  // Cleared first so that a descriptor which already had rotation on does not keep it when the
  // element is missing. The four speeds below are not cleared.
  d->rotation = 0;
  if (const XmlElement* g = Group(layer, "rotation")) {
    d->rotation = 1;
    ReadFloat(*g, u"startspeed", &d->rotationStartSpeed);
    ReadFloat(*g, u"startvar", &d->rotationStartVariation);
    ReadFloat(*g, u"endspeed", &d->rotationEndSpeed);
    ReadFloat(*g, u"endvar", &d->rotationEndVariation);
  }
  if (const XmlElement* g = Group(layer, "distort")) d->distort = ReadInt(*g, "value") != 0 ? 1 : 0;
  if (const XmlElement* g = Group(layer, "distortion")) {
    ReadVector(*g, u"sx", u"sy", u"sz", d->distortionStart);
    ReadVector(*g, u"ex", u"ey", u"ez", d->distortionEnd);
  }
  if (const XmlElement* g = Group(layer, "size")) {
    ReadFloat(*g, u"start", &d->sizeStart);
    ReadFloat(*g, u"startvariation", &d->sizeStartVariation);
    ReadFloat(*g, u"end", &d->sizeEnd);
    ReadFloat(*g, u"endvariation", &d->sizeEndVariation);
  }
  if (const XmlElement* g = Group(layer, "lifetime")) {
    ReadFloat(*g, u"time", &d->lifetime);
    ReadFloat(*g, u"variation", &d->lifetimeVariation);
  }
  const char* const channels[4] = {"r", "g", "b", "a"};
  if (const XmlElement* g = Group(layer, "startcolor")) {
    // A colour group is taken as a whole: if it lists only r, g and b, channel a becomes 0 and
    // does not keep its default.
    for (int i = 0; i < 4; ++i) d->startColor[i] = ReadChannel(*g, channels[i]);
  }
  if (const XmlElement* g = Group(layer, "endcolor")) {
    for (int i = 0; i < 4; ++i) d->endColor[i] = ReadChannel(*g, channels[i]);
  }
  // "terminate" is an element of older files that nothing uses: it is not read.
  if (const XmlElement* g = Group(layer, "maxparticles")) d->maxParticles = ReadInt(*g, "count");
  if (const XmlElement* g = Group(layer, "blending")) d->blendingMode = ReadInt(*g, "mode");
  if (const XmlElement* g = Group(layer, "Shape")) d->shape = ReadInt(*g, "Shape");
  if (const XmlElement* g = Group(layer, "Collision")) d->collision = ReadInt(*g, "Collision");
  // A "TexName" element without its attribute leaves the default texture, as
  // a missing element does.
  if (const XmlElement* g = Group(layer, "TexName")) ReadName(*g, "TexName", &d->textureName);
  if (const XmlElement* g = Group(layer, "Type")) d->type = ReadInt(*g, "Type");
  if (const XmlElement* g = Group(layer, "Enabled"))
    d->enabled = ReadInt(*g, "Enabled") != 0 ? 1 : 0;
  // Likewise a "shader" element without its name means no shader.
  d->hasShader = 0;
  // Emptied before the lookup, since ReadName leaves the string alone on failure and an old name
  // would otherwise remain beside hasShader 0.
  d->shaderName = "";
  if (const XmlElement* g = Group(layer, "shader"))
    d->hasShader = ReadName(*g, "name", &d->shaderName) ? 1 : 0;
  d->restart = 0;
  // Unlike the rotation speeds, the delays are cleared too, so a restart element without
  // attributes means a restart with zero delay and no variation.
  d->restartDelay = 0.0f;
  d->restartDelayVariation = 0.0f;
  if (const XmlElement* g = Group(layer, "restart")) {
    d->restart = 1;
    ReadFloat(*g, u"delay", &d->restartDelay);
    ReadFloat(*g, u"delayvar", &d->restartDelayVariation);
  }
  if (const XmlElement* g = Group(layer, "delay")) ReadFloat(*g, u"time", &d->delay);
  if (const XmlElement* g = Group(layer, "invisible")) {
    // An invisible element without this attribute keeps the current computeAlways, where ReadInt
    // alone would force it to 0.
    if (g->FindAttribute(u"computealways") != nullptr)
      d->computeAlways = ReadInt(*g, "computealways") != 0 ? 1 : 0;
    // Once the element exists, a missing stayalive means 0 and not the earlier value. The writer
    // relies on this when it leaves the attribute out.
    d->stayAlive = 0.0f;
    ReadFloat(*g, u"stayalive", &d->stayAlive);
  }
  // Only the element's presence counts; attributes on it would be ignored.
  d->fullInit = Group(layer, "fullinit") != nullptr ? 1 : 0;
  if (const XmlElement* g = Group(layer, "center")) ReadVector(*g, u"x", u"y", u"z", d->centre);
}

// Expects an element without these groups, since it appends and never replaces, and the reader
// takes the first child of a given name. Names and attributes must match those in
// ReadLayerElement.
void WriteLayerElement(const ParticleLayerDesc& d, XmlElement* layer) {
  WriteFloat(AddGroup(layer, "birthrate"), "value", d.birthrate);
  // Priority 500 is stored as "500.000000" and reads back as 500. Passing through float keeps
  // integers exact only up to 16777216.
  WriteFloat(AddGroup(layer, "priority"), "value", static_cast<float>(d.priority));
  WriteVector(AddGroup(layer, "radius"), "x", "y", "z", d.radius);
  XmlElement* g = AddGroup(layer, "speed");
  WriteFloat(g, "start", d.speedStart);
  WriteFloat(g, "end", d.speedEnd);
  WriteFloat(g, "variation", d.speedVariation);
  g = AddGroup(layer, "direction");
  g->SetAttribute("worldspace", BLString("%i", d.worldSpace ? 1 : 0).GetText());
  WriteVector(g, "x", "y", "z", d.direction);
  WriteVector(g, "vx", "vy", "vz", d.directionVariation);
  WriteVector(AddGroup(layer, "gravity"), "x", "y", "z", d.gravity);
  // Written only when on, because the reader would take even an empty rotation element as on.
  // Speeds held by a layer with rotation off are therefore not saved.
  if (d.rotation) {
    g = AddGroup(layer, "rotation");
    WriteFloat(g, "startspeed", d.rotationStartSpeed);
    WriteFloat(g, "startvar", d.rotationStartVariation);
    WriteFloat(g, "endspeed", d.rotationEndSpeed);
    WriteFloat(g, "endvar", d.rotationEndVariation);
  }
  AddGroup(layer, "distort")->SetAttribute("value", BLString("%i", d.distort ? 1 : 0).GetText());
  g = AddGroup(layer, "distortion");
  WriteVector(g, "sx", "sy", "sz", d.distortionStart);
  WriteVector(g, "ex", "ey", "ez", d.distortionEnd);
  g = AddGroup(layer, "size");
  WriteFloat(g, "start", d.sizeStart);
  WriteFloat(g, "startvariation", d.sizeStartVariation);
  WriteFloat(g, "end", d.sizeEnd);
  WriteFloat(g, "endvariation", d.sizeEndVariation);
  g = AddGroup(layer, "lifetime");
  WriteFloat(g, "time", d.lifetime);
  WriteFloat(g, "variation", d.lifetimeVariation);
  const char* const channels[4] = {"r", "g", "b", "a"};
  g = AddGroup(layer, "startcolor");
  // Stored as decimal numbers from 0 to 255, which ReadChannel takes back unchanged.
  for (int i = 0; i < 4; ++i) g->SetAttribute(channels[i], static_cast<int>(d.startColor[i]));
  g = AddGroup(layer, "endcolor");
  for (int i = 0; i < 4; ++i) g->SetAttribute(channels[i], static_cast<int>(d.endColor[i]));
  AddGroup(layer, "maxparticles")->SetAttribute("count", d.maxParticles);
  AddGroup(layer, "blending")->SetAttribute("mode", d.blendingMode);
  AddGroup(layer, "Shape")->SetAttribute("Shape", d.shape);
  AddGroup(layer, "Collision")->SetAttribute("Collision", d.collision);
  AddGroup(layer, "TexName")->SetAttribute("TexName", d.textureName.GetText());
  AddGroup(layer, "Type")->SetAttribute("Type", d.type);
  AddGroup(layer, "Enabled")->SetAttribute("Enabled", d.enabled ? 1 : 0);
  // The name is saved only together with the flag; with hasShader 0, reading back gives an empty
  // name.
  if (d.hasShader) AddGroup(layer, "shader")->SetAttribute("name", d.shaderName.GetText());
  if (d.restart) {
    g = AddGroup(layer, "restart");
    WriteFloat(g, "delay", d.restartDelay);
    WriteFloat(g, "delayvar", d.restartDelayVariation);
  }
  WriteFloat(AddGroup(layer, "delay"), "time", d.delay);
  g = AddGroup(layer, "invisible");
  g->SetAttribute("computealways", d.computeAlways ? 1 : 0);
  // With computeAlways set the time is left out, so a layer that held 5 seconds reads back as 0.
  if (!d.computeAlways) WriteFloat(g, "stayalive", d.stayAlive);
  // An empty element is enough, as the reader tests only whether it exists.
  if (d.fullInit) AddGroup(layer, "fullinit");
  WriteVector(AddGroup(layer, "center"), "x", "y", "z", d.centre);
}

}  // namespace particles
