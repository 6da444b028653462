// The sky's answers to the scene's seams, which the program's composition
// forwards (ESceneEnvironmentServices, ESceneStreamServices,
// EMapFileServices, EObjectFireServices): the scene's sun and its shadow
// map, the time of day, the sun's save record, the lamp level, and the
// scene's shader texture with its path. Each scene makes its sun and shader
// texture in its constructor and deletes them in its destructor; the newest
// is the one in use. Main thread only.
#pragma once

class ESerializer;

class ESceneSky {
 public:
  // A new sun, current from now on; the oldest sun is deleted.
  static void CreateSun();
  static void DeleteSun();
  // The current sun's SetDayTime.
  static void SetSunDayTime(int hours, int minutes, int seconds);
  // The current sun's CreateShadowPBuffer.
  static void SetupShadowMap();
  // The current sun's RenderShadowPBuffer, from the main loop once per frame
  // before the world is rendered.
  static void RenderShadowMap();
  // The "Sun" section; without a sun nothing is written or read.
  static bool SerializeSun(ESerializer& serializer);
  static bool DeserializeSun(ESerializer& serializer);
  // The current sun's lamp level, 0 without a sun.
  static int GetSunValue();

  // The shader texture of folder + file, made for a new scene, and the
  // oldest one deleted.
  static void CreateShaderTexture(const char* folder, const char* file);
  static void DeleteShaderTexture();
  // A stored folder and file name (a map's or a save game's, split at the
  // last separator): split again into device, folder and file name and set,
  // unless the file name is empty, which keeps the current name (and the
  // path the scene stores). A name set is stored in the current scene's
  // map values.
  static void SetShaderTexture(const char* folder, const char* file);
  // Whether the map may store the path: false when the name changed and
  // the texture does not load at that moment.
  static bool SaveShaderTextureIfChanged();
};
