// EAnimationInfo: how one animation of a model is played. The scene keeps
// one record per sequence of the adult skeletal animation set (its
// animation information); a prototype keeps one per sequence of its own
// model, keyed by name, linked to the scene's record where they stand for
// the same animation.
#pragma once

#include "baselib/text/BLString.h"

struct EAnimationInfo {
  // The animation's name; a prototype's record that stands for a scene
  // record keeps it empty and goes by the scene record's name.
  BLString name;
  // The scene's running number (the key of its table); for a prototype's
  // record the index of the sequence among the model's sequences of its kind.
  int number = -1;
  // links[0]: the id under which the sequence is registered on the model;
  // links[1]: the number of the scene record this record stands for, -1 for none.
  int links[2] = {-1, -1};
  // 2 for skeletal sequences, 1 for morph (muscle) sequences.
  int sequenceType = 2;
  int mode = 1;
  float speed = 1.0f;
  // The scene marks its morph records; a prototype marks the records its
  // model still has.
  bool secondType = false;

  // The scene's record this one stands for when it has one, else itself.
  // Every use of an animation's name, mode or speed goes through it.
  EAnimationInfo* Resolve();
};
