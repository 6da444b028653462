/*
 * Base behaviour of an action: a unique id, an owner, and the common fields that derived actions
 * save ahead of their own. Derived overrides call these versions first and then add their part.
 */
#include "actions/base/EAction.h"

#include "base/ActionOwner.h"

#include <cstdint>
#include <cstring>

namespace {

// Only rises, across clears and loads: the first action made is 1.
int g_lastActionId = 0;

}  // namespace

EAction::EAction() : m_actionId(++g_lastActionId) {}

EAction::~EAction() = default;

int EAction::GetLastActionId() {
  return g_lastActionId;
}

bool EAction::SetOwner(EGenericObject* owner) {
  m_owner = owner;
  return true;
}

void EAction::Finish(bool) {}

// Zeroes the parameters, so an override must call this before filling its own.
void EAction::GetCallbackData(ActionCallback& callback) {
  callback.Owner = m_owner;
  std::memset(callback.Parameters, 0, sizeof(callback.Parameters));
}

float EAction::GetFloatValue() const {
  return 0.0f;
}

bool EAction::SerializeTo(ESerializer& serializer) {
  serializer.WriteBLString(m_tag);
  serializer.WriteInt(GetOwnerSceneId(m_owner));
  serializer.WriteBool(m_interruptible);
  serializer.WriteBool(m_started);
  return !serializer.Failed();
}

// Reads in the order SerializeTo writes. Tag and owner are taken over only once the four reads
// have succeeded.
bool EAction::SerializeFrom(ESerializer& serializer) {
  BLString tag;
  int32_t ownerId = -1;
  serializer.ReadBLString(&tag);
  serializer.ReadInt(&ownerId);
  serializer.ReadBool(&m_interruptible);
  serializer.ReadBool(&m_started);
  if (serializer.Failed()) return false;
  m_tag = tag;
  m_owner = FindOwnerBySceneId(ownerId);
  return true;
}
