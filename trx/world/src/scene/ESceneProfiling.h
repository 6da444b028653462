// The scene's six profiling elements, in the order the scene registers them
// under the group "Tarvex".
#pragma once

enum class SceneProfilingElement {
  kWeatherEffects,
  kLightsourceUpdates,
  kZBufferReadbacks,
  kGridVisibility,
  kAmbientSound,
  kSceneEffects,
};

// The element's engine id; 0 until the first scene is set up.
int SceneProfilingId(SceneProfilingElement element);
