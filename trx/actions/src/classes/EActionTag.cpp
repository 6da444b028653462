/*
 * Tells the mission that the queue has reached a tag, in one update that always finishes; Init
 * stores the tag and takes a null one as empty text.
 */
#include "actions/classes/EActionTag.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/EActionMission.h"

namespace {

const ActionClassRegistration<EActionTag> kTagRegistration("EActionTag");

}  // namespace

EActionTag::~EActionTag() = default;

bool EActionTag::Init(EGenericObject* owner, const char* tag) {
  if (!SetOwner(owner)) return false;
  SetTag(tag != nullptr ? tag : "");
  return true;
}

int EActionTag::Update() {
  // The mission's answer has no meaning for the queue.
  (void)EActionMission::Get()->OnActionTag(GetTag().GetText());
  return kFinished;
}
