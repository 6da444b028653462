// The scene's time of day: whole hours, minutes and seconds, the fraction
// of a second not yet carried into them, and the time speed (game seconds
// per real second).
#pragma once

struct ESceneTimeOfDay {
  int hours = 12;
  int minutes = 0;
  int seconds = 0;
  float fraction = 0.0f;
  int speed = 1;
};

// Adds speed x elapsedSec (negative goes back) to the fraction and carries
// its whole seconds into the time, wrapping at midnight in both directions;
// the fraction keeps what is left (0 <= fraction < 1). False, with nothing
// but the fraction changed, when no whole second was carried.
bool AdvanceTimeOfDay(ESceneTimeOfDay& time, float elapsedSec);
