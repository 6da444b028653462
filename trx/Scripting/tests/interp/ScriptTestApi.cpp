/*
 * Answers calls with numbers a test can tell apart: each actor class returns its own Kind, so the
 * result shows which override ran, and null gives 0. ProbeTemp counts its living objects and
 * ProbeRecord keeps one value; both live in globals that are not reset here, so they carry over
 * between callers.
 */
#include "ScriptTestApi.h"

#include <cstring>

namespace {
int g_probeTempsAlive = 0;
int g_probeRecorded = 0;
}  // namespace

ProbeActor::ProbeActor() = default;
ProbeActor::~ProbeActor() = default;
int ProbeActor::Kind() const {
  return 1;
}
// Not virtual itself, but Kind is: called on a ProbeVehicle it gives 6, not 2.
int ProbeActor::Twice() const {
  return 2 * Kind();
}
int ProbeGameObject::Kind() const {
  return 2;
}
int ProbeVehicle::Kind() const {
  return 3;
}
int ProbePath::Kind() const {
  return 4;
}

ProbeTemp::ProbeTemp() {
  ++g_probeTempsAlive;
}
// Copies must count too, since each one's destructor subtracts one.
ProbeTemp::ProbeTemp(const ProbeTemp&) {
  ++g_probeTempsAlive;
}
ProbeTemp::~ProbeTemp() {
  --g_probeTempsAlive;
}
int ProbeTemp::Alive() {
  return g_probeTempsAlive;
}

ProbeDialog::ProbeDialog() = default;
ProbeDialog::~ProbeDialog() = default;

int ProbeTakeActor(const ProbeActor* actor) {
  return actor != nullptr ? actor->Kind() : 0;
}
int ProbeTakeGameObject(const ProbeGameObject* object) {
  return object != nullptr ? object->Kind() : 0;
}
// ProbeDefaults(1) with the header's defaults gives 1255007, so every argument stays readable.
int ProbeDefaults(int a, int b, int c) {
  return a * 1000000 + b * 1000 + c;
}
// The byte the bool arrived as: 1 for true, whatever the script passed.
int ProbeBoolByte(bool value) {
  unsigned char byte = 0;
  std::memcpy(&byte, &value, 1);
  return byte;
}
void ProbeWriteBack(float& value) {
  value = 2.5f;
}
ProbeTemp ProbeMakeTemp() {
  return ProbeTemp();
}
// Static, so the pointer stays valid after the return.
ProbeActor* ProbeHostVehicle() {
  static ProbeVehicle vehicle;
  return &vehicle;
}
void ProbeRecord(int value) {
  g_probeRecorded = value;
}
int ProbeRecorded() {
  return g_probeRecorded;
}
