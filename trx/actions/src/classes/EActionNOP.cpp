/*
 * Three small actions that need no more than one kind of step. EActionNOP keeps running and so
 * holds its place in the queue, EActionShowHide changes the owner's visibility and is done, and
 * EActionObserve finishes at once and merely carries an id for callbacks and saving.
 */
#include "actions/classes/EActionNOP.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionNOP> kNopRegistration("EActionNOP");
const ActionClassRegistration<EActionShowHide> kShowHideRegistration("EActionShowHide");
const ActionClassRegistration<EActionObserve> kObserveRegistration("EActionObserve");

}  // namespace

// --- EActionNOP ---

EActionNOP::~EActionNOP() = default;

// Never reports an end of its own, so whatever waits behind it runs only after this action is
// removed from outside.
int EActionNOP::Update() {
  return kRunning;
}

bool EActionNOP::SerializeTo(ESerializer& serializer) {
  return EAction::SerializeTo(serializer);
}

bool EActionNOP::SerializeFrom(ESerializer& serializer) {
  return EAction::SerializeFrom(serializer);
}

// --- EActionShowHide ---

EActionShowHide::~EActionShowHide() = default;

bool EActionShowHide::Init(EGenericObject* owner, bool hide) {
  if (!SetOwner(owner)) return false;
  m_hide = hide;
  return true;
}

// Finishes after one step even when the owner is gone, so the queue is not held up.
int EActionShowHide::Update() {
  if (EGenericObject* owner = GetOwner()) {
    if (m_hide) {
      owner->Hide();
    } else {
      owner->Show();
    }
  }
  return kFinished;
}

void EActionShowHide::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].bValue = m_hide;
}

bool EActionShowHide::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_hide);
  return !serializer.Failed();
}

bool EActionShowHide::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // Read into a local first, so that a failed stream leaves m_hide as it was.
  bool hide = true;
  serializer.ReadBool(&hide);
  if (serializer.Failed()) return false;
  m_hide = hide;
  return true;
}

// --- EActionObserve ---

EActionObserve::~EActionObserve() = default;

int EActionObserve::Update() {
  return kFinished;
}

void EActionObserve::GetCallbackData(ActionCallback& callback) {
  EActionObserveBase::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_observedId;
}

bool EActionObserve::SerializeTo(ESerializer& serializer) {
  if (!EActionObserveBase::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_observedId);
  return !serializer.Failed();
}

bool EActionObserve::SerializeFrom(ESerializer& serializer) {
  if (!EActionObserveBase::SerializeFrom(serializer)) return false;
  // As above, the id is replaced only after a complete read.
  int observedId = -1;
  serializer.ReadInt(&observedId);
  if (serializer.Failed()) return false;
  m_observedId = observedId;
  return true;
}
