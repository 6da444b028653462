// Object references to messaging objects read from an archive. The archive
// checks that the object read is of the asked class or derived from it.
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VSenderReceiver.h"

VArchive& operator>>(VArchive& ar, VRefTarget*& object) {
  object = static_cast<VRefTarget*>(ar.ReadObject(VRefTarget::GetClassTypeId()));
  return ar;
}

VArchive& operator>>(VArchive& ar, VSenderReceiver*& object) {
  object = static_cast<VSenderReceiver*>(ar.ReadObject(VSenderReceiver::GetClassTypeId()));
  return ar;
}
