// VParamContainerBase: the common base of objects that own a parameter block.
// A block tells its owner before and after each change made through a setter
// when bit 0 of the owner's update flags is set.
#pragma once

#include "ostbase71/messaging/VSenderReceiver.h"

class VParam;

class OSTBASE_API VParamContainerBase : public VRefTarget {
 public:
  ~VParamContainerBase() override {}

  // Bit 0 switches the two hooks below on; the other bits are free.
  virtual int GetParamUpdateFlags() { return 0; }
  // Stores nothing here; returns the old flags.
  virtual int SetParamUpdateFlags(int) { return 0; }
  // After a value changed.
  virtual void OnParamChange(VParam*) {}
  // Before a value changes; newValue points to the value about to be stored
  // (null for object values) and may be changed in place.
  virtual void OnPreParamChange(VParam*, void* /*newValue*/) {}

 protected:
  VParamContainerBase() {}
};
