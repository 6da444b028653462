// EAmbientSounds: the map's background sound. Each ambient polygon names a
// sound file ("mod:/Audio/Ambient/<name>"); the scene marks the grid cells
// a polygon covers with its sound's bit (1 << index, up to 32 sounds). Each
// frame Update counts, over the cells in view, those carrying each bit and
// those holding a burning fire, and plays, stops and sets the volume of the
// ambient loops and of one of three fire crackles ("fire01.wav" small to
// "fire03.wav" large) to match. All are 2D samples with ASC_VOLUME.
//
// The scene has one (CreateForScene .. DeleteForScene); the commands
// tx_pauseambient and tx_resumeambient pause and resume it. A name that
// would leave the ambient folder ("/", "\", ":" or "..") loads nothing.
// Main thread only.
#pragma once

#include "audio/samples/ASoundSlot.h"
#include "baselib/text/BLString.h"

#include <functional>
#include <memory>
#include <vector>

class EAmbientSounds {
 public:
  static constexpr int kMaxSounds = 32;
  static constexpr int kNumFireSounds = 3;
  // A sound heard in at most this many cells in view is silent.
  static constexpr int kMinCells = 10;

  // The cells in view: counts[i] for each bit i (32 entries), the cells in
  // view and those with a burning fire; false when there is no view.
  using Census = std::function<bool(std::vector<int>& counts, int& viewCells, int& burningCells)>;

  EAmbientSounds();
  ~EAmbientSounds();
  EAmbientSounds(const EAmbientSounds&) = delete;
  EAmbientSounds& operator=(const EAmbientSounds&) = delete;

  // The scene's object, made with Init; the one the commands reach.
  static EAmbientSounds* CreateForScene();
  static void DeleteForScene();
  static EAmbientSounds* GetForScene();

  // The count Update asks for; the default is the scene grid's view.
  void SetCensus(Census census);

  // Loads the fire sounds ("Couldnt reference sound %s" for one that does
  // not load). True.
  bool Init();
  // The new sound's bit, or -1 when 32 names exist, the name leaves the
  // folder or its file does not load; the name takes its index all the same
  // (but not past 32).
  int AddSound(const char* name);
  // The first sound of the name (any case) and its bit.
  bool FindSound(const char* name, int* bit) const;
  // Stops everything and forgets the names; the loaded samples stay until a
  // new name takes their slot.
  void Clear();
  // Stops every sound; ends a pause.
  void StopAll();
  void Pause();
  // Resumes every loaded sound and runs Update at once.
  void Resume();
  void Update();
  // Replaces the names (32 at most) and loads each one's file.
  void SetSounds(const std::vector<BLString>& names);
  void ReleaseAll();

  bool IsPaused() const { return m_paused; }
  int GetSoundCount() const { return static_cast<int>(m_names.size()); }
  ASoundSlot& GetSlot(int index) { return m_slots[index]; }
  ASoundSlot& GetFireSlot(int index) { return m_fireSlots[index]; }

 private:
  bool LoadInto(ASoundSlot& slot, const BLString& name);
  void StopEverything();
  // Plays the slot looping at the attenuation.
  static void Loop(ASoundSlot& slot, int attenuation);
  static void Silence(ASoundSlot& slot);

  std::unique_ptr<ASoundSlot[]> m_slots;
  std::unique_ptr<ASoundSlot[]> m_fireSlots;
  std::vector<BLString> m_names;
  bool m_paused = false;
  Census m_census;
};
