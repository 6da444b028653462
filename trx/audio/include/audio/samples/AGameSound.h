// The engine layer's sounds (gfx/entities/GameAudio.h) over sound slots: an
// engine entity's positioned sound is a sample it holds through a slot of
// its own. Main thread only.
#pragma once

#include "gfx/entities/GameAudio.h"

// Loads file as a sample with flags (ASoundCreationFlags); null when it
// cannot (no mixer, or the file's "?" lines). Deleting the sound releases
// the sample; after the audio shut-down the sound is silent and does
// nothing.
GameSound* LoadGameSound(const char* file, int sampleFlags);
