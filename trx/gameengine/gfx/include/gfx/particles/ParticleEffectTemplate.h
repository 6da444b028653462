// ParticleEffectTemplate: the layer descriptions of one particle effect, as
// an effect file holds them. The particle manager reads templates from the
// effect files ("mod:Emitters/<name>.xml") and makes effects from them; the
// particle editor edits them and saves them back. Main thread only.
//
// Effect files are XML documents of the base library (saved as UTF-16 with
// its byte-order mark, through a temporary file that replaces the target):
// the root "effect" (version "0.1") holds one "layer" element per layer, in
// layer order, with one child element per parameter group of the layer's
// description. Reading looks each group up by name (the first child of that
// name), so their order does not matter; a group that is missing leaves the
// description's defaults, except that rotation, restart, the shader and full
// init are off when their element is missing. Writing lists the groups in a
// fixed order with "%f" floats.
#pragma once

#include <memory>
#include <vector>

#include "gfx/particles/ParticleLayer.h"

class ParticleEffectTemplate {
 public:
  // Texture and shader names longer than this are cut when read.
  static constexpr int kMaxNameLength = 1023;

  ParticleEffectTemplate();
  ~ParticleEffectTemplate();
  ParticleEffectTemplate(const ParticleEffectTemplate&) = delete;
  ParticleEffectTemplate& operator=(const ParticleEffectTemplate&) = delete;

  // Replaces the layers with those of the effect file (a virtual path or, before the program's
  // file system is set up, a host path). A file that does not exist or cannot be parsed leaves
  // the template empty and answers true (its effects have no layers). A document without the
  // element "effect" prints "?ParticleEffectTemplate::Load("<name>"): invalid emitter file"
  // while s_debug is on and answers false, the template empty.
  bool Load(const char* fileName);
  // Writes the template as an effect file; false when the file could not be
  // written completely (the file it replaces then stays as it was).
  bool Save(const char* fileName) const;

  // Appends a layer with the description's defaults and the priority minus
  // its index; answers that index.
  int AddLayer();
  // Removes the layer at index; false (nothing changed) when there is none.
  bool RemoveLayer(int index);
  // The description of the layer at index; null when there is none. The
  // pointer lives until the layer is removed or the template cleared.
  ParticleLayerDesc* GetLayerDescription(int index);
  const ParticleLayerDesc* GetLayerDescription(int index) const;
  // Copies desc into the layer at index; false when there is none.
  bool SetLayerDescription(int index, const ParticleLayerDesc& desc);
  // Removes every layer.
  void Clear();

  int GetLayerCount() const { return static_cast<int>(m_layers.size()); }

 private:
  std::vector<std::unique_ptr<ParticleLayerDesc>> m_layers;
};
