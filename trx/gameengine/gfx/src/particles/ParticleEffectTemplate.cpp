/*
 * Keeps the layer descriptions of one effect and moves them between memory and an XML file. Load
 * and Save handle the effect element and its list of layer elements, and leave the content of a
 * layer to ReadLayerElement and WriteLayerElement. The order of the list is the order in the file,
 * and a layer is addressed by its place in it.
 */
#include "gfx/particles/ParticleEffectTemplate.h"

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "particles/ParticleEffectFile.h"

ParticleEffectTemplate::ParticleEffectTemplate() = default;
ParticleEffectTemplate::~ParticleEffectTemplate() = default;

bool ParticleEffectTemplate::Load(const char* fileName) {
  // Done before the file is opened, so the old layers are gone whatever the result.
  Clear();
  XmlDocument document;
  // A file that is missing or does not parse gives an empty template: its
  // effects are made, without layers, and finish at their first update.
  if (!document.LoadFile(fileName)) return true;
  const XmlElement* effect = document.FirstChildElement("effect");
  if (effect == nullptr) {
    BLGetConsole()->DebugPrintLog("?ParticleEffectTemplate::Load(\"%s\"): invalid emitter file",
                                  fileName);
    return false;
  }
  for (const XmlElement* layer = effect->FirstChildElement("layer"); layer != nullptr;
       layer = layer->NextSiblingElement("layer")) {
    const int index = AddLayer();
    particles::ReadLayerElement(*layer, m_layers[static_cast<size_t>(index)].get());
  }
  return true;
}

bool ParticleEffectTemplate::Save(const char* fileName) const {
  XmlDocument document;
  document.AppendChild(new XmlDeclaration("1.0", "", ""));
  auto* effect = new XmlElement("effect");
  document.AppendChild(effect);
  effect->SetAttribute("version", "0.1");
  for (const auto& desc : m_layers) {
    auto* layer = new XmlElement("layer");
    effect->AppendChild(layer);
    particles::WriteLayerElement(*desc, layer);
  }
  return document.SaveFile(fileName);
}

int ParticleEffectTemplate::AddLayer() {
  const int index = GetLayerCount();
  m_layers.push_back(std::make_unique<ParticleLayerDesc>(index));
  return index;
}

bool ParticleEffectTemplate::RemoveLayer(int index) {
  if (index < 0 || index >= GetLayerCount()) return false;
  // Later layers move down by one: with 0, 1 and 2 present, removing 1 makes 2 the new 1.
  m_layers.erase(m_layers.begin() + index);
  return true;
}

// The template keeps ownership. The descriptions are held through pointers, so the address
// survives AddLayer, but not the layer's removal, Clear or Load.
ParticleLayerDesc* ParticleEffectTemplate::GetLayerDescription(int index) {
  if (index < 0 || index >= GetLayerCount()) return nullptr;
  return m_layers[static_cast<size_t>(index)].get();
}

const ParticleLayerDesc* ParticleEffectTemplate::GetLayerDescription(int index) const {
  if (index < 0 || index >= GetLayerCount()) return nullptr;
  return m_layers[static_cast<size_t>(index)].get();
}

bool ParticleEffectTemplate::SetLayerDescription(int index, const ParticleLayerDesc& desc) {
  ParticleLayerDesc* target = GetLayerDescription(index);
  if (target == nullptr) return false;
  *target = desc;
  return true;
}

void ParticleEffectTemplate::Clear() {
  m_layers.clear();
}
