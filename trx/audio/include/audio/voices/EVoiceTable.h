// EVoiceTable: the spoken acknowledgements of unit commands and the screams
// of persons. A key (a command's name, or a reason such as "injured") maps
// to sample file names inside a speaker's folder,
// "mod:/Audio/fx/voices/<voice folder>/<speaker>/<sample>"; a speaker
// without the sample falls back to the speakers numbered below it.
//
// Voice folders and sample names come from mod data: one holding "/", "\",
// ":" or ".." plays nothing, so no voice leaves its speaker folder. Main
// thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"

#include <cstdint>
#include <vector>

class OstVector_cl;

class EVoiceTable {
 public:
  struct Entry {
    BLString key;
    // In file order.
    std::vector<BLString> samples;
  };

  // The file's "command" (or "reason") elements under any root: "name" and
  // the "file" of each "sample" child; a key that comes again replaces the
  // earlier list. False without the file or its root element.
  bool LoadCommands(const char* file);
  bool LoadReasons(const char* file);
  // Keys compare without regard to case; null for an unknown key.
  const Entry* Find(const BLString& key) const;

  // A random sample of the key in 2D, from speaker voice down to 0: the
  // first speaker folder holding the file plays it. The position is not
  // used.
  void PlayCommandVoice(const BLString& key, const BLString& folder, int voice,
                        const OstVector_cl& position);
  // The same in 3D at the position, at most one scream per tick: a scream
  // that played closes the gate for the rest of the tick.
  void PlayVoice3D(const BLString& key, const BLString& folder, int voice,
                   const OstVector_cl& position);

  // The tick the scream gate compares: the game's tick count once the game
  // installs it (null puts the default back), else the number of audio
  // updates so far.
  using TickSource = int64_t (*)();
  static void SetTickSource(TickSource source);
  // Opens the scream gate again (for tests).
  static void ResetScreamGate();

  // The path of a sample, or false when the folder or name would leave the
  // speaker folder.
  static bool SamplePath(const BLString& folder, int speaker, const BLString& sample,
                         BLString* path);

 private:
  bool Load(const char* file, const char* element);
  // A random sample name of the entry; null when it has none.
  const BLString* Choose(const BLString& key);

  BLMapTree<BLString, Entry> m_entries;
};
