/*
 * Switches the owner to a named animation in a single update, keeping the name as a string of its
 * own from Init or loading until then.
 */
#include "actions/classes/EActionSwitchAnim.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionSwitchAnim> kSwitchAnimRegistration("EActionSwitchAnim");

}  // namespace

EActionSwitchAnim::~EActionSwitchAnim() = default;

bool EActionSwitchAnim::Init(EGenericObject* owner, const char* name) {
  if (!SetOwner(owner)) return false;
  // A null name becomes empty text, so Update and saving have a string to work with.
  m_animation = name != nullptr ? name : "";
  return true;
}

int EActionSwitchAnim::Update() {
  if (EGenericObject* owner = GetOwner()) owner->SetAnimation(m_animation, true, false);
  return kFinished;
}

void EActionSwitchAnim::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].cValue = m_animation.GetText();
}

bool EActionSwitchAnim::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBLString(m_animation);
  return !serializer.Failed();
}

bool EActionSwitchAnim::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  BLString animation;
  serializer.ReadBLString(&animation);
  // The name is replaced only after a complete read; a failed one leaves the old name in place.
  if (serializer.Failed()) return false;
  m_animation = animation;
  return true;
}
